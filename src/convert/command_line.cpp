// Reading the command line, by the tables of the two commands' options. Names given for --task and
// --start are taken as UTF-8, or as Windows-1252 where they are not UTF-8 (a Windows command line
// in its usual code page), so that they compare with the names of the files, which are read into
// UTF-8.
#include "convert/command_line.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "convert/findings.h"
#include "data/text_lines.h"
#include "options/option_reader.h"
#include "text/utf8.h"

namespace {

using options::Again;

constexpr double most_latitude = 90;
constexpr double most_longitude = 180;

enum ImportOption { waypoints, zones, task, start, near, out, force, verbose, help, version };

// The options of import, then the two that every command line takes (found before any other).
constexpr options::Option import_options[] = {
    {waypoints, "--waypoints", "", "FILE.cup", Again::adds, "waypoints into waypoints.txt (the option may be given again)"},
    {zones, "--zones", "", "FILE", Again::adds, "airspace into zones.txt (may be given again)"},
    {task, "--task", "", "NAME", Again::refused,
     "the CUP task of that description, or the N-th task, as the route B_NAME.txt"},
    {start, "--start", "", "NAME", Again::refused, "simul.txt with the aircraft standing at that waypoint"},
    {near, "--near", "", "LAT LON", Again::refused,
     "with more than the tables hold, keep what is nearest to this position\n"
     "(else to the start, else to the centre of the data)"},
    {out, "--out", "", "DIR", Again::refused, "the data folder (default: the current folder)"},
    {force, "--force", "", "", Again::replaces, "replace files that are already there"},
    {verbose, "--verbose", "", "", Again::replaces, "tell every change made, renames and notes too"},
    {help, "--help", "-h", "", Again::replaces, "this text"},
    {version, "--version", "", "", Again::replaces, "the program's version"},
};
// The first eight rows belong to import alone, the last two to every command line. The usage text
// and text_options both cut the table at this count, so a new import option goes above --help and
// raises it by one; otherwise check would be given the wrong rows.
constexpr size_t import_option_count = 8;
constexpr std::span<const options::Option> text_options = std::span(import_options).subspan(import_option_count);

// The whole text must be one finite number from -most to most, both ends included: with 90, "-90"
// passes and "90.5" gives nothing. An empty text is tested apart, because the length of its
// number, 0, equals its size and would pass that comparison.
std::optional<double> degrees_value(const std::string& text, double most) {
    const double value = decimal_value(text);
    if (text.empty() || decimal_length(text) != text.size() || !std::isfinite(value) || std::fabs(value) > most) {
        return std::nullopt;
    }
    return value;
}

// values must hold at least one text, since the first is read unchecked; a missing second counts
// as an unreadable longitude. options.near is set only when both read, so a refusal leaves it as
// it was.
bool take_near(const std::vector<std::string>& values, ImportOptions& options, std::string& problem) {
    const std::optional<double> latitude = degrees_value(values[0], most_latitude);
    const std::optional<double> longitude = values.size() > 1 ? degrees_value(values[1], most_longitude) : std::nullopt;
    if (!latitude || !longitude) {
        problem = "--near needs a latitude and a longitude in decimal degrees, north and east positive";
        return false;
    }
    options.near = GeoPoint{*latitude, *longitude};
    return true;
}

// Options are stored as the reader hands them over, and the rules that tie them together are
// checked after the loop, so their order on the command line does not matter. On false, problem
// holds the message and options may be half filled.
bool parse_import(std::span<const std::string> words, ImportOptions& options, std::string& problem) {
    options::Reading reading = options::start_reading(words, import_options, options::OptionWords::double_dashed);
    options::Item item;
    for (options::Step step; (step = options::read_next(reading, item, problem)) != options::Step::end;) {
        if (step == options::Step::refused) {
            problem = terminal_safe(problem);
            return false;
        }
        if (item.option == nullptr) {
            problem = "import reads files given with --waypoints or --zones, not " + in_quotes(item.operand);
            return false;
        }
        // Options without a value, such as --force, have no first element to read, so they get an
        // empty string. The expression makes a temporary string, which the reference keeps alive
        // to the end of this turn of the loop.
        const std::string& value = item.values.empty() ? std::string() : item.values.front();
        switch (static_cast<ImportOption>(item.option->id)) {
            case waypoints: options.waypoint_files.push_back(value); break;
            case zones: options.zone_files.push_back(value); break;
            case task: options.task = to_utf8(value); break;
            case start: options.start = to_utf8(value); break;
            case near:
                if (!take_near(item.values, options, problem)) return false;
                break;
            case out: options.out_folder = value; break;
            case force: options.force = true; break;
            case verbose: options.verbose = true; break;
            case help:
            case version: break;  // only --help=... comes here, refused for its value
        }
    }
    if (options.waypoint_files.empty() && options.zone_files.empty()) {
        problem = "import needs --waypoints FILE.cup or --zones FILE";
        return false;
    }
    // Zones alone pass the test above, so "--zones FILE --start NAME" is stopped here. With both
    // --task and --start given, the message names --task.
    if ((options.task || options.start) && options.waypoint_files.empty()) {
        problem = std::string(options.task ? "--task" : "--start") + " needs --waypoints: tasks and waypoints come from CUP files";
        return false;
    }
    return true;
}

// check takes one folder, and no option but the two every command line takes.
bool parse_check(std::span<const std::string> words, std::string& folder, std::string& problem) {
    // One "--" may stand beside the folder without being counted: "check -- -x" is two words less
    // one, with -x as the folder. The subtraction cannot wrap, because ending is 1 only when words
    // holds at least that one.
    const size_t ending = std::count(words.begin(), words.end(), "--") > 0 ? 1 : 0;
    if (words.size() - ending > 1) {
        problem = "check takes one folder";
        return false;
    }
    options::Reading reading = options::start_reading(words, text_options, options::OptionWords::double_dashed);
    options::Item item;
    for (options::Step step; (step = options::read_next(reading, item, problem)) != options::Step::end;) {
        // The reader's message is replaced by one that adds "for check". It is recognised by its
        // opening words, so this test must follow any change of that wording in the reader.
        // reading.next already stands past the refused word, hence the -1.
        if (step == options::Step::refused && problem.starts_with("unknown option ")) {
            problem = options::unknown_option_message(terminal_safe(words[reading.next - 1]), text_options, " for check");
        }
        if (step == options::Step::refused) return false;
        if (item.option == nullptr) folder = item.operand;
    }
    return true;
}

// Whole words are compared, so "--help=x" does not match and is left to the option reader. Values
// are not told from options: "import --task -h" asks for help.
bool asked_for(std::span<const std::string> words, std::span<const std::string_view> names) {
    return std::any_of(words.begin(), words.end(),
                       [&](const std::string& word) { return std::find(names.begin(), names.end(), word) != names.end(); });
}

}  // namespace

