/*
 * Writes short state files to a scratch directory, runs load_initial_state on them and compares
 * the shared aircraft record field by field. The loader takes no path, so every file goes under
 * initial_state_file_name before the call. Each test starts from a reset window and reset records.
 * Together the cases pin down that values are taken from every second line by position, with the
 * label lines between them never compared.
 */
#include "data/initial_state.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "sim/aircraft.h"
#include "data/text_lines.h"
#include "support/fake_window_services.h"
#include "support/scratch_dir.h"
#include "state/records.h"

namespace {

const std::string example_file =
    "Latitude\n57.81\nLongitude\n12.46\nAltitude\n1500\nTrack\n90\nSpeed\n120\nTime\n36000\n";

class InitialStateTest : public testing::Test {
protected:
    void SetUp() override {
        reset_fake_window();
        reset_records();
    }

    // A state that no file gives, to see which fields a load writes.
    static void preset_aircraft() {
        // Six different values, so that a field left alone or swapped with another shows. cos_lat
        // is set too, although no line of the file gives it.
        aircraft.latitude = 1;
        aircraft.longitude = 2;
        aircraft.altitude_ft = 3;
        aircraft.track_rad = 4;
        aircraft.ground_speed_kt = 5;
        aircraft.clock_s = 6;
        aircraft.cos_lat = 7;
    }

    void load(const std::string& content) {
        dir.write(initial_state_file_name, content);
        load_initial_state();
    }

    static void expect_state(float latitude, float longitude, float altitude_ft, float track_rad,
                             float ground_speed_kt, int32_t clock_s) {
        // The floats are compared exactly, so an expected track has to follow the loader's own
        // arithmetic: 90 * 3.14159 / 180 gives 1.570795, not half of a more exact pi.
        EXPECT_EQ(aircraft.latitude, latitude);
        EXPECT_EQ(aircraft.longitude, longitude);
        EXPECT_EQ(aircraft.altitude_ft, altitude_ft);
        EXPECT_EQ(aircraft.track_rad, track_rad);
        EXPECT_EQ(aircraft.ground_speed_kt, ground_speed_kt);
        EXPECT_EQ(aircraft.clock_s, clock_s);
    }

    ScratchDir dir;
};

TEST_F(InitialStateTest, ReadsTheSixValuesOfTheExample) {
    load(example_file);
    expect_state(57.81f, 12.46f, 1500, 1.5707951f, 120, 36000);
}

TEST_F(InitialStateTest, CrLfAndAMissingLastLineFeedReadAlike) {
    std::string crlf;
    for (char c : example_file) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // Cutting the last two characters removes the final CR LF, so the file ends right after 36000.
    load(crlf.substr(0, crlf.size() - 2));
    expect_state(57.81f, 12.46f, 1500, 1.5707951f, 120, 36000);
}

TEST_F(InitialStateTest, ALongLabelNeverShiftsTheValuesAfterIt) {
    // The fifth label is 450 letters instead of "Speed" and still passes, since only its place in
    // the file counts.
    load("Latitude " + std::string(1000, '-') + "\n57.81\nLongitude\n12.46\nAltitude\n1500\nTrack\n90\n" +
         std::string(450, 'S') + "\n120\nTime\n36000\n");
    expect_state(57.81f, 12.46f, 1500, 1.5707951f, 120, 36000);
}

TEST_F(InitialStateTest, ValueLinesTakeTheirLeadingNumber) {
    // "E12.46" starts with a letter and so gives 0, while blanks before a number and text after it
    // do no harm. The time is read as an integer and stops at the point.
    load("Latitude\n57.81 N\nLongitude\nE12.46\nAltitude\n  -20.5ft\nTrack\n-90\nSpeed\n1e2\nTime\n 36000.7\n");
    expect_state(57.81f, 0, -20.5f, -1.570795f, 100, 36000);
}

TEST_F(InitialStateTest, TrackIsNotReducedToOneTurn) {
    load("Latitude\n0\nLongitude\n0\nAltitude\n0\nTrack\n360\nSpeed\n0\nTime\n -5\n");
    EXPECT_EQ(aircraft.track_rad, 6.28318f);
    EXPECT_EQ(aircraft.clock_s, -5);
}

TEST_F(InitialStateTest, AClockBeyondThirtyTwoBitsStaysAtTheLimit) {
    load("Latitude\n0\nLongitude\n0\nAltitude\n0\nTrack\n0\nSpeed\n0\nTime\n99999999999\n");
    EXPECT_EQ(aircraft.clock_s, std::numeric_limits<int32_t>::max());
    load("Latitude\n0\nLongitude\n0\nAltitude\n0\nTrack\n0\nSpeed\n0\nTime\n-99999999999\n");
    EXPECT_EQ(aircraft.clock_s, std::numeric_limits<int32_t>::min());
}

TEST_F(InitialStateTest, ABlankLineIsALineAndShiftsEveryValueOntoALabel) {
    preset_aircraft();
    load("Latitude\n\n57.81\nLongitude\n12.46\nAltitude\n1500\nTrack\n90\nSpeed\n120\nTime\n36000\n");
    expect_state(0, 0, 0, 0, 0, 0);
}

TEST_F(InitialStateTest, AFileThatEndsEarlyConvertsTheLastLineReadForTheRest) {
    load("Latitude\n57.81\nLongitude\n12.46\nAltitude\n1500\nTrack\n90\nSpeed\n120.5\n");
    expect_state(57.81f, 12.46f, 1500, 1.5707951f, 120.5f, 120);  // the clock from the speed line

    // Here the file ends with the line "Time", which has no leading number.
    load(example_file.substr(0, example_file.find("36000")));
    EXPECT_EQ(aircraft.clock_s, 0);  // the clock from the label "Time"

    load("Latitude\n30\n");
    expect_state(30, 30, 30, static_cast<float>(30 * 3.14159 / 180), 30, 30);
}

TEST_F(InitialStateTest, AnEmptyFileGivesZeros) {
    preset_aircraft();
    load("");
    expect_state(0, 0, 0, 0, 0, 0);
    EXPECT_EQ(aircraft.cos_lat, 7);  // not one of the values of the file
}

TEST_F(InitialStateTest, ALineBeyondTheLimitIsReportedAndTheFileReadAsIfItEndedBefore) {
    load("Latitude\n57.81\nLongitude\n" + std::string(longest_line_bytes + 1, '1'));
    expect_state(57.81f, 0, 0, 0, 0, 0);  // the rest from the last line read, the label "Longitude"
    // Comparing the whole list also proves that the message is shown once.
    EXPECT_EQ(fake_window.messages,
              (std::vector<ShownMessage>{{"Data file error", "simul.txt: line 4 is longer than 1048576 "
                                                             "characters; only the lines before it are read"}}));
}

TEST_F(InitialStateTest, AMissingFileLeavesTheAircraftAsItIs) {
    preset_aircraft();
    // Called directly, because load would create the file first.
    load_initial_state();
    expect_state(1, 2, 3, 4, 5, 6);
}

}  // namespace
