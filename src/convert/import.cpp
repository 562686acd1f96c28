// Import, step by step: read every source whole, find the task and the start, keep what the
// tables hold (the nearest to the flight when there is more), make names and texts valid, lay out
// and reduce the outlines, and write the folder all at once. Nothing is written when a source
// cannot be read, the task or the start cannot be found, or a file is in the way.
#include "convert/import.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "convert/cup.h"
#include "convert/data_file_lines.h"
#include "convert/data_folder.h"
#include "convert/findings.h"
#include "convert/mappings.h"
#include "convert/names.h"
#include "convert/openair.h"
#include "convert/outline_reduction.h"
#include "convert/source_text.h"
#include "text/utf8.h"
#include "data/initial_state.h"
#include "data/route.h"
#include "data/waypoints.h"
#include "data/zones.h"

namespace {

constexpr int32_t start_clock_s = 36000;  // 10:00 on the simulated clock
constexpr double standing_still_kt = 0;
constexpr size_t route_stem_length = 40;
constexpr std::string_view route_prefix = "B_";  // the route dialog lists files named B*.txt
constexpr std::string_view route_suffix = ".txt";
constexpr int departure_decimals = 3;

// A source file and what it says about its lines.
struct Source {
    std::string shown_name;
    Findings findings;
};

// A waypoint on its way to waypoints.txt.
struct Candidate {
    const CupWaypoint* waypoint = nullptr;
    size_t source = 0;    // index into the CUP sources
    bool needed = false;  // a point of the task or the start: kept whatever the table holds
    bool kept = true;
    std::string written_name;
};

// An airspace on its way to zones.txt.
struct ZoneCandidate {
    const Airspace* airspace = nullptr;
    size_t source = 0;              // index into the OpenAir sources
    std::vector<GeoPoint> outline;  // beginning at the vertex nearest to the flight
    bool kept = true;
};

struct ChosenTask {
    size_t source = 0;
    const CupTask* task = nullptr;
    std::vector<size_t> entries;  // indices of candidates, in flying order
};

struct ImportRun {
    ImportOptions options;
    CommandOutcome outcome;
    std::vector<Source> cup_sources;
    std::vector<CupFile> cup_files;
    std::vector<Source> openair_sources;
    std::vector<OpenAirFile> openair_files;
    std::vector<Candidate> candidates;
    std::vector<ZoneCandidate> zones;
    std::optional<ChosenTask> task;
    std::optional<size_t> start;  // index of the candidate
    GeoPoint reference;           // where the flight is: the nearest are kept
    std::string reference_text;
    std::vector<std::string> left_out;  // what the tables could not hold
    std::vector<OutputFile> files;
    std::vector<std::string> written;  // "wrote ..." lines
};

bool fail(ImportRun& run, const std::string& text) {
    run.outcome.status = status_failed;
    run.outcome.errors += std::string(program_name) + ": " + text + "\n";
    return false;
}

std::string list_of(const std::vector<Source>& sources) {
    std::string names;
    for (const Source& source : sources) names += (names.empty() ? "" : ", ") + source.shown_name;
    return names;
}

// Reads one source whole; false, with the reason told, when it cannot be read to its end.
bool read_source(ImportRun& run, const std::string& path, std::vector<Source>& sources, SourceText& text) {
    text = read_source_text(path);
    const std::string shown = terminal_safe(path);
    if (text.read.outcome != ReadOutcome::read) return fail(run, read_problem_text(shown, text.read) + ": nothing was written");
    sources.push_back({shown, {}});
    if (text.windows_1252) add_note(sources.back().findings, 1, "not UTF-8: read as Windows-1252");
    return true;
}

// Reads and parses every file of one format, its findings kept with its source.
template <typename File, typename Parse, typename IsEmpty>
bool read_all(ImportRun& run, const std::vector<std::string>& paths, std::vector<Source>& sources,
              std::vector<File>& files, Parse parse, IsEmpty is_empty, const std::string& nothing_text) {
    for (const std::string& path : paths) {
        SourceText text;
        if (!read_source(run, path, sources, text)) return false;
        files.push_back(parse(text.lines));
        Findings& findings = sources.back().findings;
        findings.insert(findings.end(), files.back().findings.begin(), files.back().findings.end());
        if (is_empty(files.back())) add_warning(findings, 1, nothing_text);
    }
    return true;
}

bool read_sources(ImportRun& run) {
    if (!read_all(run, run.options.waypoint_files, run.cup_sources, run.cup_files, parse_cup,
                  [](const CupFile& file) { return file.waypoints.empty(); }, "no waypoint could be read") ||
        !read_all(run, run.options.zone_files, run.openair_sources, run.openair_files, parse_openair,
                  [](const OpenAirFile& file) { return file.airspaces.empty(); }, "no airspace could be read")) {
        return false;
    }
    for (const CupFile& file : run.cup_files) {
        for (const CupWaypoint& waypoint : file.waypoints) {
            run.candidates.push_back({&waypoint, static_cast<size_t>(&file - run.cup_files.data()), false, true, {}});
        }
    }
    if (!run.options.waypoint_files.empty() && run.candidates.empty()) {
        return fail(run, "no waypoint in " + list_of(run.cup_sources) + ": nothing was written");
    }
    size_t airspaces = 0;
    for (const OpenAirFile& file : run.openair_files) airspaces += file.airspaces.size();
    if (!run.options.zone_files.empty() && airspaces == 0) {
        return fail(run, "no airspace in " + list_of(run.openair_sources) + ": nothing was written");
    }
    return true;
}

// The task by its description, else by its number among all the tasks of the CUP files.
std::optional<ChosenTask> find_task(const ImportRun& run, const std::string& wanted) {
    for (size_t source = 0; source < run.cup_files.size(); ++source) {
        for (const CupTask& task : run.cup_files[source].tasks) {
            if (task.description == wanted) return ChosenTask{source, &task, {}};
        }
    }
    if (!wanted.empty() && wanted.find_first_not_of("0123456789") == std::string::npos && wanted.size() < 9) {
        size_t number = static_cast<size_t>(std::stoul(wanted));
        for (size_t source = 0; source < run.cup_files.size(); ++source) {
            for (const CupTask& task : run.cup_files[source].tasks) {
                if (--number == 0) return ChosenTask{source, &task, {}};
            }
        }
    }
    return std::nullopt;
}

std::string task_list(const ImportRun& run) {
    std::string list;
    size_t number = 0;
    for (const CupFile& file : run.cup_files) {
        for (const CupTask& task : file.tasks) {
            list += (list.empty() ? "" : ", ") + std::to_string(++number) + " " +
                    (task.description.empty() ? "(no description)" : in_quotes(task.description));
        }
    }
    return list.empty() ? "there are no tasks" : "the tasks are " + list;
}

// The candidate with this name in the source: a waypoint of the file, else a point the task gives.
std::optional<size_t> task_point(ImportRun& run, size_t source, const CupTask& task, const std::string& name) {
    for (size_t i = 0; i < run.candidates.size(); ++i) {
        if (run.candidates[i].source == source && run.candidates[i].waypoint->name == name) return i;
    }
    for (const CupWaypoint& point : task.inline_points) {
        if (point.name == name) {
            run.candidates.push_back({&point, source, false, true, {}});
            return run.candidates.size() - 1;
        }
    }
    return std::nullopt;
}

bool choose_task(ImportRun& run) {
    if (!run.options.task) return true;
    run.task = find_task(run, *run.options.task);
    if (!run.task) {
        return fail(run, "no task " + in_quotes(*run.options.task) + " in " + list_of(run.cup_sources) + " (" +
                             task_list(run) + "): nothing was written");
    }
    const CupTask& task = *run.task->task;
    Source& source = run.cup_sources[run.task->source];
    for (const std::string& name : task.point_names) {
        const std::optional<size_t> index = task_point(run, run.task->source, task, name);
        if (!index) {
            return fail(run, source.shown_name + ":" + std::to_string(task.line) + ": the task point " + in_quotes(name) +
                                 " is not a waypoint of the file: nothing was written");
        }
        run.candidates[*index].needed = true;
        run.task->entries.push_back(*index);
    }
    if (run.task->entries.size() > static_cast<size_t>(max_route_entries)) {
        return fail(run, source.shown_name + ":" + std::to_string(task.line) + ": the task has " +
                             std::to_string(run.task->entries.size()) + " points, a route holds " +
                             std::to_string(max_route_entries) + ": nothing was written");
    }
    if (task.has_options) {
        add_note(source.findings, task.line, "the task's options and observation zones are left out: a route holds its points only");
    }
    return true;
}

bool choose_start(ImportRun& run) {
    if (!run.options.start) return true;
    const std::string& wanted = *run.options.start;
    for (size_t pass = 0; pass < 2 && !run.start; ++pass) {
        for (size_t i = 0; i < run.candidates.size() && !run.start; ++i) {
            const std::string& name = run.candidates[i].waypoint->name;
            // By its name in the file first, then by the name it is written as.
            if (pass == 0 ? name == wanted : field_text(name, waypoint_name_length) == wanted) run.start = i;
        }
    }
    if (!run.start) return fail(run, "no waypoint " + in_quotes(wanted) + " in " + list_of(run.cup_sources) + ": nothing was written");
    run.candidates[*run.start].needed = true;
    return true;
}

void choose_reference(ImportRun& run) {
    if (run.options.near) {
        run.reference = *run.options.near;
        run.reference_text = "--near";
        return;
    }
    if (run.start) {
        run.reference = run.candidates[*run.start].waypoint->position;
        run.reference_text = "the start";
        return;
    }
    // The centre of the data: the mean of the waypoints, or else of the airspace outlines.
    double latitude = 0;
    double longitude = 0;
    size_t count = 0;
    for (const Candidate& candidate : run.candidates) {
        latitude += candidate.waypoint->position.latitude;
        longitude += candidate.waypoint->position.longitude;
        ++count;
    }
    if (count == 0) {
        for (const OpenAirFile& file : run.openair_files) {
            for (const Airspace& airspace : file.airspaces) {
                for (const GeoPoint& point : airspace.outline) {
                    latitude += point.latitude;
                    longitude += point.longitude;
                    ++count;
                }
            }
        }
    }
    if (count > 0) run.reference = {latitude / static_cast<double>(count), longitude / static_cast<double>(count)};
    run.reference_text = "the centre of the data";
}

// The squared distance from the flight, on the flat-earth measure at the flight's latitude.
double squared_distance(const ImportRun& run, GeoPoint point) {
    const FlatOffset offset = flat_offset(run.reference, point);
    return offset.east_nm * offset.east_nm + offset.north_nm * offset.north_nm;
}

// Keeps the needed and then the nearest, up to what the table holds; the rest is marked left out.
template <typename Item, typename Position, typename Needed>
size_t keep_nearest(const ImportRun& run, std::vector<Item>& items, size_t holds, Position position, Needed needed) {
    if (items.size() <= holds) return 0;
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::vector<double> distance(items.size());
    for (size_t i = 0; i < items.size(); ++i) distance[i] = squared_distance(run, position(items[i]));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (needed(items[a]) != needed(items[b])) return needed(items[a]);
        return distance[a] < distance[b];
    });
    for (size_t rank = holds; rank < order.size(); ++rank) items[order[rank]].kept = false;
    return items.size() - holds;
}

