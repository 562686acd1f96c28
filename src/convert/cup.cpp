// Reading CUP files as SeeYou writes them and as older programs did: a header row or none, old
// column names (Title, Latitude, ...), "*" comment lines, elevations in metres or feet.
#include "convert/cup.h"

#include <cmath>
#include <optional>

#include "convert/mappings.h"
#include "convert/source_text.h"
#include "data/text_lines.h"

namespace {

// One value means both "nothing found" in a search and "no such column" in Columns; field_at turns
// it into an empty field, since no row is long enough to hold that index.
constexpr size_t absent = std::string_view::npos;

// Where each field we need stands; without a header row, the order the format gives.
struct Columns {
    size_t name = 0;
    size_t code = 1;
    size_t latitude = 3;
    size_t longitude = 4;
    size_t elevation = 5;
    size_t style = 6;
};

constexpr std::string_view task_marker = "related tasks";  // between runs of dashes
constexpr std::string_view inline_point_prefix = "Point=";
constexpr std::string_view task_option_prefixes[] = {"Options", "ObsZone", "STARTS="};
constexpr char comment_mark = '*';

constexpr double most_latitude = 90;
constexpr double most_longitude = 180;
constexpr double minutes_per_degree = 60;

std::string lower_case(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// At least one dash must stand on each side, with no blank between dashes and words. For
// "-----Related Tasks-----", first is 5 and last is 17, which leaves the 13 characters compared.
// An empty line or one of dashes alone gives absent for first and is no marker.
bool is_task_marker(std::string_view line) {
    const size_t first = line.find_first_not_of('-');
    const size_t last = line.find_last_not_of('-');
    return first != absent && first > 0 && last + 1 < line.size() &&
           lower_case(line.substr(first, last - first + 1)) == task_marker;
}

// The view points into fields, which must outlive it. A short row or an absent column reads as
// empty rather than failing.
std::string_view field_at(const std::vector<std::string>& fields, size_t index) {
    return index < fields.size() ? std::string_view(fields[index]) : std::string_view();
}

// A header row names the latitude and longitude columns.
bool is_header(const std::vector<std::string>& fields) {
    bool latitude = false;
    bool longitude = false;
    for (const std::string& field : fields) {
        const std::string key = lower_case(field);
        latitude = latitude || key == "lat" || key == "latitude";
        longitude = longitude || key == "lon" || key == "longitude";
    }
    return latitude && longitude;
}

// Every column starts absent, so one the header leaves out reads as empty instead of falling back
// to its default place, where another field may stand. When a heading comes twice, the last one
// counts.
Columns header_columns(const std::vector<std::string>& fields) {
    Columns columns{absent, absent, absent, absent, absent, absent};
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string key = lower_case(fields[i]);
        if (key == "name" || key == "title") columns.name = i;
        if (key == "code") columns.code = i;
        if (key == "lat" || key == "latitude") columns.latitude = i;
        if (key == "lon" || key == "longitude") columns.longitude = i;
        if (key == "elev" || key == "elevation") columns.elevation = i;
        if (key == "style") columns.style = i;
    }
    return columns;
}

int style_of(std::string_view text) {
    text = trimmed(text);
    if (text.empty() || integer_length(text) != text.size()) return cup_unknown;
    const int32_t style = integer_value(text);
    return style >= 0 && style <= cup_highest_style ? style : cup_unknown;
}

// DDMM.mmm or DDDMM.mmm and the hemisphere letter.
std::optional<double> cup_angle(std::string_view text, char positive, char negative, double most) {
    text = trimmed(text);
    if (text.empty()) return std::nullopt;
    const char hemisphere = upper_case(text.substr(text.size() - 1)).front();
    if (hemisphere != positive && hemisphere != negative) return std::nullopt;
    text = trimmed(text.substr(0, text.size() - 1));
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction = point == absent ? std::string_view() : text.substr(point + 1);
    const auto all_digits = [](std::string_view digits) {
        return digits.find_first_not_of("0123456789") == absent;
    };
    // The last two digits of the whole part are minutes, and the one to three before them degrees:
    // "930.0N" is 9 degrees 30 minutes, while "30N" has no degrees and is refused. The digit tests
    // also keep signs and exponents out of the numbers; an empty fraction passes.
    if (whole.size() < 3 || whole.size() > 5 || !all_digits(whole) || !all_digits(fraction)) return std::nullopt;
    // For "4730.500N", whole is "4730": 47 degrees, and "30.500" gives 30.5 minutes, so the value
    // is 47 + 30.5 / 60 = 47.50833.
    const double degrees = integer_value(whole.substr(0, whole.size() - 2));
    const double minutes = decimal_value(text.substr(whole.size() - 2));
    if (minutes >= minutes_per_degree) return std::nullopt;
    const double value = degrees + minutes / minutes_per_degree;
    // The limit is tested on the sum, so "9000.000N" passes and "9000.001N" does not.
    if (value > most) return std::nullopt;
    return hemisphere == negative ? -value : value;
}

// Waypoint rows and the inline points of tasks both come through here. Nothing is returned when
// name and code are both empty or the position does not read; an unreadable elevation only adds a
// warning.
std::optional<SourceWaypoint> read_waypoint(const std::vector<std::string>& fields, const Columns& columns,
                                         int64_t line, Findings& findings) {
    SourceWaypoint waypoint;
    waypoint.line = line;
    waypoint.name = std::string(field_at(fields, columns.name));
    waypoint.code = std::string(field_at(fields, columns.code));
    if (waypoint.name.empty()) waypoint.name = waypoint.code;
    if (waypoint.name.empty()) {
        add_warning(findings, line, "a waypoint without a name or code: left out");
        return std::nullopt;
    }
    const std::optional<double> latitude = cup_latitude(field_at(fields, columns.latitude));
    const std::optional<double> longitude = cup_longitude(field_at(fields, columns.longitude));
    if (!latitude || !longitude) {
        const std::string_view text = latitude ? field_at(fields, columns.longitude) : field_at(fields, columns.latitude);
        add_warning(findings, line,
                    in_quotes(waypoint.name) + ": " + (latitude ? "longitude " : "latitude ") + in_quotes(text) +
                        (latitude ? " does not read as DDDMM.mmmE or W" : " does not read as DDMM.mmmN or S") +
                        ": left out");
        return std::nullopt;
    }
    waypoint.position = {*latitude, *longitude};
    waypoint.kind = kind_letter_for_style(style_of(field_at(fields, columns.style)));
    const std::string_view elevation = field_at(fields, columns.elevation);
    if (const std::optional<double> feet = cup_elevation_ft(elevation)) {
        waypoint.elevation_ft = *feet;
    } else {
        add_warning(findings, line,
                    in_quotes(waypoint.name) + ": elevation " + in_quotes(elevation) + " does not read: taken as 0 ft");
    }
    return waypoint;
}

// The prefixes are tried first, because whatever is left is taken as a task: a description, then
// the names of its points. Options and inline points join the last task in file.tasks, so lines
// must be handed over in file order.
void read_task_line(std::string_view line, int64_t line_number, const Columns& columns, WaypointSource& file) {
    for (std::string_view prefix : task_option_prefixes) {
        if (!starts_with_ignoring_case(line, prefix)) continue;
        if (file.tasks.empty()) {
            add_warning(file.findings, line_number, "task options before any task: ignored");
        } else {
            file.tasks.back().has_options = true;
        }
        return;
    }
    if (starts_with_ignoring_case(line, inline_point_prefix)) {
        std::vector<std::string> fields = cup_fields(line.substr(inline_point_prefix.size()));
        // With that number gone, the rest lines up with a waypoint row and the same columns serve:
        // in the default order the name is back at index 0. cup_fields returns at least one field,
        // so there is a first one to erase.
        fields.erase(fields.begin());  // the point's place in the task, which its name tells as well
        if (file.tasks.empty()) {
            add_warning(file.findings, line_number, "a task point before any task: ignored");
        } else if (std::optional<SourceWaypoint> point = read_waypoint(fields, columns, line_number, file.findings)) {
            file.tasks.back().inline_points.push_back(std::move(*point));
        }
        return;
    }
    const std::vector<std::string> fields = cup_fields(line);
    SourceTask task;
    task.description = fields.front();
    task.line = line_number;
    for (size_t i = 1; i < fields.size(); ++i) {
        // Empty fields are dropped, so a row padded with commas does not give nameless points:
        // A,,B gives A and B.
        if (!fields[i].empty()) task.point_names.push_back(fields[i]);
    }
    if (task.point_names.empty()) {
        add_warning(file.findings, line_number, "a task without points: left out");
        return;
    }
    file.tasks.push_back(std::move(task));
}

}  // namespace

