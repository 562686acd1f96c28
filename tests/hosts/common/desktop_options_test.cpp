// The desktop programs' command line, and the time as the user lets it run: its steps, the tick
// period a host waits, and the window title that tells it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/track_file.h"
#include "hosts/common/desktop_options.h"
#include "hosts/common/end_of_run.h"
#include "hosts/common/position_outputs.h"
#include "hosts/common/time_control.h"
#include "hosts/common/window_title.h"
#include "state/records.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Checks the path from the words of a command line to a run that has started and ended.
// parse_desktop_command_line fills a DesktopOptions or gives the exact reason for refusing;
// start_desktop_run then places the relative files, enters the data folder and opens the outputs,
// and the end of the run closes them. The time control, title parts and records are shared by the
// whole process, as is the working folder, so the tests that change the time or the title put them
// back at their end.
struct RefusedLine {
    std::vector<std::string> words;
    std::string error;
};

TEST(DesktopCommandLine, TakesThePositionsFromOutsideTheReportAndTheLogbook) {
    DesktopOptions options;
    ProgramRequest request = ProgramRequest::help;
    std::string error;
    // The form with "=" and the form with a separate word are mixed on purpose. A lone "-" after
    // --airspace-report is its value, not an option.
    ASSERT_TRUE(parse_desktop_command_line({"--replay=flight.igc", "--airspace-report", "-", "--logbook", "none",
                                            "--time-factor", "64"},
                                           false, options, request, error))
        << error;
    EXPECT_EQ(options.positions.replay, "flight.igc");
    EXPECT_EQ(options.positions.airspace_report, "-");
    EXPECT_EQ(options.positions.logbook, "none");
    EXPECT_FALSE(options.positions.follow);
    DesktopOptions followed;
    ASSERT_TRUE(parse_desktop_command_line({"--follow", "serial:/dev/ttyUSB0:9600"}, false, followed, request, error))
        << error;
    // An ASSERT, since the two lines after it reach into the optional.
    ASSERT_TRUE(followed.positions.follow);
    EXPECT_EQ(followed.positions.follow->kind, links::SourceKind::serial);
    EXPECT_EQ(followed.positions.follow->baud, 9600);
}

TEST(DesktopCommandLine, TakesEveryOptionInBothFormsAndTheDataFolder) {
    DesktopOptions options;
    // Starts as help so that the check for run below proves that the parser set it, and did not
    // just leave it alone.
    ProgramRequest request = ProgramRequest::help;
    std::string error;
    ASSERT_TRUE(parse_desktop_command_line({"--time-factor", "16", "--track=flight.IGC", "--route", "B_tour.txt",
                                            "--autopilot", "demo"},
                                           false, options, request, error))
        << error;
    EXPECT_EQ(request, ProgramRequest::run);
    EXPECT_EQ(options.time_factor, 16);
    EXPECT_EQ(options.track, "flight.IGC");
    EXPECT_EQ(options.route, "B_tour.txt");
    EXPECT_TRUE(options.autopilot);
    EXPECT_EQ(options.dir, "demo");
    EXPECT_FALSE(options.user_data);

    // An empty line is a valid one: it leaves the factor at 1 and the optional values unset.
    DesktopOptions none;
    ASSERT_TRUE(parse_desktop_command_line({}, false, none, request, error));
    EXPECT_EQ(none.time_factor, 1);
    EXPECT_FALSE(none.dir || none.track || none.route || none.autopilot);

    // The second argument says whether the program has a user data folder; with true, --user-data
    // is a known option. The same options object goes through the next calls too, where only
    // request is looked at.
    ASSERT_TRUE(parse_desktop_command_line({"--user-data"}, true, none, request, error)) << error;
    EXPECT_TRUE(none.user_data);
    // --bogus would be refused as unknown if it were reached, but reading stops at --version.
    ASSERT_TRUE(parse_desktop_command_line({"--autopilot", "--version", "--bogus"}, true, none, request, error));
    EXPECT_EQ(request, ProgramRequest::version) << "the first text asked for ends the line";
    ASSERT_TRUE(parse_desktop_command_line({"-h"}, true, none, request, error));
    EXPECT_EQ(request, ProgramRequest::help);

    // The position outputs, each given again for more, in the order given.
    DesktopOptions outputs;
    // Both options add to one list, and each entry keeps the option it came from. The --xgps host
    // is given without a port and gets the default one.
    ASSERT_TRUE(parse_desktop_command_line({"--nmea", "tcp:4353", "--xgps=192.168.1.20", "--nmea", "file:flight.nmea"},
                                           false, outputs, request, error))
        << error;
    ASSERT_EQ(outputs.position_outputs.size(), 3u);
    EXPECT_EQ(outputs.position_outputs[0].kind, links::OutputKind::tcp_server);
    EXPECT_EQ(outputs.position_outputs[0].port, 4353);
    EXPECT_EQ(outputs.position_outputs[1].option, "--xgps");
    EXPECT_EQ(outputs.position_outputs[1].port, links::default_xgps_port);
    EXPECT_EQ(outputs.position_outputs[2].path, "flight.nmea");

    // A value is taken as written, and after "--" a word is the data folder whatever it begins with.
    DesktopOptions dashed;
    ASSERT_TRUE(parse_desktop_command_line({"--track", "-flight.igc", "--", "-data"}, true, dashed, request, error))
        << error;
    EXPECT_EQ(dashed.track, "-flight.igc");
    EXPECT_EQ(dashed.dir, "-data");
}

