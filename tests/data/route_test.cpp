/*
 * Loads route files against a waypoint table built in memory and checks the shared route record
 * and the messages shown. The table has to be filled before load_route runs, because each name is
 * resolved to an index in it during the load. A good route sets loaded and shows nothing. A route
 * with bad content shows one "Route error", and a file that cannot be opened fails without a
 * message.
 */
#include "data/route.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/text_lines.h"
#include "data/waypoints.h"
#include "support/fake_window_services.h"
#include "support/scratch_dir.h"
#include "state/records.h"

namespace {

const std::string route_file_name = "B_route.txt";

// Appends to the shared table, so the order of the calls decides the index a route entry resolves
// to. The position matters only to the leg length tests.
void add_waypoint(const std::string& name, float latitude = 0, float longitude = 0) {
    Waypoint& waypoint = waypoint_table.entries[waypoint_table.count++];
    waypoint.name = name;
    waypoint.latitude = latitude;
    waypoint.longitude = longitude;
}

class RouteTest : public testing::Test {
protected:
    void SetUp() override {
        reset_fake_window();
        reset_records();
        // These get the indexes 0 to 4 in this order, which later tests rely on: WPB is 1.
        for (const char* name : {"WPA", "WPB", "WPC", "AB", "WPD"}) add_waypoint(name);
    }

    bool load(const std::string& content) {
        dir.write(route_file_name, content);
        return load_route(route_file_name);
    }

    static std::vector<std::string> entry_names() {
        // entry_name has room for more names than the route uses; only the first count of them
        // belong to it.
        return {route.entry_name.begin(), route.entry_name.begin() + route.count};
    }

    static void expect_loaded(const std::vector<std::string>& names) {
        EXPECT_TRUE(route.loaded);
        // The active entry starts at 1 even when the route has a single entry.
        EXPECT_EQ(route.active_entry, 1);
        EXPECT_EQ(entry_names(), names);
        EXPECT_TRUE(fake_window.messages.empty());
    }

    static void expect_refused(const std::string& message_text) {
        EXPECT_FALSE(route.loaded);
        EXPECT_EQ(fake_window.messages, (std::vector<ShownMessage>{{"Route error", message_text}}));
    }

    ScratchDir dir;
};

TEST_F(RouteTest, ResolvesEveryNameToTheFirstWaypointOfThatName) {
    // Drops the names from SetUp, so that the indexes below count from X0. WPA then stands at 5
    // and at 10, and the lower index has to win.
    waypoint_table = {};
    for (const char* name : {"X0", "X1", "WPC", "X3", "X4", "WPA", "X6", "X7", "X8", "WPB", "WPA"}) add_waypoint(name);
    ASSERT_TRUE(load("WPA\nWPB\nWPC\n"));
    expect_loaded({"WPA", "WPB", "WPC"});
    EXPECT_EQ(route.count, 3);
    EXPECT_EQ(route.waypoint_index[0], 5);
    EXPECT_EQ(route.waypoint_index[1], 9);
    EXPECT_EQ(route.waypoint_index[2], 2);
}

struct RouteLinesCase {
    std::string content;
    std::vector<std::string> names;
};

// RouteTest is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class RouteLinesTest : public RouteTest, public testing::WithParamInterface<RouteLinesCase> {};

TEST_P(RouteLinesTest, ReadsOneNameALine) {
    ASSERT_TRUE(load(GetParam().content));
    expect_loaded(GetParam().names);
}

// A line is skipped when it has fewer than four characters, its line feed included: "AB\n" has
// three and is dropped, "AB  \n" has five and is read. The line of four blanks is long enough but
// holds no name, so it adds no entry either.
INSTANTIATE_TEST_SUITE_P(
    Files, RouteLinesTest,
    testing::Values(
        RouteLinesCase{"# departure\nWPA\nWPB\n", {"WPA", "WPB"}},
        RouteLinesCase{"WPA\r\nWPB\r\n", {"WPA", "WPB"}},
        RouteLinesCase{"WPA\nWPB ", {"WPA", "WPB"}},
        RouteLinesCase{"WPA\nWPB", {"WPA"}},  // the last line has no line feed to make it 4 characters
        RouteLinesCase{"   WPA\nWPB overhead\n", {"WPA", "WPB"}},
        RouteLinesCase{"AB\nAB  \n", {"AB"}},  // a short name needs blanks after it to be read
        RouteLinesCase{"\n    \nWPA\n", {"WPA"}},
        // Long lines are read whole: neither a long comment nor the tail of a long line adds an entry.
        RouteLinesCase{"WPA then a comment of more than twenty characters\n", {"WPA"}},
        RouteLinesCase{"WPA 12345678901234567890\n", {"WPA"}},
        RouteLinesCase{"# a comment line WPB\nWPC\n", {"WPC"}},
        RouteLinesCase{"#" + std::string(500, '-') + " WPB\nWPC\n", {"WPC"}},
        RouteLinesCase{"WPD\n", {"WPD"}}));

TEST_F(RouteTest, ALongNameMatchesTheWaypointWrittenWithTheSameLongName) {
    const std::string long_name = "TWENTY_FOUR_CHARS_LONG_X";
    // Loading this file replaces the table from SetUp, which is why the long name is found at
    // index 1. The route keeps only the first 19 of its 24 characters.
    dir.write(waypoint_file_name, "WPA 59 17 A\n" + long_name + " 60 18 V\n");
    ASSERT_TRUE(load_waypoints());
    ASSERT_TRUE(load("WPA\n" + long_name + "\n"));
    expect_loaded({"WPA", long_name.substr(0, 19)});
    EXPECT_EQ(route.waypoint_index[1], 1);
}

struct RefusedCase {
    std::string content;
    std::string message_text;
};

class RefusedRouteTest : public RouteTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedRouteTest, ShowsARouteErrorAndLoadsNothing) {
    EXPECT_FALSE(load(GetParam().content));
    expect_refused(GetParam().message_text);
}