// Returns at least one field, even for an empty line, and a trailing comma adds an empty last one.
// A quote mark opens a quoted field only at its start; within it commas are kept and a doubled
// mark stands for one. An unclosed quote takes the rest of the line.
std::vector<std::string> cup_fields(std::string_view line) {
    std::vector<std::string> fields;
    size_t position = 0;
    while (true) {
        while (position < line.size() && (line[position] == ' ' || line[position] == '\t')) ++position;
        std::string field;
        if (position < line.size() && line[position] == '"') {
            ++position;
            while (position < line.size()) {
                if (line[position] == '"') {
                    if (position + 1 < line.size() && line[position + 1] == '"') {
                        field += '"';
                        position += 2;
                        continue;
                    }
                    ++position;
                    break;
                }
                field += line[position++];
            }
        }
        // Unquoted text, or what follows a closing quote, runs to the next comma.
        const size_t comma = std::min(line.find(',', position), line.size());
        // Only this part is trimmed, so blanks within quotes survive. Text after a closing quote
        // is joined on: "A"x gives Ax.
        field += trimmed(line.substr(position, comma - position));
        fields.push_back(std::move(field));
        if (comma >= line.size()) return fields;
        position = comma + 1;
    }
}

std::optional<double> cup_latitude(std::string_view text) { return cup_angle(text, 'N', 'S', most_latitude); }

