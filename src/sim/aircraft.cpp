// Dead reckoning of the simulated aircraft. Every value is computed in double precision and
// rounded to float where it is stored, in the order written.
#include "sim/aircraft.h"

#include <cmath>

#include "sim/numbers.h"
#include "sim/trig.h"

namespace {

// Length of one tick in hours (4 s), as the fixed constant the ground speed is measured with.
constexpr float tick_length_h = 0.0011111111f;

// Below this ground speed the aircraft stands still and its track is set to a fixed value.
constexpr float standstill_speed_kt = 0.001f;
constexpr float standstill_track_rad = 0.15f;

// The metre form of the altitude uses this many feet to the metre.
constexpr double feet_per_metre = 3.278;

// A north component smaller than this counts as due east or west.
constexpr double due_east_west_north = 1e-6;

// The clock counts whole seconds; it wraps at the 32-bit limits like the integer it is.
int32_t add_seconds(int32_t clock_s, int32_t seconds) {
    return static_cast<int32_t>(static_cast<uint32_t>(clock_s) + static_cast<uint32_t>(seconds));
}

}  // namespace

void simulation_step() {
    save_previous_position();
    advance_position();
    normalise_position();
    derive_motion();
}

void step_to_position(double latitude, double longitude, double altitude_ft, int32_t clock_s) {
    AircraftState& a = aircraft;
    save_previous_position();
    // Placed as advance_position places the position it has flown to, in the same forms.
    a.clock_s = clock_s;
    a.latitude = static_cast<float>(latitude);
    a.lat_deg = truncate_to_int32(a.latitude);
    a.lat_min = static_cast<float>((a.latitude - double(a.lat_deg)) * 60);
    a.longitude = static_cast<float>(longitude);
    a.lon_deg = truncate_to_int32(a.longitude);
    a.lon_min = static_cast<float>((a.longitude - double(a.lon_deg)) * 60);
    a.altitude_ft = static_cast<float>(altitude_ft);
    a.altitude_m = static_cast<float>(a.altitude_ft / feet_per_metre);
    normalise_position();
    derive_motion();
}

void save_previous_position() {
    aircraft.prev_latitude = aircraft.latitude;
    aircraft.prev_longitude = aircraft.longitude;
}

void advance_position() { advance_state(aircraft, tick_period_ms); }

void normalise_position() { normalise_state(aircraft); }

void advance_state(AircraftState& a, int32_t period_ms) {
    a.clock_s = add_seconds(a.clock_s, period_ms / 1000);

    a.latitude = static_cast<float>(a.latitude + a.ground_speed_kt / 3600.0 / 60 * trig::cos(double(a.track_rad)) *
                                                     period_ms / 1000.0);
    a.lat_deg = truncate_to_int32(a.latitude);
    a.lat_min = static_cast<float>((a.latitude - double(a.lat_deg)) * 60);

    const double cos_new_latitude = trig::cos(a.latitude * pi_approx / 180);
    a.longitude = static_cast<float>(a.longitude + a.ground_speed_kt / 3600.0 / 60 * trig::sin(double(a.track_rad)) /
                                                       cos_new_latitude * period_ms / 1000.0);
    a.lon_deg = truncate_to_int32(a.longitude);
    a.lon_min = static_cast<float>((a.longitude - double(a.lon_deg)) * 60);

    a.altitude_m = static_cast<float>(a.altitude_ft / feet_per_metre);
}

void normalise_state(AircraftState& a) {
    a.latitude = static_cast<float>(a.lat_min / 60.0 + a.lat_deg);
    a.cos_lat = static_cast<float>(trig::cos(a.latitude * pi_approx / 180));
    a.longitude = static_cast<float>(a.lon_min / 60.0 + a.lon_deg);
    a.altitude_ft = static_cast<float>(a.altitude_m * feet_per_metre);
}

AircraftState state_after(const AircraftState& state, int32_t period_ms) {
    AircraftState after = state;
    advance_state(after, period_ms);
    normalise_state(after);
    return after;
}

void derive_motion() {
    AircraftState& a = aircraft;
    const float north = static_cast<float>(double(a.latitude) - a.prev_latitude);
    const float east = static_cast<float>(static_cast<float>(double(a.longitude) - a.prev_longitude) * double(a.cos_lat));
    const float step_nm = static_cast<float>(std::sqrt(double(east) * east + double(north) * north) * 60);
    a.ground_speed_kt = static_cast<float>(double(step_nm) / tick_length_h);
    if (a.ground_speed_kt < standstill_speed_kt) {
        a.track_rad = standstill_track_rad;
    } else {
        a.track_rad = bearing_from_components(east, north);
    }
}

float bearing_from_components(float east, float north) {
    if (std::fabs(double(north)) < due_east_west_north) {
        return east > 0 ? static_cast<float>(pi_approx / 2) : static_cast<float>(3 * pi_approx / 2);
    }
    const double angle = trig::atan(double(east) / north);
    if (north > 0 && east > 0) return static_cast<float>(angle);
    if (north > 0) return static_cast<float>(angle + 6.28318);
    return static_cast<float>(angle + pi_approx);
}
