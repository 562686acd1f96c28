// simulator_pc_data run as a user runs it, on real files: check on the demo and on a table of bad
// files, each finding with its line; import of CUP and OpenAir files into folders that read back,
// through our own readers and the headless simulator, to what the sources say.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "data/route.h"
#include "data/waypoints.h"
#include "data/zones.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

using testing::HasSubstr;
using testing::Not;

// Cut after five decimals and used where degrees become radians. At latitude 46 the cut shifts the
// angle by less than 1e-6 radians, far below the 1e-3 tolerances of the distance and track checks
// that depend on it.
constexpr double simulator_pi = 3.14159;

// What one run left behind, held as copies of the texts. The next run redirects into the same two
// files, so a result that is still needed must stay in its own ProgramRun.
struct ProgramRun {
    // Stays -1 for a run with no exit code. An exit code lies between 0 and 255, so -1 cannot be
    // mistaken for one.
    int status = -1;
    std::string out;
    std::string err;
};

// Splits at line feeds and drops them. A line feed at the very end adds no empty line, so "a\nb\n"
// gives two lines and an empty text gives none; the tests count report lines on that basis. A
// caller that hands a line to one of the simulator's readers has to put the line feed back.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// Gives the full path of a fixture. Reports repeat a source file's path as it was given, so the
// tests build their expected messages from this same string.
std::string fixture(const std::string& name) { return (fs::path(FIXTURES_DIR) / name).string(); }

// Base of the tests that start real programs. GoogleTest makes a new fixture object for each test,
// so each one begins with its own ScratchDir and sees no files of another test. The tests exchange
// data with the programs through files in that folder and through the ProgramRun that run returns.
class ProgramTest : public testing::Test {
protected:
    // Runs a program in the scratch folder with the arguments as the shell reads them.
    ProgramRun run(const std::string& program, const std::string& arguments) {
        // The program's path is quoted, but the arguments are left to the shell, which splits them
        // and honours quotes such as those in --task 'Lesce 300'. The two output names are
        // relative while dir reads them from the scratch folder, so this relies on that folder
        // being the current directory.
        const std::string command = "\"" + program + "\" " + arguments + " >out.txt 2>err.txt";
        const int status = std::system(command.c_str());
        // std::system returns a wait status, not the exit code: on Linux an exit code of 2 arrives
        // as 512. It has to be decoded before it is compared, and a shell that did not exit
        // normally gives -1. The output files are read only now, when the command has ended.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir.read("out.txt"), dir.read("err.txt")};
    }
    // Runs the converter under test. The headless simulator goes through run directly, with its
    // own program path.
    ProgramRun data(const std::string& arguments) { return run(CONVERT_PROGRAM, arguments); }

    // Copies the demo's files flat into the scratch folder. copy_file throws when the target
    // exists, so call this once, before a test writes a file of the same name; dir.write can then
    // replace a copied file.
    void copy_demo() const {
        for (const auto& entry : fs::directory_iterator(DEMO_DIR)) fs::copy_file(entry.path(), dir.path() / entry.path().filename());
    }

    // Created before the test body and destroyed with the fixture object. All relative names in
    // the tests' commands and reads refer to this folder.
    ScratchDir dir;
};

// check --------------------------------------------------------------------------------------------

TEST_F(ProgramTest, TheDemoHasNothingToReport) {
    // Checks the demo where it lies, without a copy. Each of its files must give its one summary
    // line and no more, which is why the number of lines is checked as well as the absence of
    // findings.
    const ProgramRun result = data(std::string("check ") + DEMO_DIR);
    EXPECT_EQ(result.status, 0);
    EXPECT_THAT(result.out, Not(HasSubstr(": warning: ")));
    EXPECT_THAT(result.out, Not(HasSubstr(": note: ")));
    EXPECT_EQ(lines_of(result.out).size(), 4u);  // a summary for each file
    EXPECT_THAT(result.out, HasSubstr("waypoints.txt: 17 waypoints; 0 warnings\n"));
    EXPECT_THAT(result.out, HasSubstr("B_tour.txt: a route of 6 entries; 0 warnings\n"));
    EXPECT_EQ(result.err, "");
}

// Lines numbered from 0, each made by the function.
template <typename Line>
std::string many_lines(int count, Line line) {
    // The pieces are joined with nothing between them, so the function supplies its own line feed
    // or blank. That lets the same helper build 1003 lines of waypoints or 26 vertices on one
    // line. In a file made of nothing else, piece i stands on line i + 1.
    std::string text;
    for (int i = 0; i < count; ++i) text += line(i);
    return text;
}

// Joins a prefix and a number, so numbered("W", 7) gives "W7". The generated rows need it for
// distinct names: repeated ones would bring warnings about duplicates into the report.
std::string numbered(const char* prefix, int i) { return prefix + std::to_string(i); }

// One row of the table: a single bad file among good ones, and the one report line it must cause.
// Other findings in the same report do not fail the row.
struct BadFile {
    std::string name;     // written over the demo's file, or beside it
    std::string content;
    // Written without its line feed, which the test adds. It starts with the file's name and line
    // number, so a finding on the wrong line does not match.
    std::string finding;  // the line of the report that must be there
};

// Joins the scratch folder and program runner of ProgramTest with a BadFile parameter, so that
// each row of the table runs as a separate test in a fresh folder.
class BadFileTest : public ProgramTest, public testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, GivesItsFindingOnItsLine) {
    // The copy comes first, so that the bad file replaces the demo's file of that name or is added
    // beside the others. The rest of the folder stays good, and route files still have the demo's
    // waypoints to be checked against.
    copy_demo();
    dir.write(GetParam().name, GetParam().content);
    // Without a folder argument, check looks at the current directory, which is the scratch
    // folder.
    const ProgramRun result = data("check");
    // A warning must turn the exit status to 1. For a row that expects a note the status is left
    // open, and the line itself is all that is checked.
    if (GetParam().finding.find(": warning: ") != std::string::npos) {
        EXPECT_EQ(result.status, 1);
    }
    // The added line feed ties the finding to the end of its line, so a message with more words
    // after the expected ones fails. The start is not tied down.
    EXPECT_THAT(result.out, HasSubstr(GetParam().finding + "\n"));
}

const std::string demo_simul = "Latitude\n58.40\nLongitude\n15.50\nAltitude (ft)\n1500\nTrack\n60\nSpeed\n110\nClock\n36000\n";
// A valid zone line up to its vertices: name, type, two texts, class D, and the limits 0 and 2000
// ft. It ends in a blank so that the first latitude can follow at once.
const std::string zone_start = "Z1 CTR 118.0 TOWER D 0 2000 ";
// Three latitude and longitude pairs, so it is a triangle. Three is the smallest number of
// vertices that avoids the warning about a zone without an area, which keeps rows about other
// fields free of it.
const std::string square = "58.40 15.50 58.45 15.50 58.45 15.60";

