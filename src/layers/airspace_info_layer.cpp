#include "layers/airspace_info_layer.h"

#include <string_view>
#include <vector>

#include "data/zones.h"
#include "positions/airspace.h"
#include "sim/aircraft.h"
#include "view/canvas.h"
#include "view/view_state.h"

namespace {

constexpr double seconds_per_hour = 3600;
// A time of this many minutes or more is beyond any flight of the program: it is told as none.
constexpr int64_t longest_time_min = 10000;

// The zone and how far ahead it begins; no distance for the zone the aircraft is in.
struct ZoneAhead {
    const Zone* zone = nullptr;
    double distance_nm = 0;
};

char class_letter(ZoneClass zone_class) {
    if (zone_class < 0 || static_cast<size_t>(zone_class) >= zone_class_letters.size()) return '?';
    return zone_class_letters[static_cast<size_t>(zone_class)];
}

// "M:SS" at the current ground speed, to the nearest second; "--:--" standing still.
std::string time_to(double distance_nm) {
    const double ground_speed_kt = aircraft.ground_speed_kt;
    if (!(ground_speed_kt > 0)) return "--:--";
    const double seconds = distance_nm / ground_speed_kt * seconds_per_hour + 0.5;
    if (!(seconds < double(longest_time_min) * 60)) return "--:--";
    const auto whole = static_cast<int64_t>(seconds);
    const int64_t rest = whole % 60;
    return std::to_string(whole / 60) + (rest < 10 ? ":0" : ":") + std::to_string(rest);
}

std::string composed(std::string_view head, const ZoneAhead& shown, bool ahead, size_t others) {
    const Zone& zone = *shown.zone;
    std::string tail = std::string(" ") + class_letter(zone.zone_class) + " " + std::to_string(zone.lower_limit_ft) +
                       "-" + std::to_string(zone.upper_limit_ft);
    if (ahead) tail += " " + fixed_one_decimal(shown.distance_nm, 0) + " NM " + time_to(shown.distance_nm);
    if (others > 0) tail += " +" + std::to_string(others);
    // What matters most to the pilot stays whole: the name gives way first.
    const size_t fixed = head.size() + tail.size();
    const size_t room = fixed < airspace_info_length ? airspace_info_length - fixed : 0;
    std::string line = std::string(head) + zone.name.substr(0, room) + tail;
    return line.substr(0, airspace_info_length);
}

}  // namespace

std::string airspace_info_line() {
    const positions::PlaneOrigin origin{aircraft.latitude, aircraft.longitude, aircraft.cos_lat};
    const double altitude_ft = aircraft.altitude_ft;
    std::vector<ZoneAhead> inside;
    std::vector<ZoneAhead> ahead;
    for (int32_t i = 0; i < zone_table.count; ++i) {
        const Zone& zone = zone_table.zones[i];
        if (positions::is_inside_zone(zone, origin, altitude_ft)) {
            inside.push_back({&zone});
            continue;
        }
        if (!inside.empty()) continue;
        if (!(zone.lower_limit_ft <= altitude_ft && altitude_ft <= zone.upper_limit_ft)) continue;
        const std::optional<double> distance =
            positions::distance_to_outline_nm(zone, origin, aircraft.track_rad, view.map_width_nm);
        if (distance) ahead.push_back({&zone, *distance});
    }
    if (!inside.empty()) return composed("IN ", inside.front(), false, inside.size() - 1);
    if (!ahead.empty()) return composed("", ahead.front(), true, ahead.size() - 1);
    return {};
}

void draw_airspace_info_layer() {
    const std::string line = airspace_info_line();
    if (line.empty()) return;
    set_text_position(text_place::airspace_info);
    draw_text_line(line);
}