void tell_left_out(ImportRun& run, size_t count, const std::string& what, const std::string& file, int32_t holds) {
    if (count == 0) return;
    run.left_out.push_back("left out " + plural(count, what, what + "s") + " farthest from " + position_text(run.reference) +
                           " (" + run.reference_text + "): " + file + " holds " + std::to_string(holds));
}

void make_waypoints_file(ImportRun& run) {
    if (run.options.waypoint_files.empty()) return;
    const size_t left_out = keep_nearest(
        run, run.candidates, static_cast<size_t>(max_waypoints),
        [](const Candidate& c) { return c.waypoint->position; }, [](const Candidate& c) { return c.needed; });
    tell_left_out(run, left_out, "waypoint", waypoint_file_name, max_waypoints);

    std::set<std::string> taken;
    std::string content = comment_line("Waypoints from " + list_of(run.cup_sources) +
                                       ": NAME LATITUDE LONGITUDE KIND (O: obstacle and its altitude in feet)");
    size_t count = 0;
    std::map<size_t, size_t> masts;  // by source: how many transmitter masts, and the line of the first
    std::map<size_t, int64_t> first_mast_line;
    for (Candidate& candidate : run.candidates) {
        if (!candidate.kept) continue;
        const CupWaypoint& waypoint = *candidate.waypoint;
        std::string name = field_text(waypoint.name, waypoint_name_length);
        if (name.empty()) name = "WPT";
        candidate.written_name = unique_name(name, taken, waypoint_name_length);
        taken.insert(candidate.written_name);
        Source& source = run.cup_sources[candidate.source];
        if (candidate.written_name != waypoint.name) {
            add_note(source.findings, waypoint.line, in_quotes(waypoint.name) + " is written as " + candidate.written_name);
        }
        const char kind = kind_letter_for_style(waypoint.style);
        if (kind == obstacle_letter && masts[candidate.source]++ == 0) first_mast_line[candidate.source] = waypoint.line;
        content += waypoint_file_line(candidate.written_name, waypoint.position, kind, waypoint.elevation_ft);
        ++count;
    }
    for (const auto& [source, mast_count] : masts) {
        add_note(run.cup_sources[source].findings, first_mast_line[source],
                 plural(mast_count, "transmitter mast", "transmitter masts") +
                     ": CUP gives no height, so each is an obstacle whose altitude is its elevation");
    }
    run.files.push_back({waypoint_file_name, content});
    run.written.push_back(path_in_folder(run.options.out_folder, waypoint_file_name) + ": " +
                          plural(count, "waypoint", "waypoints"));
}

