// The OpenAir reader: limits in every unit, both coordinate forms, outlines of points, arcs and
// circles, and the airspaces a file gets wrong.
#include "convert/openair.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testing::HasSubstr;

// Splits at line feeds. A line feed at the very end adds no empty line, so the number of lines
// equals the number of the last one, which a test below relies on.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// A limit as written and the whole feet it should give, counted from the ground or from sea level.
struct LimitCase {
    std::string text;
    int32_t feet;
    bool above_ground;
};

class LimitTest : public testing::TestWithParam<LimitCase> {};

TEST_P(LimitTest, ReadsAsFeet) {
    std::string problem;
    const std::optional<AltitudeLimit> limit = openair_limit(GetParam().text, problem);
    // Needed before the limit is dereferenced; on failure the reader's reason is shown with the
    // text.
    ASSERT_TRUE(limit) << GetParam().text << ": " << problem;
    EXPECT_EQ(limit->feet, GetParam().feet) << GetParam().text;
    EXPECT_EQ(limit->above_ground, GetParam().above_ground) << GetParam().text;
}

// Flight levels are hundreds of feet, so FL95 is 9500. Metres are converted and left in whole
// feet: 300 x 3.28084 = 984.25 gives 984. A bare "0" is sea level, while GND and SFC are the
// ground, though both have 0 feet. Unlimited is stored as 99999 ft above sea level.
INSTANTIATE_TEST_SUITE_P(
    EveryUnit, LimitTest,
    testing::Values(LimitCase{"4500ft MSL", 4500, false}, LimitCase{"4500 ft AMSL", 4500, false},
                    LimitCase{"7500 AMSL", 7500, false}, LimitCase{"3000", 3000, false}, LimitCase{"2500F", 2500, false},
                    LimitCase{"1500m", 4921, false},  // 1500 x 3.28084 = 4921.26
                    LimitCase{"1500 M MSL", 4921, false}, LimitCase{"FL95", 9500, false}, LimitCase{"FL 195", 19500, false},
                    LimitCase{"fl65", 6500, false}, LimitCase{"5000 STD", 5000, false}, LimitCase{"GND", 0, true},
                    LimitCase{"SFC", 0, true}, LimitCase{"0", 0, false}, LimitCase{"1000ft AGL", 1000, true},
                    LimitCase{"300m AGL", 984, true}, LimitCase{"1000 GND", 1000, true}, LimitCase{"500ft SFC", 500, true},
                    LimitCase{"2000 ASFC", 2000, true}, LimitCase{"UNL", 99999, false}, LimitCase{"UNLIM", 99999, false},
                    LimitCase{"unlimited", 99999, false}));

TEST(Limit, WhatDoesNotReadIsTold) {
    // The reasons have no subject, because the airspace reader puts one in front: 'its lower limit
    // "100 yards"' and then this text. The unit is quoted in capitals whatever the case in the
    // file. Contradictions are refused rather than settled by taking the first or the last word.
    const std::pair<std::string, std::string> cases[] = {
        {"1500 yards", "has an unknown unit \"YARDS\""}, {"FL", "has no height"}, {"", "has no height"},
        {"1000ft AGL/FL65", "has an unknown unit \"/\""}, {"1000 2000", "holds two numbers"},
        {"1000ft MSL GND", "is above the ground and above sea level at once"},
        {"UNL 5000", "is unlimited and a height at once"},
    };
    for (const auto& [text, expected] : cases) {
        std::string problem;
        EXPECT_FALSE(openair_limit(text, problem)) << text;
        EXPECT_EQ(problem, expected) << text;
    }
}

