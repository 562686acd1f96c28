// The tick's position source: the simulator's dead reckoning, a recorded flight, a live receiver.
#include "app/position_source.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <utility>

#include "app/flight_day.h"
#include "positions/dates.h"
#include "positions/recorded_flight.h"
#include "sim/aircraft.h"

namespace {

// A fix more than this much earlier than the one before it, without a date to tell, is on the next
// day: the replay's rule for the time of day that IGC files and undated sentences give.
constexpr double next_day_after_s = 43200;

// The clock of the replay's tick: the whole seconds of the first fix and the tick's seconds.
int64_t replay_clock_at_tick(int64_t tick) {
    return position_source.start_clock_s + tick * (tick_period_ms / 1000);
}

bool positions_from_outside() {
    return position_source.kind != PositionSourceKind::simulation && !position_source.taken_over;
}

void replay_step() {
    const int64_t clock = replay_clock_at_tick(++position_source.ticks);
    const positions::RecordedPosition at = positions::recorded_position_at(position_source.flight, double(clock));
    step_to_position(at.latitude, at.longitude, at.altitude_ft, static_cast<int32_t>(clock));
}

// The time of a fix, in seconds from the midnight of the flight's day: by its date when the flight
// is dated by the receiver's, else by its time of day on the day of the fix before it, or the next.
double time_of_fix(const positions::LiveFix& fix) {
    const FollowedFixes& followed = position_source.followed;
    const double time_of_day = double(fix.time.whole_s) + fix.time.fraction;
    if (followed.dated && fix.day) return double((*fix.day - flight_day) * positions::seconds_per_day) + time_of_day;
    const double day_start = std::floor(followed.last_time_s / positions::seconds_per_day) * positions::seconds_per_day;
    const double time = day_start + time_of_day;
    return time < followed.last_time_s - next_day_after_s ? time + positions::seconds_per_day : time;
}

// The clock of a fix's time: its whole seconds, when they fit the state's clock.
std::optional<int32_t> clock_of(double time_s) {
    const double whole = std::floor(time_s);
    if (!(whole >= std::numeric_limits<int32_t>::min() && whole <= std::numeric_limits<int32_t>::max())) {
        return std::nullopt;
    }
    return static_cast<int32_t>(whole);
}

// A receiver gives its longitude within the date line; the aircraft's goes on beyond it, as a
// replay's does, so that a flight across it takes the shorter way rather than a step round the earth.
double continuous_longitude(double longitude) {
    const double turns = std::round((double(aircraft.longitude) - longitude) / 360);
    return std::isfinite(turns) ? longitude + 360 * turns : longitude;
}

// The first fix places the aircraft where the receiver is, in the step's forms, and standing: the
// motion derived from there to there, not from where dead reckoning had it.
void place_at_first_fix(const positions::LiveFix& fix) {
    FollowedFixes& followed = position_source.followed;
    followed.dated = fix.day.has_value();
    if (fix.day) flight_day = *fix.day;
    followed.last_time_s = double(fix.time.whole_s) + fix.time.fraction;
    followed.placed = true;
    const double altitude_ft = fix.altitude_ft.value_or(aircraft.altitude_ft);
    step_to_position(fix.latitude, fix.longitude, altitude_ft, static_cast<int32_t>(fix.time.whole_s));
    save_previous_position();
    derive_motion();
}

// A later fix: taken when it moves the time on, and the clock never goes back.
bool step_to_fix(const positions::LiveFix& fix) {
    FollowedFixes& followed = position_source.followed;
    const double time = time_of_fix(fix);
    const std::optional<int32_t> clock = clock_of(time);
    if (!(time > followed.last_time_s) || !clock) return false;
    followed.last_time_s = time;
    const double altitude_ft = fix.altitude_ft.value_or(aircraft.altitude_ft);
    step_to_position(fix.latitude, continuous_longitude(fix.longitude), altitude_ft,
                     std::max(*clock, aircraft.clock_s));
    return true;
}

void follow_step() {
    FollowedFixes& followed = position_source.followed;
    const std::optional<positions::LiveFix> fix = std::exchange(followed.arrived, std::nullopt);
    followed.took_fix = false;
    if (fix && !followed.placed) {
        place_at_first_fix(*fix);
        followed.took_fix = true;
    } else if (fix && followed.placed) {
        followed.took_fix = step_to_fix(*fix);
    }
    if (!followed.took_fix) simulation_step();
}

std::string time_of_day_text(double time_s) {
    const positions::DateAndTime at = positions::date_and_time_of(flight_day, static_cast<int64_t>(std::floor(time_s)));
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", at.hours, at.minutes, at.seconds);
    return text;
}

std::string follow_notice(bool receiver_gone) {
    const FollowedFixes& followed = position_source.followed;
    const std::string fixes =
        followed.placed ? "no fix since " + time_of_day_text(followed.last_time_s) : std::string("no fix yet");
    if (receiver_gone) return position_source.name + " is gone, tried again: " + fixes;
    if (followed.took_fix) return "following " + position_source.name;
    return position_source.name + ": " + fixes;
}

}  // namespace

