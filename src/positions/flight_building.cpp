// The readers' shared steps: the fixes taken in the order of time, the problems told with their line.
#include "positions/flight_building.h"

#include <string>

namespace positions {

namespace {

// Whole seconds decide first and the fraction only breaks a tie, so no rounding enters. Two
// moments of which neither is less are equal, which add_fix relies on to find a repeated time.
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

// Day 1 at 01:00:00.5 gives 86400 + 3600 = 90000 whole seconds and the fraction 0.5.
Moment moment_of(int64_t day, const TimeOfDay& time) {
    return Moment{day * seconds_per_day + time.whole_s, time.fraction};
}

// The line is a view into the walk's text, which must outlive it. A line end that closes the text
// starts no further line, while blank lines within it are returned and counted.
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
    // The count goes up even when the text is not kept, as finished_flight works out the untold
    // problems from the difference.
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
    // The first fix sets the day from whose midnight every time_s is counted, so later fixes past
    // midnight go beyond 86400.
    if (flight.fixes.empty()) {
        flight.day = day_of_clock(moment.whole_s);
    } else {
        if (moment < builder.last_moment) tell_problem(builder, line, "the time goes back: the fix is left out");
        // This also drops a fix of the same moment, without a message, so the kept fixes strictly
        // increase in time.
        if (!(builder.last_moment < moment)) return;
        // The shorter way between two fixes: across the date line rather than round the earth.
        const double step = longitude - builder.last_read_longitude;
        // From 179 to -179 the step is -358, so a turn is added and the fix is stored as 181. The
        // step is taken between longitudes as read, not as stored.
        if (step > 180) --builder.longitude_turns;
        if (step < -180) ++builder.longitude_turns;
    }
    builder.last_moment = moment;
    builder.last_read_longitude = longitude;
    // The whole seconds are subtracted as integers before the fraction joins them, which keeps the
    // double small and its fraction precise.
    const double time_s = double(moment.whole_s - flight.day * seconds_per_day) + moment.fraction;
    const double altitude = altitude_ft ? *altitude_ft : flight.fixes.empty() ? 0 : flight.fixes.back().altitude_ft;
    flight.fixes.push_back({time_s, latitude, longitude + 360 * double(builder.longitude_turns), altitude});
}

RecordedFlight finished_flight(FlightBuilder& builder, std::string_view what_was_read) {
    RecordedFlight& flight = builder.flight;
    // Taken before the summary line is pushed, which would otherwise count as a told problem.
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
    // A count above 0 means the list has an entry for front(). Cutting the name and its colon
    // turns "name:12: text" into "12: text", as the message already opens with the name.
    if (!flight.nothing_to_fly.empty() && builder.problem_count > 0) {
        flight.nothing_to_fly += " (" + std::to_string(builder.problem_count) + " problem" +
                                 (builder.problem_count == 1 ? "" : "s") + ", the first: " +
                                 flight.problems.front().substr(name.size() + 1) + ")";
    }
    // The flight is moved out of the builder, which must not be used for reading afterwards.
    return std::move(flight);
}

}  // namespace positions
