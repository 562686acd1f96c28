// Track files read back by an independent reader, GPSBabel, for the tests of what writes them:
// the core's track file and the headless program.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/command_output.h"

struct TrackFix {
    double latitude;
    double longitude;
    double altitude_m;
    std::string time;  // as GPSBabel writes it: YYYY/MM/DD HH:MM:SS
};

// GPSBabel's reading of a track file of the format ("igc" or "gpx"), as comma-separated lines.
inline std::vector<TrackFix> read_track_with_gpsbabel(const std::string& format, const std::string& path) {
    // An IGC file holds two tracks of the same fixes, by pressure and by satellite altitude.
    const std::string only_one_track = format == "igc" ? " -x track,name=GNSSALTTRK" : "";
    const std::string command =
        "gpsbabel -t -i " + format + " -f '" + path + "'" + only_one_track + " -o unicsv,utc=0 -F - 2>&1";
    std::string output;
    EXPECT_TRUE(command_output(command, output)) << output;

    std::istringstream lines(output);
    std::string line;
    std::getline(lines, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    EXPECT_EQ(line, "No,Latitude,Longitude,Altitude,Date,Time") << output;
    std::vector<TrackFix> fixes;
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

// How close a fix read back lies to the flight's: IGC keeps thousandths of a minute (under 2 m)
// and whole metres, GPX the digits of a float; GPSBabel writes six decimals of a degree and one
// of a metre.
inline double track_precision_deg(const std::string& format) {
    constexpr double written_by_gpsbabel = 0.5e-6 + 1e-9;
    return format == "igc" ? 0.5 / 60000 + written_by_gpsbabel : 1e-6;
}
inline double track_precision_m(const std::string& format) { return format == "igc" ? 0.5 : 0.05 + 1e-9; }
