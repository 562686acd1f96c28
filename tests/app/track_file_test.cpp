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
#include "files/files.h"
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
        std::string removed_stale;
        std::string error;
        EXPECT_TRUE(start_track(track, removed_stale, error)) << error;
        open_dialog();
        std::vector<Fix> flown;
        for (int i = 0; i < ticks; ++i) {
            tick();
            const uint32_t clock = static_cast<uint32_t>(aircraft.clock_s);
            char time[32];
            std::snprintf(time, sizeof time, "2000/01/01 %02u:%02u:%02u", clock / 3600, clock % 3600 / 60, clock % 60);
            flown.push_back({aircraft.latitude, aircraft.longitude, aircraft.altitude_ft * 0.3048, time});
        }
        const std::string temporary = files::own_temporary_path(track);
        EXPECT_TRUE(std::filesystem::exists(temporary));
        EXPECT_FALSE(std::filesystem::exists(track));  // not before it is whole
        std::string placed_path;
        EXPECT_TRUE(finish_track(EarlierTrack::replaced, placed_path, error)) << error;
        EXPECT_EQ(placed_path, track);
        EXPECT_FALSE(std::filesystem::exists(temporary));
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
    std::string removed_stale;
    std::string error;
    EXPECT_FALSE(start_track("flight.txt", removed_stale, error));
    EXPECT_EQ(error, "a track file is named .igc or .gpx: flight.txt");
    EXPECT_FALSE(start_track("no/such/folder/flight.igc", removed_stale, error));
    EXPECT_EQ(error, "cannot write no/such/folder/flight.igc");
    std::string placed_path;
    EXPECT_TRUE(finish_track(EarlierTrack::kept, placed_path, error));  // nothing was started
    EXPECT_EQ(placed_path, "");
}

// The track is made in a file of this process's own beside it: what another user planted at that
// name beforehand is never written through, and a file of an earlier run is removed and named.
TEST_F(DialogTest, TheTrackIsMadeInAFileOfItsOwnNeverThroughALinkPlantedThere) {
    const std::string temporary = files::own_temporary_path("flight.igc");
    dir.write("victim.txt", "another user's file\n");
    std::filesystem::create_symlink("victim.txt", temporary);
    std::string removed_stale;
    std::string error;
    EXPECT_FALSE(start_track("flight.igc", removed_stale, error));
    EXPECT_EQ(error, "cannot write flight.igc");
    EXPECT_EQ(removed_stale, "");
    EXPECT_EQ(dir.read("victim.txt"), "another user's file\n");
    EXPECT_TRUE(std::filesystem::is_symlink(temporary)) << "the link is not ours to remove";

    std::filesystem::remove(temporary);
    dir.write(temporary, "B1000");  // a run of the same process number that was killed
    ASSERT_TRUE(start_track("flight.igc", removed_stale, error)) << error;
    EXPECT_EQ(removed_stale, temporary);
    open_dialog();
    tick();
    std::string placed_path;
    ASSERT_TRUE(finish_track(EarlierTrack::replaced, placed_path, error)) << error;
    EXPECT_EQ(dir.read("flight.igc").rfind("AXXXSPC", 0), 0u) << "the stale file's bytes came along";
}

struct EarlierFiles {
    const char* given;
    std::vector<std::string> there;  // files of the names, there before the flight
    EarlierTrack earlier;
    const char* placed;
};

class EarlierTrackTest : public DialogTest, public testing::WithParamInterface<EarlierFiles> {};

// A flight replaces an earlier file of its name, or goes beside it under the first free numbered
// name; the earlier files stay as they were.
TEST_P(EarlierTrackTest, TheFlightGoesWhereItIsAsked) {
    std::filesystem::create_directory("trips.2024");
    for (const std::string& name : GetParam().there) dir.write(name, "an earlier flight");
    std::string removed_stale;
    std::string error;
    ASSERT_TRUE(start_track(GetParam().given, removed_stale, error)) << error;
    open_dialog();
    tick();
    std::string placed_path;
    ASSERT_TRUE(finish_track(GetParam().earlier, placed_path, error)) << error;
    EXPECT_EQ(placed_path, GetParam().placed);
    EXPECT_NE(dir.read(GetParam().placed), "an earlier flight");
    for (const std::string& name : GetParam().there) {
        if (name != GetParam().placed) {
            EXPECT_EQ(dir.read(name), "an earlier flight") << name;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(files::own_temporary_path(GetParam().given)));
}

INSTANTIATE_TEST_SUITE_P(
    KeptOrReplaced, EarlierTrackTest,
    testing::Values(EarlierFiles{"flight.igc", {}, EarlierTrack::kept, "flight.igc"},
                    EarlierFiles{"flight.igc", {"flight.igc"}, EarlierTrack::kept, "flight-2.igc"},
                    EarlierFiles{"flight.igc", {"flight.igc", "flight-2.igc"}, EarlierTrack::kept, "flight-3.igc"},
                    EarlierFiles{"flight.igc", {"flight-2.igc"}, EarlierTrack::kept, "flight.igc"},
                    EarlierFiles{"flight-2.igc", {"flight-2.igc"}, EarlierTrack::kept, "flight-2-2.igc"},
                    EarlierFiles{"trips.2024/flight.gpx", {"trips.2024/flight.gpx"}, EarlierTrack::kept,
                                 "trips.2024/flight-2.gpx"},
                    EarlierFiles{"flight.igc", {"flight.igc", "flight-2.igc"}, EarlierTrack::replaced, "flight.igc"}));

}  // namespace