TEST(OpenAirPoint, BothFormsWithOrWithoutBlanks) {
    // Either degrees, minutes and seconds or degrees and decimal minutes: 45:15.531N is 45 +
    // 15.531 / 60 = 45.25885. A comma may part the two halves. Seconds may be 60, so 45:37:60 is
    // 45 degrees 38 minutes.
    const std::pair<std::string, GeoPoint> cases[] = {
        {"53:47:06N 008:21:41E", {53 + 47 / 60.0 + 6 / 3600.0, 8 + 21 / 60.0 + 41 / 3600.0}},
        {"54:25:00 N 010:40:00 E", {54 + 25 / 60.0, 10 + 40 / 60.0}},
        {"45:15.531N 014:18.333W", {45 + 15.531 / 60, -(14 + 18.333 / 60)}},
        {"39:29:09N, 119:36:10W", {39 + 29 / 60.0 + 9 / 3600.0, -(119 + 36 / 60.0 + 10 / 3600.0)}},
        {"45:37:60S 13:30:00e", {-(45 + 38 / 60.0), 13.5}},  // 60 seconds, as real files write them
    };
    for (const auto& [text, expected] : cases) {
        size_t position = 0;
        const std::optional<GeoPoint> point = openair_point(text, position);
        ASSERT_TRUE(point) << text;
        EXPECT_NEAR(point->latitude, expected.latitude, 1e-12) << text;
        EXPECT_NEAR(point->longitude, expected.longitude, 1e-12) << text;
        // The position is moved past the point just read. A text may hold more than one point, as
        // a DB line does, so the end of the first has to be known.
        EXPECT_EQ(position, text.size()) << text;
    }
    // In turn: no hemisphere, 61 minutes, a latitude above 90, a longitude above 180, no longitude
    // at all, letters in front of the digits, and a stray letter among the digits.
    for (const std::string text : {"53:47:06 008:21:41E", "53:61:00N 008:21:41E", "91:00:00N 008:00:00E",
                                   "53:47:06N 181:00:00E", "53:47:06N", "N53:47:06 E008:21:41", "53:4x:06N 8:0:0E"}) {
        size_t position = 0;
        EXPECT_FALSE(openair_point(text, position)) << text;
    }
}

// Distance in miles on the flat-earth measure at the centre, worked out here on its own.
double miles_from(GeoPoint centre, GeoPoint point) {
    // A minute of latitude is one mile; a minute of longitude is one mile times the cosine of the
    // centre's latitude.
    const double north = (point.latitude - centre.latitude) * 60;
    const double east = (point.longitude - centre.longitude) * 60 * std::cos(centre.latitude * 3.14159 / 180);
    return std::sqrt(north * north + east * east);
}