// The text written for a field and what is worth saying about it: a change beyond blanks made "_".
std::string zone_field(std::string_view source_text, size_t slot, const std::string& label, std::vector<std::string>& changes) {
    const std::string written = field_text_or_placeholder(source_text, slot);
    std::string plain(trimmed(source_text));
    std::replace(plain.begin(), plain.end(), ' ', '_');
    if (!plain.empty() && written != plain) changes.push_back(label + " " + in_quotes(source_text) + " is written as " + written);
    return written;
}

void limit_changes(const AltitudeLimit& limit, const std::string& label, std::vector<std::string>& changes) {
    if (!limit.above_ground) return;
    if (limit.feet == 0) {
        changes.push_back(label + " " + in_quotes(limit.text) + " (the ground) is written as 0 ft");
    } else {
        changes.push_back(label + " " + in_quotes(limit.text) + " is a height above the ground: written as " +
                          std::to_string(limit.feet) + " ft above sea level");
    }
}

// The outline beginning at its vertex nearest to the flight, the one the simulator's drawing rule
// looks at.
std::vector<GeoPoint> nearest_first(const ImportRun& run, const std::vector<GeoPoint>& outline) {
    size_t nearest = 0;
    for (size_t i = 1; i < outline.size(); ++i) {
        if (squared_distance(run, outline[i]) < squared_distance(run, outline[nearest])) nearest = i;
    }
    std::vector<GeoPoint> rotated(outline.begin() + static_cast<std::ptrdiff_t>(nearest), outline.end());
    rotated.insert(rotated.end(), outline.begin(), outline.begin() + static_cast<std::ptrdiff_t>(nearest));
    return rotated;
}