std::optional<CommandLine> parse_command_line(const std::vector<std::string>& arguments, std::string& problem) {
    CommandLine command;
    // --help, then --version, asked anywhere before the end of the options, wins over all else.
    const std::span<const std::string> before_end(arguments.begin(), std::find(arguments.begin(), arguments.end(), "--"));
    constexpr std::string_view help_names[] = {"--help", "-h"};
    constexpr std::string_view version_names[] = {"--version"};
    // A new CommandLine is already of kind help, so it is returned as it stands.
    if (asked_for(before_end, help_names)) return command;
    if (asked_for(before_end, version_names)) {
        command.kind = CommandKind::version;
        return command;
    }
    // This stands after the two searches, which cope with an empty list, and before front() and
    // subspan(1), which need at least one argument.
    if (arguments.empty()) {
        problem = "no command: give check or import (see --help)";
        return std::nullopt;
    }
    const std::span<const std::string> rest = std::span(arguments).subspan(1);
    if (arguments.front() == "check") {
        command.kind = CommandKind::check;
        if (!parse_check(rest, command.folder, problem)) return std::nullopt;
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

// Import's synopsis and option list are both built from import_options, so a new row shows up in
// each; the other lines are written by hand and must be kept in step with the parsing above.
std::string usage_text() {
    constexpr std::string_view import_line = "  simulator_pc_data import ";
    const std::span<const options::Option> import_table = std::span(import_options).first(import_option_count);
    return "Usage:\n"
           "  simulator_pc_data check [DIR]\n" +
           std::string(import_line) + options::synopsis(import_table, {}, {}, import_line.size(), 100) +
           "\n"
           "  simulator_pc_data --help | --version\n"
           "\n"
           "check reads the data folder DIR (default: the current folder) as the simulator does and tells, one\n"
           "line each, what the map would not show: fields shifted by a doubled blank, values read as 0, names\n"
           "cut short, duplicates, ignored lines, routes the simulator refuses, zones never drawn. Exit status\n"
           "0 without warnings, 1 with warnings, 2 when the folder cannot be read.\n"
           "\n"
           "import writes a data folder from SeeYou CUP waypoints and tasks and OpenAir airspace:\n" +
           options::option_lines(import_table) +
           "Exit status 0 when written, 1 when nothing usable was found or a file is in the way (nothing is\n"
           "written then), 2 for bad usage.\n";
}
