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

namespace {

using testing::IsEmpty;

struct Fix {
    double latitude;
    double longitude;
    double altitude_m;
    std::string time;  // as GPSBabel writes it: YYYY/MM/DD HH:MM:SS
};

// GPSBabel's reading of a track file, as comma-separated lines.
std::vector<Fix> read_with_gpsbabel(const std::string& format, const std::string& path) {
    // An IGC file holds two tracks of the same fixes, by pressure and by satellite altitude.
    const std::string only_one_track = format == "igc" ? " -x track,name=GNSSALTTRK" : "";
    const std::string command =
        "gpsbabel -t -i " + format + " -f '" + path + "'" + only_one_track + " -o unicsv,utc=0 -F - 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    for (size_t got; pipe != nullptr && (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
    EXPECT_EQ(pipe != nullptr ? pclose(pipe) : -1, 0) << output;

    std::istringstream lines(output);
    std::string line;
    std::getline(lines, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    EXPECT_EQ(line, "No,Latitude,Longitude,Altitude,Date,Time") << output;
    std::vector<Fix> fixes;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream fields(line);
        std::string number, latitude, longitude, altitude, date, time;
        std::getline(fields, number, ',');
        std::getline(fields, latitude, ',');
        std::getline(fields, longitude, ',');
        std::getline(fields, altitude, ',');
        std::getline(fields, date, ',');
        std::getline(fields, time, ',');
        fixes.push_back({std::stod(latitude), std::stod(longitude), std::stod(altitude), date + " " + time});
    }
    return fixes;
}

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
    const std::vector<Fix> read = read_with_gpsbabel(format, (dir.path() / track).string());
    ASSERT_EQ(read.size(), flown.size());
    // IGC keeps thousandths of a minute (under 2 m) and whole metres; GPX the digits of a float.
    const double degrees = format == "igc" ? 0.5 / 60000 + 1e-9 : 1e-6;
    const double metres = format == "igc" ? 0.5 : 0.01;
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
