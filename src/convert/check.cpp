// Each file is walked field by field with the readers' own line cursor, so that the check sees the
// fields exactly where the simulator finds them, and then read by the reader itself for what the
// simulator keeps. A zone is judged never drawn when its first vertex lies outside the box in
// which the simulator draws zones (2 degrees of latitude, 4 of longitude around the aircraft) by
// more than the aircraft can fly in a whole run (2102 ticks of 4 seconds) at its starting ground
// speed, in any direction; a pilot who speeds up can reach more.
#include "convert/check.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "convert/data_folder.h"
#include "convert/findings.h"
#include "convert/flat_earth.h"
#include "convert/mappings.h"
#include "convert/source_text.h"
#include "data/initial_state.h"
#include "data/route.h"
#include "data/text_lines.h"
#include "data/waypoints.h"
#include "data/zones.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kind_letters = "AENRUVO";
constexpr char comment_mark = '#';
// The limits themselves are allowed: check_range tells only what lies beyond them, so a vertex
// exactly on a pole or on the 180th meridian passes.
constexpr double most_latitude = 90;
constexpr double most_longitude = 180;
// Two vertices make only a line; an area needs at least three.
constexpr int32_t fewest_outline_vertices = 3;

// The box around the aircraft in which the simulator draws a zone, by its first vertex.
constexpr double drawing_box_latitude = 2.0;
constexpr double drawing_box_longitude = 4.0;
// A whole run: 2102 ticks of 4 seconds.
constexpr double run_hours = 2102.0 * 4.0 / 3600.0;
// Within this of a pole, a flight can reach every longitude.
constexpr double polar_latitude = 89.9;


// The check functions add findings in the order they come upon them, not by line; run_check sorts
// them before printing.
struct FileReport {
    std::string shown_name;
    Findings findings;
    std::string summary;  // what the simulator takes from the file
};

// Where and how fast the aircraft starts, as the simulator reads simul.txt.
struct Start {
    // Kept as float, so that the range and distance checks work on the rounded values rather than
    // on the text. The zeros stay when simul.txt is missing or empty, which matches the start at 0
    // N 0 E, standing still, that the finding describes.
    float latitude = 0;
    float longitude = 0;
    float ground_speed_kt = 0;
};

// Takes off one line feed at most; the last line of a file may have none. The result is a view
// into the caller's line and must not outlive it.
std::string_view without_line_feed(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    return line;
}

// True for an empty line too, so a caller that tests this first may call front() on the line
// afterwards.
bool is_blank_line(std::string_view line) { return trimmed(without_line_feed(line)).empty(); }

// Reads the file as the simulator does, keeping its lines; what stopped the reading is a finding.
// Nothing when the file cannot be opened.
std::optional<std::vector<std::string>> read_data_file(const fs::path& path, FileReport& report,
                                                       const std::string& missing_text, size_t most_lines = 0) {
    std::vector<std::string> lines;
    // The callback's answer tells the reader whether to go on. With most_lines at 0 the whole file
    // is kept; otherwise reading ends once that many lines are held, and whatever follows them is
    // not checked.
    const ReadResult result = read_lines(path.string(), [&](std::string_view line) {
        lines.emplace_back(line);
        return most_lines == 0 || lines.size() < most_lines;
    });
    if (result.outcome == ReadOutcome::cannot_open) {
        // The error code keeps exists() from throwing. If the question itself fails, the answer is
        // false and the file is told as missing.
        std::error_code ignored;
        add_warning(report.findings, 1,
                    fs::exists(path, ignored) ? "cannot be opened: it is not a plain file that can be read" : missing_text);
        return std::nullopt;
    }
    // Reading that stopped partway is not fatal here: the lines kept up to that point are still
    // returned and checked.
    if (result.outcome != ReadOutcome::read) {
        add_warning(report.findings, result.stopped_at_line, read_problem_text(path.filename().string(), result));
    }
    return lines;
}

// A number field as the reader converts it, a decimal or whole feet: a text that is no number, or
// only begins with one, is a finding.
void check_number(FileReport& report, int64_t line, const std::string& what, std::string_view text, bool whole_feet) {
    if (text.empty()) return;  // told where the field went missing
    // The length of the leading part that converts. For the limit 2500ft it is 4 of 6 characters,
    // so the finding says 2500 is what counts; a length of 0 means that nothing converts and the
    // field becomes 0.
    const size_t length = whole_feet ? integer_length(text) : decimal_length(text);
    if (length == 0) {
        add_warning(report.findings, line,
                    what + " " + in_quotes(text) + (whole_feet ? " does not read as whole feet" : " does not read as a number") +
                        ": read as 0");
    } else if (length < text.size()) {
        add_warning(report.findings, line,
                    what + " " + in_quotes(text) + " is read as " + std::string(text.substr(0, length)) + ": the rest is ignored");
    }
}

