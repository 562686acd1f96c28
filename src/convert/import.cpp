// Import, step by step: read every source (the waypoints whole, the airspace once through to
// count it), find the task and the start, keep what the tables hold (the nearest to the flight
// when there is more), make names and texts valid, lay out and reduce each outline as its airspace
// is read again, and write the folder all at once. Nothing is written when a source cannot be
// read, the task or the start cannot be found, or a file is in the way.
#include "convert/import.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "convert/data_file_lines.h"
#include "convert/data_folder.h"
#include "convert/findings.h"
#include "convert/mappings.h"
#include "convert/names.h"
#include "convert/sources.h"
#include "convert/written_lines.h"
#include "text/utf8.h"
#include "data/text_lines.h"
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

// A source file and what it says about its lines.
struct Source {
    SourceFile file;
    Findings findings;
};

// A waypoint on its way to waypoints.txt.
struct Candidate {
    const SourceWaypoint* waypoint = nullptr;
    size_t source = 0;    // index into the waypoint sources
    bool needed = false;  // a point of the task or the start: kept whatever the table holds
    bool kept = true;
    std::string written_name;
};

// An airspace on its way to zones.txt, written as its line already.
struct ZoneCandidate {
    size_t source = 0;  // index into the airspace sources
    GeoPoint first;     // its first vertex, the one nearest to the flight
    WrittenZone written;
    bool kept = true;
};

struct ChosenTask {
    size_t source = 0;
    const SourceTask* task = nullptr;
    std::vector<size_t> entries;  // indices of candidates, in flying order
};

struct ImportRun {
    ImportOptions options;
    CommandOutcome outcome;
    std::vector<Source> waypoint_sources;
    std::vector<WaypointSource> waypoint_files;
    std::vector<Source> airspace_sources;
    size_t airspaces = 0;
    size_t skipped_airspaces = 0;
    GeoPoint outline_sum;  // of every vertex of every airspace read, for the centre of the data
    size_t outline_points = 0;
    std::vector<Candidate> candidates;
    std::vector<ZoneCandidate> zones;
    std::optional<ChosenTask> task;
    std::optional<size_t> start;  // index of the candidate
    GeoPoint reference;           // where the flight is: the nearest are kept
    std::string reference_text;
    std::vector<std::string> left_out;  // what the tables could not hold
    std::vector<OutputFile> files;
    std::vector<std::string> written;  // "wrote ..." lines
    ToldLines told;                    // of the folder: a stopped import settled, stale files removed
    std::string route_file_name;       // the one written, if any
    // For the summary.
    size_t names_changed = 0;
    size_t outlines_reduced = 0;
    double most_moved_nm = 0;
    std::vector<std::string> limits_above_ground;  // "ZONE lower 1000 ft"
};

bool fail_with_line(ImportRun& run, const std::string& line) {
    run.outcome.status = status_failed;
    run.outcome.errors += line + "\n";
    return false;
}

bool fail(ImportRun& run, const std::string& text) { return fail_with_line(run, std::string(program_name) + ": " + text); }

std::string list_of(const std::vector<Source>& sources) {
    std::string names;
    for (const Source& source : sources) names += (names.empty() ? "" : ", ") + source.file.shown_name;
    return names;
}

Source& new_source(std::vector<Source>& sources, const std::string& path) {
    sources.push_back({{path, terminal_safe(path), false}, {}});
    return sources.back();
}

void add_encoding_note(Source& source) {
    if (source.file.windows_1252) add_note(source.findings, 1, "not UTF-8: read as Windows-1252");
}

bool read_waypoint_sources(ImportRun& run) {
    for (const std::string& path : run.options.waypoint_files) {
        Source& source = new_source(run.waypoint_sources, path);
        WaypointSource file;
        std::string error;
        if (!read_waypoint_source(source.file, file, error)) {
            run.waypoint_sources.pop_back();
            return fail_with_line(run, error);
        }
        add_encoding_note(source);
        source.findings.insert(source.findings.end(), file.findings.begin(), file.findings.end());
        if (file.waypoints.empty()) add_warning(source.findings, 1, "no waypoint could be read");
        run.waypoint_files.push_back(std::move(file));
    }
    return true;
}