void make_zones_file(ImportRun& run) {
    if (run.options.zone_files.empty()) return;
    for (size_t source = 0; source < run.openair_files.size(); ++source) {
        for (const Airspace& airspace : run.openair_files[source].airspaces) {
            run.zones.push_back({&airspace, source, nearest_first(run, airspace.outline), true});
        }
    }
    const size_t left_out = keep_nearest(
        run, run.zones, static_cast<size_t>(max_zones), [](const ZoneCandidate& z) { return z.outline.front(); },
        [](const ZoneCandidate&) { return false; });
    tell_left_out(run, left_out, "zone", zone_file_name, max_zones);

    std::string content = comment_line("Airspace from " + list_of(run.openair_sources) +
                                       ": NAME TYPE FREQUENCY STATION CLASS LOWER_FT UPPER_FT, then latitude longitude pairs");
    size_t count = 0;
    for (const ZoneCandidate& zone : run.zones) {
        if (!zone.kept) continue;
        const Airspace& airspace = *zone.airspace;
        Findings& findings = run.openair_sources[zone.source].findings;
        std::vector<std::string> changes;
        ZoneFields fields;
        fields.name = field_text_or_placeholder(airspace.name, zone_name_length);
        if (fields.name != airspace.name) changes.push_back("written as " + fields.name);
        fields.type = zone_field(airspace.type_text.empty() ? airspace.class_text : airspace.type_text,
                                 zone_text_2_length, "type", changes);
        fields.frequency = zone_field(airspace.frequency, zone_text_3_length, "frequency", changes);
        fields.station = zone_field(airspace.station, zone_text_4_length, "station", changes);
        fields.class_letter = zone_class_letter(airspace.class_text, airspace.type_text);
        fields.lower_ft = airspace.lower.feet;
        fields.upper_ft = airspace.upper.feet;
        limit_changes(airspace.lower, "lower limit", changes);
        limit_changes(airspace.upper, "upper limit", changes);
        if (airspace.closed_here) changes.push_back("its outline did not come back to its first point: closed");
        const ReducedOutline reduced = reduce_outline(zone.outline, static_cast<size_t>(max_zone_vertices));
        if (reduced.vertices.size() < zone.outline.size()) {
            changes.push_back("reduced from " + std::to_string(zone.outline.size()) + " to " +
                              std::to_string(reduced.vertices.size()) + " vertices, departing from the outline by at most " +
                              fixed_decimals(reduced.departure_nm, departure_decimals) + " NM");
        }
        fields.vertices = reduced.vertices;
        const std::string label = airspace.name.empty() ? std::string("the airspace without a name") : in_quotes(airspace.name);
        if (fields.lower_ft > fields.upper_ft) {
            add_warning(findings, airspace.line,
                        label + ": its lower limit (" + std::to_string(fields.lower_ft) + " ft) is above its upper limit (" +
                            std::to_string(fields.upper_ft) + " ft): kept as the file gives them");
        }
        if (!changes.empty()) {
            std::string text = label + ":";
            for (size_t i = 0; i < changes.size(); ++i) text += (i == 0 ? " " : "; ") + changes[i];
            add_note(findings, airspace.line, text);
        }
        content += zone_file_line(fields);
        ++count;
    }
    size_t skipped = 0;
    for (const OpenAirFile& file : run.openair_files) skipped += file.skipped;
    run.files.push_back({zone_file_name, content});
    run.written.push_back(path_in_folder(run.options.out_folder, zone_file_name) + ": " + plural(count, "zone", "zones") +
                          (skipped > 0 ? " (" + plural(skipped, "airspace", "airspaces") + " skipped)" : ""));
}