void check_decimal(FileReport& report, int64_t line, const std::string& what, std::string_view text) {
    check_number(report, line, what, text, false);
}

// The sign does not matter, since the absolute value is compared. A value that is not a number
// compares as false and gives no finding.
void check_range(FileReport& report, int64_t line, const std::string& what, double value, double most) {
    if (std::fabs(value) > most) {
        add_warning(report.findings, line, what + " " + fixed_decimals(value, 6) + " lies beyond " + fixed_decimals(most, 0) + " degrees");
    }
}

// The separator that ends a field has been passed: a second one makes the next field empty.
bool doubled_separator(FileReport& report, int64_t line, const LineCursor& cursor, const std::string& field) {
    // The cursor stays on the second separator. A caller that carries on collects an empty field
    // there, as the finding says, and judges the later fields in their shifted places;
    // check_number keeps silent about the empty one, so the mistake is told once.
    if (!is_separator(current_char(cursor))) return false;
    add_warning(report.findings, line,
                "two separators in a row before the " + field + ": the " + field + " is empty and the fields after it shift");
    return true;
}

// True means that nothing is left to walk, and the callers return at once. The consequence is
// worded by the caller, because it depends on which field is missing.
bool ends_before(FileReport& report, int64_t line, const LineCursor& cursor, const std::string& field,
                 const std::string& consequence) {
    if (!at_line_end(cursor)) return false;
    add_warning(report.findings, line, "the line ends before the " + field + ": " + consequence);
    return true;
}

void check_name_slot(FileReport& report, int64_t line, const std::string& what, std::string_view text, size_t slot) {
    // A text exactly as long as the slot fits whole; only a longer one is cut.
    if (text.size() <= slot) return;
    add_warning(report.findings, line,
                what + " " + in_quotes(text) + " is cut to its first " + std::to_string(slot) + " characters, " +
                    in_quotes(text.substr(0, slot)));
}

// The warnings are counted even when there are none, the notes only when there are some.
std::string counts_text(const FileReport& report) {
    const size_t warnings = count_of(report.findings, Severity::warning);
    const size_t notes = count_of(report.findings, Severity::note);
    return plural(warnings, "warning", "warnings") + (notes > 0 ? ", " + plural(notes, "note", "notes") : "");
}

// simul.txt --------------------------------------------------------------------------------------

struct StateValue {
    // Counted from 1, as in the findings; state_text takes 1 off to index the lines.
    size_t line;
    const char* what;
    bool whole_number;
};

constexpr size_t state_lines = clock_line;  // the last the reader takes

// In the order in which a short file's missing values are listed in its finding.
constexpr StateValue state_values[] = {
    {latitude_line, "the latitude", false}, {longitude_line, "the longitude", false},
    {altitude_line, "the altitude", false}, {track_line, "the track", false},
    {ground_speed_line, "the ground speed", false}, {clock_line, "the clock", true},
};

// The value line as the reader takes it: a file that ends early gives its last line.
std::string_view state_text(const std::vector<std::string>& lines, size_t line) {
    if (lines.empty()) return {};
    return without_line_feed(lines[std::min(line, lines.size()) - 1]);
}