INSTANTIATE_TEST_SUITE_P(
    Table, BadFileTest,
    testing::Values(
        // waypoints.txt
        BadFile{"waypoints.txt", "# name lat lon kind\nFIELD 58.4 15.5 A\nROXA  58.45 15.66 R\n",
                "waypoints.txt:3: warning: two separators in a row before the latitude: the latitude is empty and the fields after it shift"},
        BadFile{"waypoints.txt", "FIELD 58.4\t 15.5 A\n", "waypoints.txt:1: warning: two separators in a row before the longitude: the longitude is empty and the fields after it shift"},
        BadFile{"waypoints.txt", "FIELD 58.4 15.5 A\n\tROXA 58.45 15.66 R\n", "waypoints.txt:2: warning: begins with a tab: the line is ignored"},
        BadFile{"waypoints.txt", "FIELD 58,4 15.5 A\n", "waypoints.txt:1: warning: the latitude \"58,4\" is read as 58: the rest is ignored"},
        BadFile{"waypoints.txt", "FIELD 58.4 15.5W A\n", "waypoints.txt:1: warning: the longitude \"15.5W\" is read as 15.5: the rest is ignored"},
        BadFile{"waypoints.txt", "FIELD north 15.5 A\n", "waypoints.txt:1: warning: the latitude \"north\" does not read as a number: read as 0"},
        BadFile{"waypoints.txt", "FIELD 58.4\n", "waypoints.txt:1: warning: the line ends before the longitude: the longitude is read as 0"},
        BadFile{"waypoints.txt", "FIELD 98.4 15.5 A\n", "waypoints.txt:1: warning: the latitude 98.400002 lies beyond 90 degrees"},
        BadFile{"waypoints.txt", "KOPPARBERG_NORTH_FIELD 58.4 15.5 A\n",
                "waypoints.txt:1: warning: the name \"KOPPARBERG_NORTH_FIELD\" is cut to its first 19 characters, \"KOPPARBERG_NORTH_FI\""},
        BadFile{"waypoints.txt", "FIELD 58.4 15.5 A\nROXA 58.45 15.66 R\nFIELD 58.5 15.6 E\n",
                "waypoints.txt:3: warning: the name \"FIELD\" is also on line 1: a route takes the first"},
        BadFile{"waypoints.txt", "FIELD 58.4 15.5 a\n", "waypoints.txt:1: warning: the kind \"a\" is not one of A E N R U V O: no kind"},
        BadFile{"waypoints.txt", "FIELD 58.4 15.5\n", "waypoints.txt:1: note: no kind letter: drawn as a plain waypoint"},
        BadFile{"waypoints.txt", "MAST1 58.4 15.5 OBST 850\n", "waypoints.txt:1: warning: the obstacle's altitude \"BST 850\" does not read as a number: read as 0"},
        BadFile{"waypoints.txt", "MAST1 58.4 15.5 O\n", "waypoints.txt:1: warning: an obstacle without its altitude: read as 0 ft"},
        BadFile{"waypoints.txt", "FIELD 58.4 15.5 A\nAB\n", "waypoints.txt:2: warning: \"AB\" is ignored: a line needs 4 characters with its line feed"},
        BadFile{"waypoints.txt", " #MAST 58.4 15.5 O 900\n", "waypoints.txt:1: warning: a waypoint named \"#MAST\": only a # in the first column makes a comment"},
        BadFile{"waypoints.txt", many_lines(1003, [](int i) { return numbered("W", i) + " 58." + std::to_string(1000 + i) + " 15.5 U\n"; }),
                "waypoints.txt:1001: warning: the table holds 1000 waypoints: this one and 2 others after it are ignored"},
        // zones.txt
        BadFile{"zones.txt", " " + zone_start + square + "\n", "zones.txt:1: warning: begins with a blank: the line is ignored (a zone's name begins in the first column)"},
        BadFile{"zones.txt", "Z1  CTR 118.0 TOWER D 0 2000 " + square + "\n",
                "zones.txt:1: warning: two separators in a row before the type: the type is empty and the fields after it shift"},
        BadFile{"zones.txt", "Z1 CTR 118.0 TOWER CTR 0 2000 " + square + "\n",
                "zones.txt:1: warning: the class \"CTR\" is more than one letter: the limits and vertices are read from the wrong fields"},
        BadFile{"zones.txt", "Z1 CTR 118.0 TOWER X 0 2000 " + square + "\n", "zones.txt:1: warning: the class \"X\" is not one of A B C D E F G M N P R: it counts as A"},
        BadFile{"zones.txt", "Z1 CTR 118.0 TOWER D FL95 2000 " + square + "\n", "zones.txt:1: warning: the lower limit \"FL95\" does not read as whole feet: read as 0"},
        BadFile{"zones.txt", "Z1 CTR 118.0 TOWER D 0 2500.5 " + square + "\n", "zones.txt:1: warning: the upper limit \"2500.5\" is read as 2500: the rest is ignored"},
        BadFile{"zones.txt", "# a comment\nZ1 CTR 118.0 TOWER D 3000 2000 " + square + "\n",
                "zones.txt:2: warning: the lower limit (3000 ft) is above the upper limit (2000 ft): the zone is never shown as entered"},
        BadFile{"zones.txt", zone_start + square + " 58.50\n", "zones.txt:1: warning: a lone latitude at the end of the line: it is dropped"},
        BadFile{"zones.txt", zone_start + "58.40  15.50 58.45 15.50 58.45 15.60 58.4\n",
                "zones.txt:1: warning: two separators inside vertex 1: its longitude is read as 0 and the pairs after it shift"},
        BadFile{"zones.txt", zone_start + many_lines(26, [](int i) { return "58." + std::to_string(40 + i) + " 15.5 "; }) + "\n",
                "zones.txt:1: warning: more than 25 vertices: the rest of the line is ignored"},
        BadFile{"zones.txt", "Z1 CTR 118.0 TOWER D 0 2000\n", "zones.txt:1: warning: no vertices: nothing is drawn"},
        BadFile{"zones.txt", zone_start + "58.4 15.5 58.5 15.5\n", "zones.txt:1: warning: only 2 vertices: no area is drawn"},
        BadFile{"zones.txt", zone_start + "68.40 15.50 68.45 15.50 68.45 15.60\n",
                "zones.txt:1: warning: never drawn: its first vertex (68.400002 15.500000) stays outside the box of 2 degrees of latitude and 4 of longitude around the aircraft for the whole run at 110 kt from its start"},
        BadFile{"zones.txt", "Z1 CONTROL 118.0 TOWER D 0 2000 " + square + "\n",
                "zones.txt:1: warning: the type \"CONTROL\" is cut to its first 6 characters, \"CONTRO\""},
        BadFile{"zones.txt", many_lines(201, [](int i) { return numbered("Z", i) + " CTR - - D 0 2000 " + square + "\n"; }),
                "zones.txt:201: warning: the table holds 200 zones: this one and 0 others after it are ignored"},
        BadFile{"zones.txt", "Z1 CTR 118.0 TOWER D 0 2000 58.4 15.5 58.5 15.5 58.5 east\n",
                "zones.txt:1: warning: the longitude of vertex 3 \"east\" does not read as a number: read as 0"},
        // simul.txt
        BadFile{"simul.txt", "", "simul.txt:1: warning: empty: the aircraft starts at 0 N 0 E, standing still"},
        BadFile{"simul.txt", "Latitude\n58.40\nLongitude\n15.50\nAltitude\n",
                "simul.txt:5: warning: the file ends at line 5 of 12: the altitude, the track, the ground speed, the clock are read from its last line"},
        BadFile{"simul.txt", "Latitude\nfifty-eight\nLongitude\n15.50\nAltitude (ft)\n1500\nTrack\n60\nSpeed\n110\nClock\n36000\n",
                "simul.txt:2: warning: the latitude \"fifty-eight\" does not read as a number: read as 0"},
        BadFile{"simul.txt", "Latitude\n33.9 S\nLongitude\n15.50\nAltitude (ft)\n1500\nTrack\n60\nSpeed\n110\nClock\n36000\n",
                "simul.txt:2: warning: the latitude \"33.9 S\" is read as 33.9, north: a southern latitude is written negative"},
        BadFile{"simul.txt", "58.40\n15.50\n1500\n60\n110\n36000\n",
                "simul.txt:1: warning: a label line holds the number 58.40: each value follows a label line of its own, so the values may be shifted"},
        BadFile{"simul.txt", "Latitude\n58.40\nLongitude\n15.50\nAltitude (ft)\n1500\nTrack\n60\nSpeed\n110\nClock\n36000.5\n",
                "simul.txt:12: note: the clock \"36000.5\" is whole seconds: the fraction is cut off"},
        // route files
        BadFile{"B_bad.txt", "# a route\nFIELD\nROXY\nKVARN\n", "B_bad.txt:3: warning: \"ROXY\" is not a waypoint of waypoints.txt: the simulator refuses this route"},
        BadFile{"B_bad.txt", "FIELD\nROXA\tcomment\n",
                "B_bad.txt:2: warning: \"ROXA\\x09comment\" (a tab does not end a name) is not a waypoint of waypoints.txt: the simulator refuses this route"},
        BadFile{"B_bad.txt", "FIELD\nAB\n", "B_bad.txt:2: warning: \"AB\" is ignored: a line needs 4 characters with its line feed (blanks after a short name)"},
        BadFile{"B_bad.txt", "# nothing but comments\n\n", "B_bad.txt:1: warning: no route entries: the simulator refuses this route"},
        BadFile{"B_bad.txt", "FIELD\nTHE_LONGEST_NAME_OF_ALL\n",
                "B_bad.txt:2: warning: the name \"THE_LONGEST_NAME_OF_ALL\" is cut to its first 19 characters, \"THE_LONGEST_NAME_OF\""},
        BadFile{"B_long.txt", "# a hundred and two entries\n" + many_lines(102, [](int i) { return i % 2 == 0 ? "FIELD\n" : "ROXA\n"; }),
                "B_long.txt:102: warning: entry 101: a route holds 100, so the simulator refuses this one"}));

TEST_F(ProgramTest, MissingFilesAreWarningsOnTheirFirstLine) {
    const ProgramRun result = data("check");
    EXPECT_EQ(result.status, 1);
    EXPECT_THAT(result.out, HasSubstr("simul.txt:1: warning: missing: the aircraft starts at 0 N 0 E, standing still\n"));
    EXPECT_THAT(result.out, HasSubstr("waypoints.txt:1: warning: missing: the simulator says \"No waypoints\" and every route is refused\n"));
    EXPECT_THAT(result.out, HasSubstr("zones.txt:1: warning: missing: no airspace is drawn\n"));
    EXPECT_THAT(result.out, HasSubstr("waypoints.txt: missing; 1 warning\n"));
}

// A folder that cannot be opened is a fault of the command line: status 2, one message on the
// error stream, and nothing on the output that could pass for a report.
TEST_F(ProgramTest, AFolderThatCannotBeReadIsBadUsage) {
    const ProgramRun result = data("check no-such-folder");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "simulator_pc_data: cannot read the folder \"no-such-folder\"\n");
}

// Separates the two kinds of outcome: help and version are answers with status 0, misuse gives
// status 2 and a single line of explanation.
TEST_F(ProgramTest, UsageHelpAndVersion) {
    ProgramRun result = data("--help");
    EXPECT_EQ(result.status, 0);
    EXPECT_THAT(result.out, HasSubstr("simulator_pc_data check [DIR]"));
    result = data("--version");
    EXPECT_EQ(result.status, 0);
    // MatchesRegex has to match the whole text, so the version must be one line and nothing else,
    // whatever its three numbers are.
    EXPECT_THAT(result.out, testing::MatchesRegex("simulator_pc_data [0-9]+\\.[0-9]+\\.[0-9]+\n"));
    // In order: no command, an unknown command, one folder too many, an option without its value,
    // and an unknown option. The last names a.cup, which does not exist, and still expects status
    // 2; a missing file gives status 1 elsewhere, so usage is judged before the files are opened.
    for (const char* misuse : {"", "flyaway", "check a b", "import --zones", "import --waypoints a.cup --bogus 1"}) {
        result = data(misuse);
        EXPECT_EQ(result.status, 2) << misuse;
        EXPECT_EQ(lines_of(result.err).size(), 1u) << misuse;
        EXPECT_THAT(result.err, testing::StartsWith("simulator_pc_data: ")) << misuse;
    }
}

