/*
 * Turns the bytes of a flight file into fixes and answers where the aircraft was at a given clock.
 * read_recorded_flight_file loads the whole file into memory, flight_file_format picks the format
 * from the content, and read_recorded_flight hands the content to the reader of that format. A
 * failed read, or a flight with nothing to fly, leaves one message in error and returns nothing.
 * recorded_position_at searches the fixes by halving, so it relies on their being in order of
 * time.
 */
#include "positions/recorded_flight.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "positions/flight_building.h"

namespace positions {

namespace {

// The lines that tell an NMEA log from an IGC file: a log captured from a receiver may begin in the
// middle of a sentence, an IGC file's first lines are its A and H records.
constexpr int lines_that_tell_a_log = 20;

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

FlightFileFormat flight_file_format(std::string_view content) {
    // Left in place, the mark would stand before a leading < or $ and hide it from the tests
    // below.
    if (content.substr(0, byte_order_mark.size()) == byte_order_mark) content.remove_prefix(byte_order_mark.size());
    size_t first = 0;
    while (first < content.size() && is_blank(content[first])) ++first;
    if (first < content.size() && content[first] == '<') return FlightFileFormat::gpx;
    LineWalk walk{content};
    std::string_view line;
    for (int read = 0; read < lines_that_tell_a_log && next_line(walk, line);) {
        const size_t start = line.find_first_not_of(" \t");
        // Blank lines are passed over without being counted, so the limit applies to lines that
        // hold text.
        if (start == std::string_view::npos) continue;
        if (line[start] == '$') return FlightFileFormat::nmea;
        ++read;
    }
    return FlightFileFormat::igc;
}

RecordedFlight read_recorded_flight(std::string_view content, std::string_view shown_name, FlightFileFormat format) {
    switch (format) {
        case FlightFileFormat::igc: return read_igc(content, shown_name);
        case FlightFileFormat::gpx: return read_gpx(content, shown_name);
        case FlightFileFormat::nmea: return read_nmea_log(content, shown_name);
    }
    return {};
}

std::optional<RecordedFlight> read_recorded_flight_file(const std::string& path, std::string_view shown_name,
                                                        std::string& error) {
    const std::string name(shown_name);
    // A pipe or a device would block the program or never end: a recorded flight is a plain file.
    std::error_code failed;
    if (!std::filesystem::is_regular_file(path, failed) || failed) {
        error = name + " cannot be opened: it is not a plain file that can be read";
        return std::nullopt;
    }
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        error = name + " cannot be opened";
        return std::nullopt;
    }
    std::string content;
    char block[64 * 1024];
    size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file.get())) > 0) {
        // Checked before the append, so content never grows past the limit, even if the file gets
        // longer while it is read.
        if (content.size() + got > largest_flight_file_bytes) {
            error = name + " is larger than " + std::to_string(largest_flight_file_bytes) + " bytes";
            return std::nullopt;
        }
        content.append(block, got);
    }
    // fread returns 0 both at the end of the file and on an error; ferror tells the two apart.
    if (std::ferror(file.get())) {
        error = name + " cannot be read";
        return std::nullopt;
    }
    RecordedFlight flight = read_recorded_flight(content, shown_name, flight_file_format(content));
    if (!flight.nothing_to_fly.empty()) {
        error = flight.nothing_to_fly;
        return std::nullopt;
    }
    return flight;
}

RecordedPosition recorded_position_at(const RecordedFlight& flight, double clock_s) {
    const std::vector<RecordedFix>& fixes = flight.fixes;
    if (fixes.empty()) return {};
    // The first fix later than the clock.
    const auto later = std::upper_bound(fixes.begin(), fixes.end(), clock_s,
                                        [](double clock, const RecordedFix& fix) { return clock < fix.time_s; });
    // No fix is at or before the clock, so stepping back from later would leave the vector.
    if (later == fixes.begin()) return {fixes.front().latitude, fixes.front().longitude, fixes.front().altitude_ft};
    const RecordedFix& a = *(later - 1);
    if (later == fixes.end() || a.time_s == clock_s) return {a.latitude, a.longitude, a.altitude_ft};
    const RecordedFix& b = *later;
    // Here a.time_s < clock_s < b.time_s, so the divisor is above zero: fixes at 10 and 14 s with
    // the clock at 11 give a share of 0.25.
    const double share = (clock_s - a.time_s) / (b.time_s - a.time_s);
    return {a.latitude + (b.latitude - a.latitude) * share, a.longitude + (b.longitude - a.longitude) * share,
            a.altitude_ft + (b.altitude_ft - a.altitude_ft) * share};
}

}  // namespace positions