TEST(DesktopCommandLine, RefusesWhatItDoesNotTakeWithTheReason) {
    // The messages are compared whole, so a changed wording has to be changed here too. The
    // factors fail for different reasons: 3 is no power of two, 128 is one but beyond 64, 4x has a
    // letter after the number, and the twenty nines do not fit in 64 bits. In the line with two
    // --nmea options the first is accepted, as port 0 is allowed for a tcp server, and the message
    // names the second. The list of forms has pty only on a system with pseudo-terminals.
    const std::vector<RefusedLine> cases = {
        {{"--time-factor", "3"}, "--time-factor is 1, 2, 4, 8, 16, 32 or 64, not '3'"},
        {{"--time-factor=128"}, "--time-factor is 1, 2, 4, 8, 16, 32 or 64, not '128'"},
        {{"--time-factor", "4x"}, "--time-factor is 1, 2, 4, 8, 16, 32 or 64, not '4x'"},
        {{"--time-factor", "99999999999999999999"},
         "--time-factor is 1, 2, 4, 8, 16, 32 or 64, not '99999999999999999999'"},
        {{"--time-factor"}, "--time-factor needs a value"},
        {{"--track", "flight.kml"}, "--track needs a file named .igc or .gpx, not 'flight.kml'"},
        {{"--route="}, "--route needs a value"},
        {{"--autopilot=yes"}, "--autopilot takes no value"},
        {{"--speed", "4"}, "unknown option --speed"},
        {{"--rout", "B_tour.txt"}, "unknown option --rout: did you mean --route? (see --help)"},
        {{"--auto"}, "unknown option --auto"},  // no abbreviation
        {{"--user-data"}, "unknown option --user-data"},  // where the program has no such folder
        {{"one", "two"}, "unexpected argument 'two': the data folder is one"},
        {{"--nmea", "tcp:0", "--nmea", "udp:tablet:0"}, "--nmea 'udp:tablet:0': a port is a number from 1 to 65535, not '0'"},
        {{"--nmea", "gps"}, std::string("--nmea needs tcp:PORT, tcp:ADDRESS:PORT, udp:HOST:PORT, serial:DEVICE[:BAUD]") +
                                (links::system_links().pseudo_terminals ? ", pty[:LINK]" : "") + " or file:PATH, not 'gps'"},
        {{"--xgps", "::1"}, "--xgps '::1': an IPv6 address is written in brackets, as HOST:PORT ([::1]:PORT)"},
        {{"--xgps"}, "--xgps needs a value"},
        {{"--replay", "flight.igc", "--follow", "udp:0"},
         "--replay and --follow cannot both be given: the positions come from one of them"},
        {{"--replay", "flight.igc", "--autopilot"},
         "--autopilot cannot be given with --replay: the positions come from outside until a command takes over"},
        {{"--autopilot", "--follow", "tcp:localhost:4000"},
         "--autopilot cannot be given with --follow: the positions come from outside until a command takes over"},
        {{"--follow", "udp:10110", "--time-factor", "4"},
         "--time-factor cannot be 4 with --follow: a live receiver is followed as it flies, at 4 s a tick"},
        {{"--follow", "tcp:nowhere"}, "--follow 'tcp:nowhere': a port follows the host, as tcp:HOST:PORT ([::1]:PORT)"},
        {{"--replay"}, "--replay needs a value"},
    };
    for (const RefusedLine& refused : cases) {
        // Fresh for every line: a value left from an earlier one, such as --replay, could cause a
        // conflict that the words themselves do not have. request is not read after a refusal, so
        // it gets no value.
        DesktopOptions options;
        ProgramRequest request;
        std::string error;
        EXPECT_FALSE(parse_desktop_command_line(refused.words, false, options, request, error)) << refused.error;
        EXPECT_EQ(error, refused.error);
    }
    DesktopOptions options;
    ProgramRequest request;
    std::string error;
    // With true the option itself is known, so this refusal comes from the combination and not
    // from the name, unlike the --user-data line in the table.
    EXPECT_FALSE(parse_desktop_command_line({"--user-data", "demo"}, true, options, request, error));
    EXPECT_EQ(error, "--user-data and a data folder (demo) cannot both be given");
}