void make_route_file(ImportRun& run) {
    if (!run.task) return;
    const CupTask& task = *run.task->task;
    const std::string file_name =
        std::string(route_prefix) + safe_file_stem(*run.options.task, route_stem_length) + std::string(route_suffix);
    std::string content = comment_line("Task " + (task.description.empty() ? *run.options.task : task.description) +
                                       " from " + run.cup_sources[run.task->source].shown_name);
    for (size_t entry : run.task->entries) content += route_file_line(run.candidates[entry].written_name);
    run.files.push_back({file_name, content});
    run.written.push_back(path_in_folder(run.options.out_folder, file_name) + ": a route of " +
                          plural(run.task->entries.size(), "entry", "entries"));
}

// Toward the task's first leg when the aircraft stands at the task's first point, else north.
double start_track_degrees(const ImportRun& run) {
    if (!run.task || run.task->entries.front() != *run.start) return 0;
    const GeoPoint from = run.candidates[*run.start].waypoint->position;
    for (size_t entry : run.task->entries) {
        const GeoPoint to = run.candidates[entry].waypoint->position;
        if (to.latitude != from.latitude || to.longitude != from.longitude) return bearing_degrees(from, to);
    }
    return 0;
}

void make_initial_state_file(ImportRun& run) {
    if (!run.start) return;
    const Candidate& start = run.candidates[*run.start];
    const double track = start_track_degrees(run);
    run.files.push_back({initial_state_file_name,
                         initial_state_file_text(start.waypoint->position, start.waypoint->elevation_ft, track,
                                                 standing_still_kt, start_clock_s)});
    run.written.push_back(path_in_folder(run.options.out_folder, initial_state_file_name) + ": standing at " +
                          start.written_name + " (" + position_text(start.waypoint->position) + "), " +
                          fixed_decimals(start.waypoint->elevation_ft, 0) + " ft, track " + fixed_decimals(track, 2) +
                          " degrees, clock " + std::to_string(start_clock_s) + " s");
}