// import -------------------------------------------------------------------------------------------

struct ExpectedWaypoint {
    // The name as waypoints.txt holds it, after the import has made it fit the format, not as the
    // CUP file spells it.
    std::string name;
    double latitude;
    double longitude;
    // One of the simulator's kind_ constants, compared with the number that parse_waypoint_line
    // returns.
    int32_t kind;
    // Whole feet, converted from metres for the obstacles: 1740 m / 0.3048 is 5708.7, so 5709 is
    // expected. The rows of other kinds expect 0.
    float altitude_ft;
};

// States a zone twice, once as the text of its line and once as the values the reader gets from
// it. A mistake in writing and one in reading cannot then hide each other.
struct ExpectedZone {
    std::string line_start;  // the texts, the class and the limits as zones.txt holds them
    // An index into the class letters in the order A B C D E F G M N P R, counted from 0: C is 2,
    // D is 3, N is 8, P is 9 and R is 10.
    ZoneClass zone_class;
    int32_t lower_ft;
    int32_t upper_ft;
};

// Reads the text line by line through the simulator's own parser. Lines that give no waypoint,
// such as the comment at the top, are passed over silently, so a caller must check the number of
// waypoints to notice one that was lost.
std::vector<Waypoint> waypoints_read_back(const std::string& text) {
    std::vector<Waypoint> waypoints;
    for (const std::string& line : lines_of(text)) {
        // The line feed that lines_of removed is put back because it counts towards the 4
        // characters a line needs: "X  " is long enough only with it.
        if (std::optional<Waypoint> waypoint = parse_waypoint_line(line + "\n")) waypoints.push_back(*waypoint);
    }
    return waypoints;
}

// The same for zones: a line that the parser rejects leaves no gap, so positions in the result are
// those of the accepted zones and not line numbers of the file.
std::vector<Zone> zones_read_back(const std::string& text) {
    std::vector<Zone> zones;
    for (const std::string& line : lines_of(text)) {
        if (std::optional<Zone> zone = parse_zone_line(line + "\n")) zones.push_back(*zone);
    }
    return zones;
}

// Nine significant digits are enough to tell any two different floats apart. The result is
// compared as text with the numbers in the headless simulator's document, so equal strings mean
// equal floats, and a change of the format here would break that comparison.
std::string float_text(float value) {
    char text[32];
    // Widening a float to double is exact, so no digit changes. The longest result, with its sign
    // and exponent, takes about 15 characters and fits the buffer easily.
    std::snprintf(text, sizeof text, "%.9g", double{value});
    return text;
}

// Distance in miles on the simulator's flat-earth measure, worked out here on its own.
double miles(double latitude, double longitude, double to_latitude, double to_longitude) {
    // One degree of latitude counts as 60 miles.
    const double north = (to_latitude - latitude) * 60;
    // Degrees of longitude shrink with the cosine of the first point's latitude: at 46 N one
    // degree is 60 * 0.695, about 41.7 miles. The measure is therefore not symmetric, and the
    // circle checks pass the centre first so that one scale holds for all vertices.
    const double east = (to_longitude - longitude) * 60 * std::cos(latitude * simulator_pi / 180);
    return std::hypot(north, east);
}

