// Reading OpenAir files as WinPilot defined them and as real files hold them: commands in either
// case, comments after a "*" anywhere on a line, blanks before the hemisphere letters, seconds of
// 60, a comma inside a DB point, heights written without a unit. An airspace the file gets wrong
// is skipped with the line and the reason; the rest goes on.
#include "convert/openair.h"

#include <cmath>
#include <set>

#include "convert/mappings.h"
#include "convert/source_text.h"
#include "data/text_lines.h"
#include "data/zones.h"
#include "sim/numbers.h"

namespace {

constexpr char comment_mark = '*';
constexpr double most_latitude = 90;
constexpr double most_longitude = 180;
constexpr double most_minutes = 60;  // real files write 60 seconds as well as 60 minutes
constexpr double hundred_feet = 100;  // a flight level
// Real outlines have a few thousand points at most; beyond this an airspace is taken as broken, so
// that no file can fill the memory with arcs.
constexpr size_t most_outline_points = 100000;

// Which commands have built the outline. A circle stands alone, so has_circle makes
// read_outline_command refuse what follows; has_arcs keeps finish from reporting the outline as
// closed here.
struct Shape {
    bool has_points = false;  // DP
    bool has_arcs = false;    // DA, DB
    bool has_circle = false;  // DC
};

// An airspace as its lines come in.
struct Building {
    Airspace airspace;
    std::string class_text;  // AC
    std::string type_text;   // AY
    // Separate flags, because a limit that was never given holds 0 ft just like one written as
    // GND.
    bool lower_given = false;
    bool upper_given = false;
    bool frequency_given = false;
    bool station_given = false;
    // Stays in force for the arcs and circles that follow until the next V X=; a new AC line
    // starts without one.
    std::optional<GeoPoint> centre;  // V X=
    bool clockwise = true;           // V D=, back to clockwise at each airspace
    Shape shape;
    // Empty as long as nothing is wrong. finish and read_line test just that, so a problem must
    // never be an empty text.
    std::string problem;  // the first thing the file gets wrong: the airspace is skipped
    int64_t problem_line = 0;
};

// What has to last from one line to the next. read_line fills current; finish judges it, hands it
// to take or counts it as skipped, and empties current again; file gathers the counts and messages
// until the end.
struct Reading {
    AirspaceHandler take;
    AirspaceFindings file;
    int64_t line_number = 0;
    std::optional<Building> current;  // nothing outside an airspace, or in terrain
    bool told_outside = false;
    std::set<std::string> told_unknown;
};

// Label positions, activation times, transponder codes, identifiers, pens and brushes: nothing a
// zone of ours holds.
constexpr std::string_view ignored_commands[] = {"AT", "AA", "AX", "AI", "SP", "SB"};
constexpr std::string_view terrain_commands[] = {"TO", "TC"};

void skip_blanks(std::string_view text, size_t& position) {
    while (position < text.size() && is_separator(text[position])) ++position;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A plain unsigned number (digits, a point, digits) at the position; nothing without a digit first.
std::optional<double> plain_number(std::string_view text, size_t& position) {
    // Refuses a sign or a bare point, so "-39" and ".5" do not read. position stays put whenever
    // nothing is returned.
    if (position >= text.size() || !is_digit(text[position])) return std::nullopt;
    const std::string_view rest = text.substr(position);
    size_t length = 0;
    while (length < rest.size() && (is_digit(rest[length]) || rest[length] == '.')) ++length;
    const std::string_view number = rest.substr(0, length);
    // find and rfind agree when there is one point or none; "39.4.8" is refused here.
    if (number.find('.') != number.rfind('.')) return std::nullopt;
    position += length;
    return decimal_value(number);
}

// Degrees, then minutes and seconds after colons, then the hemisphere letter.
std::optional<double> openair_angle(std::string_view text, size_t& position, char positive, char negative,
                                    double most) {
    // 39:29:09N gives 39 + 29/60 + 9/3600 = 39.4858, and 119:36:10W gives -119.6028. Parts that
    // are left out stay 0, so 39:30N and 39.5N are the same. On failure position may have moved
    // part of the way, and the callers give up on the text.
    skip_blanks(text, position);
    double parts[3] = {0, 0, 0};
    size_t count = 0;
    while (count < 3) {
        const std::optional<double> part = plain_number(text, position);
        if (!part) return std::nullopt;
        parts[count++] = *part;
        if (position >= text.size() || text[position] != ':') break;
        ++position;
    }
    skip_blanks(text, position);
    if (position >= text.size()) return std::nullopt;
    const char hemisphere = upper_case(text.substr(position, 1)).front();
    if (hemisphere != positive && hemisphere != negative) return std::nullopt;
    ++position;
    // 60 itself passes and carries over through the sum: 39:59:60N is 40.
    if (parts[1] > most_minutes || parts[2] > most_minutes) return std::nullopt;
    const double value = parts[0] + parts[1] / 60 + parts[2] / 3600;
    // Tested on the sum, since 90:00:01N has 90 degrees but lies beyond the pole.
    if (value > most) return std::nullopt;
    return hemisphere == negative ? -value : value;
}

// What stands at the position is only blanks.
bool only_blanks_after(std::string_view text, size_t position) {
    skip_blanks(text, position);
    return position >= text.size();
}

// The point that the text holds, and nothing else.
std::optional<GeoPoint> whole_point(std::string_view text) {
    size_t position = 0;
    const std::optional<GeoPoint> point = openair_point(text, position);
    return point && only_blanks_after(text, position) ? point : std::nullopt;
}

// The numbers of a DA line, "radius, start, end", separated by commas.
std::optional<std::vector<double>> comma_numbers(std::string_view text) {
    std::vector<double> numbers;
    size_t start = 0;
    while (true) {
        // Without a further comma the field runs to the end of the text. "5, 270, 90" gives three
        // numbers; "5,,90" and "5, 270," fail on an empty field. How many numbers there must be is
        // for the caller to check.
        const size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view field = trimmed(text.substr(start, comma - start));
        if (field.empty() || decimal_length(field) != field.size()) return std::nullopt;
        numbers.push_back(decimal_value(field));
        if (!std::isfinite(numbers.back())) return std::nullopt;
        if (comma >= text.size()) return numbers;
        start = comma + 1;
    }
}

void fail(Building& building, int64_t line, std::string problem) {
    // The first problem stays, with its line, and later calls change nothing. So the order of the
    // checks in finish decides which of several gaps is reported.
    if (!building.problem.empty()) return;
    building.problem = std::move(problem);
    building.problem_line = line;
}

std::string airspace_label(const Airspace& airspace) {
    return airspace.name.empty() ? "the airspace without a name" : "airspace " + in_quotes(airspace.name);
}

// Drops points that repeat the one before, and a last point that repeats the first.
void drop_repeated_points(std::vector<GeoPoint>& outline) {
    // Compares exactly, and only with the neighbour: A, A, B, C, A becomes A, B, C, while a point
    // met again further on stays. One pop at the end is enough, as the point before the last
    // differs from it.
    std::vector<GeoPoint> kept;
    for (const GeoPoint& point : outline) {
        if (kept.empty() || point.latitude != kept.back().latitude || point.longitude != kept.back().longitude) {
            kept.push_back(point);
        }
    }
    if (kept.size() > 1 && kept.back().latitude == kept.front().latitude &&
        kept.back().longitude == kept.front().longitude) {
        kept.pop_back();
    }
    outline = std::move(kept);
}

void finish(Reading& reading) {
    // Called at each AC, at terrain and at the end of the file, so it must do nothing when no
    // airspace is open.
    if (!reading.current) return;
    Building& building = *reading.current;
    Airspace& airspace = building.airspace;
    // Has to be worked out before drop_repeated_points takes the closing point away.
    const bool came_back = !airspace.outline.empty() && airspace.outline.back().latitude == airspace.outline.front().latitude &&
                           airspace.outline.back().longitude == airspace.outline.front().longitude;
    drop_repeated_points(airspace.outline);
    if (building.problem.empty()) {
        if (!building.lower_given) fail(building, airspace.line, "it has no lower limit (AL)");
        if (!building.upper_given) fail(building, airspace.line, "it has no upper limit (AH)");
        if (airspace.outline.size() < 3) {
            fail(building, airspace.line, "its outline has fewer than 3 points");
        }
    }
    if (!building.problem.empty()) {
        add_warning(reading.file.findings, building.problem_line,
                    airspace_label(airspace) + " (line " + std::to_string(airspace.line) + ") is skipped: " +
                        building.problem);
        ++reading.file.skipped;
    } else {
        // True for DP points A, B, C; false for A, B, C, A, where the file closed the polygon
        // itself.
        airspace.closed_here = building.shape.has_points && !building.shape.has_arcs && !came_back;
        airspace.type = building.type_text.empty() ? building.class_text : building.type_text;
        airspace.zone_class = zone_class_letter(building.class_text, building.type_text);
        ++reading.file.read;
        // The airspace is moved out, so its fields have to be set by now. building refers into
        // current and must not be used after the reset below.
        reading.take(std::move(airspace));
    }
    reading.current.reset();
}

// A second AL or AH replaces the first, unlike AF and AG, where the first stays. The problem from
// openair_limit is the end of a sentence, such as "has no height", and follows the quoted limit.
void read_limit(Building& building, int64_t line, std::string_view value, bool lower) {
    std::string problem;
    const std::optional<AltitudeLimit> limit = openair_limit(value, problem);
    if (!limit) {
        fail(building, line, std::string(lower ? "its lower limit " : "its upper limit ") + in_quotes(value) + " " + problem);
        return;
    }
    (lower ? building.airspace.lower : building.airspace.upper) = *limit;
    (lower ? building.lower_given : building.upper_given) = true;
}

void read_variable(Building& building, int64_t line, std::string_view value) {
    // Without "=" the whole value is the name and the setting is empty, so "V D" fails as neither
    // + nor -, and "V X" as a centre that does not read.
    const size_t equals = value.find('=');
    const std::string name = upper_case(trimmed(value.substr(0, equals)));
    const std::string_view setting = equals == std::string_view::npos ? std::string_view() : trimmed(value.substr(equals + 1));
    if (name == "X") {
        const std::optional<GeoPoint> centre = whole_point(setting);
        if (!centre) {
            fail(building, line, "the centre " + in_quotes(setting) + " does not read");
            return;
        }
        building.centre = centre;
    } else if (name == "D") {
        if (setting != "+" && setting != "-") {
            fail(building, line, "the direction " + in_quotes(setting) + " is neither + nor -");
            return;
        }
        // Holds for the arcs that follow, not for those already laid out.
        building.clockwise = setting == "+";
    }
    // W (the width of an airway) and Z (the zoom to show it at) do not shape an outline.
}

// An arc or circle wider than its distance from the pole would write vertices beyond it, which no
// map holds.
bool beyond_the_pole(const std::vector<GeoPoint>& points) {
    for (const GeoPoint& point : points) {
        // Written as a negation so that a latitude that is not a number counts as beyond too: a
        // comparison with NaN is false.
        if (!(std::fabs(point.latitude) <= most_latitude)) return true;
    }
    return false;
}

void add_points(Building& building, int64_t line, const std::vector<GeoPoint>& points) {
    std::vector<GeoPoint>& outline = building.airspace.outline;
    if (beyond_the_pole(points)) {
        fail(building, line, "it reaches beyond the pole");
        return;
    }
    // Tested before the points go in, so the outline does not grow past the limit first; exactly
    // 100000 still fit. The airspace is skipped from here on, so what was gathered can go.
    if (outline.size() + points.size() > most_outline_points) {
        fail(building, line, "its outline has more than " + std::to_string(most_outline_points) + " points");
        outline.clear();
        return;
    }
    outline.insert(outline.end(), points.begin(), points.end());
}

// The readers of arcs and circles ask this first, since they then dereference centre without
// looking.
bool needs_centre(Building& building, int64_t line, std::string_view what) {
    if (building.centre) return true;
    fail(building, line, std::string(what) + " has no centre (no V X= before it)");
    return false;
}

void read_arc_by_bearings(Building& building, int64_t line, std::string_view value) {
    if (!needs_centre(building, line, "the arc")) return;
    const std::optional<std::vector<double>> numbers = comma_numbers(value);
    if (!numbers || numbers->size() != 3) {
        fail(building, line, "the arc " + in_quotes(value) + " does not read as radius, start bearing, end bearing");
        return;
    }
    const double radius = (*numbers)[0];
    if (radius <= 0) {
        fail(building, line, "the arc has a radius of 0 or less");
        return;
    }
    const double sweep = swept_degrees((*numbers)[1], (*numbers)[2], building.clockwise);
    if (!std::isfinite(sweep)) {
        fail(building, line, "the arc's bearings are too large to tell the angle it sweeps");
        return;
    }
    // The sweep goes in as positive for clockwise and negative for the other way round. The radius
    // is passed twice because it is the same at both ends, unlike in a DB arc.
    add_points(building, line, arc_points(*building.centre, (*numbers)[1], building.clockwise ? sweep : -sweep, radius, radius));
    building.shape.has_arcs = true;
}

void read_arc_by_points(Building& building, int64_t line, std::string_view value) {
    if (!needs_centre(building, line, "the arc")) return;
    size_t position = 0;
    // position runs through the whole value: first point, separating comma, second point, then
    // blanks. In "39:29N, 119:36W, 39:30N, 119:40W" openair_point takes the first and third commas
    // itself; the second is the one looked for here.
    const std::optional<GeoPoint> from = openair_point(value, position);
    skip_blanks(value, position);
    const bool comma = position < value.size() && value[position] == ',';
    if (comma) ++position;
    const std::optional<GeoPoint> to = comma ? openair_point(value, position) : std::nullopt;
    if (!from || !to || !only_blanks_after(value, position)) {
        fail(building, line, "the arc " + in_quotes(value) + " does not read as two points");
        return;
    }
    const GeoPoint centre = *building.centre;
    const double from_radius = flat_distance_nm(centre, *from);
    const double to_radius = flat_distance_nm(centre, *to);
    if (from_radius <= 0 || to_radius <= 0) {
        fail(building, line, "the arc has a radius of 0: a point of it is its centre");
        return;
    }
    const double from_bearing = bearing_degrees(centre, *from);
    const double sweep = swept_degrees(from_bearing, bearing_degrees(centre, *to), building.clockwise);
    // The file's points stand as written; a centre that is not quite in the middle shows as a
    // radius that changes evenly along the arc.
    std::vector<GeoPoint> points =
        arc_points(centre, from_bearing, building.clockwise ? sweep : -sweep, from_radius, to_radius);
    // Computed ends could differ in the last digits, and drop_repeated_points compares exactly: a
    // DP on the arc's end would then stay as a near double. arc_points must give at least two
    // points, or one end would overwrite the other.
    points.front() = *from;
    points.back() = *to;
    add_points(building, line, points);
    building.shape.has_arcs = true;
}

void read_circle(Building& building, int64_t line, std::string_view value) {
    if (!needs_centre(building, line, "the circle")) return;
    const std::string_view radius_text = trimmed(value);
    const double radius = decimal_value(radius_text);
    if (radius_text.empty() || decimal_length(radius_text) != radius_text.size() || !std::isfinite(radius)) {
        fail(building, line, "the circle's radius " + in_quotes(value) + " does not read");
        return;
    }
    if (radius <= 0) {
        fail(building, line, "the circle has a radius of 0 or less");
        return;
    }
    // Catches a circle after points or arcs, and a second circle. The opposite order, points or
    // arcs after a circle, is caught in read_outline_command.
    if (!building.airspace.outline.empty()) {
        fail(building, line, "a circle and other outline commands in one airspace");
        return;
    }
    // As many points as the zone's vertices divide: the regular polygon is among them.
    std::vector<GeoPoint> points = circle_points(*building.centre, radius, static_cast<size_t>(max_zone_vertices));
    if (beyond_the_pole(points)) {
        fail(building, line, "it reaches beyond the pole");
        return;
    }
    building.airspace.outline = std::move(points);
    building.shape.has_circle = true;
}

void read_outline_command(Building& building, int64_t line, const std::string& command, std::string_view value) {
    if (building.shape.has_circle) {
        fail(building, line, "a circle and other outline commands in one airspace");
        return;
    }
    if (command == "DP") {
        const std::optional<GeoPoint> point = whole_point(value);
        if (!point) {
            fail(building, line, "the point " + in_quotes(value) + " does not read");
            return;
        }
        add_points(building, line, {*point});
        building.shape.has_points = true;
    } else if (command == "DA") {
        read_arc_by_bearings(building, line, value);
    } else if (command == "DB") {
        read_arc_by_points(building, line, value);
    } else {
        // DY is what is left: read_line sends DC to read_circle and passes on no other command.
        // The whole airspace is skipped, not just the segment.
        fail(building, line, "airway segments (DY) are not supported");
    }
}

template <size_t count>
bool is_one_of(const std::string& command, const std::string_view (&commands)[count]) {
    for (std::string_view known : commands) {
        if (command == known) return true;
    }
    return false;
}

// A line without its comment and the blanks around it, and where its command word ends.
std::string_view without_comment(std::string_view line, size_t& command_end) {
    // The comment goes first, then the blanks: "AC R  * note" becomes "AC R" with command_end 2,
    // and a line of comment alone becomes empty. The result still points into the caller's text.
    line = trimmed(line.substr(0, line.find(comment_mark)));
    command_end = 0;
    while (command_end < line.size() && !is_separator(line[command_end])) ++command_end;
    return line;
}

std::string command_of(std::string_view line) {
    size_t command_end = 0;
    line = without_comment(line, command_end);
    return upper_case(line.substr(0, command_end));
}

void read_line(Reading& reading, std::string_view line, int64_t line_number) {
    size_t command_end = 0;
    line = without_comment(line, command_end);
    if (line.empty()) return;
    const std::string command = upper_case(line.substr(0, command_end));
    const std::string_view value = trimmed(line.substr(command_end));

    if (command == "AC") {
        // Must come before emplace, which would destroy the airspace still open. The fresh
        // Building also forgets the centre, direction and limits of the one before.
        finish(reading);
        reading.current.emplace();
        reading.current->class_text = std::string(value);
        reading.current->airspace.line = line_number;
        return;
    }
    if (is_one_of(command, terrain_commands)) {
        finish(reading);  // terrain is not airspace: its lines are passed over up to the next AC
        return;
    }
    if (is_one_of(command, ignored_commands)) return;
    const bool known = command == "AN" || command == "AY" || command == "AF" || command == "AG" ||
                       command == "AL" || command == "AH" || command == "V" || command == "DP" ||
                       command == "DA" || command == "DB" || command == "DC" || command == "DY";
    if (!known) {
        // insert tells whether the command is new, so a second line with the same unknown command
        // stays silent. This comes before the test of current, so such commands are reported
        // outside an airspace too.
        if (reading.told_unknown.insert(command).second) {
            add_note(reading.file.findings, line_number, "the command " + in_quotes(command) + " is not known: its lines are ignored");
        }
        return;
    }
    if (!reading.current) {
        if (!reading.told_outside) {
            add_note(reading.file.findings, line_number, "lines outside an airspace (before its AC line, or of terrain) are ignored");
            reading.told_outside = true;
        }
        return;
    }
    Building& building = *reading.current;
    Airspace& airspace = building.airspace;
    // An airspace that is skipped needs nothing more but its name, for the message.
    if (!building.problem.empty() && command != "AN") return;
    if (command == "AN") {
        airspace.name = std::string(value);
    } else if (command == "AY") {
        building.type_text = std::string(value);
    } else if (command == "AF") {
        // The flag, not an empty text, marks the first AF: one without a value still counts, and a
        // later one does not replace it.
        if (!building.frequency_given) airspace.frequency = std::string(value);
        building.frequency_given = true;
    } else if (command == "AG") {
        if (!building.station_given) airspace.station = std::string(value);
        building.station_given = true;
    } else if (command == "AL" || command == "AH") {
        read_limit(building, line_number, value, command == "AL");
    } else if (command == "V") {
        read_variable(building, line_number, value);
    } else if (command == "DC") {
        read_circle(building, line_number, value);
    } else {
        read_outline_command(building, line_number, command, value);
    }
}

// The words of a limit: numbers, runs of letters, and any other character alone.
std::vector<std::string> limit_words(std::string_view text) {
    // "FL65" gives FL and 65; "2500ft AGL" gives 2500, FT and AGL. Each branch below moves
    // position by at least one character, so the loop ends.
    std::vector<std::string> words;
    size_t position = 0;
    while (true) {
        skip_blanks(text, position);
        if (position >= text.size()) return words;
        const size_t start = position;
        const char c = text[position];
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const size_t number = letter ? 0 : decimal_length(text.substr(position));
        if (number > 0) {
            position += number;
        } else if (letter) {
            while (position < text.size() && ((text[position] >= 'A' && text[position] <= 'Z') ||
                                              (text[position] >= 'a' && text[position] <= 'z'))) {
                ++position;
            }
        } else {
            ++position;
        }
        words.push_back(upper_case(text.substr(start, position - start)));
    }
}

}  // namespace

std::optional<GeoPoint> openair_point(std::string_view text, size_t& position) {
    // The latitude has to come first: its letter must be N or S, so a point with the two swapped
    // fails. On success position ends right behind the E or W, where the caller reads on.
    const std::optional<double> latitude = openair_angle(text, position, 'N', 'S', most_latitude);
    if (!latitude) return std::nullopt;
    skip_blanks(text, position);
    if (position < text.size() && text[position] == ',') ++position;  // "39:29:09N, 119:36:10W"
    const std::optional<double> longitude = openair_angle(text, position, 'E', 'W', most_longitude);
    if (!longitude) return std::nullopt;
    return GeoPoint{*latitude, *longitude};
}

// Collects the words first and then decides what they mean together, so "AGL 1000 FT" and "1000 FT
// AGL" are the same. On failure problem gets the reason; otherwise it is left as it was.
std::optional<AltitudeLimit> openair_limit(std::string_view text, std::string& problem) {
    std::optional<double> value;
    bool metres = false;
    bool flight_level = false;
    bool ground = false;      // GND or SFC: the ground itself, or the reference of a height
    bool above_ground = false;  // AGL
    bool sea_level = false;   // MSL, AMSL, STD
    bool unlimited = false;
    for (const std::string& word : limit_words(text)) {
        if (decimal_length(word) == word.size()) {
            if (value) {
                problem = "holds two numbers";
                return std::nullopt;
            }
            value = decimal_value(word);
        } else if (word == "FL") {
            flight_level = true;
        } else if (word == "F" || word == "FT" || word == "FEET") {
            metres = false;
        } else if (word == "M" || word == "METER" || word == "METERS" || word == "METRE" || word == "METRES") {
            metres = true;
        } else if (word == "MSL" || word == "AMSL" || word == "STD") {
            sea_level = true;
        } else if (word == "GND" || word == "SFC") {
            ground = true;
        } else if (word == "AGL" || word == "ASFC") {
            above_ground = true;
        } else if (word == "UNL" || word == "UNLIM" || word == "UNLIMITED") {
            unlimited = true;
        } else {
            problem = "has an unknown unit " + in_quotes(word);
            return std::nullopt;
        }
    }
    AltitudeLimit limit;
    limit.text = std::string(trimmed(text));
    if (unlimited) {
        // A unit or a word for sea level may stand beside UNL and is ignored; a number, FL or a
        // reference to the ground may not.
        if (value || flight_level || ground || above_ground) {
            problem = "is unlimited and a height at once";
            return std::nullopt;
        }
        limit.feet = unlimited_ft;
        return limit;
    }
    if (!value) {
        // "GND" or "SFC" alone is a full limit; "AGL" alone is a height with its number missing.
        if (ground && !flight_level && !sea_level && !above_ground) {
            limit.above_ground = true;  // the ground itself: 0 ft above it
            return limit;
        }
        problem = "has no height";
        return std::nullopt;
    }
    if (!std::isfinite(*value)) {
        problem = "is out of range";
        return std::nullopt;
    }
    if (sea_level && (ground || above_ground)) {
        problem = "is above the ground and above sea level at once";
        return std::nullopt;
    }
    // FL goes before a unit: "FL 65" is 65 * 100 = 6500 ft, with or without an M after it. A
    // number without a unit is in feet.
    const double feet = flight_level ? *value * hundred_feet : (metres ? *value * feet_per_metre : *value);
    // Rounds to the nearest foot, halves upwards: 1500.5 becomes 1501.
    limit.feet = truncate_to_int32(std::floor(feet + 0.5));
    // A flight level is not a height above the ground, even if AGL or GND stands beside it.
    limit.above_ground = !flight_level && (ground || above_ground);
    return limit;
}

// Adds nothing of its own: it lets the functions above, which take the plain Reading, work on what
// the reader holds.
struct OpenAirReader::Reading : ::Reading {};

OpenAirReader::OpenAirReader(AirspaceHandler take) : reading_(std::make_unique<Reading>()) { reading_->take = std::move(take); }

// Defined here, where Reading is complete, because unique_ptr needs the whole type to delete it.
OpenAirReader::~OpenAirReader() = default;

// Counts before reading, so the first line is 1. Blank and comment lines have to be passed in as
// well, or the line numbers in the messages would be off.
void OpenAirReader::read_line(std::string_view line) { ::read_line(*reading_, line, ++reading_->line_number); }

// No AC line follows the last airspace, so it is handed over here; without this call it would be
// lost. The findings are moved out, which makes this the last call for a reader.
AirspaceFindings OpenAirReader::finish() {
    ::finish(*reading_);
    return std::move(reading_->file);
}

OpenAirFile parse_openair(const std::vector<std::string>& lines) {
    OpenAirFile file;
    // The handler holds a reference to file, which is declared first and so outlives the reader.
    // It runs inside read_line and finish, so file.airspaces is complete only after finish.
    OpenAirReader reader([&file](Airspace&& airspace) { file.airspaces.push_back(std::move(airspace)); });
    for (const std::string& line : lines) reader.read_line(line);
    AirspaceFindings findings = reader.finish();
    file.findings = std::move(findings.findings);
    file.skipped = findings.skipped;
    return file;
}

// Signs are set here but not cleared, so they can be gathered over many lines. The command word
// alone counts: a DP with an unreadable point is still a sign.
void look_for_openair(std::string_view line, OpenAirSigns& signs) {
    const std::string command = command_of(line);
    if (command == "AC") signs.class_line = true;
    if (command == "DP" || command == "DA" || command == "DB" || command == "DC") signs.outline_line = true;
}
