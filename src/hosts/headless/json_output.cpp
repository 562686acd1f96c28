/*
 * Turns the simulation's global records into JSON text on a stream the caller has opened. One path
 * writes a single line of flight state per call, read live from the globals; the other writes one
 * document with the starting aircraft, the waypoints, the zones and the route. The starting
 * aircraft comes from a saved copy, so remember_initial_state has to run before the flight changes
 * the aircraft and before the document is written. Text and floats in both pass through
 * json_string and json_float, which keep the output valid JSON and the same on every system.
 */
#include "hosts/headless/json_output.h"

#include <charconv>
#include <cmath>

#include "app/tick_cycle.h"
#include "data/route.h"
#include "data/waypoints.h"
#include "data/zones.h"
#include "sim/aircraft.h"
#include "layers/next_waypoint.h"
#include "sim/flight_phase.h"
#include "view/view_state.h"

namespace {

// The aircraft as the dialog's initialisation left it, the run's one.
AircraftState initial_state;

const char* json_bool(bool value) { return value ? "true" : "false"; }

// Gives the vertices as [latitude,longitude] pairs in table order; a zone with no vertices gives
// [].
std::string vertices_array(const Zone& zone) {
    std::string out = "[";
    for (int32_t i = 0; i < zone.vertex_count; ++i) {
        if (i > 0) out += ',';
        out += "[" + json_float(zone.vertex_lat[i]) + "," + json_float(zone.vertex_lon[i]) + "]";
    }
    return out + "]";
}

// Writes the elements with commas between them but no enclosing brackets, which the caller
// supplies; an empty table writes nothing.
void write_waypoints(std::FILE* file) {
    for (int32_t i = 0; i < waypoint_table.count; ++i) {
        const Waypoint& w = waypoint_table.entries[i];
        std::fprintf(file, "%s{\"name\":%s,\"latitude\":%s,\"longitude\":%s,\"kind\":%d,\"altitude_ft\":%s}",
                     i > 0 ? "," : "", json_string(w.name).c_str(), json_float(w.latitude).c_str(),
                     json_float(w.longitude).c_str(), w.kind, json_float(w.altitude_ft).c_str());
    }
}

void write_zones(std::FILE* file) {
    for (int32_t i = 0; i < zone_table.count; ++i) {
        const Zone& z = zone_table.zones[i];
        std::fprintf(file,
                     "%s{\"name\":%s,\"text_2\":%s,\"text_3\":%s,\"text_4\":%s,\"zone_class\":%d,"
                     "\"lower_limit_ft\":%d,\"upper_limit_ft\":%d,\"vertices\":%s}",
                     i > 0 ? "," : "", json_string(z.name).c_str(), json_string(z.text_2).c_str(),
                     json_string(z.text_3).c_str(), json_string(z.text_4).c_str(), z.zone_class, z.lower_limit_ft,
                     z.upper_limit_ft, vertices_array(z).c_str());
    }
}

// Unlike the two table writers, this one emits a complete object. With no route loaded, count and
// active_entry still show what the record holds while entries is empty, so a reader must not size
// the list by count.
void write_route(std::FILE* file) {
    std::fprintf(file, "{\"loaded\":%s,\"count\":%d,\"active_entry\":%d,\"entries\":[", json_bool(route.loaded),
                 route.count, route.active_entry);
    // Only a loaded route's entries are whole; a failed load leaves them half overwritten.
    const int32_t entries = route.loaded ? route.count : 0;
    for (int32_t i = 0; i < entries; ++i) {
        // Entries 0 and 1 carry no leg length: a route of three gives null, null and then a
        // number.
        const std::string leg = i >= 2 ? json_float(route.leg_length_nm[i]) : "null";
        std::fprintf(file, "%s{\"name\":%s,\"waypoint_index\":%d,\"leg_length_nm\":%s}", i > 0 ? "," : "",
                     json_string(route.entry_name[i]).c_str(), route.waypoint_index[i], leg.c_str());
    }
    std::fputs("]}", file);
}

}  // namespace

std::string json_string(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte > 0x7E) {
            // The longest escape is six characters, and the terminator makes seven.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

std::string json_float(float value) {
    // JSON has no form for infinity or NaN.
    if (!std::isfinite(value)) return "null";
    // The standard library's exact conversion writes the same digits on every system.
    char text[32];
    // Nine significant digits are enough to tell any two floats apart, so 0.1f is written as
    // 0.100000001. to_chars ignores the locale and adds no terminator, hence the string built up
    // to result.ptr.
    const auto result = std::to_chars(text, text + sizeof text, double(value), std::chars_format::general, 9);
    return std::string(text, result.ptr);
}

// The tick argument is the caller's own number, written beside the global tick_count. The line
// ends in a newline, so successive calls give one JSON object per line.
void write_state_line(std::FILE* file, int32_t tick) {
    const AircraftState& a = aircraft;
    std::fprintf(file,
                 "{\"tick\":%d,\"tick_count\":%d,\"latitude\":%s,\"longitude\":%s,\"altitude_ft\":%s,"
                 "\"track_rad\":%s,\"ground_speed_kt\":%s,\"clock_s\":%d,\"airborne\":%s,\"phase_counter\":%d,"
                 "\"route_loaded\":%s,\"active_entry\":%d,\"next_distance_nm\":%s,\"map_width_nm\":%s,"
                 "\"horizon_row\":%d}\n",
                 tick, tick_count, json_float(a.latitude).c_str(), json_float(a.longitude).c_str(),
                 json_float(a.altitude_ft).c_str(), json_float(a.track_rad).c_str(),
                 json_float(a.ground_speed_kt).c_str(), a.clock_s, json_bool(airborne), phase_counter,
                 json_bool(route.loaded), route.active_entry, json_float(next_distance_nm).c_str(),
                 json_float(view.map_width_nm).c_str(), view.horizon_row);
}

// Copies by value, so later ticks leave the saved state alone; another call replaces it.
void remember_initial_state() { initial_state = aircraft; }

// The initial state is the saved one, but the tables and the route are written as they stand at
// the time of the call. The pieces must keep this order, since each fputs closes the array opened
// before it.
void write_tables_document(std::FILE* file) {
    const AircraftState& s = initial_state;
    std::fprintf(file,
                 "{\"initial_state\":{\"latitude\":%s,\"longitude\":%s,\"altitude_ft\":%s,\"track_rad\":%s,"
                 "\"ground_speed_kt\":%s,\"clock_s\":%d},\"waypoints\":[",
                 json_float(s.latitude).c_str(), json_float(s.longitude).c_str(), json_float(s.altitude_ft).c_str(),
                 json_float(s.track_rad).c_str(), json_float(s.ground_speed_kt).c_str(), s.clock_s);
    write_waypoints(file);
    std::fputs("],\"zones\":[", file);
    write_zones(file);
    std::fputs("],\"route\":", file);
    write_route(file);
    std::fputs("}\n", file);
}
