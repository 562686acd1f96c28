// The records of the IGC and GPX tracks: their forms, the bounds of an IGC altitude, and the date
// of a flight whose clock lies before day 0, through the app's track file.
#include "positions/track_records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/dialog_fixture.h"
#include "app/track_file.h"
#include "positions/recorded_flight.h"
#include "sim/aircraft.h"

namespace {

using positions::date_and_time_of;

TEST(TrackRecords, AnIgcFixIsItsTimeThousandthsOfAMinuteAndWholeMetresTwice) {
    EXPECT_EQ(positions::igc_fix_record(58.4122238, 15.5403976, 1500, date_and_time_of(0, 36048)),
              "B1000485824733N01532424EA0045700457\r\n");
    // South and west, the minutes rounding up into the next degree, an altitude below sea level.
    EXPECT_EQ(positions::igc_fix_record(-33.9999999, -70.5, -20, date_and_time_of(0, 86399)),
              "B2359593400000S07030000WA-0006-0006\r\n");
}

TEST(TrackRecords, AnIgcAltitudeStaysWithinItsFiveCharactersHoweverHigh) {
    // Beyond the range of a 32-bit integer (a Windows long) and of a 64-bit one the bound is still
    // the highest altitude, never the lowest.
    for (const double feet : {400000.0, 1e10, 1e19, 1e30, 3.4e38}) {
        EXPECT_EQ(positions::igc_fix_record(0, 0, feet, date_and_time_of(0, 0)).substr(24),
                  "A9999999999\r\n") << feet;
    }
    for (const double feet : {-40000.0, -1e10, -1e30}) {
        EXPECT_EQ(positions::igc_fix_record(0, 0, feet, date_and_time_of(0, 0)).substr(24), "A-9999-9999\r\n")
            << feet;
    }
}

TEST(TrackRecords, AGpxTrackPointHasNineDigitsAndItsDateAndTime) {
    EXPECT_EQ(positions::gpx_track_point(58.4122238, -15.5403976, 1500, date_and_time_of(0, -1)),
              "      <trkpt lat=\"58.4122238\" lon=\"-15.5403976\"><ele>457.2</ele>"
              "<time>1999-12-31T23:59:59Z</time></trkpt>\n");
}

std::string file_text(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class TrackBeforeDayZero : public DialogTest, public testing::WithParamInterface<const char*> {};

TEST_P(TrackBeforeDayZero, IsDatedOnTheDayBefore) {
    // The clock a day and ten hours before day 0's midnight.
    dir.write("simul.txt", "Latitude\n57.81\nLongitude\n12.46\nAltitude\n1500\nTrack\n0\nSpeed\n120\nTime\n-136800\n");
    const std::string track = std::string("flight.") + GetParam();
    std::string error;
    std::string removed_stale;
    ASSERT_TRUE(start_track(track, removed_stale, error)) << error;
    open_dialog();
    tick();
    std::string placed_path;
    ASSERT_TRUE(finish_track(EarlierTrack::replaced, placed_path, error)) << error;
    const std::string text = file_text(dir.path() / track);
    if (std::string(GetParam()) == "igc") {
        EXPECT_NE(text.find("\r\nHFDTE301299\r\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\r\nB100004"), std::string::npos) << text;
    } else {
        EXPECT_NE(text.find("<time>1999-12-30T10:00:04Z</time>"), std::string::npos) << text;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, TrackBeforeDayZero, testing::Values("igc", "gpx"));

class TrackReadBack : public DialogTest, public testing::WithParamInterface<const char*> {};

TEST_P(TrackReadBack, GivesTheFlightsFixesToARecordedFlight) {
    write_flight(dir);
    const std::string track = std::string("flight.") + GetParam();
    std::string error;
    std::string removed_stale;
    ASSERT_TRUE(start_track(track, removed_stale, error)) << error;
    open_dialog();
    std::vector<positions::RecordedFix> flown;
    for (int i = 0; i < 40; ++i) {
        tick();
        flown.push_back({double(aircraft.clock_s), aircraft.latitude, aircraft.longitude, aircraft.altitude_ft});
    }
    std::string placed_path;
    ASSERT_TRUE(finish_track(EarlierTrack::replaced, placed_path, error)) << error;
    const std::optional<positions::RecordedFlight> read =
        positions::read_recorded_flight_file((dir.path() / track).string(), track, error);
    ASSERT_TRUE(read) << error;
    EXPECT_TRUE(read->problems.empty());
    EXPECT_EQ(read->day, positions::simulated_flight_day);
    ASSERT_EQ(read->fixes.size(), flown.size());
    const bool igc = std::string(GetParam()) == "igc";
    for (size_t i = 0; i < flown.size(); ++i) {
        EXPECT_EQ(read->fixes[i].time_s, flown[i].time_s) << "fix " << i;
        if (igc) {  // a thousandth of a minute, whole metres
            EXPECT_NEAR(read->fixes[i].latitude, flown[i].latitude, 0.5 / 60000 + 1e-12) << "fix " << i;
            EXPECT_NEAR(read->fixes[i].longitude, flown[i].longitude, 0.5 / 60000 + 1e-12) << "fix " << i;
            EXPECT_NEAR(read->fixes[i].altitude_ft, flown[i].altitude_ft, 0.5 / 0.3048) << "fix " << i;
        } else {  // nine digits: the float of the state, exactly
            EXPECT_EQ(float(read->fixes[i].latitude), float(flown[i].latitude)) << "fix " << i;
            EXPECT_EQ(float(read->fixes[i].longitude), float(flown[i].longitude)) << "fix " << i;
            EXPECT_NEAR(read->fixes[i].altitude_ft, flown[i].altitude_ft, 1e-4) << "fix " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, TrackReadBack, testing::Values("igc", "gpx"));

}  // namespace
