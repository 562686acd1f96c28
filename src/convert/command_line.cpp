// Reading the command line. Names given for --task and --start are taken as UTF-8, or as
// Windows-1252 where they are not UTF-8 (a Windows command line in its usual code page), so that
// they compare with the names of the files, which are read into UTF-8.
#include "convert/command_line.h"

#include <cmath>

#include "convert/findings.h"
#include "convert/source_text.h"
#include "text/utf8.h"
#include "data/text_lines.h"

namespace {

constexpr double most_latitude = 90;
constexpr double most_longitude = 180;

struct Arguments {
    const std::vector<std::string>& all;
    size_t next = 1;  // after the command
};

// The option's value: after its "=", or the next argument.
std::optional<std::string> option_value(Arguments& arguments, const std::optional<std::string>& attached) {
    if (attached) return attached;
    if (arguments.next >= arguments.all.size()) return std::nullopt;
    return arguments.all[arguments.next++];
}

std::optional<double> degrees_value(const std::string& text, double most) {
    const double value = decimal_value(text);
    if (text.empty() || decimal_length(text) != text.size() || !std::isfinite(value) || std::fabs(value) > most) {
        return std::nullopt;
    }
    return value;
}

bool parse_import(Arguments& arguments, ImportOptions& options, std::string& problem) {
    bool out_given = false;
    while (arguments.next < arguments.all.size()) {
        const std::string& argument = arguments.all[arguments.next++];
        if (!argument.starts_with("--")) {
            problem = "import reads files given with --waypoints or --zones, not " + in_quotes(argument);
            return false;
        }
        const size_t equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        const std::optional<std::string> attached =
            equals == std::string::npos ? std::nullopt : std::optional<std::string>(argument.substr(equals + 1));
        if (name == "--force" || name == "--verbose") {
            if (attached) {
                problem = name + " takes no value";
                return false;
            }
            (name == "--force" ? options.force : options.verbose) = true;
            continue;
        }
        const bool known = name == "--waypoints" || name == "--zones" || name == "--task" || name == "--start" ||
                           name == "--near" || name == "--out";
        if (!known) {
            problem = "unknown option " + terminal_safe(name);
            return false;
        }
        const std::optional<std::string> value = option_value(arguments, attached);
        if (!value || value->empty()) {
            problem = name + " needs a value";
            return false;
        }
        if (name == "--waypoints") {
            options.waypoint_files.push_back(*value);
        } else if (name == "--zones") {
            options.zone_files.push_back(*value);
        } else if (name == "--near") {
            if (options.near) {
                problem = "--near is given twice";
                return false;
            }
            const std::optional<std::string> longitude = option_value(arguments, std::nullopt);
            const std::optional<double> latitude_degrees = degrees_value(*value, most_latitude);
            const std::optional<double> longitude_degrees = longitude ? degrees_value(*longitude, most_longitude) : std::nullopt;
            if (!latitude_degrees || !longitude_degrees) {
                problem = "--near needs a latitude and a longitude in decimal degrees, north and east positive";
                return false;
            }
            options.near = GeoPoint{*latitude_degrees, *longitude_degrees};
        } else if (name == "--out") {
            if (out_given) {
                problem = "--out is given twice";
                return false;
            }
            out_given = true;
            options.out_folder = *value;
        } else {
            std::optional<std::string>& single = name == "--task" ? options.task : options.start;
            if (single) {
                problem = name + " is given twice";
                return false;
            }
            single = to_utf8(*value);
        }
    }
    if (options.waypoint_files.empty() && options.zone_files.empty()) {
        problem = "import needs --waypoints FILE.cup or --zones FILE";
        return false;
    }
    if ((options.task || options.start) && options.waypoint_files.empty()) {
        problem = std::string(options.task ? "--task" : "--start") + " needs --waypoints: tasks and waypoints come from CUP files";
        return false;
    }
    return true;
}

}  // namespace

std::optional<CommandLine> parse_command_line(const std::vector<std::string>& arguments, std::string& problem) {
    CommandLine command;
    for (const std::string& argument : arguments) {
        if (argument == "--help" || argument == "-h") return command;
    }
    for (const std::string& argument : arguments) {
        if (argument == "--version") {
            command.kind = CommandKind::version;
            return command;
        }
    }
    if (arguments.empty()) {
        problem = "no command: give check or import (see --help)";
        return std::nullopt;
    }
    Arguments rest{arguments};
    if (arguments.front() == "check") {
        command.kind = CommandKind::check;
        if (arguments.size() > 2) {
            problem = "check takes one folder";
            return std::nullopt;
        }
        if (arguments.size() == 2) {
            if (arguments[1].starts_with("--")) {
                problem = "unknown option " + terminal_safe(arguments[1]) + " for check";
                return std::nullopt;
            }
            command.folder = arguments[1];
        }
        return command;
    }
    if (arguments.front() == "import") {
        command.kind = CommandKind::import;
        if (!parse_import(rest, command.import, problem)) return std::nullopt;
        return command;
    }
    problem = "unknown command " + in_quotes(arguments.front()) + ": give check or import (see --help)";
    return std::nullopt;
}

std::string usage_text() {
    return "Usage:\n"
           "  simulator_pc_data check [DIR]\n"
           "  simulator_pc_data import [--waypoints FILE.cup]... [--zones FILE]... [--task NAME] [--start NAME]\n"
           "                           [--near LAT LON] [--out DIR] [--force] [--verbose]\n"
           "  simulator_pc_data --help | --version\n"
           "\n"
           "check reads the data folder DIR (default: the current folder) as the simulator does and tells, one\n"
           "line each, what the map would not show: fields shifted by a doubled blank, values read as 0, names\n"
           "cut short, duplicates, ignored lines, routes the simulator refuses, zones never drawn. Exit status\n"
           "0 without warnings, 1 with warnings, 2 when the folder cannot be read.\n"
           "\n"
           "import writes a data folder from SeeYou CUP waypoints and tasks and OpenAir airspace:\n"
           "  --waypoints FILE.cup  waypoints into waypoints.txt (the option may be given again)\n"
           "  --zones FILE          airspace into zones.txt (may be given again)\n"
           "  --task NAME           the CUP task of that description, or the N-th task, as the route B_NAME.txt\n"
           "  --start NAME          simul.txt with the aircraft standing at that waypoint\n"
           "  --near LAT LON        with more than the tables hold, keep what is nearest to this position\n"
           "                        (else to the start, else to the centre of the data)\n"
           "  --out DIR             the data folder (default: the current folder)\n"
           "  --force               replace files that are already there\n"
           "  --verbose             tell every change made, renames and notes too\n"
           "Exit status 0 when written, 1 when nothing usable was found or a file is in the way (nothing is\n"
           "written then), 2 for bad usage.\n";
}
