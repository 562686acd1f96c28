// The flown track as IGC and GPX files, read back by an independent reader (GPSBabel) to the
// positions, altitudes and times of the flight.
#include "app/track_file.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "sim/aircraft.h"
#include "support/track_reading.h"

namespace {

using testing::IsEmpty;

using Fix = TrackFix;

class TrackFileTest : public DialogTest, public testing::WithParamInterface<const char*> {
protected:
    // Flies the small flight of the fixture for some ticks with the track kept, and returns the
    // fixes of the flight as the aircraft had them after each tick.
    std::vector<Fix> fly(const std::string& track, int ticks) {
        write_flight(dir);
        std::string error;
        EXPECT_TRUE(start_track(track, error)) << error;
        open_dialog();
        std::vector<Fix> flown;
        for (int i = 0; i < ticks; ++i) {
            tick();
            const uint32_t clock = static_cast<uint32_t>(aircraft.clock_s);
            char time[32];
            std::snprintf(time, sizeof time, "2000/01/01 %02u:%02u:%02u", clock / 3600, clock % 3600 / 60, clock % 60);
            flown.push_back({aircraft.latitude, aircraft.longitude, aircraft.altitude_ft * 0.3048, time});
        }
        EXPECT_TRUE(std::filesystem::exists(track + ".part"));
        EXPECT_FALSE(std::filesystem::exists(track));  // not before it is whole
        EXPECT_TRUE(finish_track(error)) << error;
        EXPECT_FALSE(std::filesystem::exists(track + ".part"));
        return flown;
    }
};

TEST_P(TrackFileTest, ReadsBackToOneFixATickAtThePositionsOfTheFlight) {
    const std::string format = GetParam();
    const std::string track = "flight." + format;
    const std::vector<Fix> flown = fly(track, 30);
    const std::vector<Fix> read = read_track_with_gpsbabel(format, (dir.path() / track).string());
    ASSERT_EQ(read.size(), flown.size());
    const double degrees = track_precision_deg(format);
    const double metres = track_precision_m(format);
    for (size_t i = 0; i < flown.size(); ++i) {
        EXPECT_NEAR(read[i].latitude, flown[i].latitude, degrees) << "fix " << i;
        EXPECT_NEAR(read[i].longitude, flown[i].longitude, degrees) << "fix " << i;
        EXPECT_NEAR(read[i].altitude_m, flown[i].altitude_m, metres) << "fix " << i;
        EXPECT_EQ(read[i].time, flown[i].time) << "fix " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, TrackFileTest, testing::Values("igc", "gpx"));

TEST(TrackFormat, IsTakenFromTheNameInAnyCase) {
    EXPECT_EQ(track_format_for("a/flight.igc"), TrackFormat::igc);
    EXPECT_EQ(track_format_for("FLIGHT.GPX"), TrackFormat::gpx);
    EXPECT_EQ(track_format_for("flight.kml"), std::nullopt);
    EXPECT_EQ(track_format_for("igc"), std::nullopt);
}

TEST_F(DialogTest, ATrackThatCannotBeWrittenIsRefusedAtTheStart) {
    std::string error;
    EXPECT_FALSE(start_track("flight.txt", error));
    EXPECT_EQ(error, "a track file is named .igc or .gpx: flight.txt");
    EXPECT_FALSE(start_track("no/such/folder/flight.igc", error));
    EXPECT_EQ(error, "cannot write no/such/folder/flight.igc");
    EXPECT_TRUE(finish_track(error));  // nothing was started
}

}  // namespace