// Sorts the value's text into three cases: one that does not convert, or a hemisphere letter that
// the reader drops, is a warning, because the aircraft would start somewhere unintended; other
// text after the number is only a note.
void check_state_value(FileReport& report, const StateValue& value, std::string_view text) {
    const int64_t line = static_cast<int64_t>(value.line);
    const size_t length = value.whole_number ? integer_length(text) : decimal_length(text);
    if (length == 0) {
        add_warning(report.findings, line, std::string(value.what) + " " + in_quotes(text) + " does not read as a number: read as 0");
        return;
    }
    // Blanks after the number are trimmed away, so they give no finding.
    const std::string_view rest = trimmed(text.substr(length));
    if (rest.empty()) return;
    // Only the first character is looked at, in either case. The latitude 33.5 S leaves S, which
    // warns that 33.5 is taken as north; 33.5 N leaves N and falls through to the note at the end.
    const char first = upper_case(rest.substr(0, 1)).front();
    const bool is_latitude = value.line == latitude_line;
    const bool is_longitude = value.line == longitude_line;
    if ((is_latitude && first == 'S') || (is_longitude && first == 'W')) {
        add_warning(report.findings, line,
                    std::string(value.what) + " " + in_quotes(text) + " is read as " + std::string(trimmed(text.substr(0, length))) +
                        (is_latitude ? ", north: a southern latitude is written negative" : ", east: a western longitude is written negative"));
    } else if (value.whole_number && rest.front() == '.') {
        // A clock of 3600.5 converts as far as 3600 and leaves .5, which gets this note instead of
        // the general one.
        add_note(report.findings, line, std::string(value.what) + " " + in_quotes(text) + " is whole seconds: the fraction is cut off");
    } else {
        add_note(report.findings, line,
                 std::string(value.what) + " " + in_quotes(text) + " is read as " + std::string(trimmed(text.substr(0, length))) +
                     ": the rest of the line is ignored");
    }
}

FileReport check_initial_state(const fs::path& folder, const std::string& shown_folder, Start& start) {
    // The findings and the summary start empty; each way out of the function fills in the summary.
    FileReport report{path_in_folder(shown_folder, initial_state_file_name), {}, {}};
    const std::optional<std::vector<std::string>> lines = read_data_file(
        folder / initial_state_file_name, report, "missing: the aircraft starts at 0 N 0 E, standing still", state_lines);
    // Returns with start untouched, so the zones are then judged from 0, 0 at no speed.
    if (!lines) {
        report.summary = "missing";
        return report;
    }
    if (lines->empty()) {
        add_warning(report.findings, 1, "empty: the aircraft starts at 0 N 0 E, standing still");
    } else if (lines->size() < state_lines) {
        // Names each value whose line lies past the end. These are told here, together, and not
        // one by one below.
        std::string missing;
        for (const StateValue& value : state_values) {
            if (value.line > lines->size()) missing += (missing.empty() ? "" : ", ") + std::string(value.what);
        }
        add_warning(report.findings, static_cast<int64_t>(lines->size()),
                    "the file ends at line " + std::to_string(lines->size()) + " of " + std::to_string(state_lines) + ": " + missing +
                        " are read from its last line");
    }
    // Labels stand on the odd lines, 1, 3, 5 and so on, each followed by its value. A label that
    // is a number from end to end hints that a line was lost or added above it; a label that
    // merely contains a number is left alone.
    for (size_t label = 1; label <= std::min(lines->size(), state_lines); label += 2) {
        const std::string_view text = trimmed(without_line_feed((*lines)[label - 1]));
        if (!text.empty() && decimal_length(text) == text.size()) {
            add_warning(report.findings, static_cast<int64_t>(label),
                        "a label line holds the number " + std::string(text) +
                            ": each value follows a label line of its own, so the values may be shifted");
        }
    }
    // Only lines that exist are checked. For a value past the end state_text would give the last
    // line, and that line's faults would be told again under the wrong name.
    for (const StateValue& value : state_values) {
        if (value.line <= lines->size()) check_state_value(report, value, state_text(*lines, value.line));
    }
    // No test on the line count here: in a short file these take the last line, as the finding
    // above says the simulator does, so the zone check starts from the same place.
    start.latitude = static_cast<float>(decimal_value(state_text(*lines, latitude_line)));
    start.longitude = static_cast<float>(decimal_value(state_text(*lines, longitude_line)));
    start.ground_speed_kt = static_cast<float>(decimal_value(state_text(*lines, ground_speed_line)));
    check_range(report, latitude_line, "the latitude", start.latitude, most_latitude);
    check_range(report, longitude_line, "the longitude", start.longitude, most_longitude);
    // Altitude, track and clock are converted afresh from their lines, since Start holds only what
    // the zone check needs.
    report.summary = "the aircraft starts at " + fixed_decimals(start.latitude, 5) + " " + fixed_decimals(start.longitude, 5) +
                     ", " + fixed_decimals(decimal_value(state_text(*lines, altitude_line)), 0) + " ft, track " +
                     fixed_decimals(decimal_value(state_text(*lines, track_line)), 0) + " degrees, " +
                     fixed_decimals(start.ground_speed_kt, 0) + " kt, clock " +
                     std::to_string(integer_value(state_text(*lines, clock_line))) + " s";
    return report;
}