// Each airspace file read once through: its findings and how many airspaces it holds, and the sum
// of their vertices for the centre of the data; no outline is kept.
bool read_airspace_sources(ImportRun& run) {
    for (const std::string& path : run.options.zone_files) {
        Source& source = new_source(run.airspace_sources, path);
        std::string error;
        AirspaceFindings findings;
        const auto count = [&run](Airspace&& airspace) {
            for (const GeoPoint& point : airspace.outline) {
                run.outline_sum.latitude += point.latitude;
                run.outline_sum.longitude += point.longitude;
                ++run.outline_points;
            }
        };
        if (!open_airspace_source(source.file, error) || !read_airspace_source(source.file, count, findings, error)) {
            run.airspace_sources.pop_back();
            return fail_with_line(run, error);
        }
        add_encoding_note(source);
        source.findings.insert(source.findings.end(), findings.findings.begin(), findings.findings.end());
        if (findings.read == 0) add_warning(source.findings, 1, "no airspace could be read");
        run.airspaces += findings.read;
        run.skipped_airspaces += findings.skipped;
    }
    return true;
}

bool read_sources(ImportRun& run) {
    if (!read_waypoint_sources(run) || !read_airspace_sources(run)) return false;
    for (const WaypointSource& file : run.waypoint_files) {
        for (const SourceWaypoint& waypoint : file.waypoints) {
            run.candidates.push_back({&waypoint, static_cast<size_t>(&file - run.waypoint_files.data()), false, true, {}});
        }
    }
    if (!run.options.waypoint_files.empty() && run.candidates.empty()) {
        return fail(run, "no waypoint in " + list_of(run.waypoint_sources) + ": nothing was written");
    }
    if (!run.options.zone_files.empty() && run.airspaces == 0) {
        return fail(run, "no airspace in " + list_of(run.airspace_sources) + ": nothing was written");
    }
    return true;
}

// The task by its description, else by its number among all the tasks of the waypoint files.
std::optional<ChosenTask> find_task(const ImportRun& run, const std::string& wanted) {
    for (size_t source = 0; source < run.waypoint_files.size(); ++source) {
        for (const SourceTask& task : run.waypoint_files[source].tasks) {
            if (task.description == wanted) return ChosenTask{source, &task, {}};
        }
    }
    if (!wanted.empty() && wanted.find_first_not_of("0123456789") == std::string::npos && wanted.size() < 9) {
        size_t number = static_cast<size_t>(std::stoul(wanted));
        for (size_t source = 0; source < run.waypoint_files.size(); ++source) {
            for (const SourceTask& task : run.waypoint_files[source].tasks) {
                if (--number == 0) return ChosenTask{source, &task, {}};
            }
        }
    }
    return std::nullopt;
}

std::string task_list(const ImportRun& run) {
    std::string list;
    size_t number = 0;
    for (const WaypointSource& file : run.waypoint_files) {
        for (const SourceTask& task : file.tasks) {
            list += (list.empty() ? "" : ", ") + std::to_string(++number) + " " +
                    (task.description.empty() ? "(no description)" : in_quotes(task.description));
        }
    }
    return list.empty() ? "there are no tasks" : "the tasks are " + list;
}

