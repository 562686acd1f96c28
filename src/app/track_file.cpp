// IGC and GPX track files. The positions are written as the state lines of the headless program
// write them (nine significant digits in GPX, the nearest thousandth of a minute in IGC), so that a
// track reads back to the fixes of the flight.
#include "app/track_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "files/files.h"
#include "sim/aircraft.h"

namespace {

constexpr double metres_per_foot = 0.3048;
constexpr uint32_t seconds_per_day = 86400;
// Days from 1 January 1970 to the simulated clock's day 0, 1 January 2000.
constexpr int64_t epoch_days_since_1970 = 10957;
// IGC altitudes have five characters, a minus sign taking one.
constexpr long lowest_igc_altitude_m = -9999;
constexpr long highest_igc_altitude_m = 99999;

struct Date {
    int year;
    int month;
    int day;
};

// The calendar date of a day counted from 1 January 1970 (proleptic Gregorian calendar).
Date date_of(int64_t days) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t day_of_era = days - era * 146097;
    const int64_t year_of_era = (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const int64_t month_index = (5 * day_of_year + 2) / 153;
    const int day = static_cast<int>(day_of_year - (153 * month_index + 2) / 5 + 1);
    const int month = static_cast<int>(month_index < 10 ? month_index + 3 : month_index - 9);
    return Date{static_cast<int>(year_of_era + era * 400 + (month <= 2 ? 1 : 0)), month, day};
}

struct FixTime {
    Date date;
    int hours;
    int minutes;
    int seconds;
};

// The simulated clock counts seconds as the logbook reads it: its 32 bits taken as unsigned.
FixTime time_of(int32_t clock_s) {
    const uint32_t seconds = static_cast<uint32_t>(clock_s);
    const uint32_t of_day = seconds % seconds_per_day;
    return FixTime{date_of(epoch_days_since_1970 + seconds / seconds_per_day), static_cast<int>(of_day / 3600),
                   static_cast<int>(of_day % 3600 / 60), static_cast<int>(of_day % 60)};
}

std::string shortest(double value, int significant_digits) {
    char text[40];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::general, significant_digits);
    return std::string(text, result.ptr);
}

// Degrees as IGC writes them: whole degrees, then minutes in thousandths, then the hemisphere.
std::string igc_angle(double degrees, int degree_digits, char positive, char negative) {
    const long long thousandths = std::llround(std::fabs(degrees) * 60000);
    char text[32];
    std::snprintf(text, sizeof text, "%0*lld%05lld%c", degree_digits, thousandths / 60000, thousandths % 60000,
                  degrees < 0 ? negative : positive);
    return text;
}

std::string igc_altitude(double feet) {
    long metres = std::lround(feet * metres_per_foot);
    metres = std::clamp(metres, lowest_igc_altitude_m, highest_igc_altitude_m);
    char text[8];
    std::snprintf(text, sizeof text, metres < 0 ? "-%04ld" : "%05ld", metres < 0 ? -metres : metres);
    return text;
}

void put(const std::string& text) {
    if (std::fputs(text.c_str(), track_log.file) < 0) track_log.write_failed = true;
}

// What comes before the first fix: the IGC header carries the date of the flight.
void put_header(const FixTime& time) {
    char date[16];
    std::snprintf(date, sizeof date, "%02d%02d%02d", time.date.day, time.date.month, time.date.year % 100);
    if (track_log.format == TrackFormat::igc) {
        put("AXXXSPC Simulator_PC\r\n");
        put(std::string("HFDTE") + date + "\r\n");
        put("HFFTYFRTYPE:Simulator_PC\r\n");
        put("HFGTYGLIDERTYPE:Simulator_PC\r\n");
        put("HFDTM100GPSDATUM:WGS-1984\r\n");
    } else {
        put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<gpx version=\"1.1\" creator=\"Simulator_PC\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
            "  <trk>\n    <name>Simulator_PC flight</name>\n    <trkseg>\n");
    }
}

void put_fix(double latitude, double longitude, double altitude_ft, const FixTime& time) {
    if (track_log.format == TrackFormat::igc) {
        // The pressure altitude is the altitude itself: the simulator's atmosphere is standard.
        char clock[8];
        std::snprintf(clock, sizeof clock, "%02d%02d%02d", time.hours, time.minutes, time.seconds);
        const std::string altitude = igc_altitude(altitude_ft);
        put(std::string("B") + clock + igc_angle(latitude, 2, 'N', 'S') + igc_angle(longitude, 3, 'E', 'W') + "A" +
            altitude + altitude + "\r\n");
    } else {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02dT%02d:%02d:%02dZ", time.date.year, time.date.month,
                      time.date.day, time.hours, time.minutes, time.seconds);
        put("      <trkpt lat=\"" + shortest(latitude, 9) + "\" lon=\"" + shortest(longitude, 9) + "\"><ele>" +
            shortest(altitude_ft * metres_per_foot, 9) + "</ele><time>" + stamp + "</time></trkpt>\n");
    }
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
    double longitude = aircraft.longitude;
    const double altitude_ft = aircraft.altitude_ft;
    // A place that no map has (beyond a pole, or not a number) is no fix.
    if (!std::isfinite(latitude) || !std::isfinite(longitude) || !std::isfinite(altitude_ft) ||
        std::fabs(latitude) > 90) {
        return;
    }
    // A longitude wound beyond the date line is the same meridian within it.
    if (!(longitude >= -180 && longitude < 180)) {
        longitude = std::fmod(longitude + 180, 360);
        if (longitude < 0) longitude += 360;
        longitude -= 180;
    }
    const FixTime time = time_of(aircraft.clock_s);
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