// waypoints.txt ----------------------------------------------------------------------------------

// The fields of a waypoint line where the reader finds them.
void check_waypoint_fields(FileReport& report, int64_t line_number, std::string_view line) {
    // Called only for lines that parse_waypoint_line accepted. The walk repeats the reader's steps
    // on the raw text, because the parsed waypoint no longer shows what was cut, empty or shifted.
    LineCursor cursor{line};
    skip_spaces(cursor);
    const std::string_view name = collect_field(cursor);
    // The front() call relies on the name not being empty: the walker passes on no line that the
    // parser turned down for that. A # in the first column was skipped as a comment before this,
    // so one found here follows leading spaces.
    if (name.front() == comment_mark) {
        add_warning(report.findings, line_number,
                    "a waypoint named " + in_quotes(name) + ": only a # in the first column makes a comment");
    }
    check_name_slot(report, line_number, "the name", name, waypoint_name_length);
    for (const char* field : {"latitude", "longitude"}) {
        if (ends_before(report, line_number, cursor, field, std::string("the ") + field + " is read as 0")) return;
        // Steps over the separator that ended the field before. The answer of the next call is not
        // used on purpose: the walk goes on, so that later fields are judged where they now fall.
        pass_one_separator(cursor);
        doubled_separator(report, line_number, cursor, field);
        const std::string_view text = collect_field(cursor);
        check_decimal(report, line_number, std::string("the ") + field, text);
    }
    // Only a note, since a waypoint without a kind is still drawn and usable in a route.
    if (at_line_end(cursor)) {
        add_note(report.findings, line_number, "no kind letter: drawn as a plain waypoint");
        return;
    }
    pass_one_separator(cursor);
    if (doubled_separator(report, line_number, cursor, "kind")) return;
    const char kind = current_char(cursor);
    // The line had a separator after the longitude but nothing behind it, which comes to the same
    // as having no kind at all. This is tested before the letter is looked up, so that the end of
    // the line is not reported as a wrong kind.
    if (at_line_end(cursor)) {
        add_note(report.findings, line_number, "no kind letter: drawn as a plain waypoint");
    } else if (kind_letters.find(kind) == std::string_view::npos) {
        add_warning(report.findings, line_number,
                    "the kind " + in_quotes(std::string_view(&kind, 1)) + " is not one of A E N R U V O: no kind");
    } else if (kind == obstacle_letter) {
        // Past the letter, the altitude is everything up to the end of the line and not just one
        // field. An altitude of 1200 ft is therefore judged whole, and the finding says that it is
        // read as 1200.
        ++cursor.position;
        const size_t start = cursor.position;
        while (!at_line_end(cursor)) ++cursor.position;
        const std::string_view altitude = trimmed(line.substr(start, cursor.position - start));
        // Must be told here, because check_decimal says nothing about an empty text.
        if (altitude.empty()) {
            add_warning(report.findings, line_number, "an obstacle without its altitude: read as 0 ft");
        } else {
            check_decimal(report, line_number, "the obstacle's altitude", altitude);
        }
    }
}

// Walks the lines of waypoints.txt or zones.txt as the reader takes them: blank and comment lines
// are passed over, a line too short to be read or one the reader ignores is told (in the words
// ignored_text gives), each entry the table holds goes to check_entry, and those beyond it are
// told once, on the line of the first. Returns how many entries the table holds.
template <typename Parse, typename IgnoredText, typename CheckEntry>
size_t walk_table_lines(const std::vector<std::string>& lines, FileReport& report, int32_t capacity,
                        const std::string& entries, Parse parse, IgnoredText ignored_text, CheckEntry check_entry) {
    // Entries the table holds; the ones that find no room are counted apart, in beyond_table.
    size_t count = 0;
    size_t beyond_table = 0;
    int64_t first_beyond_table = 0;
    // The line number counts from 1 and takes in blank and comment lines, so that a finding points
    // to the line an editor shows.
    for (size_t index = 0; index < lines.size(); ++index) {
        const std::string& line = lines[index];
        const int64_t line_number = static_cast<int64_t>(index) + 1;
        // The blank test goes first: it is true for an empty line, on which front() must not be
        // called.
        if (is_blank_line(line) || line.front() == comment_mark) continue;
        // Asked before parsing, so that a short line gets its own reason: AB with its line feed is
        // 3 characters and is ignored, ABC is 4 and goes on to the parser.
        if (is_ignored_line(line)) {
            add_warning(report.findings, line_number,
                        in_quotes(without_line_feed(line)) + " is ignored: a line needs 4 characters with its line feed");
            continue;
        }
        // Parsed before the room in the table is tested, so a line that the parser turns down uses
        // up no place and is reported even after the table is full.
        const auto entry = parse(line);
        if (!entry) {
            add_warning(report.findings, line_number, ignored_text(line));
            continue;
        }
        if (count >= static_cast<size_t>(capacity)) {
            // The increment gives back the old count, so just the first entry without room sets
            // the line for the finding.
            if (beyond_table++ == 0) first_beyond_table = line_number;
            continue;
        }
        check_entry(line_number, line, *entry);
        ++count;
    }
    if (beyond_table > 0) {
        // With room for 3 and 5 good entries, beyond_table is 2: the finding stands on the fourth
        // entry's line and speaks of 1 other after it.
        add_warning(report.findings, first_beyond_table,
                    "the table holds " + std::to_string(capacity) + " " + entries + ": this one and " +
                        plural(beyond_table - 1, "other", "others") + " after it are ignored");
    }
    return count;
}