// The candidate with this name in the source: a waypoint of the file, else a point the task gives.
std::optional<size_t> task_point(ImportRun& run, size_t source, const SourceTask& task, const std::string& name) {
    for (size_t i = 0; i < run.candidates.size(); ++i) {
        if (run.candidates[i].source == source && run.candidates[i].waypoint->name == name) return i;
    }
    for (const SourceWaypoint& point : task.inline_points) {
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
        return fail(run, "no task " + in_quotes(*run.options.task) + " in " + list_of(run.waypoint_sources) + " (" +
                             task_list(run) + "): nothing was written");
    }
    const SourceTask& task = *run.task->task;
    Source& source = run.waypoint_sources[run.task->source];
    for (const std::string& name : task.point_names) {
        const std::optional<size_t> index = task_point(run, run.task->source, task, name);
        if (!index) {
            return fail(run, source.file.shown_name + ":" + std::to_string(task.line) + ": the task point " + in_quotes(name) +
                                 " is not a waypoint of the file: nothing was written");
        }
        run.candidates[*index].needed = true;
        run.task->entries.push_back(*index);
    }
    if (run.task->entries.size() > static_cast<size_t>(max_route_entries)) {
        return fail(run, source.file.shown_name + ":" + std::to_string(task.line) + ": the task has " +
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
    if (!run.start) return fail(run, "no waypoint " + in_quotes(wanted) + " in " + list_of(run.waypoint_sources) + ": nothing was written");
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
        latitude = run.outline_sum.latitude;
        longitude = run.outline_sum.longitude;
        count = run.outline_points;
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
    std::string content = comment_line("Waypoints from " + list_of(run.waypoint_sources) +
                                       ": NAME LATITUDE LONGITUDE KIND (O: obstacle and its altitude in feet)");
    size_t count = 0;
    std::map<size_t, size_t> obstacles;  // by source: how many, and the line of the first
    std::map<size_t, int64_t> first_obstacle_line;
    for (Candidate& candidate : run.candidates) {
        if (!candidate.kept) continue;
        const SourceWaypoint& waypoint = *candidate.waypoint;
        WrittenWaypoint written = written_waypoint(waypoint, taken);
        candidate.written_name = written.name;
        if (written.renamed) ++run.names_changed;
        Findings& findings = run.waypoint_sources[candidate.source].findings;
        findings.insert(findings.end(), written.findings.begin(), written.findings.end());
        if (waypoint.kind == obstacle_letter && obstacles[candidate.source]++ == 0) {
            first_obstacle_line[candidate.source] = waypoint.line;
        }
        content += written.line;
        ++count;
    }
    for (const auto& [source, obstacle_count] : obstacles) {
        const ObstacleWording& wording = run.waypoint_files[source].obstacles;
        add_note(run.waypoint_sources[source].findings, first_obstacle_line[source],
                 plural(obstacle_count, wording.one, wording.many) + ": " + wording.why);
    }
    run.files.push_back({waypoint_file_name, content});
    run.written.push_back(path_in_folder(run.options.out_folder, waypoint_file_name) + ": " +
                          plural(count, "waypoint", "waypoints"));
}

// The airspace file read once more, each airspace handed over as it is read; what it tells was told
// the first time through.
bool read_airspaces_again(ImportRun& run, size_t source, const AirspaceHandler& take) {
    AirspaceFindings again;
    std::string error;
    return read_airspace_source(run.airspace_sources[source].file, take, again, error) || fail_with_line(run, error);
}

// The outline beginning at its vertex nearest to the flight, the one the simulator's drawing rule
// looks at.
void nearest_first(const ImportRun& run, std::vector<GeoPoint>& outline) {
    size_t nearest = 0;
    for (size_t i = 1; i < outline.size(); ++i) {
        if (squared_distance(run, outline[i]) < squared_distance(run, outline[nearest])) nearest = i;
    }
    std::rotate(outline.begin(), outline.begin() + static_cast<std::ptrdiff_t>(nearest), outline.end());
}

// Each airspace read again for its vertex nearest to the flight, which decides whether the table
// keeps it; each kept one is then written as its line as soon as it has been read, once more when
// there are more than the table holds, so that only one outline at a time is held.
bool write_zones(ImportRun& run, size_t& left_out) {
    const bool all_kept = run.airspaces <= static_cast<size_t>(max_zones);
    for (size_t source = 0; source < run.airspace_sources.size(); ++source) {
        const auto place = [&run, source, all_kept](Airspace&& airspace) {
            nearest_first(run, airspace.outline);
            run.zones.push_back({source, airspace.outline.front(), all_kept ? written_zone(airspace) : WrittenZone{}, true});
        };
        if (!read_airspaces_again(run, source, place)) return false;
    }
    if (all_kept) return true;
    left_out = keep_nearest(run, run.zones, static_cast<size_t>(max_zones), [](const ZoneCandidate& z) { return z.first; },
                 [](const ZoneCandidate&) { return false; });
    size_t next = 0;
    for (size_t source = 0; source < run.airspace_sources.size(); ++source) {
        const auto write = [&run, &next](Airspace&& airspace) {
            if (next >= run.zones.size()) return;
            ZoneCandidate& zone = run.zones[next++];
            if (!zone.kept) return;
            nearest_first(run, airspace.outline);
            zone.written = written_zone(airspace);
        };
        if (!read_airspaces_again(run, source, write)) return false;
    }
    return next == run.zones.size() || fail(run, "the airspace files changed while they were read: nothing was written");
}

bool make_zones_file(ImportRun& run) {
    if (run.options.zone_files.empty()) return true;
    size_t left_out = 0;
    if (!write_zones(run, left_out)) return false;
    tell_left_out(run, left_out, "zone", zone_file_name, max_zones);

    std::string content = comment_line("Airspace from " + list_of(run.airspace_sources) +
                                       ": NAME TYPE FREQUENCY STATION CLASS LOWER_FT UPPER_FT, then latitude longitude pairs");
    size_t count = 0;
    for (const ZoneCandidate& zone : run.zones) {
        if (!zone.kept) continue;
        Findings& findings = run.airspace_sources[zone.source].findings;
        findings.insert(findings.end(), zone.written.findings.begin(), zone.written.findings.end());
        content += zone.written.line;
        ++count;
        if (zone.written.renamed) ++run.names_changed;
        if (zone.written.reduced) {
            ++run.outlines_reduced;
            run.most_moved_nm = std::max(run.most_moved_nm, zone.written.moved_nm);
        }
        for (const std::string& limit : zone.written.limits_above_ground) {
            run.limits_above_ground.push_back(zone.written.name + " " + limit);
        }
    }
    run.files.push_back({zone_file_name, content});
    run.written.push_back(path_in_folder(run.options.out_folder, zone_file_name) + ": " + plural(count, "zone", "zones") +
                          (run.skipped_airspaces > 0 ? " (" + plural(run.skipped_airspaces, "airspace", "airspaces") + " skipped)" : ""));
    return true;
}

void make_route_file(ImportRun& run) {
    if (!run.task) return;
    const SourceTask& task = *run.task->task;
    const std::string file_name =
        std::string(route_prefix) + safe_file_stem(*run.options.task, route_stem_length) + std::string(route_suffix);
    std::string content = comment_line("Task " + (task.description.empty() ? *run.options.task : task.description) +
                                       " from " + run.waypoint_sources[run.task->source].file.shown_name);
    for (size_t entry : run.task->entries) content += route_file_line(run.candidates[entry].written_name);
    run.files.push_back({file_name, content});
    run.route_file_name = file_name;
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

// The warnings of every source, by line; the notes too when the user asks for every change.
void print_findings(ImportRun& run, size_t& notes_not_shown) {
    for (std::vector<Source>* sources : {&run.waypoint_sources, &run.airspace_sources}) {
        for (Source& source : *sources) {
            std::stable_sort(source.findings.begin(), source.findings.end(),
                             [](const Finding& a, const Finding& b) { return a.line < b.line; });
            for (const Finding& finding : source.findings) {
                if (finding.severity == Severity::note && !run.options.verbose) {
                    ++notes_not_shown;
                } else {
                    run.outcome.output += finding_text(source.file.shown_name, finding);
                }
            }
        }
    }
}

// The route files of the folder that name a waypoint that the new waypoints.txt does not hold,
// each told once, at the first such entry.
void tell_stale_routes(ImportRun& run) {
    if (run.options.waypoint_files.empty()) return;
    std::set<std::string> names;
    for (const Candidate& candidate : run.candidates) {
        if (candidate.kept) names.insert(candidate.written_name);
    }
    for (const std::filesystem::path& path : route_files(run.options.out_folder)) {
        if (path.filename().string() == run.route_file_name) continue;
        std::vector<std::string> missing;
        int64_t line_number = 0;
        int64_t first_line = 0;
        read_lines(path.string(), [&](std::string_view line) {
            ++line_number;
            const std::optional<std::string> name = route_entry_name(line);
            if (name && !names.contains(*name) && std::find(missing.begin(), missing.end(), *name) == missing.end()) {
                if (missing.empty()) first_line = line_number;
                missing.push_back(*name);
            }
            return true;
        });
        if (missing.empty()) continue;
        std::string list;
        for (const std::string& name : missing) list += (list.empty() ? "" : ", ") + in_quotes(name);
        run.outcome.output += path_in_folder(run.options.out_folder, path.filename().string()) + ":" +
                              std::to_string(first_line) + ": warning: names " +
                              plural(missing.size(), "waypoint", "waypoints") + " that the new " +
                              std::string(waypoint_file_name) + " does not hold (" + list +
                              "): the simulator refuses this route\n";
    }
}

// What was changed, in a few lines a pilot reads.
void print_summary(ImportRun& run, size_t notes_not_shown) {
    if (run.names_changed > 0) {
        run.outcome.output += plural(run.names_changed, "name", "names") + " changed to fit the simulator's files\n";
    }
    if (run.outlines_reduced > 0) {
        run.outcome.output += plural(run.outlines_reduced, "outline", "outlines") + " reduced to at most " +
                              std::to_string(max_zone_vertices) + " vertices, moved by at most " +
                              fixed_decimals(run.most_moved_nm, departure_decimals) + " NM\n";
    }
    if (!run.limits_above_ground.empty()) {
        std::string list;
        for (const std::string& limit : run.limits_above_ground) list += (list.empty() ? "" : ", ") + limit;
        run.outcome.output += plural(run.limits_above_ground.size(), "limit", "limits") +
                              " above the ground written above sea level: " + list + "\n";
    }
    if (notes_not_shown > 0) {
        run.outcome.output += plural(notes_not_shown, "note", "notes") + " not shown: give --verbose to see every change\n";
    }
}

// How the aircraft standing at the start takes off and is handed to the autopilot.
void print_how_to_fly(ImportRun& run) {
    if (!run.start) return;
    const bool task = !run.route_file_name.empty();
    const std::string route = task ? run.route_file_name : std::string("B_NAME.txt");
    run.outcome.output += "to take off: in simulator_pc, press Page Up 4 times (each adds 10 kt of ground speed): above 30 kt for "
                          "11 ticks (44 s) the aircraft is airborne\n";
    run.outcome.output += std::string(task ? "to fly the task: load " + route : std::string("to fly a route: load it")) +
                          " with the Route button (Ctrl+O), or start simulator_pc --route " + route +
                          ", and press A: the autopilot flies the route once the aircraft is airborne (--autopilot turns it "
                          "on at the start)\n";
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
    const std::string problem = write_data_folder(folder, run.options.out_folder, run.files, run.told);
    if (!problem.empty()) return fail(run, problem);
    return true;
}

}  // namespace

CommandOutcome run_import(const ImportOptions& options) {
    ImportRun run;
    run.options = options;
    // An import stopped on its way leaves a journal: it is finished or undone before anything else.
    ToldLines settled;
    const std::string unsettled = settle_stopped_import(run.options.out_folder, run.options.out_folder, settled);
    for (const std::string& line : settled) run.outcome.output += line + "\n";
    if (!unsettled.empty()) {
        fail(run, unsettled);
        return run.outcome;
    }
    bool ready = read_sources(run) && choose_task(run) && choose_start(run);
    if (ready) {
        choose_reference(run);
        make_waypoints_file(run);
        ready = make_zones_file(run);
    }
    if (ready) {
        make_route_file(run);
        make_initial_state_file(run);
    }
    size_t notes_not_shown = 0;
    print_findings(run, notes_not_shown);
    const bool written = ready && write_files(run);
    for (const std::string& line : run.told) run.outcome.output += line + "\n";
    if (!written) return run.outcome;
    for (const std::string& line : run.left_out) run.outcome.output += line + "\n";
    for (const std::string& line : run.written) run.outcome.output += "wrote " + line + "\n";
    tell_stale_routes(run);
    print_summary(run, notes_not_shown);
    print_hints(run);
    print_how_to_fly(run);
    return run.outcome;
}
