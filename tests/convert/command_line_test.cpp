// The command line: what each form asks for, and the one-line message for each misuse.
#include "convert/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;

// Both spellings of an option are mixed in one call, with its value in the next argument or
// attached after "=". Giving --waypoints twice is no misuse: the files are collected in the order
// given, while --task and --out may be given only once (see the table of misuses below).
TEST(CommandLine, ImportTakesEveryOptionWithItsValueAfterABlankOrAnEqualsSign) {
    std::string problem;
    const std::optional<CommandLine> command =
        parse_command_line({"import", "--waypoints", "a.cup", "--waypoints=b.cup", "--zones", "air.txt", "--task=300 km",
                            "--start", "LESCE", "--near", "-33.5", "151.25", "--out=flight", "--force"},
                           problem);
    // Stops the test here if parsing failed, since the lines below dereference the optional; the
    // parser's own message is shown as the reason.
    ASSERT_TRUE(command) << problem;
    EXPECT_EQ(command->kind, CommandKind::import);
    const ImportOptions& options = command->import;
    EXPECT_EQ(options.waypoint_files, (Arguments{"a.cup", "b.cup"}));
    EXPECT_EQ(options.zone_files, (Arguments{"air.txt"}));
    EXPECT_EQ(options.task, "300 km");
    EXPECT_EQ(options.start, "LESCE");
    ASSERT_TRUE(options.near);
    // "-33.5" begins with a dash and is still read as a value, not as an option. Exact comparison
    // is sound because -33.5 and 151.25 have exact binary forms.
    EXPECT_EQ(options.near->latitude, -33.5);
    EXPECT_EQ(options.near->longitude, 151.25);
    EXPECT_EQ(options.out_folder, "flight");
    EXPECT_TRUE(options.force);

    // --near takes two values, so with "=" only the latitude is attached and the longitude is the
    // next argument: "--near=10" "20" gives 10 and 20.
    const std::optional<CommandLine> near_attached = parse_command_line({"import", "--zones", "a", "--near=10", "20"}, problem);
    ASSERT_TRUE(near_attached) << problem;
    EXPECT_EQ(near_attached->import.near->longitude, 20);
}

TEST(CommandLine, CheckTakesOneFolderOrNone) {
    std::string problem;
    // Without a folder, check works on the current one, written as ".".
    EXPECT_EQ(parse_command_line({"check"}, problem)->folder, ".");
    EXPECT_EQ(parse_command_line({"check", "demo"}, problem)->folder, "demo");
    EXPECT_EQ(parse_command_line({"check", "demo"}, problem)->kind, CommandKind::check);
    // After "--" a folder may begin with dashes, and names no option.
    EXPECT_EQ(parse_command_line({"check", "--", "--help"}, problem)->folder, "--help");
}

TEST(CommandLine, HelpAndVersionWinOverEverythingElse) {
    std::string problem;
    EXPECT_EQ(parse_command_line({"--help"}, problem)->kind, CommandKind::help);
    // The unknown option and the lack of any input file would each be a misuse on its own, yet -h
    // later on the line still wins.
    EXPECT_EQ(parse_command_line({"import", "--bogus", "-h"}, problem)->kind, CommandKind::help);
    EXPECT_EQ(parse_command_line({"--version"}, problem)->kind, CommandKind::version);
    // Looks for one fragment only, so that the rest of the usage text can be reworded without
    // touching this test.
    EXPECT_NE(usage_text().find("simulator_pc_data import [--waypoints FILE.cup]..."), std::string::npos);
}

TEST(CommandLine, MisuseIsNamedInOneLine) {
    // The texts are compared whole, so a reworded message must be changed here too. Most import
    // cases give an input file, to leave the misuse under test as the only one. "--waypoint" and
    // "--verison" are close enough to a real option to get a hint, "--frobnicate" is not. Control
    // bytes in an option come back as visible text: byte 0x1B is shown as \x1B. After "--" even
    // "--force" counts as a file name. For --near, 91 is beyond the pole, "46,5" has a decimal
    // comma and a lone "46" lacks its longitude; all three share one message.
    const std::pair<Arguments, std::string> cases[] = {
        {{}, "no command: give check or import (see --help)"},
        {{"fly"}, "unknown command \"fly\": give check or import (see --help)"},
        {{"check", "a", "b"}, "check takes one folder"},
        {{"check", "--force"}, "unknown option --force for check"},
        {{"import"}, "import needs --waypoints FILE.cup or --zones FILE"},
        {{"import", "a.cup"}, "import reads files given with --waypoints or --zones, not \"a.cup\""},
        {{"import", "--waypoints"}, "--waypoints needs a value"},
        {{"import", "--waypoints="}, "--waypoints needs a value"},
        {{"import", "--zones", "z", "--frobnicate"}, "unknown option --frobnicate"},
        {{"import", "--zones", "z", "--waypoint", "a.cup"}, "unknown option --waypoint: did you mean --waypoints? (see --help)"},
        {{"check", "--verison"}, "unknown option --verison for check: did you mean --version? (see --help)"},
        {{"import", "--zones", "z", "--\x1b]0;x\x07"}, "unknown option --\\x1B]0;x\\x07"},
        {{"import", "--zones", "z", "--", "--force"}, "import reads files given with --waypoints or --zones, not \"--force\""},
        {{"import", "--zones", "z", "--force=yes"}, "--force takes no value"},
        {{"import", "--waypoints", "a", "--task", "A", "--task", "B"}, "--task is given twice"},
        {{"import", "--waypoints", "a", "--out", "x", "--out=y"}, "--out is given twice"},
        {{"import", "--zones", "z", "--near", "91", "0"}, "--near needs a latitude and a longitude in decimal degrees, north and east positive"},
        {{"import", "--zones", "z", "--near", "46,5", "14"}, "--near needs a latitude and a longitude in decimal degrees, north and east positive"},
        {{"import", "--zones", "z", "--near", "46"}, "--near needs a latitude and a longitude in decimal degrees, north and east positive"},
        {{"import", "--zones", "z", "--start", "X"}, "--start needs --waypoints: tasks and waypoints come from CUP files"},
        {{"import", "--zones", "z", "--task", "X"}, "--task needs --waypoints: tasks and waypoints come from CUP files"},
    };
    for (const auto& [arguments, expected] : cases) {
        // A fresh string for each case, so that a message left by one case cannot satisfy the
        // next.
        std::string problem;
        EXPECT_FALSE(parse_command_line(arguments, problem));
        EXPECT_EQ(problem, expected);
        // Guards the table itself: if a line break got into both the message and the expected
        // text, the comparison above would still pass.
        EXPECT_EQ(problem.find('\n'), std::string::npos);
    }
}

TEST(CommandLine, NamesThatAreNotUtf8AreTakenAsWindows1252) {
    std::string problem;
    const std::optional<CommandLine> command =
        parse_command_line({"import", "--waypoints", "a.cup", "--start", "Z\xFCrich"}, problem);
    ASSERT_TRUE(command);
    // The byte 0xFC cannot stand in UTF-8, so the name is read as Windows-1252, where it is
    // U+00FC; in UTF-8 that character is the two bytes 0xC3 0xBC.
    EXPECT_EQ(command->import.start, "Z\xC3\xBCrich");
}

}  // namespace