// Fills table for check_route, which looks its names up there. When the file is missing the table
// stays empty, and every route entry is then told as unknown.
FileReport check_waypoints(const fs::path& folder, const std::string& shown_folder, std::vector<Waypoint>& table) {
    FileReport report{path_in_folder(shown_folder, waypoint_file_name), {}, {}};
    const std::optional<std::vector<std::string>> lines =
        read_data_file(folder / waypoint_file_name, report, "missing: the simulator says \"No waypoints\" and every route is refused");
    if (!lines) {
        report.summary = "missing";
        return report;
    }
    // Keyed by the name as the parser keeps it, not as it is written in the file.
    std::map<std::string, int64_t> first_line_of;
    // Called only for lines that are neither blank, comments nor too short, so what remains is a
    // tab where the name should begin, either at once or after spaces.
    const auto ignored_text = [](std::string_view line) {
        return line.front() == '\t' ? "begins with a tab: the line is ignored"
                                    : "a tab after the leading spaces leaves the name empty: the line is ignored";
    };
    // Two views of one line: the raw text for what the reader drops or shifts, then the parsed
    // waypoint for what it keeps.
    const auto check_entry = [&](int64_t line_number, std::string_view line, const Waypoint& waypoint) {
        check_waypoint_fields(report, line_number, line);
        check_range(report, line_number, "the latitude", waypoint.latitude, most_latitude);
        check_range(report, line_number, "the longitude", waypoint.longitude, most_longitude);
        const auto [first, inserted] = first_line_of.emplace(waypoint.name, line_number);
        if (!inserted) {
            add_warning(report.findings, line_number,
                        "the name " + in_quotes(waypoint.name) + " is also on line " + std::to_string(first->second) +
                            ": a route takes the first");
        }
        // Repeated names go in as well; check_route asks only whether a name is there, so they do
        // no harm.
        table.push_back(waypoint);
    };
    const size_t count = walk_table_lines(*lines, report, max_waypoints, "waypoints", parse_waypoint_line, ignored_text, check_entry);
    report.summary = plural(count, "waypoint", "waypoints");
    return report;
}

// zones.txt --------------------------------------------------------------------------------------

// Whether the zone can never come near enough to be drawn in a run from the start.
bool never_drawn(const Zone& zone, const Start& start) {
    // The farthest the aircraft gets at its starting speed. At 120 kt, 2.3356 hours give about
    // 280.3 nautical miles, or 4.67 degrees of latitude; a first vertex more than 6.67 degrees
    // north or south of the start is then never drawn. The caller must make sure that the zone has
    // a vertex.
    const double reach_nm = std::fabs(double{start.ground_speed_kt}) * run_hours;
    // Without a finite reach nothing can be ruled out, so the zone gets no finding.
    if (!std::isfinite(reach_nm)) return false;
    const double reach_latitude = reach_nm / 60;
    const double latitude_off = std::fabs(double(zone.vertex_lat[0]) - start.latitude);
    if (latitude_off > drawing_box_latitude + reach_latitude) return true;
    // Degrees of longitude are shortest at the latitude farthest from the equator, so the same
    // miles cover the most of them there. Taking the scale at that latitude makes the reach too
    // wide rather than too narrow, and a zone that might be drawn is not called never drawn.
    const double farthest_latitude = std::fabs(double{start.latitude}) + reach_latitude;
    // The scale shrinks towards nothing at a pole and the division below would lose its meaning,
    // so no zone is ruled out by its longitude there.
    if (farthest_latitude >= polar_latitude) return false;
    const double reach_longitude = reach_nm / (60 * longitude_scale(farthest_latitude));
    return std::fabs(double(zone.vertex_lon[0]) - start.longitude) > drawing_box_longitude + reach_longitude;
}