// What the headless simulator read, from its tables document: "NAME LATITUDE LONGITUDE KIND ALTITUDE"
// for each waypoint, "NAME LOWER UPPER LAT LON ..." for each zone.
std::vector<std::string> headless_waypoints(const std::string& tables) {
    std::vector<std::string> waypoints;
    // Expects the keys in exactly this order and without blanks. An entry written in another way
    // is not matched and is missing from the result, so the comparison with our own list fails
    // instead of passing unnoticed.
    const std::regex waypoint(R"re(\{"name":"([^"]*)","latitude":([^,]+),"longitude":([^,]+),"kind":(\d+),"altitude_ft":([^}]+)\})re");
    // The iterator refers to the regex and to the text without copying them, so both have to
    // outlive the loop. The default-constructed iterator marks the end.
    for (std::sregex_iterator it(tables.begin(), tables.end(), waypoint), end; it != end; ++it) {
        // The numbers stay as the text found in the document. Parsing and printing them again
        // could hide a difference in their digits.
        waypoints.push_back((*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str() + " " + (*it)[4].str() + " " + (*it)[5].str());
    }
    return waypoints;
}

// Gives one line of text for each zone in the form the comparing test builds from our own reader.
// The three texts and the class are matched but not kept, so that comparison covers names, limits
// and vertices.
std::vector<std::string> headless_zones(const std::string& tables) {
    std::vector<std::string> zones;
    // Group 4 takes the whole inside of the vertex list, any number of bracketed pairs with their
    // commas, including none. A repeated group keeps just its last match, so the pairs cannot be
    // captured one by one and are split afterwards.
    const std::regex zone(R"re(\{"name":"([^"]*)","text_2":"[^"]*","text_3":"[^"]*","text_4":"[^"]*","zone_class":\d+,"lower_limit_ft":(-?\d+),"upper_limit_ft":(-?\d+),"vertices":\[((?:\[[^\]]*\],?)*)\]\})re");
    for (std::sregex_iterator it(tables.begin(), tables.end(), zone), end; it != end; ++it) {
        std::string vertices = (*it)[4].str();
        // Brackets and commas become blanks so that the stream can split at them:
        // "[46.5,13.8],[46.5,14.8]" is then read as four numbers in their order.
        for (char& c : vertices) {
            if (c == '[' || c == ']' || c == ',') c = ' ';
        }
        std::istringstream numbers(vertices);
        std::string text = (*it)[1].str() + " " + (*it)[2].str() + " " + (*it)[3].str();
        // Reads each number into a string rather than a double, which keeps its digits exactly as
        // the simulator wrote them.
        for (std::string number; numbers >> number;) text += " " + number;
        zones.push_back(text);
    }
    return zones;
}

// The Slovenian flight of the fixtures: two CUP files in both encodings, a task and a start, and
// an OpenAir file of every kind of outline, imported once for each test.
class ImportedFlight : public ProgramTest {
protected:
    void SetUp() override {
        // Gives one CUP file as a separate argument and the other after an equals sign, so both
        // spellings of the option are in use. The single quotes keep the task's name, which holds
        // a blank, together as one argument.
        result = data("import --waypoints " + fixture("alps_utf8_bom.cup") + " --waypoints=" + fixture("club_windows1252.cup") +
                      " --zones " + fixture("slovenia_windows1252.txt") + " --task 'Lesce 300' --start Lesce --out flight");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so a failed import is
        // reported once and not as a string of missing files.
        ASSERT_EQ(result.status, 0) << result.err;
        ASSERT_EQ(result.err, "");
    }
    // Reads the file again at each call, so the result is that of the latest import. A test that
    // keeps it in a local of the same name has to call it through this->, because the local's name
    // already hides the method in its own initialiser.
    std::vector<Waypoint> waypoints() const { return waypoints_read_back(dir.read("flight/waypoints.txt")); }
    std::vector<Zone> zones() const { return zones_read_back(dir.read("flight/zones.txt")); }
    // The headless simulator's tables of the folder, with the route loaded.
    std::string flown_tables() {
        // The events file and the tables document lie in the scratch folder itself, while the
        // route is named without a folder and is found in the one given with --dir.
        dir.write("events.txt", "1 route B_Lesce_300.txt\n");
        const ProgramRun flight = run(HEADLESS_PROGRAM, "--dir flight --events events.txt --dump-tables tables.json --ticks 1");
        // EXPECT is needed here: the ASSERT macros return without a value and do not compile in a
        // function that returns a string. After a failure the function goes on and still returns
        // what it can read.
        EXPECT_EQ(flight.status, 0);
        EXPECT_EQ(flight.err, "");
        return dir.read("tables.json");
    }

    // The run of the import made in SetUp. The test with --verbose replaces it with a second run.
    ProgramRun result;
};

// The report a pilot reads: the warnings, what was written, and a summary of the changes; then
// how to take off and hand the aircraft to the autopilot.
TEST_F(ImportedFlight, TheReportIsTheWarningsThenASummary) {
    // The path as given on the command line, which starts each warning about this file. The local
    // hides the method of the same name, which this test does not need.
    const std::string zones = fixture("slovenia_windows1252.txt");
    // Compares the whole output, so wording, order and the absence of further lines all count. The
    // numbers agree with each other: 300 m is 984.25 ft and is written as 984; 4 presses of 10 kt
    // give 40 kt, above the 30 needed; 11 ticks in 44 s are 4 s each. The 17 waypoints and 8 zones
    // are those the read-back tests list.
    EXPECT_EQ(result.out,
              zones + ":29: warning: \"R1 \xC5\xBD" "alec range\": lower limit \"1000 GND\" is a height above the ground: written as "
                      "1000 ft above sea level\n" +
                  zones + ":38: warning: \"Danger Kamnik\": lower limit \"300m AGL\" is a height above the ground: written as "
                          "984 ft above sea level\n" +
                  zones + ":63: warning: \"TMZ Maribor\": lower limit \"2000ft AGL\" is a height above the ground: written as "
                          "2000 ft above sea level\n" +
                  zones + ":78: warning: airspace \"Broken no centre\" (line 74) is skipped: the circle has no centre (no V X= "
                          "before it)\n" +
                  zones + ":82: warning: airspace \"Broken yards\" (line 80) is skipped: its lower limit \"500 yd\" has an "
                          "unknown unit \"YD\"\n"
                  "wrote flight/waypoints.txt: 17 waypoints\n"
                  "wrote flight/zones.txt: 8 zones (2 airspaces skipped)\n"
                  "wrote flight/B_Lesce_300.txt: a route of 5 entries\n"
                  "wrote flight/simul.txt: standing at Lesce (46.356317 14.174450), 1654 ft, track 282.78 degrees, clock 36000 s\n"
                  "23 names changed to fit the simulator's files\n"
                  "4 outlines reduced to at most 25 vertices, moved by at most 0.063 NM\n"
                  "3 limits above the ground written above sea level: R1_Zalec_range lower 1000 ft, "
                  "Danger_Kamnik lower 984 ft, TMZ_Maribor lower 2000 ft\n"
                  "28 notes not shown: give --verbose to see every change\n"
                  "to take off: in simulator_pc, press Page Up 4 times (each adds 10 kt of ground speed): above 30 kt for "
                  "11 ticks (44 s) the aircraft is airborne\n"
                  "to fly the task: load B_Lesce_300.txt with the Route button (Ctrl+O), or start simulator_pc --route "
                  "B_Lesce_300.txt, and press A: the autopilot flies the route once the aircraft is airborne (--autopilot "
                  "turns it on at the start)\n");
}

// With --verbose, every change is told on the line it comes from, and the files are the same.
TEST_F(ImportedFlight, EveryChangeIsToldOnTheLineItComesFromWithVerbose) {
    // Has to be read before the second import, which writes over the file.
    const std::string zones_before = dir.read("flight/zones.txt");
    // The same sources as in SetUp, into the same folder. Without --force this run would stop
    // because the files are already there.
    result = data("import --waypoints " + fixture("alps_utf8_bom.cup") + " --waypoints=" + fixture("club_windows1252.cup") +
                  " --zones " + fixture("slovenia_windows1252.txt") + " --task 'Lesce 300' --start Lesce --out flight --force --verbose");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(dir.read("flight/zones.txt"), zones_before);
    EXPECT_THAT(result.out, Not(HasSubstr("notes not shown")));
    // The literal is split after \xBD because a hexadecimal escape takes in all hexadecimal digits
    // that follow, and the "a" of the name is one.
    EXPECT_THAT(result.out, HasSubstr("alps_utf8_bom.cup:5: note: \"\xC5\xBD" "alec\" is written as Zalec\n"));
    EXPECT_THAT(result.out, HasSubstr("club_windows1252.cup:1: note: not UTF-8: read as Windows-1252\n"));
    EXPECT_THAT(result.out, HasSubstr("club_windows1252.cup:3: note: \"Gro\xC3\x9F" "glockner\" is written as Grossglockner\n"));
    EXPECT_THAT(result.out, HasSubstr("slovenia_windows1252.txt:78: warning: airspace \"Broken no centre\" (line 74) is skipped: "
                                      "the circle has no centre (no V X= before it)\n"));
    EXPECT_THAT(result.out, HasSubstr("slovenia_windows1252.txt:82: warning: airspace \"Broken yards\" (line 80) is skipped: "
                                      "its lower limit \"500 yd\" has an unknown unit \"YD\"\n"));
    // The vertex counts are fixed, but the last digit of the departure is left open, so a small
    // change in the numeric search does not fail the test.
    EXPECT_THAT(result.out, testing::ContainsRegex("slovenia_windows1252.txt:38: note: \"Danger Kamnik\": written as Danger_Kamnik; "
                                                   "reduced from 107 to 24 vertices, departing from the outline by at most 0\\.02[0-9] NM\n"));
    // 200 vertices become the 25 that a zone may hold. The departure of 0.06 and a free digit
    // agrees with the 0.063 NM that the short report gives as the largest move.
    EXPECT_THAT(result.out, testing::ContainsRegex("slovenia_windows1252.txt:5: note: .*reduced from 200 to 25 vertices, "
                                                   "departing from the outline by at most 0\\.06[0-9] NM\n"));
    EXPECT_THAT(result.out, HasSubstr("wrote flight/waypoints.txt: 17 waypoints\nwrote flight/zones.txt: 8 zones (2 airspaces skipped)\n"
                                      "wrote flight/B_Lesce_300.txt: a route of 5 entries\n"));
}

// Covers names, positions, kinds and altitudes of both CUP files together. Coordinates are written
// as degrees plus minutes / 60, as CUP gives them, so a row can be compared with its source by
// eye.
TEST_F(ImportedFlight, TheWaypointsReadBackToWhatTheCupFilesSay) {
    // The waypoints read back through the simulator's own reader to what the CUP files say.
    const ExpectedWaypoint expected_waypoints[] = {
        {"Lesce", 46 + 21.379 / 60, 14 + 10.467 / 60, kind_a, 0},
        {"Ljubljana_Brnik", 46 + 13.483 / 60, 14 + 27.417 / 60, kind_a, 0},
        {"Bled", 46 + 22.0 / 60, 14 + 6.5 / 60, kind_u, 0},
        {"Zalec", 46 + 14.9 / 60, 15 + 9.9 / 60, kind_a, 0},
        {"Crni_Vrh", 45 + 57.3 / 60, 14 + 2.9 / 60, kind_u, 0},
        {"Ljubljana_VOR", 46 + 11.283 / 60, 14 + 21.3 / 60, kind_v, 0},
        {"Kamnik_NDB", 46 + 12.5 / 60, 14 + 36.0 / 60, kind_n, 0},
        {"Kranj_North", 46 + 17.0 / 60, 14 + 22.0 / 60, kind_r, 0},
        {"Mast_Krvavec", 46 + 17.95 / 60, 14 + 32.5 / 60, kind_obstacle, 5709},  // 1740 m
        {"Outlanding_Sentjur", 46 + 13.0 / 60, 15 + 24.0 / 60, kind_e, 0},
        {"Slovenj_Gradec", 46 + 28.333 / 60, 15 + 5.667 / 60, kind_a, 0},
        {"Zell_am_See", 47 + 17.55 / 60, 12 + 47.517 / 60, kind_a, 0},
        {"Monchsberg", 47 + 47.8 / 60, 13 + 2.4 / 60, kind_u, 0},
        {"Grossglockner", 47 + 4.5 / 60, 12 + 41.6 / 60, kind_u, 0},
        {"Gerlos_Pass", 47 + 14.6 / 60, 12 + 6.0 / 60, kind_u, 0},
        {"Kitzbuhel_Horn", 47 + 27.3 / 60, 12 + 25.1 / 60, kind_obstacle, 6549},  // 1996 m
        {"Niederoblarn", 47 + 28.683 / 60, 14 + 0.55 / 60, kind_a, 0},
    };
    const std::vector<Waypoint> waypoints = this->waypoints();
    // The sizes must agree before the loop, which uses one index for both lists. Comparing
    // position by position also makes the order of the waypoints part of the check.
    ASSERT_EQ(waypoints.size(), std::size(expected_waypoints));
    for (size_t i = 0; i < waypoints.size(); ++i) {
        const ExpectedWaypoint& expected = expected_waypoints[i];
        EXPECT_EQ(waypoints[i].name, expected.name);
        // 1e-5 degrees is about a metre. Floats near 46 are 3.8e-6 apart and the file holds six
        // decimals, so rounding stays inside the tolerance, while an error of 0.001 minutes, about
        // 1.7e-5 degrees, does not.
        EXPECT_NEAR(waypoints[i].latitude, expected.latitude, 1e-5) << expected.name;
        EXPECT_NEAR(waypoints[i].longitude, expected.longitude, 1e-5) << expected.name;
        EXPECT_EQ(waypoints[i].kind, expected.kind) << expected.name;
        // Compared exactly: the altitudes are whole feet, which a float holds without rounding at
        // this size.
        EXPECT_EQ(waypoints[i].altitude_ft, expected.altitude_ft) << expected.name;
    }

}

TEST_F(ImportedFlight, TheZonesKeepTheirTextsClassesAndLimits) {
    // The zones: texts, classes and limits as meant; circles at their radius, polygons at their points.
    const ExpectedZone expected_zones[] = {
        {"CTR_Ljubljana CTR 118.000 Ljubljana_Tower D 0 4500 ", 3, 0, 4500},
        {"TMA_Ljubljana_1 TMA 118.480 Ljubljana_Approach C 4500 12500 ", 2, 4500, 12500},
        {"R1_Zalec_range R - - R 1000 3500 ", 10, 1000, 3500},
        {"Danger_Kamnik Q - - R 984 6562 ", 10, 984, 6562},
        {"P3_Krsko_power_plan P - - P 0 99999 ", 9, 0, 99999},
        {"Glider_prohibited_B gp - - P 0 2500 ", 9, 0, 2500},
        {"TMZ_Maribor TMZ - - N 2000 99999 ", 8, 2000, 99999},
        {"CTR_Portoroz CTR - - D 0 2000 ", 3, 0, 2000},
    };
    const std::string zones_text = dir.read("flight/zones.txt");
    const std::vector<Zone> zones = this->zones();
    // Stops the test before the loop if a zone is missing or extra. It also ensures that the text
    // has enough lines for the index used there.
    ASSERT_EQ(zones.size(), std::size(expected_zones));
    for (size_t i = 0; i < zones.size(); ++i) {
        // The file begins with one line that is not a zone, so zone i is on line i + 1 counted
        // from 0. rfind with position 0 tries the start alone, and a result of 0 means the line
        // begins with the expected text.
        EXPECT_EQ(lines_of(zones_text)[i + 1].rfind(expected_zones[i].line_start, 0), 0u) << expected_zones[i].line_start;
        EXPECT_EQ(zones[i].zone_class, expected_zones[i].zone_class) << i;
        EXPECT_EQ(zones[i].lower_limit_ft, expected_zones[i].lower_ft) << i;
        EXPECT_EQ(zones[i].upper_limit_ft, expected_zones[i].upper_ft) << i;
        // Three vertices are the least that enclose an area. The positions themselves are checked
        // in the test of circles and polygons.
        EXPECT_GE(zones[i].vertex_count, 3);
    }
}

TEST_F(ImportedFlight, CirclesStayAtTheirRadiusAndPolygonsAtTheirPoints) {
    const std::vector<Zone> zones = this->zones();
    // The checks below pick zones by fixed positions up to 7, so the test must stop here if the
    // number is not 8. The order is that of the table in the test before this one.
    ASSERT_EQ(zones.size(), 8u);
    // A circle must use all 25 vertices a zone can hold, each at the radius from the centre. The
    // tolerance of 1e-3 miles is under 2 metres and leaves room for the float coordinates.
    const auto expect_circle = [&](const Zone& zone, double latitude, double longitude, double radius) {
        EXPECT_EQ(zone.vertex_count, 25) << zone.name;
        for (int32_t v = 0; v < zone.vertex_count; ++v) {
            EXPECT_NEAR(miles(latitude, longitude, zone.vertex_lat[v], zone.vertex_lon[v]), radius, 1e-3) << zone.name;
        }
    };
    // Centres are degrees, minutes and seconds: 27 minutes and 25 seconds are 27 / 60.0 + 25 /
    // 3600.0. The .0 matters, since 27 / 60 in integers is 0 and would move the centre by almost
    // half a degree.
    expect_circle(zones[0], 46 + 13.5 / 60, 14 + 27 / 60.0 + 25 / 3600.0, 8);
    expect_circle(zones[4], 45 + 56 / 60.0 + 20 / 3600.0, 15 + 30 / 60.0 + 55 / 3600.0, 1);
    expect_circle(zones[7], 45 + 28 / 60.0 + 25 / 3600.0, 13 + 36 / 60.0 + 55 / 3600.0, 5);
    // The TMA's corners, beginning at the one nearest to the start (north-west of it).
    const std::pair<double, double> corners[] = {{46.5, 13 + 50 / 60.0}, {46.5, 14 + 50 / 60.0}, {46.0, 14 + 50 / 60.0}, {46.0, 13 + 50 / 60.0}};
    // Four vertices are kept as they are, with no reduction. They are compared position by
    // position, so the same corners beginning at another one, or in the opposite direction, fail.
    ASSERT_EQ(zones[1].vertex_count, 4);
    for (int32_t v = 0; v < 4; ++v) {
        EXPECT_NEAR(zones[1].vertex_lat[v], corners[v].first, 1e-5);
        EXPECT_NEAR(zones[1].vertex_lon[v], corners[v].second, 1e-5);
    }
    // The crescent: arcs of 3 and 1.5 miles west of its centre.
    const Zone& crescent = zones[3];
    for (int32_t v = 0; v < crescent.vertex_count; ++v) {
        const double radius = miles(46 + 13 / 60.0, 14 + 37 / 60.0, crescent.vertex_lat[v], crescent.vertex_lon[v]);
        // A vertex must lie on one of the two arcs. One left between them, for example where a
        // straight cut replaced part of an arc, has a radius strictly between 1.5 and 3 and fails.
        EXPECT_TRUE(std::fabs(radius - 3) < 1e-3 || std::fabs(radius - 1.5) < 1e-3) << radius;
        // West of the centre means a longitude no greater than the centre's. The 1e-5 allows for
        // rounding where the arcs end on the centre's own meridian.
        EXPECT_LE(crescent.vertex_lon[v], 14 + 37 / 60.0 + 1e-5);
    }

}

TEST_F(ImportedFlight, TheSimulatorLoadsTheRouteAndStandsTheAircraftAtTheStart) {
    // The route and the start.
    std::vector<std::string> route_names;
    for (const std::string& line : lines_of(dir.read("flight/B_Lesce_300.txt"))) {
        // Lines that hold no entry, such as the comment with the task's name, give no value and
        // are left out.
        if (std::optional<std::string> name = route_entry_name(line + "\n")) route_names.push_back(*name);
    }
    // Lesce appears twice because the task returns to its start, which is how five entries come
    // from four waypoints.
    EXPECT_EQ(route_names, (std::vector<std::string>{"Lesce", "Bled", "Zalec", "Slovenj_Gradec", "Lesce"}));

    // The headless simulator reads the same tables, loads the route without a message, and stands
    // the aircraft at Lesce, on the ground, heading for Bled.
    const std::string tables = flown_tables();
    // Entries count from 0, so active entry 1 is Bled: the aircraft already stands at entry 0,
    // Lesce.
    EXPECT_THAT(tables, HasSubstr("\"route\":{\"loaded\":true,\"count\":5,\"active_entry\":1,"));
    EXPECT_THAT(tables, HasSubstr("\"altitude_ft\":1654,"));
    EXPECT_THAT(tables, HasSubstr("\"ground_speed_kt\":0,\"clock_s\":36000}"));
    // The track is taken out as a number and compared with a tolerance. The altitude, speed and
    // clock are whole numbers and can be matched as text above.
    const std::regex track("\"track_rad\":([^,]+),");
    std::smatch track_match;
    ASSERT_TRUE(std::regex_search(tables, track_match, track));
    const double north = (46 + 22.0 / 60 - (46 + 21.379 / 60)) * 60;
    const double east = (14 + 6.5 / 60 - (14 + 10.467 / 60)) * 60 * std::cos((46 + 21.379 / 60) * simulator_pi / 180);
    // From Lesce, Bled lies 0.621 miles north and 2.738 miles west. atan2(east, north) gives about
    // -77.22 degrees, and adding a full turn brings it to the 282.78 degrees of the report. atan2
    // answers between minus and plus half a turn, so the turn is needed for a westward track.
    EXPECT_NEAR(std::stod(track_match[1].str()), std::atan2(east, north) + 2 * 3.14159265358979323846, 1e-3);

}

TEST_F(ImportedFlight, TheSimulatorReadsTheTablesOurReadersRead) {
    // The headless simulator's reading of the files is set against that of the readers linked into
    // this test. Both sides are turned into lines of text in one form, so a failure shows the two
    // values side by side.
    const std::string tables = flown_tables();
    std::vector<std::string> our_waypoints;
    for (const Waypoint& w : waypoints()) {
        // The fields and blanks must follow the order that headless_waypoints uses. A change in
        // one needs the same change in the other.
        our_waypoints.push_back(w.name + " " + float_text(w.latitude) + " " + float_text(w.longitude) + " " +
                                std::to_string(w.kind) + " " + float_text(w.altitude_ft));
    }
    EXPECT_EQ(headless_waypoints(tables), our_waypoints);
    std::vector<std::string> our_zones;
    for (const Zone& z : zones()) {
        std::string text = z.name + " " + std::to_string(z.lower_limit_ft) + " " + std::to_string(z.upper_limit_ft);
        // Adds the vertices as latitude and longitude in turn, the order in which headless_zones
        // leaves them after removing the brackets.
        for (int32_t v = 0; v < z.vertex_count; ++v) text += " " + float_text(z.vertex_lat[v]) + " " + float_text(z.vertex_lon[v]);
        our_zones.push_back(text);
    }
    EXPECT_EQ(headless_zones(tables), our_zones);

}

TEST_F(ImportedFlight, CheckFindsNothingToReportInTheFolder) {
    // The import and check must agree on what is valid: a folder straight from an import of all
    // these sources has to pass with status 0. Notes are still permitted, as only warnings are
    // looked for.
    const ProgramRun check = data("check flight");
    EXPECT_EQ(check.status, 0) << check.out;
    EXPECT_THAT(check.out, Not(HasSubstr(": warning: ")));
}


TEST_F(ProgramTest, TheFormatsOwnExamplesWithTheirTasks) {
    // Both sources go into each of the three imports below, which differ in the task, the start
    // and the output folder, so none of them needs --force.
    const std::string sources = "--waypoints " + fixture("naviter_examples.cup") + " --zones " + fixture("naviter_examples.openair");
    ProgramRun result = data("import " + sources + " --task '1000km FAI Triangle' --out one --verbose");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("naviter_examples.cup:15: note: the task's options and observation zones are left out: "
                                      "a route holds its points only\n"));
    EXPECT_THAT(result.out, HasSubstr("wrote one/zones.txt: 5 zones\n"));
    EXPECT_THAT(result.out, HasSubstr("note: no simul.txt: the aircraft starts at 0 N 0 E; give --start NAME to stand it at a waypoint\n"));
    // Compares the whole file. The points are in the task's order, and those visited twice, 0LESCE
    // and Sv_Peter, appear twice, because a route is a sequence and not a set.
    EXPECT_EQ(dir.read("one/B_1000km_FAI_Triangle.txt"),
              "# Task 1000km FAI Triangle from " + fixture("naviter_examples.cup") +
                  "\n0LESCE\nSv_Peter\n1K_MAIER\n1K_ZELTW\n1K_UDBIN\nSv_Peter\n0LESCE\n");
    // The second task has no description: it is the second, and its points include a take-off and
    // landing; the third names a point that only its Point= line gives.
    result = data("import " + sources + " --task 2 --out two");
    ASSERT_EQ(result.status, 0) << result.err;
    // Without a description the task's number takes the place of its name, both in the file's name
    // and in its first line.
    EXPECT_EQ(dir.read("two/B_2.txt"),
              "# Task 2 from " + fixture("naviter_examples.cup") + "\n0LESCE\n0Start\n750_Huje\n750_Brenner\n750_Gahns\n0Start\n0LESCE\n");
    result = data("import " + sources + " --task 3 --start 0LESCE --out three");
    ASSERT_EQ(result.status, 0) << result.err;
    // A point that the task alone defines has to become a waypoint of its own, since the simulator
    // refuses a route with a name that waypoints.txt lacks. It gets a made-up name from its place
    // in the task and the kind U.
    EXPECT_THAT(dir.read("three/waypoints.txt"), HasSubstr("\nPoint_3 46.452267 14.214267 U\n"));
    dir.write("events.txt", "1 route B_3.txt\n");
    const ProgramRun flight = run(HEADLESS_PROGRAM, "--dir three --events events.txt --dump-tables tables.json --ticks 1");
    EXPECT_EQ(flight.err, "");
    // Shows that the made-up point works in the simulator too: all three entries load.
    EXPECT_THAT(dir.read("tables.json"), HasSubstr("\"route\":{\"loaded\":true,\"count\":3,"));

    // The DA example's arc ends 10 miles from its centre at bearings 270 and 290.
    const std::vector<Zone> zones = zones_read_back(dir.read("one/zones.txt"));
    // These are the zones of the first of the three imports. The arc is picked by its position, so
    // the number is checked first and the name after it.
    ASSERT_EQ(zones.size(), 5u);
    const Zone& arc = zones[3];
    EXPECT_EQ(arc.name, "ARC_EXAMPLE");
    int32_t on_the_arc = 0;
    for (int32_t v = 0; v < arc.vertex_count; ++v) {
        // The centre is given in west longitude, hence the minus sign around both degrees and
        // minutes; a minus on the degrees alone would move it 26 minutes to the west.
        const double radius = miles(39 + 13 / 60.0, -(118 + 13 / 60.0), arc.vertex_lat[v], arc.vertex_lon[v]);
        if (std::fabs(radius - 10) < 1e-3) ++on_the_arc;
        // A vertex may be the centre or a point on the arc, and nothing in between. This loop
        // alone would accept the centre more than once, which is why the points on the arc are
        // counted as well.
        EXPECT_TRUE(radius < 1e-3 || std::fabs(radius - 10) < 1e-3) << radius;
    }
    EXPECT_EQ(on_the_arc, arc.vertex_count - 1);  // and the centre itself, its first point
}

TEST_F(ProgramTest, NothingIsOverwrittenWithoutForce) {
    // A minimal OpenAir file with one triangular airspace from the ground to 1000 ft. Together
    // with one CUP waypoint it gives an import with two files to write, of which just one is
    // already there.
    dir.write("air.txt", "AC D\nAN Z\nAL GND\nAH 1000ft\nDP 46:00:00N 014:00:00E\nDP 46:10:00N 014:00:00E\nDP 46:10:00N 014:10:00E\n");
    dir.write("wp.cup", "\"A\",,,4600.000N,01400.000E,100m,1\n");
    fs::create_directory(dir.path() / "out");
    dir.write("out/zones.txt", "old\n");
    ProgramRun result = data("import --waypoints wp.cup --zones air.txt --out out");
    EXPECT_EQ(result.status, 1);
    // The refusal is for the whole import. waypoints.txt has nothing in its way and still must not
    // appear, so the folder is never left with new waypoints beside old zones.
    EXPECT_EQ(result.err, "simulator_pc_data: out/zones.txt is already there: nothing was written (give --force to replace)\n");
    EXPECT_EQ(dir.read("out/zones.txt"), "old\n");
    EXPECT_FALSE(fs::exists(dir.path() / "out/waypoints.txt"));

    result = data("import --waypoints wp.cup --zones air.txt --out out --force");
    EXPECT_EQ(result.status, 0) << result.err;
    // GND becomes 0, the class D serves as the type as well, and a dash stands for each of the two
    // texts that the source does not give.
    EXPECT_THAT(dir.read("out/zones.txt"), HasSubstr("\nZ D - - D 0 1000 46.000000 14.000000"));
    // The first line is cut off before comparing, so the test holds the waypoint line and not the
    // wording of the heading. The elevation of 100 m leaves no trace because the point is not an
    // obstacle.
    EXPECT_EQ(dir.read("out/waypoints.txt").substr(dir.read("out/waypoints.txt").find('\n') + 1), "A 46.000000 14.000000 U\n");
    for (const auto& entry : fs::directory_iterator(dir.path() / "out")) {
        EXPECT_THAT(entry.path().filename().string(), Not(HasSubstr("partial")));  // no temporary file is left
    }
}

// The import's own names in --out are never followed through a link: a link planted at a temporary
// name is refused and its target left alone; a link under a data file's name, even one that leads
// nowhere, is a file that is there.
TEST_F(ProgramTest, LinksInTheFolderAreNeverWrittenThrough) {
    dir.write("air.txt", "AC D\nAN Z\nAL GND\nAH 1000ft\nDP 46:00:00N 014:00:00E\nDP 46:10:00N 014:00:00E\nDP 46:10:00N 014:10:00E\n");
    dir.write("victim.txt", "someone's file\n");
    fs::create_directory(dir.path() / "out");
    // Stands where the import would write the new zones.txt before renaming it. Opening it in the
    // ordinary way would write into victim.txt.
    fs::create_symlink(dir.path() / "victim.txt", dir.path() / "out/.simulator_pc_data-zones.txt.partial");
    // This link, under the journal's name, points to a file that does not exist. Opening it for
    // writing would create that file, and the check further down makes sure that it did not
    // happen.
    fs::create_symlink(dir.path() / "made-through-a-link.txt", dir.path() / "out/.simulator_pc_data-import");
    ProgramRun result = data("import --zones air.txt --out out");
    EXPECT_EQ(result.status, 1);
    // The journal is looked at before anything is written, so this link is the one reported first,
    // although the other is there too.
    EXPECT_EQ(result.err, "simulator_pc_data: out/.simulator_pc_data-import is not the journal of an import: nothing was written\n");
    // With the first obstacle gone, the next run gets as far as the temporary file and meets the
    // second link.
    fs::remove(dir.path() / "out/.simulator_pc_data-import");
    result = data("import --zones air.txt --out out");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "simulator_pc_data: cannot write out/zones.txt: nothing was written\n");
    EXPECT_EQ(dir.read("victim.txt"), "someone's file\n");
    EXPECT_FALSE(fs::exists(dir.path() / "made-through-a-link.txt"));
    // symlink_status looks at the name itself and does not follow a link, so this also fails if a
    // link was left under the name. A plain exists would say no for a link that leads nowhere.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "out/zones.txt")));

    fs::remove(dir.path() / "out/.simulator_pc_data-zones.txt.partial");
    // The link leads nowhere, so a test for the file that follows links would call the name free.
    // The import must count it as taken and ask for --force.
    fs::create_symlink(dir.path() / "nowhere.txt", dir.path() / "out/zones.txt");
    result = data("import --zones air.txt --out out");
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "simulator_pc_data: out/zones.txt is already there: nothing was written (give --force to replace)\n");
    result = data("import --zones air.txt --out out --force");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir.path() / "out/zones.txt")));  // the link itself is replaced
    // With --force the link's name becomes an ordinary file, and the place it pointed to must
    // still be empty.
    EXPECT_FALSE(fs::exists(dir.path() / "nowhere.txt"));
}

