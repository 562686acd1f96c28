/*
 * Writes small waypoint files into a scratch folder, loads each through load_waypoints() and
 * compares the global waypoint_table with the expected entries. A parameterised suite feeds single
 * lines to pin the line grammar, while the other tests cover whole files: order, line endings, a
 * full table, an overlong line, reloads and files that cannot be opened. The table and the
 * messages in fake_window are global state, so the fixture resets both before each test.
 */
#include "data/waypoints.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/text_lines.h"
#include "support/fake_window_services.h"
#include "support/scratch_dir.h"
#include "state/records.h"

namespace {

struct WaypointCase {
    std::string line;  // as written in the file, line feed included
    std::optional<Waypoint> expected;  // nothing: the line is ignored
};

// The altitude defaults to 0, so a case names it where the line is an obstacle's.
Waypoint waypoint(std::string name, float latitude, float longitude, int32_t kind, float altitude_ft = 0) {
    return Waypoint{std::move(name), latitude, longitude, kind, altitude_ft};
}

// Floats are compared exactly, without tolerance, so the reader must arrive at the same float as
// the literal. EXPECT rather than ASSERT lets one run report each field that differs.
void expect_waypoint(const Waypoint& actual, const Waypoint& expected) {
    EXPECT_EQ(actual.name, expected.name);
    EXPECT_EQ(actual.latitude, expected.latitude);
    EXPECT_EQ(actual.longitude, expected.longitude);
    EXPECT_EQ(actual.kind, expected.kind);
    EXPECT_EQ(actual.altitude_ft, expected.altitude_ft);
}

class WaypointsTest : public testing::Test {
protected:
    // Runs before each test body; without it a count or message left by an earlier test would
    // decide the next one.
    void SetUp() override {
        reset_fake_window();
        reset_records();
    }

    // Replaces the whole waypoint file, then reads it. The result is that of load_waypoints(),
    // which lets a test tell a file that gave no entries (true) from one that could not be opened
    // (false).
    bool load(const std::string& content) {
        dir.write(waypoint_file_name, content);
        return load_waypoints();
    }