// A text field's name for the findings, with the number of characters the reader keeps of it.
struct ZoneText {
    const char* field;
    size_t slot;
};
// In the order of the fields on the line, between the name and the class; check_zone_fields walks
// them in this order.
constexpr ZoneText zone_texts[] = {{"type", zone_text_2_length}, {"frequency", zone_text_3_length}, {"unit", zone_text_4_length}};

// The fields of a zone line where the reader finds them.
void check_zone_fields(FileReport& report, int64_t line_number, std::string_view line) {
    // The counterpart of check_waypoint_fields for a line that parse_zone_line accepted. It stops
    // where the fields can no longer be matched to their meaning, so one mistake does not set off
    // a row of misleading findings.
    LineCursor cursor{line};
    const std::string_view name = collect_field(cursor);
    check_name_slot(report, line_number, "the name", name, zone_name_length);
    const std::string consequence = "the rest is empty and the zone has no vertices";
    for (const ZoneText& text : zone_texts) {
        if (ends_before(report, line_number, cursor, text.field, consequence)) return;
        pass_one_separator(cursor);
        doubled_separator(report, line_number, cursor, text.field);
        check_name_slot(report, line_number, std::string("the ") + text.field, collect_field(cursor), text.slot);
    }
    if (ends_before(report, line_number, cursor, "class", consequence)) return;
    pass_one_separator(cursor);
    doubled_separator(report, line_number, cursor, "class");
    // The class is a single character rather than a collected field, so it is looked at in place
    // and stepped over by hand.
    const char letter = current_char(cursor);
    if (zone_class_letters.find(letter) == std::string_view::npos) {
        add_warning(report.findings, line_number,
                    "the class " + in_quotes(std::string_view(&letter, 1)) + " is not one of A B C D E F G M N P R: it counts as A");
    }
    ++cursor.position;
    if (!at_line_end(cursor) && !is_separator(current_char(cursor))) {
        // The cursor stands one past the class letter. For a class CTR it is on T: start goes back
        // to C, the collected field is TR, and 2 + 1 characters from start give CTR for the
        // finding.
        const size_t start = cursor.position - 1;
        const std::string_view field = collect_field(cursor);
        add_warning(report.findings, line_number,
                    "the class " + in_quotes(line.substr(start, field.size() + 1)) +
                        " is more than one letter: the limits and vertices are read from the wrong fields");
        return;
    }
    for (const char* field : {"lower limit", "upper limit"}) {
        if (ends_before(report, line_number, cursor, field, "the limits are read as 0 and the zone has no vertices")) return;
        pass_one_separator(cursor);
        doubled_separator(report, line_number, cursor, field);
        // Whole feet, unlike the coordinates: a limit of 1500.5 is told as read as 1500.
        check_number(report, line_number, std::string("the ") + field, collect_field(cursor), true);
    }
    int32_t vertices = 0;
    while (!at_line_end(cursor)) {
        // Tested before the next pair is taken. Blanks after the last allowed vertex are no
        // finding; anything else there is text that the reader leaves out.
        if (vertices == max_zone_vertices) {
            const std::string_view rest = trimmed(without_line_feed(line.substr(cursor.position)));
            if (!rest.empty()) {
                add_warning(report.findings, line_number,
                            "more than " + std::to_string(max_zone_vertices) + " vertices: the rest of the line is ignored");
            }
            return;
        }
        // Steps over the separator in front of the latitude. This moves the cursor on every round,
        // so the loop ends whatever the line holds.
        ++cursor.position;
        const std::string_view latitude = collect_field(cursor);
        // An extra separator between two pairs, or one at the end of the line, is passed over
        // without a finding and without counting a vertex.
        if (latitude.empty()) continue;
        if (at_line_end(cursor)) {
            add_warning(report.findings, line_number, "a lone latitude at the end of the line: it is dropped");
            return;
        }
        pass_one_separator(cursor);
        const std::string vertex = "vertex " + std::to_string(vertices + 1);
        // With 45, two separators, then 7, 46 and 8, vertex 1 becomes 45 and 0. The next round
        // steps over the second separator and pairs 7 with 46, and 8 is left as a lone latitude.
        if (is_separator(current_char(cursor))) {
            add_warning(report.findings, line_number,
                        "two separators inside " + vertex + ": its longitude is read as 0 and the pairs after it shift");
        }
        const std::string_view longitude = collect_field(cursor);
        check_decimal(report, line_number, "the latitude of " + vertex, latitude);
        check_decimal(report, line_number, "the longitude of " + vertex, longitude);
        // Counted even when its longitude was empty, so that the numbers in the findings and the
        // limit on vertices agree with the pairs the reader makes.
        ++vertices;
    }
}