void print_findings(ImportRun& run) {
    for (std::vector<Source>* sources : {&run.cup_sources, &run.openair_sources}) {
        for (Source& source : *sources) {
            std::stable_sort(source.findings.begin(), source.findings.end(),
                             [](const Finding& a, const Finding& b) { return a.line < b.line; });
            for (const Finding& finding : source.findings) run.outcome.output += finding_text(source.shown_name, finding);
        }
    }
}

// What the simulator will do without the files this import did not write.
void print_hints(ImportRun& run) {
    const std::filesystem::path folder(run.options.out_folder);
    std::error_code ignored;
    if (!run.start && !std::filesystem::exists(folder / initial_state_file_name, ignored)) {
        run.outcome.output += "note: no simul.txt: the aircraft starts at 0 N 0 E; give --start NAME to stand it at a waypoint\n";
    }
    if (run.options.waypoint_files.empty() && !std::filesystem::exists(folder / waypoint_file_name, ignored)) {
        run.outcome.output += "note: no waypoints.txt: the simulator says \"No waypoints\"; give --waypoints FILE.cup\n";
    }
}

bool write_files(ImportRun& run) {
    const std::filesystem::path folder(run.options.out_folder);
    if (!run.options.force) {
        const std::vector<std::string> existing = existing_files(folder, run.files);
        if (!existing.empty()) {
            std::string names;
            for (const std::string& name : existing) names += (names.empty() ? "" : ", ") + path_in_folder(run.options.out_folder, name);
            return fail(run, names + (existing.size() == 1 ? " is" : " are") +
                                 " already there: nothing was written (give --force to replace)");
        }
    }
    const std::string problem = write_data_folder(folder, run.options.out_folder, run.files);
    if (!problem.empty()) return fail(run, problem);
    return true;
}

}  // namespace

CommandOutcome run_import(const ImportOptions& options) {
    ImportRun run;
    run.options = options;
    const bool ready = read_sources(run) && choose_task(run) && choose_start(run);
    if (ready) {
        choose_reference(run);
        make_waypoints_file(run);
        make_zones_file(run);
        make_route_file(run);
        make_initial_state_file(run);
    }
    print_findings(run);
    if (!ready || !write_files(run)) return run.outcome;
    for (const std::string& line : run.left_out) run.outcome.output += line + "\n";
    for (const std::string& line : run.written) run.outcome.output += "wrote " + line + "\n";
    print_hints(run);
    return run.outcome;
}