TEST(TimeControl, StepsByDoublingWithinItsRangeAndTheTitleTellsIt) {
    // Both are global and may hold what an earlier test left; the exact titles below need them at
    // their defaults.
    time_control = {};
    title_parts = {};
    EXPECT_EQ(window_title("Caption"), "Caption") << "time as it is flown is not told";
    EXPECT_EQ(real_period_ms(4000), 4000);
    // 1 is the lowest factor, so a step down from it changes nothing.
    run_time_slower();
    EXPECT_EQ(time_control.factor, 1);
    // Six doublings lead from 1 to 64; the last two of the eight steps must stay there.
    for (int32_t i = 0; i < 8; ++i) run_time_faster();
    EXPECT_EQ(time_control.factor, 64);
    EXPECT_EQ(real_period_ms(4000), 62) << "4000 ms / 64, to the whole millisecond below";
    // 10 / 64 is 0 in whole milliseconds, which is raised to 1.
    EXPECT_EQ(real_period_ms(10), 1) << "a timer waits at least 1 ms";
    // The byte D7 is the multiplication sign in Latin-1. The literal is split because a hex escape
    // takes every hex digit that follows, and would swallow the 64.
    EXPECT_EQ(window_title("Caption"), "Caption - \xD7" "64");
    // The factor is still 64 while paused, but the title tells the pause in its place.
    toggle_pause();
    title_parts.logbook_notice = "Logbook not written";
    EXPECT_EQ(window_title("Caption"), "Caption - Logbook not written - paused");
    // One step does two things: it halves the factor from 64 to 32 and lets the time run again.
    run_time_slower();
    EXPECT_FALSE(time_control.paused) << "a step of time ends the pause";
    EXPECT_EQ(window_title("Caption"), "Caption - Logbook not written - \xD7" "32");
    // 96 lies between two allowed factors and 128 is the first doubling beyond the range; zero and
    // negative numbers are refused as well.
    for (const int64_t factor : {0, 3, 96, 128, -2}) EXPECT_FALSE(is_time_factor(factor)) << factor;
    time_control = {};
    title_parts = {};
}

// Every part of the title has its place, whichever others are there.
TEST(WindowTitle, TellsEachPartThatIsThereInItsPlace) {
    time_control = {};
    time_control.factor = 4;
    // The strings fill the members by position, so the order of the members matters here. The time
    // is not among them: window_title takes it from time_control and puts it between the outputs
    // and the scale.
    title_parts = {"logbook", "source", "outputs", "scale", "hint"};
    EXPECT_EQ(window_title("C"), "C - logbook - source - outputs - \xD7" "4 - scale - hint");
    // A part that is cleared takes its separator with it, so no double dash is left in the title.
    title_parts.logbook_notice.clear();
    title_parts.outputs.clear();
    time_control.paused = true;
    EXPECT_EQ(window_title("C"), "C - source - paused - scale - hint");
    // Back at factor 1 and not paused, the time has no part in the title, and the hint follows the
    // caption directly.
    time_control = {};
    title_parts = {"", "", "", "", "hint"};
    EXPECT_EQ(window_title("C"), "C - hint");
    title_parts = {};
}

// The run starts in the data folder with the given files where the user meant them: the track and
// the route from the folder the program was started in.
TEST(DesktopRun, EntersTheDataFolderWithTheFilesGivenFromTheFolderBefore) {
    reset_records();
    const ScratchDir dir;
    // The ScratchDir has made its folder the working folder, so this relative name lies inside it.
    fs::create_directory("data");
    DesktopOptions options;
    options.track = "flight.gpx";
    options.route = "B_tour.txt";
    options.time_factor = 8;
    std::string error;
    std::string caption;
    // The options are changed in place: the relative track and route become full paths from the
    // folder before the move, so they still point there once the data folder is entered.
    ASSERT_TRUE(start_desktop_run(options, "data", error, &caption)) << error;
    EXPECT_EQ(fs::current_path(), dir.path() / "data");
    EXPECT_EQ(time_control.factor, 8);
    EXPECT_EQ(options.route, (dir.path() / "B_tour.txt").string());
    EXPECT_EQ(options.track, (dir.path() / "flight.gpx").string());
    // Ends the run, after which the track has to be on disk; an empty error means that it could be
    // written.
    EXPECT_EQ(finish_desktop_run().error, "");
    EXPECT_TRUE(fs::exists(dir.path() / "flight.gpx"));
    // A track here would mean that its name was resolved only after the data folder was entered.
    EXPECT_FALSE(fs::exists(dir.path() / "data" / "flight.gpx"));

    DesktopOptions none;
    // A full path, because the first start has already moved the working folder into data.
    EXPECT_FALSE(start_desktop_run(none, (dir.path() / "missing").string(), error, &caption));
    EXPECT_EQ(caption, "simulator_pc");
    EXPECT_EQ(error.rfind("cannot use the data folder " + (dir.path() / "missing").string() + ": ", 0), 0u) << error;
    time_control = {};
    reset_records();
}

