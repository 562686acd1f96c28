// The position stream's fixes: the aircraft as the tick left it, carried on a second at a time by
// the simulation step's own position update, and the active leg measured at each fix in the
// simulator's flat-earth measure. Its sentences are the position formats' (positions/nmea_sentences.h).
#include "app/position_stream.h"

#include <cmath>

#include "app/flight_day.h"
#include "data/route.h"
#include "data/waypoints.h"
#include "layers/next_waypoint.h"
#include "sim/aircraft.h"
#include "sim/trig.h"

namespace {

constexpr int32_t ms_per_second = 1000;
// A leg needs the entry it comes from and the entry it goes to.
constexpr int32_t entries_of_a_leg = 2;

bool route_has_leg() { return route.loaded && route.count >= entries_of_a_leg; }

const Waypoint& waypoint_of_entry(int32_t entry) { return waypoint_table.entries[route.waypoint_index[entry]]; }

// The fix `seconds` after the state the tick left, at the place the step's update gives for them:
// speed, track and altitude are the tick's.
positions::StreamFix fix_at(const AircraftState& place, int32_t seconds) {
    positions::StreamFix fix;
    fix.latitude = place.latitude;
    fix.longitude = place.longitude;
    fix.altitude_ft = aircraft.altitude_ft;
    fix.ground_speed_kt = aircraft.ground_speed_kt;
    fix.track_deg = positions::track_degrees(aircraft.track_rad);
    fix.day = flight_day;
    fix.clock_s = int64_t{aircraft.clock_s} + seconds;
    return fix;
}

// The leg from origin to destination as seen from a fix, on the flat earth of the state: latitude
// differences, and longitude differences times the state's cosine of latitude, in degrees of
// latitude; in double, in this order.
positions::LegSteering steering_at(const positions::StreamFix& fix, const Waypoint& origin,
                                   const Waypoint& destination) {
    const double cos_lat = aircraft.cos_lat;
    const double north = double(destination.latitude) - fix.latitude;
    const double east = (double(destination.longitude) - fix.longitude) * cos_lat;
    const double distance = std::sqrt(north * north + east * east);
    const double leg_north = double(destination.latitude) - double(origin.latitude);
    const double leg_east = (double(destination.longitude) - double(origin.longitude)) * cos_lat;
    const double leg_length = std::sqrt(leg_north * leg_north + leg_east * leg_east);
    const double from_north = fix.latitude - double(origin.latitude);
    const double from_east = (fix.longitude - double(origin.longitude)) * cos_lat;
    double track_sine = 0;
    double track_cosine = 0;
    trig::sin_cos(double(aircraft.track_rad), track_sine, track_cosine);

    positions::LegSteering leg;
    leg.destination_latitude = destination.latitude;
    leg.destination_longitude = destination.longitude;
    leg.range_nm = distance * 60;
    // The bearing as the step derives a track from the components of a movement.
    leg.bearing_deg = positions::track_degrees(bearing_from_components(static_cast<float>(east),
                                                                       static_cast<float>(north)));
    // Right of the leg is positive: the leg turned a quarter clockwise points there.
    leg.cross_track_nm = leg_length == 0 ? 0 : (leg_north * from_east - leg_east * from_north) / leg_length * 60;
    // The part of the ground speed along the line to the destination.
    leg.closing_speed_kt =
        distance == 0 ? 0 : aircraft.ground_speed_kt * (track_sine * east + track_cosine * north) / distance;
    return leg;
}

// Whether the tick has arrived at its leg's destination: the readout's test of the sequencing, at
// the position the tick left. The sequencing then moves on, and the next tick has the next leg;
// the last entry stays the destination, and counts as arrived at from the first tick at which it
// is passed, for as long as that leg stays the one flown.
bool arrived_at_destination() {
    PositionStream& stream = position_stream;
    const int32_t entry = stream.destination_entry;
    const bool passed = has_passed_route_entry(entry);
    if (entry != route.count - 1) {
        stream.last_entry_passed = false;
        return passed;
    }
    stream.last_entry_passed = stream.last_entry_passed || passed;
    return stream.last_entry_passed;
}

void make_leg() {
    PositionStream& stream = position_stream;
    const int32_t entry = stream.destination_entry;
    const Waypoint& origin = waypoint_of_entry(entry - 1);
    const Waypoint& destination = waypoint_of_entry(entry);
    // A leg of other waypoints than the tick before's (a route loaded since) is not arrived at yet.
    if (!stream.on_leg || stream.origin != origin.name || stream.destination != destination.name) {
        stream.last_entry_passed = false;
    }
    stream.origin = origin.name;
    stream.destination = destination.name;
    const bool arrived = arrived_at_destination();
    for (int32_t j = 0; j < stream_fixes_per_tick; ++j) {
        stream.legs[j] = steering_at(stream.fixes[j], origin, destination);
        stream.legs[j].arrived = arrived;
    }
}

}  // namespace

void start_position_stream() { position_stream.kept = true; }

void make_stream_fixes() {
    PositionStream& stream = position_stream;
    if (!stream.kept) return;
    stream.fixes[0] = fix_at(aircraft, 0);
    for (int32_t j = 1; j < stream_fixes_per_tick; ++j) {
        stream.fixes[j] = fix_at(state_after(aircraft, j * ms_per_second), j);
    }
    // The sequencing comes later in the tick: the entry active now is the one it began with.
    stream.destination_entry = route.active_entry;
    const bool on_leg = route_has_leg() && route.active_entry >= 1 && route.active_entry < route.count;
    if (on_leg) {
        make_leg();
    } else {
        stream.last_entry_passed = false;
    }
    stream.on_leg = on_leg;
    ++stream.ticks_made;
}

void append_stream_sentences(std::string& text, int32_t fix, int64_t seconds_later) {
    const PositionStream& stream = position_stream;
    positions::StreamFix later = stream.fixes[fix];
    later.clock_s += seconds_later;
    if (!stream.on_leg) {
        positions::append_fix_sentences(text, later, nullptr);
        return;
    }
    positions::LegSteering leg = stream.legs[fix];
    leg.origin = stream.origin;
    leg.destination = stream.destination;
    positions::append_fix_sentences(text, later, &leg);
}

std::optional<std::string> stream_datagram(int32_t fix, int64_t seconds_later) {
    positions::StreamFix later = position_stream.fixes[fix];
    later.clock_s += seconds_later;
    return positions::xgps_datagram(later);
}
