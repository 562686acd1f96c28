// GPX files: the track points (trkpt) with their position, altitude (ele) and time, found by a small
// scanner of the XML's tags rather than an XML library, so that every system reads a file alike and
// a line may be of any length. Comments, CDATA sections and declarations are passed over; every
// other element, routes and waypoints among them, is not read.
#include <algorithm>
#include <optional>
#include <string>

#include "positions/flight_building.h"
#include "positions/number_reading.h"
#include "positions/places.h"

namespace positions {

namespace {

constexpr int64_t seconds_per_minute = 60;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// An element's name without its namespace prefix (gpx:trkpt is a trkpt).
std::string_view local_name(std::string_view name) {
    const size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The value of an attribute of a start tag's text (what follows the element's name).
std::optional<std::string_view> attribute(std::string_view tag, std::string_view wanted) {
    size_t position = 0;
    while (position < tag.size()) {
        while (position < tag.size() && (is_blank(tag[position]) || tag[position] == '/')) ++position;
        const size_t name_start = position;
        while (position < tag.size() && !is_blank(tag[position]) && tag[position] != '=') ++position;
        const std::string_view name = tag.substr(name_start, position - name_start);
        while (position < tag.size() && is_blank(tag[position])) ++position;
        if (position >= tag.size() || tag[position] != '=') return std::nullopt;  // not an attribute
        ++position;
        while (position < tag.size() && is_blank(tag[position])) ++position;
        if (position >= tag.size() || (tag[position] != '"' && tag[position] != '\'')) return std::nullopt;
        const char quote = tag[position++];
        const size_t value_end = tag.find(quote, position);
        if (value_end == std::string_view::npos) return std::nullopt;
        if (local_name(name) == wanted) return tag.substr(position, value_end - position);
        position = value_end + 1;
    }
    return std::nullopt;
}

// YYYY-MM-DDThh:mm:ss with an optional fraction and zone (Z, +hh:mm, -hhmm); a time without a zone
// is UTC.
std::optional<Moment> read_time(std::string_view text) {
    if (text.size() < 19 || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != 't') ||
        text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    const std::optional<int64_t> year = fixed_digits(text.substr(0, 4), 4);
    const std::optional<int64_t> month = fixed_digits(text.substr(5, 2), 2);
    const std::optional<int64_t> day_of_month = fixed_digits(text.substr(8, 2), 2);
    if (!year || !month || !day_of_month) return std::nullopt;
    const std::optional<int64_t> day =
        day_of({*year, static_cast<int32_t>(*month), static_cast<int32_t>(*day_of_month)});
    // The clock without its colons, then its fraction, up to the zone.
    std::string clock{text.substr(11, 2)};
    clock.append(text.substr(14, 2)).append(text.substr(17, 2));
    std::string_view rest = text.substr(19);
    size_t zone = 0;
    while (zone < rest.size() && (rest[zone] == '.' || (rest[zone] >= '0' && rest[zone] <= '9'))) ++zone;
    clock.append(rest.substr(0, zone));
    rest.remove_prefix(zone);
    const std::optional<TimeOfDay> time = time_of_day_of_hhmmss(clock);
    if (!day || !time) return std::nullopt;

    int64_t offset_min = 0;
    if (rest == "Z" || rest == "z") {
        rest = {};
    } else if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) {
        const bool behind = rest[0] == '-';
        const std::string_view zone_text = rest.substr(1);
        const bool with_colon = zone_text.size() == 5 && zone_text[2] == ':';
        if (zone_text.size() != 4 && !with_colon) return std::nullopt;
        const std::optional<int64_t> hours = fixed_digits(zone_text.substr(0, 2), 2);
        const std::optional<int64_t> minutes = fixed_digits(zone_text.substr(with_colon ? 3 : 2), 2);
        if (!hours || !minutes || *hours > 23 || *minutes > 59) return std::nullopt;
        offset_min = (behind ? -1 : 1) * (*hours * 60 + *minutes);
        rest = {};
    }
    if (!rest.empty()) return std::nullopt;
    Moment moment = moment_of(*day, *time);
    moment.whole_s -= offset_min * seconds_per_minute;
    return moment;
}

// One track point as the scanner found it.
struct TrackPoint {
    int64_t line = 0;
    std::optional<std::string_view> latitude;
    std::optional<std::string_view> longitude;
    std::optional<std::string_view> elevation;
    std::optional<std::string_view> time;
};

// A lat or lon attribute: a decimal number of degrees within the limit either side of 0.
bool read_degrees(const std::optional<std::string_view>& text, double limit, double& degrees) {
    const std::optional<double> value = text ? signed_decimal(trimmed(*text)) : std::nullopt;
    if (!value || *value < -limit || *value > limit) return false;
    degrees = *value;
    return true;
}

void take_point(FlightBuilder& builder, const TrackPoint& point) {
    double latitude = 0;
    double longitude = 0;
    if (!read_degrees(point.latitude, 90, latitude) || !read_degrees(point.longitude, 180, longitude)) {
        tell_problem(builder, point.line, "a track point whose position does not read");
        return;
    }
    if (!point.time) {
        tell_problem(builder, point.line, "a track point without a time");
        return;
    }
    const std::optional<Moment> moment = read_time(trimmed(*point.time));
    if (!moment) {
        tell_problem(builder, point.line, "a track point whose time does not read");
        return;
    }
    std::optional<double> altitude_ft;
    if (point.elevation) {
        const std::optional<double> metres = signed_decimal(trimmed(*point.elevation));
        if (!metres) {
            tell_problem(builder, point.line, "a track point whose altitude does not read");
            return;
        }
        altitude_ft = *metres / metres_per_foot;
    }
    add_fix(builder, point.line, *moment, latitude, longitude, altitude_ft);
}

// The file's lines counted as far as the scanner has come.
struct LineCount {
    std::string_view text;
    size_t counted_to = 0;
    int64_t line = 1;