std::optional<double> cup_longitude(std::string_view text) { return cup_angle(text, 'E', 'W', most_longitude); }

// A number without a unit is in metres. "100m" gives 100 * feet_per_metre and "100ft" gives 100;
// another unit, such as "km", gives nothing. Empty text is 0 ft rather than a failure, so a row
// without the field raises no warning.
std::optional<double> cup_elevation_ft(std::string_view text) {
    text = trimmed(text);
    if (text.empty()) return 0.0;
    const size_t length = decimal_length(text);
    const double value = decimal_value(text);
    if (length == 0 || !std::isfinite(value)) return std::nullopt;
    const std::string unit = upper_case(trimmed(text.substr(length)));
    if (unit.empty() || unit == "M") return value * feet_per_metre;
    if (unit == "FT") return value;
    return std::nullopt;
}

namespace {

// Reads the waypoints up to the tasks, handing each over; stops when the handler says so.
template <typename TakeWaypoint>
void read_waypoint_lines(const std::vector<std::string>& lines, WaypointSource& file, Columns& columns,
                         size_t& task_start, TakeWaypoint take) {
    // Blank and comment lines do not use up the first record, so a header may follow them; later
    // rows are not tested as headers.
    bool first_record = true;
    // Without a task marker this stays past the last line, and the loop over the tasks in
    // parse_cup has nothing to do.
    task_start = lines.size();
    for (size_t index = 0; index < lines.size(); ++index) {
        const int64_t line_number = static_cast<int64_t>(index) + 1;
        const std::string_view line = trimmed(lines[index]);
        if (line.empty() || line.front() == comment_mark) continue;
        if (is_task_marker(line)) {
            task_start = index + 1;
            return;
        }
        const std::vector<std::string> fields = cup_fields(line);
        if (first_record) {
            first_record = false;
            if (is_header(fields)) {
                columns = header_columns(fields);
                if (columns.name == absent) {
                    add_warning(file.findings, line_number, "the header row names no name column: codes are used");
                }
                continue;
            }
        }
        if (std::optional<SourceWaypoint> waypoint = read_waypoint(fields, columns, line_number, file.findings)) {
            if (!take(std::move(*waypoint))) return;
        }
    }
}

}  // namespace

// The waypoints are read first, since that pass finds where the tasks begin and which columns hold
// what, and inline task points use those columns too. The handler returns true each time, so
// reading runs to the marker or the end.
WaypointSource parse_cup(const std::vector<std::string>& lines) {
    WaypointSource file;
    file.obstacles = {"transmitter mast", "transmitter masts",
                      "CUP gives no height, so each is an obstacle whose altitude is its elevation"};
    Columns columns;
    size_t task_start = 0;
    read_waypoint_lines(lines, file, columns, task_start, [&file](SourceWaypoint&& waypoint) {
        file.waypoints.push_back(std::move(waypoint));
        return true;
    });
    for (size_t index = task_start; index < lines.size(); ++index) {
        const std::string_view line = trimmed(lines[index]);
        // A repeated marker is skipped here; read_task_line would warn of it as a task without
        // points.
        if (line.empty() || line.front() == comment_mark || is_task_marker(line)) continue;
        read_task_line(line, static_cast<int64_t>(index) + 1, columns, file);
    }
    return file;
}

// One readable waypoint before the task marker is enough, and reading stops there because the
// handler returns false. A header alone or tasks alone do not count. Warnings collected on the way
// are dropped with ignored.
bool looks_like_cup(const std::vector<std::string>& lines) {
    WaypointSource ignored;
    Columns columns;
    size_t task_start = 0;
    bool found = false;
    read_waypoint_lines(lines, ignored, columns, task_start, [&found](SourceWaypoint&&) {
        found = true;
        return false;
    });
    return found;
}
