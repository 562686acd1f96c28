// IGC and GPX track files: started beside their place, one fix a tick, put in place at the end.
// Their records are the position formats' (positions/track_records.h).
#include "app/track_file.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "positions/places.h"
#include "positions/track_records.h"
#include "sim/aircraft.h"

namespace {

// The simulated clock counts the seconds of the flight's own day, and on into the days after it
// (or back into the days before).
positions::DateAndTime time_of(int32_t clock_s) {
    return positions::date_and_time_of(positions::simulated_flight_day, clock_s);
}

void put(const std::string& text) {
    if (std::fputs(text.c_str(), track_log.file) < 0) track_log.write_failed = true;
}

// What comes before the first fix: the IGC header carries the date of the flight.
void put_header(const positions::DateAndTime& time) {
    put(track_log.format == TrackFormat::igc ? positions::igc_header(time) : positions::gpx_header());
}

void put_fix(double latitude, double longitude, double altitude_ft, const positions::DateAndTime& time) {
    put(track_log.format == TrackFormat::igc ? positions::igc_fix_record(latitude, longitude, altitude_ft, time)
                                             : positions::gpx_track_point(latitude, longitude, altitude_ft, time));
}

}  // namespace

std::optional<TrackFormat> track_format_for(std::string_view path) {
    const std::string extension = std::filesystem::path(path).extension().string();
    std::string lower;
    for (const char c : extension) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (lower == ".igc") return TrackFormat::igc;
    if (lower == ".gpx") return TrackFormat::gpx;
    return std::nullopt;
}

bool start_track(const std::string& path, std::string& error) {
    const std::optional<TrackFormat> format = track_format_for(path);
    if (!format) {
        error = "a track file is named .igc or .gpx: " + path;
        return false;
    }
    track_log = {};
    track_log.format = *format;
    track_log.path = path;
    track_log.temporary_path = path + ".part";
    track_log.file = std::fopen(track_log.temporary_path.c_str(), "wb");
    if (track_log.file == nullptr) {
        error = "cannot write " + path;
        track_log = {};
        return false;
    }
    return true;
}

void add_track_fix() {
    if (track_log.file == nullptr) return;
    const double latitude = aircraft.latitude;
    const double altitude_ft = aircraft.altitude_ft;
    // A place that no map has (beyond a pole, or not a number) is no fix.
    if (!positions::is_on_map(latitude, aircraft.longitude) || !std::isfinite(altitude_ft)) return;
    const double longitude = positions::within_date_line(aircraft.longitude);
    const positions::DateAndTime time = time_of(aircraft.clock_s);
    if (track_log.fixes == 0) put_header(time);
    put_fix(latitude, longitude, altitude_ft, time);
    ++track_log.fixes;
}

bool finish_track(std::string& error) {
    if (track_log.file == nullptr) return true;
    if (track_log.fixes == 0) put_header(time_of(aircraft.clock_s));
    if (track_log.format == TrackFormat::gpx) put("    </trkseg>\n  </trk>\n</gpx>\n");
    const bool closed = std::fclose(track_log.file) == 0;
    track_log.file = nullptr;
    std::error_code failed;
    if (closed && !track_log.write_failed) std::filesystem::rename(track_log.temporary_path, track_log.path, failed);
    const bool written = closed && !track_log.write_failed && !failed;
    if (!written) {
        std::filesystem::remove(track_log.temporary_path, failed);
        error = "cannot write " + track_log.path;
    }
    track_log = {};
    return written;
}