// What an import stopped by a kill leaves is told by check and settled by the next import.
TEST_F(ProgramTest, AStoppedImportIsReportedByCheckAndSettledByTheNextImport) {
    dir.write("air.txt", "AC D\nAN Z\nAL GND\nAH 1000ft\nDP 46:00:00N 014:00:00E\nDP 46:10:00N 014:00:00E\nDP 46:10:00N 014:10:00E\n");
    fs::create_directory(dir.path() / "out");
    // Stopped between its two renames of zones.txt: the old one kept aside, the new one not yet in place.
    dir.write("out/.simulator_pc_data-zones.txt.old", "old zones\n");
    // With the journal and the old file kept aside, this makes up the state of an import cut off
    // midway. The three must fit together: without the journal, a temporary file is just removed,
    // as the end of this test shows.
    dir.write("out/.simulator_pc_data-zones.txt.partial", "new zones\n");
    // The journal names each file and what happens to it: here zones.txt replaces an earlier one,
    // so undoing it means bringing the .old file back.
    dir.write("out/.simulator_pc_data-import",
              "# simulator_pc_data is putting these files in place; the next import finishes or undoes it\nzones.txt replaces\nend\n");
    const ProgramRun check = data("check out");
    EXPECT_EQ(check.status, 1);
    // The finding has to come first, before those about the folder's missing files, because the
    // stopped import may be the reason for them.
    EXPECT_EQ(lines_of(check.out).front(),
              "out/.simulator_pc_data-import:1: warning: an import was stopped before it had put all of its files in place, "
              "or tidied up: the next import into the folder finishes or undoes it");
    // check reports and changes nothing: the journal is still there, and zones.txt has not been
    // brought back. Settling the matter is left to the next import.
    EXPECT_TRUE(fs::exists(dir.path() / "out/.simulator_pc_data-import"));
    EXPECT_FALSE(fs::exists(dir.path() / "out/zones.txt"));

    // Two things happen in this run. It first undoes the stopped import, then it applies the usual
    // rule about existing files, and the restored zones.txt makes it stop.
    const ProgramRun import = data("import --zones air.txt --out out");
    EXPECT_EQ(import.status, 1);  // the old zones.txt is back, and in the way
    EXPECT_EQ(lines_of(import.out).front(),
              "note: an import that was stopped had not put all of its files in place (zones.txt): undone, the files "
              "before it are back, as out/.simulator_pc_data-import told");
    EXPECT_EQ(import.err, "simulator_pc_data: out/zones.txt is already there: nothing was written (give --force to replace)\n");
    EXPECT_EQ(dir.read("out/zones.txt"), "old zones\n");
    // One entry left in the folder means zones.txt alone: the journal, the .partial and the .old
    // file are all gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "out"), fs::directory_iterator()), 1);

    // A temporary file of ours without a journal was left before the renames began: removed, and told.
    dir.write("out/.simulator_pc_data-zones.txt.partial", "half of it");
    // --force is needed because zones.txt was restored by the run before. The leftover is removed
    // first, so its name is free for this import's own temporary file.
    const ProgramRun forced = data("import --zones air.txt --out out --force");
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_THAT(forced.out, HasSubstr("note: removed out/.simulator_pc_data-zones.txt.partial, left by an import that was stopped\n"
                                      "wrote out/zones.txt: 1 zone\n"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path() / "out"), fs::directory_iterator()), 1);
}

