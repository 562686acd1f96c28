#include "sim/flight_phase.h"
#include "sim/logbook.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "sim/aircraft.h"
#include "support/scratch_dir.h"
#include "state/records.h"

namespace {

class FlightPhaseTest : public testing::Test {
protected:
    void SetUp() override {
        reset_records();
        tick_period_ms = 4000;
    }

    // Runs the detector for that many ticks at that ground speed.
    static void fly(int ticks, float ground_speed_kt) {
        for (int tick = 0; tick < ticks; ++tick) {
            aircraft.ground_speed_kt = ground_speed_kt;
            update_flight_phase();
        }
    }

    ScratchDir dir;
};

TEST_F(FlightPhaseTest, TakeOffAt35KnotsIsLoggedInTheEleventhTickWithTheSimulatedTime) {
    aircraft.latitude = 57.81f;
    aircraft.longitude = 12.46f;
    aircraft.ground_speed_kt = 35;
    aircraft.clock_s = 36000;
    for (int tick = 1; tick <= 11; ++tick) {
        simulation_step();
        update_flight_phase();
        EXPECT_EQ(airborne, tick == 11) << "tick " << tick;
    }
    EXPECT_EQ(aircraft.clock_s, 36044);
    EXPECT_EQ(phase_counter, 10);
    EXPECT_EQ(dir.read(logbook_file_name), "Start 10 0\r\n");
}

TEST_F(FlightPhaseTest, OneTickAtTheThresholdStartsTheCountAgain) {
    fly(10, 30.5f);
    EXPECT_EQ(phase_counter, 0);
    fly(1, 30);  // exactly 30 kt is still on the ground
    EXPECT_FALSE(airborne);
    EXPECT_EQ(phase_counter, 10);
    fly(10, 31);
    EXPECT_FALSE(airborne);
    fly(1, 31);
    EXPECT_TRUE(airborne);
}

TEST_F(FlightPhaseTest, LandingNeedsElevenTicksBelow20Knots) {
    airborne = true;
    fly(5, 20);  // exactly 20 kt is still flying
    EXPECT_EQ(phase_counter, 10);
    fly(10, 19.9f);
    EXPECT_TRUE(airborne);
    fly(1, 19.9f);
    EXPECT_FALSE(airborne);
    EXPECT_EQ(dir.read(logbook_file_name), "Start 0 0\r\n");
}

TEST_F(FlightPhaseTest, SpeedsBetweenTheThresholdsNeverChangeThePhase) {
    for (bool start_airborne : {false, true}) {
        airborne = start_airborne;
        fly(50, 25);
        EXPECT_EQ(airborne, start_airborne);
        EXPECT_EQ(phase_counter, 10);
    }
}

TEST_F(FlightPhaseTest, ASpeedThatIsNotANumberCountsAsNotBeyondEitherThreshold) {
    fly(5, 40);
    fly(1, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(phase_counter, 10);
}

TEST_F(FlightPhaseTest, EntriesOfSuccessiveChangesFollowOneAnother) {
    aircraft.clock_s = 3599;
    fly(11, 100);
    aircraft.clock_s = 90061;
    fly(11, 0);
    EXPECT_EQ(dir.read(logbook_file_name), "Start 0 59\r\nStart 25 1\r\n");
}

TEST_F(FlightPhaseTest, AnEntryThatCannotBeAppendedIsWrittenAtTheNextTickThatCan) {
    std::filesystem::create_directory(logbook_file_name);  // a folder in its place: cannot be opened
    aircraft.clock_s = 3600;
    fly(11, 100);
    EXPECT_TRUE(airborne);
    ASSERT_EQ(logbook.unwritten.size(), 1u);

    fly(3, 100);  // still blocked: kept, not lost
    ASSERT_EQ(logbook.unwritten.size(), 1u);

    std::filesystem::remove(logbook_file_name);
    aircraft.clock_s = 7200;
    fly(1, 100);
    EXPECT_TRUE(logbook.unwritten.empty());
    EXPECT_EQ(dir.read(logbook_file_name), "Start 1 0\r\n");
}

TEST_F(FlightPhaseTest, AKeptEntryGoesToTheFileBeforeALaterOne) {
    std::filesystem::create_directory(logbook_file_name);
    aircraft.clock_s = 3600;
    fly(11, 100);
    std::filesystem::remove(logbook_file_name);
    // The landing comes in the same tick in which the file can be opened again.
    phase_counter = 0;
    aircraft.clock_s = 7260;
    fly(1, 0);
    EXPECT_EQ(dir.read(logbook_file_name), "Start 1 0\r\nStart 2 1\r\n");
}

// A file dialog may change the working folder; the logbook stays where the program started.
TEST_F(FlightPhaseTest, TheLogbookStaysInTheFolderItWasPlacedIn) {
    place_logbook_in_working_folder();
    std::filesystem::create_directory("elsewhere");
    std::filesystem::current_path("elsewhere");
    fly(11, 100);
    std::filesystem::current_path("..");
    EXPECT_EQ(dir.read(logbook_file_name), "Start 0 0\r\n");
    EXPECT_FALSE(std::filesystem::exists("elsewhere/logbook.txt"));
}

// A folder whose name holds a letter beyond ASCII (here in code page 1252 and Latin-1 alike, as
// a Windows user's folder "Jörg" is): the logbook is written there, named as fopen takes it.
TEST_F(FlightPhaseTest, TheLogbookIsWrittenInAFolderWithALetterBeyondAscii) {
    const std::filesystem::path folder("d\xE4t\xE4");
    std::filesystem::create_directory(folder);
    std::filesystem::current_path(folder);
    place_logbook_in_working_folder();
    fly(11, 100);
    std::filesystem::current_path("..");
    EXPECT_TRUE(logbook.unwritten.empty()) << "kept: " << logbook.path;
    EXPECT_TRUE(std::filesystem::exists(folder / logbook_file_name));
}

}  // namespace