// Repeats one name, which a route may do, so that the number of entries can be chosen freely.
std::string lines_of(const std::string& name, int count) {
    std::string content;
    for (int i = 0; i < count; ++i) content += name + "\n";
    return content;
}

// A name that is not in the table is itself the message, exactly as read, tabs included. The last
// two cases begin with valid entries and are refused all the same: no route is loaded in part.
INSTANTIATE_TEST_SUITE_P(
    Files, RefusedRouteTest,
    testing::Values(RefusedCase{"", "No route entries"}, RefusedCase{"# nothing\nAB\n\n   \n", "No route entries"},
                    RefusedCase{"wpa\n", "wpa"},                   // names match case-sensitively
                    RefusedCase{"WPA\tcomment\n", "WPA\tcomment"},  // a tab does not end a name
                    RefusedCase{"\tWPA\n", "\tWPA"},                // only spaces are skipped
                    RefusedCase{"WPA\nXYZ1\nQQQ2\n", "XYZ1"},       // later names are not looked at
                    RefusedCase{lines_of("WPA", 101), "The route has more than 100 entries"},
                    // A route read only in part is not the route the user chose.
                    RefusedCase{"WPA\n" + std::string(longest_line_bytes + 1, 'x') + "\nWPB\n",
                                "B_route.txt: line 2 is longer than 1048576 characters; only the lines before it "
                                "are read"}));

TEST_F(RouteTest, AHundredEntriesLoad) {
    // The limit itself is still accepted; the refused case with 101 lines covers the other side.
    ASSERT_TRUE(load(lines_of("WPA", max_route_entries)));
    EXPECT_EQ(route.count, max_route_entries);
    EXPECT_TRUE(route.loaded);
}

TEST_F(RouteTest, ARouteOfOneEntryLoads) {
    ASSERT_TRUE(load("WPB\n"));
    expect_loaded({"WPB"});
    EXPECT_EQ(route.waypoint_index[0], 1);
}

TEST_F(RouteTest, AFileThatCannotBeReadLoadsNothingAndSaysNothing) {
    // A directory stands beside the absent file because its path exists and still cannot be read
    // as a file.
    std::vector<std::string> paths{"B_absent.txt", dir.path().string()};
#ifndef _WIN32
    paths.push_back("/dev/zero");  // a device would never end
#endif
    for (const std::string& path : paths) {
        EXPECT_FALSE(load_route(path)) << path;
        EXPECT_FALSE(route.loaded);
        EXPECT_TRUE(fake_window.messages.empty());
    }
}

struct LegCase {
    float from_latitude;
    float from_longitude;
    float to_latitude;
    float to_longitude;
    float out_nm;
    float back_nm;  // the longitude difference scales with the cosine of the leg's start
};

class LegLengthTest : public RouteTest, public testing::WithParamInterface<LegCase> {};

// leg_length_nm[i] belongs to the leg that ends at entry i, so index 2 is FROM to TO and index 3
// the way back. START only moves the measured legs away from the first entry. The blanks after TO
// make its line long enough to be read.
TEST_P(LegLengthTest, MeasuresEachLegAfterTheFirst) {
    const LegCase leg = GetParam();
    waypoint_table = {};
    add_waypoint("START", 10, 10);
    add_waypoint("FROM", leg.from_latitude, leg.from_longitude);
    add_waypoint("TO", leg.to_latitude, leg.to_longitude);
    ASSERT_TRUE(load("START\nFROM\nTO  \nFROM\n"));
    EXPECT_EQ(route.leg_length_nm[2], leg.out_nm);
    EXPECT_EQ(route.leg_length_nm[3], leg.back_nm);
}

// A degree of latitude counts 60 nm. In the last case the leg goes 30 nm north and 60 * cos(59) =
// 30.9 nm east, which gives 43.07; the way back uses cos(59.5), so 30.45 nm and 42.75.
INSTANTIATE_TEST_SUITE_P(Legs, LegLengthTest,
                         testing::Values(LegCase{0, 0, 1, 0, 60, 60}, LegCase{60, 17, 60, 18, 30.000046f, 30.000046f},
                                         LegCase{59, 17, 59.5f, 18, 43.069176f, 42.747459f}));

}  // namespace