TEST_F(ProgramTest, WhatCannotBeDoneWritesNothing) {
    dir.write("wp.cup", "\"Lesce\",,,4621.379N,01410.467E,504m,5\n-----Related Tasks-----\n\"T\",\"Lesce\",\"Nowhere\"\n");
    dir.write("empty.cup", "name,code,country,lat,lon,elev,style\n");
    // Holds terrain and no airspace, so the file is read without trouble and still yields nothing
    // to write.
    dir.write("terrain.txt", "TO Hill\nDP 46:00:00N 014:00:00E\n");
    // Each case fails at a different stage: opening a file, finding anything in it, finding the
    // task by name or by number, resolving the task's points, and finding the start. The messages
    // are complete, so a failure that came out at another stage would show.
    const std::pair<std::string, std::string> cases[] = {
        {"--waypoints missing.cup", "simulator_pc_data: missing.cup cannot be opened: nothing was written\n"},
        {"--waypoints empty.cup", "simulator_pc_data: no waypoint in empty.cup: nothing was written\n"},
        {"--zones terrain.txt", "simulator_pc_data: no airspace in terrain.txt: nothing was written\n"},
        {"--waypoints wp.cup --task Other", "simulator_pc_data: no task \"Other\" in wp.cup (the tasks are 1 \"T\"): nothing was written\n"},
        {"--waypoints wp.cup --task 2", "simulator_pc_data: no task \"2\" in wp.cup (the tasks are 1 \"T\"): nothing was written\n"},
        {"--waypoints wp.cup --task T", "simulator_pc_data: wp.cup:3: the task point \"Nowhere\" is not a waypoint of the file: nothing was written\n"},
        {"--waypoints wp.cup --start Bled", "simulator_pc_data: no waypoint \"Bled\" in wp.cup: nothing was written\n"},
    };
    for (const auto& [arguments, message] : cases) {
        const ProgramRun result = data("import " + arguments + " --out out");
        // Status 1 is for a well-formed command that could not be carried out; misuse of the
        // command line gives 2.
        EXPECT_EQ(result.status, 1) << arguments;
        EXPECT_EQ(result.err, message) << arguments;
        // Even the output folder must not be made, so everything that can fail here is settled
        // before the first change on disk.
        EXPECT_FALSE(fs::exists(dir.path() / "out")) << arguments;
    }
}

