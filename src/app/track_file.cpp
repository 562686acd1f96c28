// IGC and GPX track files: started beside their place, one fix a tick, put in place at the end.
// Their records are the position formats' (positions/track_records.h).
#include "app/track_file.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "app/flight_day.h"
#include "files/files.h"
#include "positions/places.h"
#include "positions/track_records.h"
#include "sim/aircraft.h"

namespace {

// The simulated clock counts the seconds of the flight's own day, and on into the days after it
// (or back into the days before).
positions::DateAndTime time_of(int32_t clock_s) { return positions::date_and_time_of(flight_day, clock_s); }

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

bool start_track(const std::string& path, std::string& removed_stale, std::string& error) {
    removed_stale.clear();
    const std::optional<TrackFormat> format = track_format_for(path);
    if (!format) {
        error = "a track file is named .igc or .gpx: " + path;
        return false;
    }
    track_log = {};
    track_log.format = *format;
    track_log.path = path;
    track_log.temporary_path = files::own_temporary_path(path);
    bool removed = false;
    std::string reason;
    track_log.file = files::create_own(track_log.temporary_path, removed, reason);
    if (removed) removed_stale = track_log.temporary_path;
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

std::string numbered_track_path(const std::string& path, int number) {
    // The number goes before the extension of the file's own name, not of a folder's.
    const std::string separators{'/', static_cast<char>(std::filesystem::path::preferred_separator)};
    const size_t name_start = path.find_last_of(separators) + 1;
    const size_t extension = path.rfind('.');
    const size_t stem_end = extension != std::string::npos && extension > name_start ? extension : path.size();
    return path.substr(0, stem_end) + "-" + std::to_string(number) + path.substr(stem_end);
}

namespace {

// Tracks of the same name that are kept beside one another, the first one's included.
constexpr int most_kept_tracks = 9999;

// The finished temporary file renamed to its place, over what was there, or under the first name
// that is free: a name is taken by making a file there, exclusively, so that no other run takes it
// meanwhile, and the rename replaces that file of our own.
bool put_track_in_place(EarlierTrack earlier, std::string& placed_path) {
    std::error_code failed;
    if (earlier == EarlierTrack::replaced) {
        std::filesystem::rename(track_log.temporary_path, track_log.path, failed);
        placed_path = track_log.path;
        return !failed;
    }
    for (int number = 1; number <= most_kept_tracks; ++number) {
        const std::string candidate = number == 1 ? track_log.path : numbered_track_path(track_log.path, number);
        std::string reason;
        std::FILE* claimed = files::create_new(candidate, reason);
        if (claimed == nullptr) {
            if (std::filesystem::exists(std::filesystem::symlink_status(candidate, failed))) continue;
            return false;
        }
        std::fclose(claimed);
        std::filesystem::rename(track_log.temporary_path, candidate, failed);
        if (failed) {
            std::filesystem::remove(candidate, failed);
            return false;
        }
        placed_path = candidate;
        return true;
    }
    return false;
}

}  // namespace

bool finish_track(EarlierTrack earlier, std::string& placed_path, std::string& error) {
    placed_path.clear();
    if (track_log.file == nullptr) return true;
    if (track_log.fixes == 0) put_header(time_of(aircraft.clock_s));
    if (track_log.format == TrackFormat::gpx) put("    </trkseg>\n  </trk>\n</gpx>\n");
    // The flight is on the disk before it takes its name: a track that counts is never found empty.
    const bool flushed = files::flush_to_disk(track_log.file);
    const bool closed = std::fclose(track_log.file) == 0;
    track_log.file = nullptr;
    const bool written = flushed && closed && !track_log.write_failed && put_track_in_place(earlier, placed_path);
    if (!written) {
        std::error_code failed;
        std::filesystem::remove(track_log.temporary_path, failed);
        error = "cannot write " + track_log.path;
        placed_path.clear();
    }
    track_log = {};
    return written;
}