    int64_t at(size_t position) {
        for (; counted_to < position && counted_to < text.size(); ++counted_to) {
            if (text[counted_to] == '\n') ++line;
        }
        return line;
    }
};

// Where a construct that ends with the marker ends: after the marker, or at the end of the text.
size_t past(std::string_view text, size_t from, std::string_view marker) {
    const size_t found = text.find(marker, from);
    return found == std::string_view::npos ? text.size() : found + marker.size();
}

// The end of a tag that begins at from: its >, passing over > within quoted attribute values.
size_t tag_end(std::string_view text, size_t from) {
    char quote = 0;
    for (size_t i = from; i < text.size(); ++i) {
        if (quote != 0) {
            if (text[i] == quote) quote = 0;
        } else if (text[i] == '"' || text[i] == '\'') {
            quote = text[i];
        } else if (text[i] == '>') {
            return i;
        }
    }
    return std::string_view::npos;
}

}  // namespace

RecordedFlight read_gpx(std::string_view content, std::string_view shown_name) {
    FlightBuilder builder = flight_builder(shown_name, FlightFileFormat::gpx);
    LineCount lines{content};
    std::optional<TrackPoint> point;

    size_t position = 0;
    while ((position = content.find('<', position)) != std::string_view::npos) {
        const std::string_view from_here = content.substr(position);
        if (from_here.substr(0, 4) == "<!--") {
            position = past(content, position + 4, "-->");
            continue;
        }
        if (from_here.substr(0, 9) == "<![CDATA[") {
            position = past(content, position + 9, "]]>");
            continue;
        }
        if (from_here.substr(0, 2) == "<?") {
            position = past(content, position + 2, "?>");
            continue;
        }
        const size_t end = tag_end(content, position + 1);
        if (end == std::string_view::npos) break;  // a tag cut off by the end of the file
        const std::string_view tag = content.substr(position + 1, end - position - 1);
        const int64_t line = lines.at(position);
        position = end + 1;
        if (tag.empty() || tag[0] == '!') continue;  // a declaration

        const bool closing = tag[0] == '/';
        const std::string_view after_slash = closing ? tag.substr(1) : tag;
        size_t name_end = 0;
        while (name_end < after_slash.size() && !is_blank(after_slash[name_end]) && after_slash[name_end] != '/') {
            ++name_end;
        }
        const std::string_view name = local_name(after_slash.substr(0, name_end));
        const bool empty_element = !closing && tag.back() == '/';

        if (name == "trkpt") {
            if (closing) {
                if (point) take_point(builder, *point);
                point.reset();
                continue;
            }
            if (point) tell_problem(builder, point->line, "a track point that is not closed");
            const std::string_view attributes = after_slash.substr(name_end);
            point = TrackPoint{line, attribute(attributes, "lat"), attribute(attributes, "lon"), {}, {}};
            if (empty_element) {
                take_point(builder, *point);
                point.reset();
            }
            continue;
        }
        if (!point || closing || empty_element || (name != "ele" && name != "time")) continue;
        // The text of an element up to the next tag.
        const size_t text_end = std::min(content.find('<', position), content.size());
        const std::string_view text = content.substr(position, text_end - position);
        if (name == "ele" && !point->elevation) point->elevation = text;
        if (name == "time" && !point->time) point->time = text;
    }
    if (point) tell_problem(builder, point->line, "a track point that is not closed");
    return finished_flight(builder, "track point with a time");
}

}  // namespace positions