// A file of the other kind is told in one line, and nothing is written; a file of the right kind,
// however it is written, and a file that looks like neither, go to the reader the option names.
TEST_F(ProgramTest, AFileOfTheOtherKindIsToldInOneLine) {
    // OpenAir text under a .cup name, with carriage returns and a comment first. The kind has to
    // be told from the content, since the name points the wrong way.
    dir.write("airspace.cup", "* OpenAir, whatever its name says\r\nAC D\r\nAN Z\r\nAL GND\r\nAH 1000ft\r\nV X=46:00:00N 014:00:00E\r\nDC 2\r\n");
    // The opposite case: CUP text under a .txt name, beginning with a byte order mark that must
    // not hide the heading.
    dir.write("waypoints.txt", "\xEF\xBB\xBFname,code,country,lat,lon,elev,style\n\"A\",,,4600.000N,01400.000E,100m,1\n");
    dir.write("good.cup", "\"B\",,,4601.000N,01400.000E,100m,1\n");
    // In the first case a good file comes before the wrong one, and the import must still write
    // nothing. Each message also names the option that would have been right.
    const std::pair<std::string, std::string> cases[] = {
        {"--waypoints good.cup --waypoints airspace.cup",
         "airspace.cup: error: this looks like an OpenAir airspace file, not CUP waypoints (give it with --zones)\n"},
        {"--zones waypoints.txt",
         "waypoints.txt: error: this looks like CUP waypoints, not an OpenAir airspace file (give it with --waypoints)\n"},
    };
    for (const auto& [arguments, message] : cases) {
        const ProgramRun result = data("import " + arguments + " --out out");
        EXPECT_EQ(result.status, 1) << arguments;
        EXPECT_EQ(result.err, message) << arguments;
        // The message goes to the error stream alone. A file of the wrong kind must not bring a
        // stream of findings from a reader that was not made for it.
        EXPECT_EQ(result.out, "") << arguments;
        EXPECT_FALSE(fs::exists(dir.path() / "out")) << arguments;
    }
    // Given as their own kinds, both are read.
    const ProgramRun result = data("import --waypoints waypoints.txt --zones airspace.cup --out out");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("wrote out/waypoints.txt: 1 waypoint\nwrote out/zones.txt: 1 zone\n"));
    // Neither: the reader the option names tells what it could not read.
    dir.write("notes.txt", "shopping list\n");
    const ProgramRun neither = data("import --zones notes.txt --out out2 --verbose");
    EXPECT_EQ(neither.status, 1);
    EXPECT_EQ(neither.err, "simulator_pc_data: no airspace in notes.txt: nothing was written\n");
    // Commands are reported in capitals whatever their spelling in the file. The finding is a
    // note, so it takes --verbose to see it.
    EXPECT_THAT(neither.out, HasSubstr("notes.txt:1: note: the command \"SHOPPING\" is not known: its lines are ignored\n"));
}

// An outline beyond what a map holds is skipped with its reason, so that the folder written is
// one that check finds nothing wrong with but zones that are never drawn.
TEST_F(ProgramTest, OutlinesBeyondTheMapAreSkippedAndTheFolderChecksClean) {
    // Five airspaces go in and four are skipped. The status is still 0, since one zone remains to
    // be written.
    const ProgramRun result = data("import --zones " + fixture("beyond_the_pole.openair") + " --out out");
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string file = fixture("beyond_the_pole.openair");
    EXPECT_THAT(result.out, HasSubstr(file + ":7: warning: airspace \"Arc of huge bearings\" (line 2) is skipped: "
                                      "the arc's bearings are too large to tell the angle it sweeps\n"));
    EXPECT_THAT(result.out, HasSubstr(file + ":15: warning: airspace \"Anticlockwise arc of huge bearings\" (line 9) is skipped: "
                                      "the arc's bearings are too large to tell the angle it sweeps\n"));
    EXPECT_THAT(result.out, HasSubstr(file + ":22: warning: airspace \"Circle past the pole\" (line 17) is skipped: "
                                      "it reaches beyond the pole\n"));
    EXPECT_THAT(result.out, HasSubstr(file + ":29: warning: airspace \"Circle of 1e308 miles\" (line 24) is skipped: "
                                      "it reaches beyond the pole\n"));
    EXPECT_THAT(result.out, HasSubstr("wrote out/zones.txt: 1 zone (4 airspaces skipped)\n"));
    const ProgramRun check = data("check out");
    for (const std::string& line : lines_of(check.out)) {
        if (line.starts_with("out/zones.txt:2: ")) {
            EXPECT_THAT(line, HasSubstr(": warning: never drawn: "));
        }
    }
    // Together with the loop, this allows the zone exactly one warning, the one about never being
    // drawn.
    EXPECT_THAT(check.out, HasSubstr("out/zones.txt: 1 zone; 1 warning\n"));
}