// Started in a folder whose name holds a letter beyond ASCII (a Windows user's "Jörg"), the track
// is still written where it was meant: its path is named as fopen takes it.
TEST(DesktopRun, PlacesTheTrackFromAFolderWithALetterBeyondAscii) {
    reset_records();
    const ScratchDir dir;
    // Each letter beyond ASCII is the single byte E4, as in Latin-1, and not a UTF-8 sequence. The
    // first escape ends by itself, as t is no hex digit.
    const fs::path start("d\xE4t\xE4");
    fs::create_directories(start / "data");
    // start is relative, so it names the folder only until this move; the check at the end joins
    // it to the scratch folder's full path.
    fs::current_path(start);
    DesktopOptions options;
    options.track = "flight.igc";
    std::string error;
    std::string caption;
    ASSERT_TRUE(start_desktop_run(options, "data", error, &caption)) << error;
    EXPECT_EQ(finish_desktop_run().error, "");
    EXPECT_TRUE(fs::exists(dir.path() / start / "flight.igc"));
    time_control = {};
    reset_records();
}

// A stream file and a pseudo-terminal's link are placed from the folder the program started in,
// opened before the first tick, and what they tell is in the title; a target that cannot be opened
// stops the run with nothing left open, and the end of the run closes them.
TEST(DesktopRun, OpensThePositionOutputsFromTheFolderBeforeAndClosesThemAtTheEnd) {
    reset_records();
    const ScratchDir dir;
    fs::create_directory("data");
    const bool ptys = links::system_links().pseudo_terminals;
    DesktopOptions options;
    std::string error;
    // Port 0 lets the system choose a free port, so the test cannot collide with a server that is
    // already running.
    for (const char* target : {"file:flight.nmea", "tcp:0"}) {
        ASSERT_TRUE(read_output_target("--nmea", target, options.position_outputs, error)) << error;
    }
    if (ptys) {
        ASSERT_TRUE(read_output_target("--nmea", "pty:gps", options.position_outputs, error)) << error;
    }
    // The targets were only read until now; the file, the server and the pseudo-terminal are
    // opened here.
    ASSERT_TRUE(start_desktop_run(options, "data", error)) << error;
    EXPECT_TRUE(fs::exists(dir.path() / "flight.nmea"));
    if (ptys) {
        EXPECT_TRUE(fs::is_symlink(dir.path() / "gps"));
        // The pseudo-terminal begins the text although it was given last, after the file and the
        // server. The number of the device differs from run to run, so only the start is compared.
        EXPECT_EQ(title_parts.outputs.rfind("nmea: pseudo-terminal /dev/", 0), 0u) << title_parts.outputs;
    } else {
        EXPECT_EQ(title_parts.outputs.rfind("nmea: listening on ", 0), 0u) << title_parts.outputs;
    }
    // The result handed in, 0, comes back from the end of the run.
    EXPECT_EQ(end_desktop_run(0, [] { return true; }), 0);
    // symlink_status looks at the link itself. A plain exists would follow it, and would also call
    // a link missing that was left behind pointing to a closed pseudo-terminal.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "gps")));
    EXPECT_FALSE(has_position_outputs());

    // A file in a folder that is not there: nothing is left open, the link made before it neither.
    DesktopOptions refused;
    // Given before the file that fails, so that its link has already been made and has to be taken
    // away again.
    if (ptys) {
        ASSERT_TRUE(read_output_target("--nmea", "pty:gps2", refused.position_outputs, error)) << error;
    }
    // Reading the target succeeds, as the missing folder is noticed only when the file is opened.
    ASSERT_TRUE(read_output_target("--nmea", "file:missing/flight.nmea", refused.position_outputs, error));
    EXPECT_FALSE(start_desktop_run(refused, "", error));
    EXPECT_EQ(error.rfind("--nmea 'file:missing/flight.nmea': cannot write ", 0), 0u) << error;
    // Looked for in data, since the first run moved the working folder there and its end did not
    // move it back.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "data" / "gps2")));
    EXPECT_FALSE(has_position_outputs());
    time_control = {};
    title_parts = {};
    reset_records();
}

}  // namespace