// Judges the zone as parsed, after check_zone_fields has judged its text; limits and vertices that
// went wrong in the text show up here as the values they became.
void check_zone(FileReport& report, int64_t line_number, const Zone& zone, const Start& start) {
    if (zone.vertex_count == 0) {
        add_warning(report.findings, line_number, "no vertices: nothing is drawn");
    } else if (zone.vertex_count < fewest_outline_vertices) {
        add_warning(report.findings, line_number,
                    "only " + plural(static_cast<size_t>(zone.vertex_count), "vertex", "vertices") + ": no area is drawn");
    }
    for (int32_t i = 0; i < zone.vertex_count; ++i) {
        check_range(report, line_number, "the latitude of vertex " + std::to_string(i + 1), zone.vertex_lat[i], most_latitude);
        check_range(report, line_number, "the longitude of vertex " + std::to_string(i + 1), zone.vertex_lon[i], most_longitude);
    }
    // Equal limits pass. With the lower one above the upper, no altitude lies between the two.
    if (zone.lower_limit_ft > zone.upper_limit_ft) {
        add_warning(report.findings, line_number,
                    "the lower limit (" + std::to_string(zone.lower_limit_ft) + " ft) is above the upper limit (" +
                        std::to_string(zone.upper_limit_ft) + " ft): the zone is never shown as entered");
    }
    // The count is tested first, because never_drawn and the finding both read the first vertex.
    if (zone.vertex_count > 0 && never_drawn(zone, start)) {
        add_warning(report.findings, line_number,
                    "never drawn: its first vertex (" + fixed_decimals(zone.vertex_lat[0], 6) + " " +
                        fixed_decimals(zone.vertex_lon[0], 6) + ") stays outside the box of 2 degrees of latitude and 4 of longitude around the aircraft for the whole run at " +
                        fixed_decimals(start.ground_speed_kt, 0) + " kt from its start");
    }
}

// Needs start as check_initial_state filled it, since both the position and the speed decide which
// zones are out of reach.
FileReport check_zones(const fs::path& folder, const std::string& shown_folder, const Start& start) {
    FileReport report{path_in_folder(shown_folder, zone_file_name), {}, {}};
    const std::optional<std::vector<std::string>> lines =
        read_data_file(folder / zone_file_name, report, "missing: no airspace is drawn");
    if (!lines) {
        report.summary = "missing";
        return report;
    }
    const auto ignored_text = [](std::string_view) {
        return "begins with a blank: the line is ignored (a zone's name begins in the first column)";
    };
    const auto check_entry = [&](int64_t line_number, std::string_view line, const Zone& zone) {
        check_zone_fields(report, line_number, line);
        check_zone(report, line_number, zone, start);
    };
    const size_t count = walk_table_lines(*lines, report, max_zones, "zones", parse_zone_line, ignored_text, check_entry);
    report.summary = plural(count, "zone", "zones");
    return report;
}

// Route files ------------------------------------------------------------------------------------