bool replay_flight_file(const std::string& path, std::string_view shown_name, std::vector<std::string>& problems,
                        std::string& error) {
    std::optional<positions::RecordedFlight> flight = positions::read_recorded_flight_file(path, shown_name, error);
    if (!flight) return false;
    problems.insert(problems.end(), flight->problems.begin(), flight->problems.end());
    replay_recorded_flight(std::move(*flight), shown_name);
    return true;
}

void replay_recorded_flight(positions::RecordedFlight flight, std::string_view name) {
    position_source = {};
    position_source.kind = PositionSourceKind::replay;
    position_source.name = name;
    position_source.start_clock_s = positions::replay_start_clock(flight);
    position_source.flight = std::move(flight);
}

void follow_receiver(std::string_view name) {
    position_source = {};
    position_source.kind = PositionSourceKind::follow;
    position_source.name = name;
}

bool place_at_first_recorded_fix() {
    if (position_source.kind != PositionSourceKind::replay) return false;
    const positions::RecordedFix& first = position_source.flight.fixes.front();
    flight_day = position_source.flight.day;
    aircraft.latitude = static_cast<float>(first.latitude);
    aircraft.longitude = static_cast<float>(first.longitude);
    aircraft.altitude_ft = static_cast<float>(first.altitude_ft);
    aircraft.track_rad = 0;
    aircraft.ground_speed_kt = 0;
    aircraft.clock_s = static_cast<int32_t>(position_source.start_clock_s);
    return true;
}

void hand_arrived_stream(std::string_view arrived) {
    if (position_source.kind != PositionSourceKind::follow) return;
    FollowedFixes& followed = position_source.followed;
    if (std::optional<positions::LiveFix> fix = positions::read_nmea_stream(followed.stream, arrived)) {
        followed.arrived = std::move(fix);
    }
}

bool replay_is_over() {
    if (position_source.kind != PositionSourceKind::replay || position_source.taken_over) return false;
    if (position_source.ended) return true;
    // The clock of the next tick: beyond the last fix, or beyond what the state's clock holds.
    const int64_t clock = replay_clock_at_tick(position_source.ticks + 1);
    return double(clock) > position_source.flight.fixes.back().time_s || clock > std::numeric_limits<int32_t>::max();
}

void end_replay() { position_source.ended = true; }

void step_aircraft() {
    if (!positions_from_outside()) {
        simulation_step();
    } else if (position_source.kind == PositionSourceKind::replay) {
        replay_step();
    } else {
        follow_step();
    }
}

bool quits_by_itself() { return position_source.kind == PositionSourceKind::simulation; }

bool following_receiver() {
    return position_source.kind == PositionSourceKind::follow && !position_source.taken_over;
}

void take_over_from_source() {
    if (!positions_from_outside() || position_source.ended) return;
    position_source.taken_over = true;
}

std::string position_source_notice(bool receiver_gone) {
    switch (position_source.kind) {
        case PositionSourceKind::simulation: return {};
        case PositionSourceKind::replay:
            if (position_source.taken_over) return "taken over from the replay";
            return position_source.ended ? "the replay has ended" : "";
        case PositionSourceKind::follow:
            if (position_source.taken_over) return "taken over from " + position_source.name;
            return follow_notice(receiver_gone);
    }
    return {};
}
