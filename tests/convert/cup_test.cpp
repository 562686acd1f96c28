// The CUP reader: fields, coordinates, elevations, header rows, tasks, and the lines it cannot read.
#include "convert/cup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using testing::ElementsAre;

TEST(CupFields, QuotedFieldsHoldCommasAndQuotes) {
    // The four commas after the style "1" enclose three empty fields, which must be kept, or the
    // description would slide into an earlier column. The comma inside the quotes splits nothing.
    EXPECT_THAT(cup_fields(R"("Cross Hands","CSS",UK,5147.809N,00405.003W,525ft,1,,,,"Turn Point, A48/A476")"),
                ElementsAre("Cross Hands", "CSS", "UK", "5147.809N", "00405.003W", "525ft", "1", "", "", "", "Turn Point, A48/A476"));
    // Blanks around a field are dropped, a doubled quote inside quotes stands for one quote, and
    // the comma at the end opens one more, empty field.
    EXPECT_THAT(cup_fields(R"( "Say ""Hi""" , x ,)"), ElementsAre("Say \"Hi\"", "x", ""));
    // A quote that is not closed takes the rest of the line as its field instead of failing.
    EXPECT_THAT(cup_fields(R"("open quote, to the end)"), ElementsAre("open quote, to the end"));
    // An empty line is one empty field, not an empty list, so a first field can be counted on.
    EXPECT_THAT(cup_fields(""), ElementsAre(""));
}

// One text and what each of the two readers makes of it; nullopt means that the reader must refuse
// it.
struct AngleCase {
    std::string text;
    std::optional<double> latitude;
    std::optional<double> longitude;
};

class CupAngleTest : public testing::TestWithParam<AngleCase> {};

// Each text goes through both readers, so a case also shows that a latitude is not accepted as a
// longitude, nor the other way round.
TEST_P(CupAngleTest, DegreesAndDecimalMinutes) {
    const std::optional<double> latitude = cup_latitude(GetParam().text);
    const std::optional<double> longitude = cup_longitude(GetParam().text);
    // Compared before any value is used: once both sides agree on whether there is one, the checks
    // below can dereference both when the result has a value.
    ASSERT_EQ(latitude.has_value(), GetParam().latitude.has_value()) << GetParam().text;
    ASSERT_EQ(longitude.has_value(), GetParam().longitude.has_value()) << GetParam().text;
    if (latitude) {
        EXPECT_NEAR(*latitude, *GetParam().latitude, 1e-12) << GetParam().text;
    }
    if (longitude) {
        EXPECT_NEAR(*longitude, *GetParam().longitude, 1e-12) << GetParam().text;
    }
}

// The last two digits before the decimal point are minutes and those before them degrees:
// "5107.830N" is 51 degrees and 7.83 minutes, 51 + 0.1305 = 51.1305. South and west turn the sign.
// A hemisphere letter in lower case and blanks around it are accepted, but a sign in front is not,
// since the letter already gives the direction.
INSTANTIATE_TEST_SUITE_P(
    Forms, CupAngleTest,
    testing::Values(AngleCase{"5107.830N", 51 + 7.83 / 60, std::nullopt},
                    AngleCase{"4621.379S", -(46 + 21.379 / 60), std::nullopt},
                    AngleCase{"01410.467E", std::nullopt, 14 + 10.467 / 60},
                    AngleCase{"00405.003W", std::nullopt, -(4 + 5.003 / 60)},
                    AngleCase{"12000.0w", std::nullopt, -120.0},
                    AngleCase{" 4533.51712 N ", 45 + 33.51712 / 60, std::nullopt},
                    AngleCase{"4560.000N", std::nullopt, std::nullopt},   // 60 minutes
                    AngleCase{"9100.000N", std::nullopt, std::nullopt},   // beyond the pole
                    AngleCase{"18100.000E", std::nullopt, std::nullopt},
                    AngleCase{"46.5N", std::nullopt, std::nullopt},       // decimal degrees are not CUP
                    AngleCase{"4621.379", std::nullopt, std::nullopt},    // no hemisphere
                    AngleCase{"-4621.379N", std::nullopt, std::nullopt},
                    AngleCase{"", std::nullopt, std::nullopt}));

TEST(CupElevation, MetresFeetOrNoUnit) {
    EXPECT_NEAR(*cup_elevation_ft("504.0m"), 504.0 * 3.28084, 1e-9);
    // A number without a unit counts as metres, so 504 becomes 504 x 3.28084 = 1653.54 ft, the
    // same as "504.0m".
    EXPECT_NEAR(*cup_elevation_ft("504"), 504.0 * 3.28084, 1e-9);
    EXPECT_EQ(*cup_elevation_ft("525ft"), 525);
    EXPECT_EQ(*cup_elevation_ft("1200 FT"), 1200);
    // An empty field is an elevation of 0, not a failure; only text that cannot be read gives no
    // value.
    EXPECT_EQ(*cup_elevation_ft(""), 0);
    EXPECT_EQ(*cup_elevation_ft("-12m"), -12 * 3.28084);
    // An unknown unit gives no value rather than a guess. parse_cup then keeps the waypoint at 0
    // ft with a warning, as the "Odd elevation" record below shows.
    EXPECT_FALSE(cup_elevation_ft("500yd"));
    EXPECT_FALSE(cup_elevation_ft("high"));
}

TEST(ParseCup, WithoutAHeaderTheColumnsStandInTheFormatsOrder) {
    const WaypointSource file = parse_cup({R"("Lesce","LJBL",SI,4621.379N,01410.467E,504.0m,5,144,1130.0m,,123.500,"Home Airfield")",
                                    "", "* a comment line",
                                    R"("Aiton","O23L",FR,4533.517N,00614.050E,299.9m,3,110,300.0m,,"Page 222")"});
    ASSERT_EQ(file.waypoints.size(), 2u);
    EXPECT_EQ(file.waypoints[0].name, "Lesce");
    EXPECT_EQ(file.waypoints[0].kind, 'A');  // style 5, a solid airfield
    EXPECT_EQ(file.waypoints[0].line, 1);
    // 4621.379N is 46 + 21.379 / 60 = 46.3563167 degrees.
    EXPECT_NEAR(file.waypoints[0].position.latitude, 46.356316666666667, 1e-12);
    EXPECT_EQ(file.waypoints[1].name, "Aiton");
    EXPECT_EQ(file.waypoints[1].line, 4);
    // The second record is one field short: "Page 222" stands where the first has its frequency.
    // That is accepted without a finding.
    EXPECT_TRUE(file.findings.empty());
}

TEST(ParseCup, AHeaderRowNamesTheColumnsInAnyOrder) {
    // The coordinates come first and the name fourth, so reading by the usual positions would give
    // the wrong fields.
    const WaypointSource file = parse_cup({"lat,lon,elev,name,code,country,style,rwdir,rwlen,rwwidth,freq,desc",
                                    "4621.379N,01410.467E,504.0m,Lesce,LJBL,SI,5,144,1130.0m,,123.500,"});
    ASSERT_EQ(file.waypoints.size(), 1u);
    EXPECT_EQ(file.waypoints[0].name, "Lesce");
    EXPECT_EQ(file.waypoints[0].code, "LJBL");
    EXPECT_EQ(file.waypoints[0].kind, 'A');  // style 5, a solid airfield
    EXPECT_NEAR(file.waypoints[0].elevation_ft, 504.0 * 3.28084, 1e-9);
    // The old header of SeeYou's own files.
    const WaypointSource old = parse_cup({"Title,Code,Country,Latitude,Longitude,Elevation,Style,Direction,Length,Frequency,Description",
                                   "\"Bled\",BLD,SI,4622.000N,01406.000E,500m,1,,,,"});
    // "Title", "Latitude" and the other long names are understood as well, and the header row
    // itself does not become a waypoint.
    ASSERT_EQ(old.waypoints.size(), 1u);
    EXPECT_EQ(old.waypoints[0].name, "Bled");
}

TEST(ParseCup, ARecordThatCannotBeReadIsToldByItsLine) {
    const WaypointSource file = parse_cup({R"("Good",G,SI,4621.379N,01410.467E,504.0m,5)",
                                    R"("Bad latitude",B,SI,46.5N,01410.467E,504.0m,5)",
                                    R"("Bad longitude",B,SI,4621.379N,14.2E,504.0m,5)",
                                    R"(,,SI,4621.379N,01410.467E,504.0m,5)",
                                    R"("Odd elevation",O,SI,4621.379N,01410.467E,504yd,77)"});
    ASSERT_EQ(file.waypoints.size(), 2u);
    EXPECT_EQ(file.waypoints[1].name, "Odd elevation");
    EXPECT_EQ(file.waypoints[1].elevation_ft, 0);
    // The unlisted style 77 gives 'U' silently: the one finding for this line is about its
    // elevation.
    EXPECT_EQ(file.waypoints[1].kind, 'U');  // a style the format does not list
    ASSERT_EQ(file.findings.size(), 4u);
    const int64_t lines[] = {2, 3, 4, 5};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(file.findings[i].line, lines[i]);
        EXPECT_EQ(file.findings[i].severity, Severity::warning);
    }
    EXPECT_EQ(file.findings[0].text, "\"Bad latitude\": latitude \"46.5N\" does not read as DDMM.mmmN or S: left out");
    EXPECT_EQ(file.findings[3].text, "\"Odd elevation\": elevation \"504yd\" does not read: taken as 0 ft");
}

TEST(ParseCup, TasksFollowTheirMarkerWithOptionsAndInlinePoints) {
    // Each row that begins with a description, even an empty one, starts a task. The Options,
    // ObsZone, Point and STARTS lines start none and belong to the task before them.
    const WaypointSource file = parse_cup({
        R"("Lesce","LJBL",SI,4621.379N,01410.467E,504.0m,5)",
        "-----Related Tasks-----",
        R"("1000km FAI Triangle","0LESCE","Sv Peter","1K MAIER","Sv Peter","0LESCE")",
        "Options,NoStart=12:34:56,TaskTime=01:45:12,WpDis=False,NearDis=0.7km,NearAlt=300.0m",
        "ObsZone=0,Style=2,R1=400m,A1=180,Line=1",
        R"(,"0LESCE","0Start","Point_3","0LESCE",)",
        "Point=1,\"Point_3\",PNT_3,,4627.136N,01412.856E,0.0m,1,,,,,,,",
        "STARTS=Celovec,Hodos",
        R"("After the marker","4621.379N","01410.467E")",
    });
    // The last row even holds coordinates, yet after the marker it is read as a task.
    ASSERT_EQ(file.waypoints.size(), 1u);  // lines after the marker are tasks, never waypoints
    ASSERT_EQ(file.tasks.size(), 3u);
    EXPECT_EQ(file.tasks[0].description, "1000km FAI Triangle");
    // A name that comes up twice stays twice and in its place, since a route may pass the same
    // point again.
    EXPECT_THAT(file.tasks[0].point_names, ElementsAre("0LESCE", "Sv Peter", "1K MAIER", "Sv Peter", "0LESCE"));
    EXPECT_TRUE(file.tasks[0].has_options);
    EXPECT_EQ(file.tasks[0].line, 3);
    EXPECT_EQ(file.tasks[1].description, "");
    // The leading comma leaves the description empty, and the empty field after the last comma is
    // not taken as a point.
    EXPECT_THAT(file.tasks[1].point_names, ElementsAre("0LESCE", "0Start", "Point_3", "0LESCE"));
    // What follows "Point=1," is read as a waypoint record, with name, code, country and
    // coordinates in their usual order. Such a point belongs to its task and is not added to the
    // file's waypoints, which still number one.
    ASSERT_EQ(file.tasks[1].inline_points.size(), 1u);
    EXPECT_EQ(file.tasks[1].inline_points[0].name, "Point_3");
    // 01412.856E is 14 + 12.856 / 60 = 14.2142667 degrees.
    EXPECT_NEAR(file.tasks[1].inline_points[0].position.longitude, 14 + 12.856 / 60, 1e-12);
    EXPECT_TRUE(file.tasks[1].has_options);  // STARTS
    EXPECT_EQ(file.tasks[2].description, "After the marker");
}

TEST(ParseCup, TheTaskMarkerMayHaveAnyNumberOfDashes) {
    // Four dashes here, five in the test above. Without any dashes the same words are no marker,
    // as the last check shows.
    const WaypointSource file = parse_cup({"----Related Tasks----", R"("T","A","B")"});
    ASSERT_EQ(file.tasks.size(), 1u);
    EXPECT_TRUE(parse_cup({"Related Tasks"}).tasks.empty());
}

TEST(LooksLikeCup, AFileWithAWaypointDoesWhateverElseItHolds) {
    EXPECT_TRUE(looks_like_cup({"* comment", "", "name,code,country,lat,lon,elev,style", R"("A",,,4600.000N,01400.000E,1m,1)"}));
    // The first line is no waypoint but rules nothing out: one record that reads is enough.
    EXPECT_TRUE(looks_like_cup({"AC D", R"("A",,,4600.000N,01400.000E,1m,1)"}));
    // An OpenAir file, a header alone, tasks alone, nothing: no waypoint.
    EXPECT_FALSE(looks_like_cup({"AC D", "AN X", "AL GND", "AH 1000ft", "DP 46:00:00N 014:00:00E"}));
    EXPECT_FALSE(looks_like_cup({"name,code,country,lat,lon,elev,style"}));
    // The very record that counts as a waypoint above is a task after the marker, so it is no sign
    // of a waypoint file.
    EXPECT_FALSE(looks_like_cup({"-----Related Tasks-----", R"("A",,,4600.000N,01400.000E,1m,1)"}));
    EXPECT_FALSE(looks_like_cup({}));
}

}  // namespace