FileReport check_route(const fs::path& path, const std::string& shown_folder, const std::vector<Waypoint>& table) {
    FileReport report{path_in_folder(shown_folder, path.filename().string()), {}, {}};
    // No limit on lines, so that each name is checked, even those past the number of entries a
    // route holds.
    const std::optional<std::vector<std::string>> lines = read_data_file(path, report, "cannot be opened");
    if (!lines) {
        report.summary = "cannot be opened";
        return report;
    }
    // Set by any of the reasons for refusal below, but the walk goes on, so that one run tells all
    // that is wrong with the route.
    bool refused = false;
    size_t entries = 0;
    for (size_t index = 0; index < lines->size(); ++index) {
        const std::string& line = (*lines)[index];
        const int64_t line_number = static_cast<int64_t>(index) + 1;
        if (is_blank_line(line) || line.front() == comment_mark) continue;
        const std::optional<std::string> name = route_entry_name(line);
        if (!name) {
            add_warning(report.findings, line_number,
                        in_quotes(without_line_feed(line)) +
                            " is ignored: a line needs 4 characters with its line feed (blanks after a short name)");
            continue;
        }
        // Equality makes this a single finding, on the first entry too many. The count goes on
        // rising after it.
        if (++entries == static_cast<size_t>(max_route_entries) + 1) {
            add_warning(report.findings, line_number,
                        "entry " + std::to_string(entries) + ": a route holds " + std::to_string(max_route_entries) +
                            ", so the simulator refuses this one");
            refused = true;
        }
        const std::string_view body = without_line_feed(line);
        // A blank line never gets this far, so there is a first character to find. In a line of
        // two spaces, LFPG and more spaces, the name starts at 2, the next space is at 6 and the
        // length is 4. When no space follows, the length comes out larger than what is left and
        // substr stops at the end.
        const size_t name_start = body.find_first_not_of(' ');
        check_name_slot(report, line_number, "the name", body.substr(name_start, body.find(' ', name_start) - name_start),
                        route_name_length);
        // Compares the name that route_entry_name gives with the names as kept in the table; the
        // comparison is exact, letter case included.
        const bool found = std::any_of(table.begin(), table.end(), [&](const Waypoint& w) { return w.name == *name; });
        if (!found) {
            add_warning(report.findings, line_number,
                        in_quotes(*name) + (name->find('\t') != std::string::npos ? " (a tab does not end a name)" : "") +
                            " is not a waypoint of waypoints.txt: the simulator refuses this route");
            refused = true;
        }
    }
    // An empty file and one with nothing but blanks, comments and ignored lines both end here.
    if (entries == 0) {
        add_warning(report.findings, 1, "no route entries: the simulator refuses this route");
        refused = true;
    }
    report.summary = refused ? "refused by the simulator" : "a route of " + plural(entries, "entry", "entries");
    return report;
}

// Being a directory is not enough: one without read permission passes the first test. Opening a
// listing shows whether its files can be seen, so that such a folder is not reported as one whose
// files are missing. Errors come back as codes, so nothing is thrown for them.
bool is_listable_folder(const fs::path& path) {
    std::error_code failed;
    if (!fs::is_directory(path, failed) || failed) return false;
    const fs::directory_iterator listing(path, failed);
    return !failed;
}

}  // namespace

CommandOutcome run_check(const std::string& folder) {
    CommandOutcome outcome;
    // An empty name stands for the current folder; the findings go on using the name as it was
    // given.
    const fs::path path = folder.empty() ? fs::path(".") : fs::path(folder);
    if (!is_listable_folder(path)) {
        outcome.status = status_bad_usage;
        outcome.errors = std::string(program_name) + ": cannot read the folder " + in_quotes(folder) + "\n";
        return outcome;
    }
    // Fails the check but does not end it: the files are still examined as they stand.
    if (has_import_journal(path)) {
        outcome.output += path_in_folder(folder, import_journal_name) +
                          ":1: warning: an import was stopped before it had put all of its files in place, or tidied up: "
                          "the next import into the folder finishes or undoes it\n";
        outcome.status = status_failed;
    }
    Start start;
    std::vector<Waypoint> table;
    std::vector<FileReport> reports;
    // The order matters: the first call fills start for check_zones, the second fills table for
    // check_route. It is also the order in which the files are reported.
    reports.push_back(check_initial_state(path, folder, start));
    reports.push_back(check_waypoints(path, folder, table));
    reports.push_back(check_zones(path, folder, start));
    for (const fs::path& route_file : route_files(path)) reports.push_back(check_route(route_file, folder, table));

    for (FileReport& report : reports) {
        // Stable, so that findings on the same line keep the order in which they were made, the
        // text's before those of the parsed values.
        std::stable_sort(report.findings.begin(), report.findings.end(),
                         [](const Finding& a, const Finding& b) { return a.line < b.line; });
        for (const Finding& finding : report.findings) outcome.output += finding_text(report.shown_name, finding);
        // Notes alone leave the status as it is.
        if (count_of(report.findings, Severity::warning) > 0) outcome.status = status_failed;
    }
    // A second pass, so that the summaries stand together after all the findings.
    for (const FileReport& report : reports) {
        outcome.output += report.shown_name + ": " + report.summary + "; " + counts_text(report) + "\n";
    }
    return outcome;
}
