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

bool operator<(const Moment& a, const Moment& b) {
    return a.whole_s < b.whole_s || (a.whole_s == b.whole_s && a.fraction < b.fraction);
}

std::string format_name(FlightFileFormat format) {
    switch (format) {
        case FlightFileFormat::igc: return "IGC file";
        case FlightFileFormat::gpx: return "GPX file";
        case FlightFileFormat::nmea: return "NMEA 0183 log";
    }
    return {};
}

}  // namespace

Moment moment_of(int64_t day, const TimeOfDay& time) {
    return Moment{day * seconds_per_day + time.whole_s, time.fraction};
}

bool next_line(LineWalk& walk, std::string_view& line) {
    if (walk.position >= walk.text.size()) return false;
    const size_t end = walk.text.find('\n', walk.position);
    line = walk.text.substr(walk.position, end == std::string_view::npos ? std::string_view::npos : end - walk.position);
    walk.position = end == std::string_view::npos ? walk.text.size() : end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++walk.number;
    return true;
}

FlightBuilder flight_builder(std::string_view shown_name, FlightFileFormat format) {
    FlightBuilder builder;
    builder.shown_name = shown_name;
    builder.flight.format = format;
    return builder;
}

void tell_problem(FlightBuilder& builder, int64_t line, std::string_view text) {
    if (builder.problem_count++ < int64_t(most_told_problems)) {
        builder.flight.problems.push_back(std::string(builder.shown_name) + ":" + std::to_string(line) + ": " +
                                          std::string(text));
    }
}

std::optional<Moment> last_fix_moment(const FlightBuilder& builder) {
    if (builder.flight.fixes.empty()) return std::nullopt;
    return builder.last_moment;
}

void add_fix(FlightBuilder& builder, int64_t line, const Moment& moment, double latitude, double longitude,
             std::optional<double> altitude_ft) {
    RecordedFlight& flight = builder.flight;
    if (flight.fixes.empty()) {
        flight.day = day_of_clock(moment.whole_s);
    } else {
        if (moment < builder.last_moment) tell_problem(builder, line, "the time goes back: the fix is left out");
        if (!(builder.last_moment < moment)) return;
        // The shorter way between two fixes: across the date line rather than round the earth.
        const double step = longitude - builder.last_read_longitude;
        if (step > 180) --builder.longitude_turns;
        if (step < -180) ++builder.longitude_turns;
    }
    builder.last_moment = moment;
    builder.last_read_longitude = longitude;
    const double time_s = double(moment.whole_s - flight.day * seconds_per_day) + moment.fraction;
    const double altitude = altitude_ft ? *altitude_ft : flight.fixes.empty() ? 0 : flight.fixes.back().altitude_ft;
    flight.fixes.push_back({time_s, latitude, longitude + 360 * double(builder.longitude_turns), altitude});
}

RecordedFlight finished_flight(FlightBuilder& builder, std::string_view what_was_read) {
    RecordedFlight& flight = builder.flight;
    const int64_t untold = builder.problem_count - int64_t(flight.problems.size());
    if (untold > 0) {
        flight.problems.push_back(std::string(builder.shown_name) + ": " + std::to_string(untold) + " more problem" +
                                  (untold == 1 ? "" : "s"));
    }
    const std::string name(builder.shown_name);
    if (flight.fixes.empty()) {
        flight.nothing_to_fly = name + ": nothing to fly: no " + std::string(what_was_read) + " in this " +
                                format_name(flight.format);
    } else if (flight.fixes.back().time_s < double(replay_start_clock(flight) + replay_tick_s)) {
        flight.nothing_to_fly = name + ": nothing to fly: the " + format_name(flight.format) +
                                " ends before the first tick, " + std::to_string(replay_tick_s) +
                                " s after its first fix";
    }
    if (!flight.nothing_to_fly.empty() && builder.problem_count > 0) {
        flight.nothing_to_fly += " (" + std::to_string(builder.problem_count) + " problem" +
                                 (builder.problem_count == 1 ? "" : "s") + ", the first: " +
                                 flight.problems.front().substr(name.size() + 1) + ")";
    }
    return std::move(flight);
}

FlightFileFormat flight_file_format(std::string_view content) {
    if (content.substr(0, byte_order_mark.size()) == byte_order_mark) content.remove_prefix(byte_order_mark.size());
    size_t first = 0;
    while (first < content.size() && is_blank(content[first])) ++first;
    if (first < content.size() && content[first] == '<') return FlightFileFormat::gpx;
    LineWalk walk{content};
    std::string_view line;
    for (int read = 0; read < lines_that_tell_a_log && next_line(walk, line);) {
        const size_t start = line.find_first_not_of(" \t");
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
        if (content.size() + got > largest_flight_file_bytes) {
            error = name + " is larger than " + std::to_string(largest_flight_file_bytes) + " bytes";
            return std::nullopt;
        }
        content.append(block, got);
    }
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

int64_t replay_start_clock(const RecordedFlight& flight) {
    return flight.fixes.empty() ? 0 : static_cast<int64_t>(std::floor(flight.fixes.front().time_s));
}

RecordedPosition recorded_position_at(const RecordedFlight& flight, double clock_s) {
    const std::vector<RecordedFix>& fixes = flight.fixes;
    if (fixes.empty()) return {};
    // The first fix later than the clock.
    const auto later = std::upper_bound(fixes.begin(), fixes.end(), clock_s,
                                        [](double clock, const RecordedFix& fix) { return clock < fix.time_s; });
    if (later == fixes.begin()) return {fixes.front().latitude, fixes.front().longitude, fixes.front().altitude_ft};
    const RecordedFix& a = *(later - 1);
    if (later == fixes.end() || a.time_s == clock_s) return {a.latitude, a.longitude, a.altitude_ft};
    const RecordedFix& b = *later;
    const double share = (clock_s - a.time_s) / (b.time_s - a.time_s);
    return {a.latitude + (b.latitude - a.latitude) * share, a.longitude + (b.longitude - a.longitude) * share,
            a.altitude_ft + (b.altitude_ft - a.altitude_ft) * share};
}

}  // namespace positions