// Other data imported over a folder: its route files that name waypoints no longer there are told,
// and check still finds them.
TEST_F(ProgramTest, RoutesOfTheFolderThatNameWaypointsNoLongerWrittenAreTold) {
    copy_demo();
    // Keeps FIELD, one of the demo's names, and drops the others, so the route breaks at some of
    // its entries and not at all of them.
    dir.write("alps.cup", "\"FIELD\",,,5824.000N,01530.000E,100m,5\n\"Lesce\",,,4621.379N,01410.467E,504m,5\n");
    // Without --out the files go into the current directory, over the demo's copies, which is why
    // --force is needed.
    const ProgramRun result = data("import --waypoints alps.cup --force");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_THAT(result.out, HasSubstr("wrote waypoints.txt: 2 waypoints\n"
                                      "B_tour.txt:3: warning: names 4 waypoints that the new waypoints.txt does not hold "
                                      "(\"ROXA\", \"BRUNN\", \"KVARN\", \"SJOBY\"): the simulator refuses this route\n"));
    const ProgramRun check = data("check");
    EXPECT_EQ(check.status, 1);
    EXPECT_THAT(check.out, HasSubstr("B_tour.txt:3: warning: \"ROXA\" is not a waypoint of waypoints.txt: the simulator refuses this route\n"));
    // A route of the waypoints written is not told.
    dir.write("B_tour.txt", "FIELD\nLesce\n");
    EXPECT_THAT(data("import --waypoints alps.cup --force").out, Not(HasSubstr("B_tour.txt")));
}

// An outline that the reduction moves by more than half a mile is a warning a pilot sees; one
// moved less is a note of the summary's count.
TEST_F(ProgramTest, AnOutlineMovedFarIsAWarning) {
    // A star of 60 points around 46 N 14 E, 10 and 5 miles out in turn, in degrees and decimal minutes.
    std::string openair = "AC R\nAN Star\nAL GND\nAH 3000ft\n";
    for (int i = 0; i < 60; ++i) {
        // Steps of 6 degrees, so 60 points go round once.
        const double bearing = 6.0 * i * simulator_pi / 180;
        // Neighbouring points are 5 miles apart in radius, and there are 30 tips for 25 vertices,
        // so the reduction has to give up whole tips and cannot stay close.
        const double radius_nm = i % 2 == 0 ? 10 : 5;
        // Miles east become minutes of longitude when divided by the cosine of the latitude: 10
        // miles are about 14.4 minutes here.
        const double east_minutes = radius_nm * std::sin(bearing) / std::cos(46 * simulator_pi / 180);
        char line[64];
        // The offsets keep the minutes below 60, since the degrees are fixed in the text. Minutes
        // north run from 39.5 to 59.5 and minutes east stay between 30.6 and 59.4, which puts the
        // centre at 45:49.5 N 13:45 E.
        std::snprintf(line, sizeof line, "DP 45:%06.3fN 013:%06.3fE\n", 60 + radius_nm * std::cos(bearing) - 10.5,
                      60 + east_minutes - 15);
        openair += line;
    }
    dir.write("star.txt", openair);
    const ProgramRun result = data("import --zones star.txt --out out");
    ASSERT_EQ(result.status, 0) << result.err;
    // The departure must start with a digit from 1 to 9, so at least a whole mile is asked for,
    // clear of the half mile where warnings begin. The exact figure and the number of vertices are
    // left open.
    EXPECT_THAT(result.out, testing::ContainsRegex("^star.txt:1: warning: \"Star\": reduced from 60 to [0-9]+ vertices, departing "
                                                   "from the outline by at most [1-9][0-9.]* NM\n"));
    EXPECT_THAT(result.out, testing::ContainsRegex("\n1 outline reduced to at most 25 vertices, moved by at most [1-9][0-9.]* NM\n"));
}

TEST_F(ProgramTest, NamesBecomeValidUniqueAndSafe) {
    // Each row tries one rule: two names alike in their first 19 characters, a name that would be
    // read as a comment, a name shorter than a line needs, and an exact duplicate. The task's name
    // looks like a path.
    dir.write("names.cup",
              "\"Very Long Airfield Name One\",,,4600.000N,01400.000E,100m,5\n"
              "\"Very Long Airfield Name Two\",,,4601.000N,01400.000E,100m,5\n"
              "\"#7 Church\",,,4602.000N,01400.000E,100m,1\n"
              "\"X\",,,4603.000N,01400.000E,100m,1\n"
              "\"Very Long Airfield Name One\",,,4604.000N,01400.000E,100m,5\n"
              "-----Related Tasks-----\n"
              "\"../../escape\",\"X\",\"#7 Church\",\"Very Long Airfield Name Two\",\"X\"\n");
    const ProgramRun result = data("import --waypoints names.cup --task ../../escape --start X --out out --verbose");
    ASSERT_EQ(result.status, 0) << result.err;
    // Blanks become underscores and the name is cut to 19 characters, "Very_Long_Airfield_"; the
    // underscore left at the end is dropped, which leaves 18.
    EXPECT_THAT(result.out, HasSubstr("names.cup:1: note: \"Very Long Airfield Name One\" is written as Very_Long_Airfield\n"));
    // The number takes its room from the name: 17 characters and "_2" make the 19 a name may have.
    // Added after a cut to 19, it would be cut off again by the simulator and the two names would
    // be equal.
    EXPECT_THAT(result.out, HasSubstr("names.cup:2: note: \"Very Long Airfield Name Two\" is written as Very_Long_Airfiel_2\n"));
    EXPECT_THAT(result.out, HasSubstr("names.cup:3: note: \"#7 Church\" is written as _7_Church\n"));
    EXPECT_THAT(result.out, HasSubstr("names.cup:5: note: \"Very Long Airfield Name One\" is written as Very_Long_Airfiel_3\n"));
    const std::vector<Waypoint> waypoints = waypoints_read_back(dir.read("out/waypoints.txt"));
    ASSERT_EQ(waypoints.size(), 5u);  // none taken for a comment, none lost to a duplicate
    // The task's name is a file in the folder, never a path.
    EXPECT_TRUE(fs::exists(dir.path() / "out/B_______escape.txt"));
    // The six dots and slashes become six underscores after "B_". X is followed by two blanks
    // because a line needs 4 characters with its line feed: one letter, two blanks and the line
    // feed.
    EXPECT_EQ(dir.read("out/B_______escape.txt"), "# Task ../../escape from names.cup\nX  \n_7_Church\nVery_Long_Airfiel_2\nX  \n");
    dir.write("events.txt", "1 route B_______escape.txt\n");
    const ProgramRun flight = run(HEADLESS_PROGRAM, "--dir out --events events.txt --dump-tables tables.json --ticks 1");
    EXPECT_EQ(flight.err, "");
    EXPECT_THAT(dir.read("tables.json"), HasSubstr("\"route\":{\"loaded\":true,\"count\":4,"));
    EXPECT_THAT(dir.read("tables.json"), HasSubstr("\"waypoint_index\":1,"));  // the second, not the first cut name
}

TEST_F(ProgramTest, MoreThanTheTablesHoldKeepsTheNearest) {
    // 1200 waypoints northwards from 40 N, a task point far away; 230 square zones eastwards from 10 E.
    std::string cup = "name,code,country,lat,lon,elev,style\n";
    // One waypoint for each mile northwards: i / 60 gives whole degrees and i % 60 the minutes, so
    // P61 is at 41 degrees 1 minute and P1199 at 59 degrees 59 minutes. Their order in the file is
    // also their order of distance from 40 N.
    for (int i = 0; i < 1200; ++i) {
        char line[96];
        std::snprintf(line, sizeof line, "\"P%d\",,,%02d%06.3fN,01000.000E,0m,1\n", i, 40 + i / 60, static_cast<double>(i % 60));
        cup += line;
    }
    // P1199 is the farthest of all. As a task point it must be kept, or the route would name a
    // waypoint that is not there.
    cup += "-----Related Tasks-----\n\"Far\",\"P0\",\"P1199\"\n";
    dir.write("many.cup", cup);
    std::string air;
    // Each zone starts one minute of longitude east of the one before, S0 at 10:00 E and S229 at
    // 13:49 E, so here too the order in the file is the order of distance.
    for (int i = 0; i < 230; ++i) {
        char block[256];
        std::snprintf(block, sizeof block, "AC D\nAN S%d\nAL GND\nAH 1000ft\nDP 50:00:00N %03d:%02d:00E\nDP 50:01:00N %03d:%02d:00E\nDP 50:01:00N %03d:%02d:30E\n",
                      i, 10 + i / 60, i % 60, 10 + i / 60, i % 60, 10 + i / 60, i % 60);
        air += block;
    }
    dir.write("many.txt", air);
    const ProgramRun result = data("import --waypoints many.cup --zones many.txt --task Far --near 40 10 --out out");
    ASSERT_EQ(result.status, 0) << result.err;
    // 1200 waypoints against room for 1000 leave out 200, and 230 zones against 200 leave out 30.
    // --near gives the point from which distance is counted.
    EXPECT_THAT(result.out, HasSubstr("left out 200 waypoints farthest from 40.000000 10.000000 (--near): waypoints.txt holds 1000\n"));
    EXPECT_THAT(result.out, HasSubstr("left out 30 zones farthest from 40.000000 10.000000 (--near): zones.txt holds 200\n"));
    const std::vector<Waypoint> waypoints = waypoints_read_back(dir.read("out/waypoints.txt"));
    ASSERT_EQ(waypoints.size(), 1000u);
    EXPECT_EQ(waypoints[0].name, "P0");
    // P1199 takes one of the 1000 places, so the nearest 999 others fill the rest: P0 to P998.
    // P999 would have been in without the task.
    EXPECT_EQ(waypoints[998].name, "P998");
    EXPECT_EQ(waypoints[999].name, "P1199");  // a task point is kept however far
    const std::vector<Zone> zones = zones_read_back(dir.read("out/zones.txt"));
    // Zones have no task to keep a distant one, so the nearest 200 stay, S0 to S199.
    ASSERT_EQ(zones.size(), 200u);
    EXPECT_EQ(zones.front().name, "S0");
    EXPECT_EQ(zones.back().name, "S199");
}

}  // namespace