TEST(ParseOpenAir, TheFormatsOwnExamples) {
    const OpenAirFile file = parse_openair(lines_of(R"(*VERSION: 2.0
*WRITTEN_BY: SeeYou
AC E
AY RMZ
AN RMZ ETMN-GLIDER HX
AF 123.300
AG Nordholz Radar
AH FL145
AL 1000ft AMSL
DP 53:47:06N 008:21:41E
DP 53:50:58N 008:55:25E
DP 53:45:08N 008:57:21E
DP 53:41:10N 008:23:38E
DP 53:47:06N 008:21:41E

AC Q
AN PARA Ailertchen EDGA
AH FL100
AL GND
V X=50:35:36N 007:56:42E
DC 2.00
)"));
    EXPECT_TRUE(file.findings.empty());
    // The second airspace has no AC line after it; the end of the text completes it.
    ASSERT_EQ(file.airspaces.size(), 2u);
    const Airspace& rmz = file.airspaces[0];
    EXPECT_EQ(rmz.name, "RMZ ETMN-GLIDER HX");
    EXPECT_EQ(rmz.type, "RMZ");    // AY before AC
    EXPECT_EQ(rmz.zone_class, 'N');  // the type decides: a radio mandatory zone
    EXPECT_EQ(rmz.frequency, "123.300");
    EXPECT_EQ(rmz.station, "Nordholz Radar");
    EXPECT_EQ(rmz.lower.feet, 1000);
    // FL145 is 145 x 100 = 14500 ft.
    EXPECT_EQ(rmz.upper.feet, 14500);
    EXPECT_EQ(rmz.outline.size(), 4u);  // the repeated first point is dropped: the outline closes itself
    // Five DP lines with the last equal to the first: the file closed the outline itself. The flag
    // is true for an outline left open, such as "GOOD" further down.
    EXPECT_FALSE(rmz.closed_here);
    EXPECT_EQ(rmz.line, 3);

    const Airspace& circle = file.airspaces[1];
    EXPECT_TRUE(circle.lower.above_ground);
    const GeoPoint centre{50 + 35 / 60.0 + 36 / 3600.0, 7 + 56 / 60.0 + 42 / 3600.0};
    // A circle needs no DP line: the centre from V X= and the radius from DC make the whole
    // outline. The check also guards outline[0] below.
    ASSERT_GE(circle.outline.size(), 25u);
    for (const GeoPoint& point : circle.outline) EXPECT_NEAR(miles_from(centre, point), 2.0, 1e-9);
    EXPECT_NEAR(circle.outline[0].latitude, centre.latitude + 2.0 / 60, 1e-12);  // it begins due north
}

TEST(ParseOpenAir, ArcsByBearingsGoEitherWayAndEndWhereTheyShould) {
    // DA gives a radius and two bearings. The centre set by V X= stays in force for both arcs, and
    // V D=- turns the direction for the arc after it.
    const OpenAirFile file = parse_openair(lines_of(R"(AC R
AN ARCS
AL GND
AH 5000ft
V X=39:13:00N 118:13:00W
DA 10,270,290
V D=-
DA 5, 200, 90
)"));
    // If the airspace was skipped, its finding is printed, which tells why.
    ASSERT_EQ(file.airspaces.size(), 1u) << (file.findings.empty() ? "" : file.findings[0].text);
    const std::vector<GeoPoint>& outline = file.airspaces[0].outline;
    const GeoPoint centre{39 + 13 / 60.0, -(118 + 13 / 60.0)};
    const double scale = 60 * std::cos(centre.latitude * 3.14159 / 180);
    // Works out a point from its bearing and radius without the code under test. Full pi serves
    // for the bearing, while the scale of longitude uses 3.14159, as in the flat-earth measure.
    const auto at = [&](double bearing, double radius) {
        const double radians = bearing * 3.14159265358979323846 / 180;
        return GeoPoint{centre.latitude + radius * std::cos(radians) / 60, centre.longitude + radius * std::sin(radians) / scale};
    };
    // Clockwise from 270 to 290 at 10 NM, then anticlockwise from 200 through 180 to 90 at 5 NM.
    const GeoPoint ends[] = {at(270, 10), at(290, 10), at(200, 5), at(90, 5)};
    EXPECT_NEAR(outline.front().latitude, ends[0].latitude, 1e-9);
    EXPECT_NEAR(outline.front().longitude, ends[0].longitude, 1e-9);
    EXPECT_NEAR(outline.back().latitude, ends[3].latitude, 1e-9);
    EXPECT_NEAR(outline.back().longitude, ends[3].longitude, 1e-9);
    // 7.5 lies halfway between the radii 10 and 5, so the first point nearer than that begins the
    // second arc, and the point before it must be the end of the first.
    size_t first_small = 0;
    while (miles_from(centre, outline[first_small]) > 7.5) ++first_small;
    EXPECT_NEAR(outline[first_small - 1].latitude, ends[1].latitude, 1e-9);
    EXPECT_NEAR(outline[first_small - 1].longitude, ends[1].longitude, 1e-9);
    EXPECT_NEAR(outline[first_small].latitude, ends[2].latitude, 1e-9);
    // The small arc passes south of the centre (bearing 180), never north of it.
    bool passes_south = false;
    for (size_t i = first_small; i < outline.size(); ++i) {
        // The arc ends due east, at the centre's own latitude, so a tiny excess from rounding is
        // allowed.
        EXPECT_LE(outline[i].latitude, centre.latitude + 1e-12);
        // The 5-mile arc reaches furthest south at bearing 180; a point more than 4.9 miles south
        // shows that it really went through there.
        passes_south = passes_south || outline[i].latitude < centre.latitude - 4.9 / 60;
    }
    EXPECT_TRUE(passes_south);
}

TEST(ParseOpenAir, AnArcBetweenPointsKeepsThePointsAsWritten) {
    // The two ends are not equally far from the centre: 10 minutes of longitude at latitude 46 are
    // about 6.95 miles, while 5 minutes of latitude are 5. The arc must still meet both, so its
    // radius changes on the way.
    const OpenAirFile file = parse_openair(lines_of(R"(AC D
AN DB
AL GND
AH 3000
DP 46:00:00N 014:00:00E
V X=46:00:00N 014:10:00E
DB 46:00:00N 014:00:00E, 46:05:00N 014:10:00E
)"));
    ASSERT_EQ(file.airspaces.size(), 1u);
    const std::vector<GeoPoint>& outline = file.airspaces[0].outline;
    // Clockwise from due west of the centre to due north: through the north-west quarter.
    EXPECT_EQ(outline.front().latitude, 46.0);
    // Compared exactly: the first point is the one written in the file, not one worked out again
    // from a bearing and a distance.
    EXPECT_EQ(outline.front().longitude, 14.0);
    EXPECT_NEAR(outline.back().latitude, 46 + 5 / 60.0, 1e-12);
    EXPECT_NEAR(outline.back().longitude, 14 + 10 / 60.0, 1e-12);
    // The wrong direction would lead through the south and east, giving latitudes below 46 or
    // longitudes beyond the centre's.
    for (const GeoPoint& point : outline) {
        EXPECT_GE(point.latitude, 46.0 - 1e-12);
        EXPECT_LE(point.longitude, 14 + 10 / 60.0 + 1e-12);
    }
}

TEST(ParseOpenAir, AirspacesTheFileGetsWrongAreSkippedWithTheirLineAndReason) {
    // After an error the rest of that airspace is passed over up to the next AC line, where
    // reading starts afresh. "BAD POINT" has a letter O in place of a zero. "BAD UNIT" would also
    // have too few points, but only its first reason is told.
    const OpenAirFile file = parse_openair(lines_of(R"(AC D
AN GOOD
AL GND
AH 2000ft
DP 46:00:00N 014:00:00E
DP 46:10:00N 014:00:00E
DP 46:10:00N 014:10:00E
AC D
AN BAD POINT
AL GND
AH 2000ft
DP 46:00:00N 014:00:00E
DP 46:1O:00N 014:00:00E
AC D
AN TWO POINTS
AL GND
AH 2000ft
DP 46:00:00N 014:00:00E
DP 46:10:00N 014:00:00E
AC D
AN NO CENTRE
AL GND
AH 2000ft
DC 5
AC D
AN ZERO RADIUS
AL GND
AH 2000ft
V X=46:00:00N 014:00:00E
DC 0
AC D
AN ARC RADIUS
AL GND
AH 2000ft
V X=46:00:00N 014:00:00E
DA -1,0,90
AC D
AN BAD UNIT
AL 100 yards
AH 2000ft
DP 46:00:00N 014:00:00E
AC D
AN NO FLOOR
AH 2000ft
V X=46:00:00N 014:00:00E
DC 3
AC D
AN AIRWAY
AL GND
AH 2000ft
V W=5
DY 46:00:00N 014:00:00E
AC D
AN ARC WITHOUT CENTRE
AL GND
AH 2000ft
DB 46:00:00N 014:00:00E, 46:05:00N 014:10:00E
)"));
    ASSERT_EQ(file.airspaces.size(), 1u);
    EXPECT_EQ(file.airspaces[0].name, "GOOD");
    // Its last point differs from its first, so the reader had to close the outline.
    EXPECT_TRUE(file.airspaces[0].closed_here);
    EXPECT_EQ(file.skipped, 9u);
    // An error in a line is told at that line, such as 13 for the bad point. Something lacking
    // from the whole airspace has no line of its own and is told at the AC line: 14 for too few
    // points, 42 for the missing floor. Adding or removing a line in the text above shifts these
    // numbers.
    const std::pair<int64_t, std::string> expected[] = {
        {13, "airspace \"BAD POINT\" (line 8) is skipped: the point \"46:1O:00N 014:00:00E\" does not read"},
        {14, "airspace \"TWO POINTS\" (line 14) is skipped: its outline has fewer than 3 points"},
        {24, "airspace \"NO CENTRE\" (line 20) is skipped: the circle has no centre (no V X= before it)"},
        {30, "airspace \"ZERO RADIUS\" (line 25) is skipped: the circle has a radius of 0 or less"},
        {36, "airspace \"ARC RADIUS\" (line 31) is skipped: the arc has a radius of 0 or less"},
        {39, "airspace \"BAD UNIT\" (line 37) is skipped: its lower limit \"100 yards\" has an unknown unit \"YARDS\""},
        {42, "airspace \"NO FLOOR\" (line 42) is skipped: it has no lower limit (AL)"},
        {52, "airspace \"AIRWAY\" (line 47) is skipped: airway segments (DY) are not supported"},
        {57, "airspace \"ARC WITHOUT CENTRE\" (line 53) is skipped: the arc has no centre (no V X= before it)"},
    };
    // Must stop the test on a mismatch, because the loop indexes the findings by the size of the
    // table.
    ASSERT_EQ(file.findings.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(file.findings[i].line, expected[i].first) << expected[i].second;
        EXPECT_EQ(file.findings[i].text, expected[i].second);
        EXPECT_EQ(file.findings[i].severity, Severity::warning);
    }
}

TEST(ParseOpenAir, AnOutlineThatCannotBeLaidOutIsSkippedWithItsReason) {
    // Everything an airspace needs except its outline, so each case can fail only through the
    // lines added to it.
    const std::string head = "AC D\nAN Z\nAL GND\nAH 1000ft\nV X=46:00:00N 014:00:00E\n";
    // The difference between 1e308 and -1e308 is beyond the range of a double, so no sweep can be
    // told, in either direction. A radius of 6000 miles is 100 degrees, and from latitude 46 only
    // 44 remain to the pole. For the arc of 2800 miles, 2800 / 60 = 46.7 degrees is also too far
    // north.
    const std::pair<std::string, std::string> cases[] = {
        {"DA 1,1e308,-1e308", "the arc's bearings are too large to tell the angle it sweeps"},
        {"V D=-\nDA 1,-1e308,1e308", "the arc's bearings are too large to tell the angle it sweeps"},
        {"DC 6000", "it reaches beyond the pole"},
        {"DC 1e308", "it reaches beyond the pole"},
        {"DP 46:00:00N 014:00:00E\nDA 2800,0,90", "it reaches beyond the pole"},
    };
    for (const auto& [outline, reason] : cases) {
        const OpenAirFile file = parse_openair(lines_of(head + outline + "\n"));
        EXPECT_TRUE(file.airspaces.empty()) << outline;
        ASSERT_EQ(file.findings.size(), 1u) << outline;
        // The line at fault is the last one in each case, so its number is the number of lines: 6
        // for a single outline line, 7 where V D=- or DP comes first.
        EXPECT_EQ(file.findings[0].line, static_cast<int64_t>(lines_of(head + outline).size())) << outline;
        EXPECT_EQ(file.findings[0].text, "airspace \"Z\" (line 1) is skipped: " + reason) << outline;
    }
    // Up to the pole is still on the map.
    EXPECT_EQ(parse_openair(lines_of("AC D\nAN Z\nAL GND\nAH 1000ft\nV X=89:00:00N 014:00:00E\nDC 60\n")).airspaces.size(), 1u);
}

TEST(ParseOpenAir, RealFilesLegacyForms) {
    // Lower-case commands, comments after the data, tabs, terrain, label positions, pens and
    // brushes, a class of the old files, and lines before any airspace.
    const OpenAirFile file = parse_openair(lines_of("DP 46:00:00N 014:00:00E\n"
                                                    "ac CTR   * a control zone\n"
                                                    "an\tOld Style\n"
                                                    "AT 46:05:00N 014:05:00E\n"
                                                    "SP 0,1,0,0,255\n"
                                                    "SB -1,-1,-1\n"
                                                    "al SFC\n"
                                                    "ah 2500F\n"
                                                    "v x=46:05:00N 014:05:00E\n"
                                                    "dc 1.5 * radius\n"
                                                    "TO terrain\n"
                                                    "DP 47:00:00N 015:00:00E\n"
                                                    "XY something new\n"));
    // TO ends the airspace and begins terrain, so the DP after it is neither added to an outline
    // nor told as a finding.
    ASSERT_EQ(file.airspaces.size(), 1u);
    EXPECT_EQ(file.airspaces[0].type, "CTR");  // AC, since no AY gives a type
    EXPECT_EQ(file.airspaces[0].zone_class, 'D');
    // A tab parts the command from its data just as a blank does.
    EXPECT_EQ(file.airspaces[0].name, "Old Style");
    EXPECT_EQ(file.airspaces[0].upper.feet, 2500);
    EXPECT_TRUE(file.airspaces[0].lower.above_ground);
    // The label position, pen and brush lines are passed over silently; only the stray point and
    // the unknown command are told.
    ASSERT_EQ(file.findings.size(), 2u);
    EXPECT_EQ(file.findings[0].line, 1);
    // A note and not a warning, since no airspace is lost by it.
    EXPECT_EQ(file.findings[0].severity, Severity::note);
    EXPECT_THAT(file.findings[0].text, HasSubstr("outside an airspace"));
    EXPECT_EQ(file.findings[1].line, 13);
    EXPECT_THAT(file.findings[1].text, HasSubstr("\"XY\" is not known"));
}

TEST(OpenAirReader, HandsOverEachAirspaceAsSoonAsItsLastLineIsRead) {
    std::vector<std::string> names;
    // The reader keeps no list: each finished airspace goes to this callback, which here stores
    // only the name. The names must outlive the reader's calls, as they are captured by reference.
    OpenAirReader reader([&names](Airspace&& airspace) { names.push_back(airspace.name); });
    for (const char* line : {"AC D", "AN First", "AL GND", "AH 1000ft", "DP 46:00:00N 014:00:00E",
                             "DP 46:10:00N 014:00:00E", "DP 46:10:00N 014:10:00E"}) {
        reader.read_line(line);
    }
    EXPECT_TRUE(names.empty());  // its outline may go on
    // The next AC line is what shows that the airspace before it is complete.
    reader.read_line("AC D");
    EXPECT_THAT(names, testing::ElementsAre("First"));
    reader.read_line("AN Second, without an outline");
    // No AC line follows the last airspace, so finish() has to settle it. Without this call it
    // would be neither handed over nor counted.
    const AirspaceFindings findings = reader.finish();
    EXPECT_EQ(findings.read, 1u);
    EXPECT_EQ(findings.skipped, 1u);
    ASSERT_EQ(findings.findings.size(), 1u);
    // The second airspace is told at its AC line, the eighth line read, not at the AN line after
    // it.
    EXPECT_EQ(findings.findings[0].line, 8);
}

TEST(LooksLikeOpenAir, AClassLineAndAnOutlineLineInAnyCase) {
    // The signs gather over all lines in one object, so the class line and the outline line may
    // stand far apart.
    const auto looks = [](std::vector<std::string> lines) {
        OpenAirSigns signs;
        for (const std::string& line : lines) look_for_openair(line, signs);
        return signs.seen();
    };
    // Comments, blank lines, lower case and a leading tab do not hide the signs.
    EXPECT_TRUE(looks({"* written by hand", "", "ac CTR * a control zone", "V X=46:00:00N 014:00:00E", "\tdc 2"}));
    EXPECT_TRUE(looks({"AC R", "DP 46:00:00N 014:00:00E"}));
    // A class line alone is not enough, and neither is an outline line alone in the next check.
    EXPECT_FALSE(looks({"AC R", "AN only a name"}));
    EXPECT_FALSE(looks({"DP 46:00:00N 014:00:00E"}));
    // The waypoint named "AC" begins with a quote, so it does not pass for a class line.
    EXPECT_FALSE(looks({"name,code,country,lat,lon,elev,style", R"("AC",,,4600.000N,01400.000E,1m,1)"}));
}

}  // namespace