    // Made anew for each test. Relative names resolve inside it, which is how load_waypoints()
    // finds the file written here.
    ScratchDir dir;
};

class WaypointLineTest : public WaypointsTest, public testing::WithParamInterface<WaypointCase> {};

TEST_P(WaypointLineTest, FollowsTheLineGrammar) {
    // An ignored line is no failure: the load succeeds and the table stays empty.
    ASSERT_TRUE(load(GetParam().line));
    if (!GetParam().expected) {
        EXPECT_EQ(waypoint_table.count, 0);
        return;
    }
    // Stops here on a wrong count, since entries[0] would otherwise be compared without having
    // been filled.
    ASSERT_EQ(waypoint_table.count, 1);
    expect_waypoint(waypoint_table.entries[0], *GetParam().expected);
}

// 25 letters, six more than the 19 a name keeps.
const std::string long_name = "ABCDEFGHIJKLMNOPQRSTUVWXY";

// Separators count one by one: in "WPE  59.5 17.5 A" the second space ends an empty latitude (0),
// 59.5 becomes the longitude and "17.5" is no kind. Leading spaces are skipped, but a leading tab
// drops the line, and # marks a comment in the first column alone. The kind is the first letter,
// upper case ("NDB" gives kind_n). An altitude is read straight after the O, so "O850" gives 850
// but "OBST 850" gives 0. A line needs four characters, line feed included: "ABC\n" counts, "AB\n"
// and "ABC" do not.
INSTANTIATE_TEST_SUITE_P(
    Lines, WaypointLineTest,
    testing::Values(
        WaypointCase{"WPA 59.6519 17.9186 A\n", waypoint("WPA", 59.6519f, 17.9186f, kind_a)},
        WaypointCase{"MAST1 59.5 17.5 O 850\n", waypoint("MAST1", 59.5f, 17.5f, kind_obstacle, 850)},
        WaypointCase{"MAST2 59.5 17.5 O850\n", waypoint("MAST2", 59.5f, 17.5f, kind_obstacle, 850)},
        WaypointCase{"MAST3 59.5 17.5 OBST 850\n", waypoint("MAST3", 59.5f, 17.5f, kind_obstacle, 0)},
        WaypointCase{"MAST4 59.5 17.5 O\n", waypoint("MAST4", 59.5f, 17.5f, kind_obstacle, 0)},
        WaypointCase{"WPB 59.5 17.5\n", waypoint("WPB", 59.5f, 17.5f, kind_none)},
        WaypointCase{"WPC 59.5 17.5 NDB\n", waypoint("WPC", 59.5f, 17.5f, kind_n)},
        WaypointCase{"WPD 59.5 17.5 a\n", waypoint("WPD", 59.5f, 17.5f, kind_none)},
        WaypointCase{"WPE  59.5 17.5 A\n", waypoint("WPE", 0, 59.5f, kind_none)},
        WaypointCase{"   WPF 59.5 17.5 V\n", waypoint("WPF", 59.5f, 17.5f, kind_v)},
        WaypointCase{"\tWPG 59.5 17.5 V\n", std::nullopt},
        WaypointCase{"#WPH 59.5 17.5 A\n", std::nullopt},
        WaypointCase{" #WPH 59.5 17.5 A\n", waypoint("#WPH", 59.5f, 17.5f, kind_a)},
        WaypointCase{"AB\n", std::nullopt},
        WaypointCase{"ABC\n", waypoint("ABC", 0, 0, kind_none)},
        WaypointCase{"ABC", std::nullopt},  // a last line without line feed: three characters
        WaypointCase{"\n", std::nullopt},
        WaypointCase{"        \n", std::nullopt},
        WaypointCase{"WPJ 59,5 17,5 A\n", waypoint("WPJ", 59, 17, kind_a)},
        WaypointCase{"WPK\t59.5 17.5\tA\n", waypoint("WPK", 59.5f, 17.5f, kind_a)},
        WaypointCase{"WPL 59.5 -17.5 E", waypoint("WPL", 59.5f, -17.5f, kind_e)},
        WaypointCase{"WPM 1 2 R\n", waypoint("WPM", 1, 2, kind_r)},
        WaypointCase{"WPN 1 2 U\n", waypoint("WPN", 1, 2, kind_u)},
        // Lines that end before their longitude: the missing numbers are 0, the kind too.
        WaypointCase{"WPP 59.5\n", waypoint("WPP", 59.5f, 0, kind_none)},
        WaypointCase{"WPQ 59.5 \n", waypoint("WPQ", 59.5f, 0, kind_none)},
        WaypointCase{"WPS\n", waypoint("WPS", 0, 0, kind_none)},
        // Long fields: names are cut to their slot, numbers are converted whole.
        WaypointCase{long_name + " 59.5 17.5 A\n", waypoint(long_name.substr(0, 19), 59.5f, 17.5f, kind_a)},
        WaypointCase{"WPT 00000000000000059.5 17.50000000000000000001 O 000000000000000850\n",
                     waypoint("WPT", 59.5f, 17.5f, kind_obstacle, 850)}));

// Five lines give three entries: the comment and the short "AB" take no slot, and the second WPA
// neither replaces the first nor is dropped.
TEST_F(WaypointsTest, KeepsTheFileOrderAndEveryDuplicate) {
    ASSERT_TRUE(load("# home field\nWPA 59.6519 17.9186 A\nAB\nWPB 59.0 18.0 V\nWPA 1 2 E\n"));
    ASSERT_EQ(waypoint_table.count, 3);
    expect_waypoint(waypoint_table.entries[0], waypoint("WPA", 59.6519f, 17.9186f, kind_a));
    expect_waypoint(waypoint_table.entries[1], waypoint("WPB", 59.0f, 18.0f, kind_v));
    expect_waypoint(waypoint_table.entries[2], waypoint("WPA", 1, 2, kind_e));
}

// "AB" is the telling line: with CR LF it has four characters, enough to count as a waypoint
// unless the carriage return is taken off before the length is judged.
TEST_F(WaypointsTest, CrLfFileReadsLikeLfFile) {
    const std::string lines[] = {"WPA 59.6519 17.9186 A", "AB", "ABC", "MAST 59.5 17.5 O 850", "WPB 1 2"};
    std::string lf;
    std::string crlf;
    for (const std::string& line : lines) {
        lf += line + "\n";
        crlf += line + "\r\n";
    }
    ASSERT_TRUE(load(lf));
    // A copy, because the next load overwrites the global table.
    const WaypointTable from_lf = waypoint_table;
    ASSERT_TRUE(load(crlf));
    ASSERT_EQ(waypoint_table.count, from_lf.count);
    // Guards against both loads being equally wrong: of the five lines, "AB" alone is ignored.
    EXPECT_EQ(waypoint_table.count, 4);
    for (int32_t i = 0; i < from_lf.count; ++i) expect_waypoint(waypoint_table.entries[i], from_lf.entries[i]);
}

// Five lines too many are dropped without failing the load. The last name, W999 at index
// max_waypoints - 1, also pins the table's size at 1000.
TEST_F(WaypointsTest, LinesBeyondAFullTableAreIgnored) {
    std::string content;
    for (int i = 0; i < max_waypoints + 5; ++i) content += "W" + std::to_string(i) + " 59.5 17.5 A\n";
    ASSERT_TRUE(load(content));
    EXPECT_EQ(waypoint_table.count, max_waypoints);
    EXPECT_EQ(waypoint_table.entries[max_waypoints - 1].name, "W999");
}

// A full table reads no further: whatever follows, even a line without end, costs nothing.
TEST_F(WaypointsTest, NothingIsReadAfterAFullTable) {
    std::string content;
    for (int i = 0; i < max_waypoints; ++i) content += "W" + std::to_string(i) + " 59.5 17.5 A\n";
    // The same overlong line is reported when the table still has room, so the absence of a
    // message shows that reading had stopped.
    ASSERT_TRUE(load(content + std::string(longest_line_bytes + 1, 'x')));
    EXPECT_EQ(waypoint_table.count, max_waypoints);
    EXPECT_TRUE(fake_window.messages.empty());
}

TEST_F(WaypointsTest, ALineBeyondTheLimitEndsTheFileAndIsReported) {
    ASSERT_TRUE(load("WPA 59.5 17.5 A\n" + std::string(longest_line_bytes + 1, 'x') + "\nWPB 1 2 A\n"));
    ASSERT_EQ(waypoint_table.count, 1);
    EXPECT_EQ(waypoint_table.entries[0].name, "WPA");
    EXPECT_EQ(fake_window.messages,
              (std::vector<ShownMessage>{{"Data file error", "waypoints.txt: line 2 is longer than 1048576 "
                                                             "characters; only the lines before it are read"}}));
}

// The first load leaves an obstacle of 850 ft in slot 0; the second must reset both the count and
// that altitude.
TEST_F(WaypointsTest, AReloadStartsFromAnEmptyTable) {
    ASSERT_TRUE(load("MAST 59.5 17.5 O 850\nWPB 59.0 18.0 V\n"));
    ASSERT_TRUE(load("WPA 59.6519 17.9186 A\n"));
    ASSERT_EQ(waypoint_table.count, 1);
    expect_waypoint(waypoint_table.entries[0], waypoint("WPA", 59.6519f, 17.9186f, kind_a));
}

TEST_F(WaypointsTest, AFileWithoutWaypointsGivesAnEmptyTable) {
    // A stale count, to show that the load itself sets it to 0.
    waypoint_table.count = 3;
    EXPECT_TRUE(load("# nothing here\n\n"));
    EXPECT_EQ(waypoint_table.count, 0);
}

TEST_F(WaypointsTest, AMissingFileIsReportedAndEmptiesTheTable) {
    waypoint_table.count = 3;
    // Calls load_waypoints() directly, since load() would create the file. The failure shows in
    // the return value, and the old count must not survive it.
    EXPECT_FALSE(load_waypoints());
    EXPECT_EQ(waypoint_table.count, 0);
}

// On some systems a folder can be opened for reading and fails at the first read, so this case is
// distinct from a missing file. It must give false and no message.
TEST_F(WaypointsTest, AFolderOfTheFilesNameCannotBeOpened) {
    std::filesystem::create_directory(waypoint_file_name);
    EXPECT_FALSE(load_waypoints());
    EXPECT_TRUE(fake_window.messages.empty());
}

}  // namespace
