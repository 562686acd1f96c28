/*
 * Loads small zone files from a scratch folder through load_zones() and checks the zones it leaves
 * in the global zone_table. Single lines pin the grammar of texts, class, limits and vertex pairs;
 * whole files cover line endings, long vertex lists, a full table, reloads, an overlong line and a
 * missing file. Zones are compared through ExpectedZone, whose vertex list holds just the pairs in
 * use. Table and messages are global and are reset before each test.
 */
#include "data/zones.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/text_lines.h"
#include "support/fake_window_services.h"
#include "support/scratch_dir.h"
#include "state/records.h"

namespace {

using Vertices = std::vector<std::pair<float, float>>;  // latitude, longitude

// A zone in a form that a case can write down: the vertices are one list of pairs instead of two
// arrays and a count.
struct ExpectedZone {
    std::string name;
    std::string text_2;
    std::string text_3;
    std::string text_4;
    ZoneClass zone_class;
    int32_t lower_limit_ft;
    int32_t upper_limit_ft;
    Vertices vertices;
};

// Pairs the two parallel arrays up to vertex_count. Slots beyond it are left out, so their content
// cannot fail a comparison.
Vertices vertices_of(const Zone& zone) {
    Vertices vertices;
    for (int32_t i = 0; i < zone.vertex_count; ++i) vertices.emplace_back(zone.vertex_lat[i], zone.vertex_lon[i]);
    return vertices;
}

// Compares each field exactly, floats included. Comparing the vertex lists checks their number and
// order too.
void expect_zone(const Zone& actual, const ExpectedZone& expected) {
    EXPECT_EQ(actual.name, expected.name);
    EXPECT_EQ(actual.text_2, expected.text_2);
    EXPECT_EQ(actual.text_3, expected.text_3);
    EXPECT_EQ(actual.text_4, expected.text_4);
    EXPECT_EQ(actual.zone_class, expected.zone_class);
    EXPECT_EQ(actual.lower_limit_ft, expected.lower_limit_ft);
    EXPECT_EQ(actual.upper_limit_ft, expected.upper_limit_ft);
    EXPECT_EQ(vertices_of(actual), expected.vertices);
}

// Turns the expected record into an ExpectedZone, so that two loaded zones are compared by the
// same rules as a zone and a written case.
void expect_same_zone(const Zone& actual, const Zone& expected) {
    expect_zone(actual, {expected.name, expected.text_2, expected.text_3, expected.text_4, expected.zone_class,
                         expected.lower_limit_ft, expected.upper_limit_ft, vertices_of(expected)});
}

class ZonesTest : public testing::Test {
protected:
    // Clears messages and records left by an earlier test, as both outlive the fixture.
    void SetUp() override {
        reset_fake_window();
        reset_records();
    }

    // Replaces the zone file and reads it. It passes on no result, so tests judge a load by the
    // table and the messages.
    void load(const std::string& content) {
        dir.write(zone_file_name, content);
        load_zones();
    }

    // Relative names resolve in this folder, so load_zones() reads the file that load() wrote.
    ScratchDir dir;
};

struct ZoneCase {
    std::string line;  // as written in the file, line feed included
    std::optional<ExpectedZone> expected;  // nothing: the line is ignored
};

// Each case runs as a test of its own with a fresh folder and table, so no case depends on the one
// before.
class ZoneLineTest : public ZonesTest, public testing::WithParamInterface<ZoneCase> {};

TEST_P(ZoneLineTest, FollowsTheLineGrammar) {
    load(GetParam().line);
    if (!GetParam().expected) {
        EXPECT_EQ(zone_table.count, 0);
        return;
    }
    // Stops before zones[0] is compared when no zone was stored.
    ASSERT_EQ(zone_table.count, 1);
    expect_zone(zone_table.zones[0], *GetParam().expected);
}

// Codes expected for the letters C, D and R. A gives 0, the same value as a letter that is not
// recognised, such as X or a lower-case d.
constexpr ZoneClass class_c = 2;
constexpr ZoneClass class_d = 3;
constexpr ZoneClass class_r = 10;

// The class is one character and the next one is passed over, whatever it is. So "CTR 0 2500 59.1"
// reads class C, takes the left-over "R" as a lower limit of 0 and 0 as the upper, and makes 2500
// and 59.1 the first vertex. Extra spaces before a pair are skipped, but a doubled space inside
// one is an empty longitude: "59.1  17.1 59.2" gives (59.1, 0) and (17.1, 59.2). Unlike a waypoint
// line, a line with a leading space is ignored. Texts keep 19, 6, 19 and 20 characters, and a
// limit too large for int32_t becomes its maximum.
INSTANTIATE_TEST_SUITE_P(
    Lines, ZoneLineTest,
    testing::Values(
        ZoneCase{"Z1 T2 T3 T4 D 0 2500 59.1 17.1 59.2 17.3 59.0 17.4\n",
                 ExpectedZone{"Z1", "T2", "T3", "T4", class_d, 0, 2500, {{59.1f, 17.1f}, {59.2f, 17.3f}, {59.0f, 17.4f}}}},
        ZoneCase{"Z2 T2 T3 T4 R 1000 9500   58.0 16.0  58.5 16.5 \n",
                 ExpectedZone{"Z2", "T2", "T3", "T4", class_r, 1000, 9500, {{58.0f, 16.0f}, {58.5f, 16.5f}}}},
        ZoneCase{"Z3 T2 T3 T4 d 0 2500 59.1 17.1\n", ExpectedZone{"Z3", "T2", "T3", "T4", 0, 0, 2500, {{59.1f, 17.1f}}}},
        ZoneCase{"Z4 T2 T3 T4 X 0 2500 59.1 17.1\n", ExpectedZone{"Z4", "T2", "T3", "T4", 0, 0, 2500, {{59.1f, 17.1f}}}},
        ZoneCase{"Z5 T2 T3 T4 CTR 0 2500 59.1 17.1 59.2\n",
                 ExpectedZone{"Z5", "T2", "T3", "T4", class_c, 0, 0, {{2500, 59.1f}, {17.1f, 59.2f}}}},
        ZoneCase{"Z6 T2 T3 T4 D FL95 2500.5 59.1 17.1\n",
                 ExpectedZone{"Z6", "T2", "T3", "T4", class_d, 0, 2500, {{59.1f, 17.1f}}}},
        ZoneCase{"Z7 T2 T3 T4 D 0 2500\n", ExpectedZone{"Z7", "T2", "T3", "T4", class_d, 0, 2500, {}}},
        ZoneCase{"Z8 T2 T3 T4 D 0 2500 59.1  17.1 59.2\n",
                 ExpectedZone{"Z8", "T2", "T3", "T4", class_d, 0, 2500, {{59.1f, 0}, {17.1f, 59.2f}}}},
        ZoneCase{" Z9 T2 T3 T4 D 0 2500 59.1 17.1\n", std::nullopt},
        ZoneCase{"\tZ9 T2 T3 T4 D 0 2500 59.1 17.1\n", std::nullopt},
        ZoneCase{"#Z10 T2 T3 T4 D 0 2500 59.1 17.1\n", std::nullopt},
        ZoneCase{"Z11  T2 T3 T4 D 0 2500 59.1 17.1\n",
                 ExpectedZone{"Z11", "", "T2", "T3", 0, 0, 0, {{0, 2500}, {59.1f, 17.1f}}}},
        ZoneCase{"Z12\tT2\tT3\tT4\tA\t-100\t2500\t59.1\t17.1\n",
                 ExpectedZone{"Z12", "T2", "T3", "T4", 0, -100, 2500, {{59.1f, 17.1f}}}},
        ZoneCase{"AB\n", std::nullopt},
        ZoneCase{"ABC", std::nullopt},  // a last line without line feed: three characters
        ZoneCase{"ABC\n", ExpectedZone{"ABC", "", "", "", 0, 0, 0, {}}},
        // Lines that end before their upper limit: the missing numbers are 0, the class too.
        ZoneCase{"Z13 T2 T3 T4 D 100\n", ExpectedZone{"Z13", "T2", "T3", "T4", class_d, 100, 0, {}}},
        ZoneCase{"Z14 T2 T3 T4 D\n", ExpectedZone{"Z14", "T2", "T3", "T4", class_d, 0, 0, {}}},
        ZoneCase{"Z15 T2 T3\n", ExpectedZone{"Z15", "T2", "T3", "", 0, 0, 0, {}}},
        // A last latitude alone is dropped, with or without a line feed; one that a separator
        // follows has an empty longitude.
        ZoneCase{"Z16 T2 T3 T4 D 0 2500 59.1 17.1 59.2\n",
                 ExpectedZone{"Z16", "T2", "T3", "T4", class_d, 0, 2500, {{59.1f, 17.1f}}}},
        ZoneCase{"Z17 T2 T3 T4 D 0 2500 59.1 17.1 59.2",
                 ExpectedZone{"Z17", "T2", "T3", "T4", class_d, 0, 2500, {{59.1f, 17.1f}}}},
        ZoneCase{"Z18 T2 T3 T4 D 0 2500 59.1 17.1 59.2 \n",
                 ExpectedZone{"Z18", "T2", "T3", "T4", class_d, 0, 2500, {{59.1f, 17.1f}, {59.2f, 0}}}},
        // Long fields: texts are cut to their slots, numbers are converted whole.
        ZoneCase{"NAME_OF_TWENTY_FIVE_CHARS TEXT2_LONG THIRD_TEXT_OF_25_CHARS FOURTH_TEXT_OF_26_CHARS_ E "
                 "000000000000000000100 99999999999 00000000000000059.1 17.10000000000000000000001\n",
                 ExpectedZone{"NAME_OF_TWENTY_FIVE", "TEXT2_", "THIRD_TEXT_OF_25_CH", "FOURTH_TEXT_OF_26_CH", 4, 100,
                              std::numeric_limits<int32_t>::max(), {{59.1f, 17.1f}}}}));

// The lines end where a stray carriage return would show: "AB" would grow to the four characters a
// zone needs, and the lone last latitude of Z16 would seem to be followed by a separator and gain
// an empty longitude.
TEST_F(ZonesTest, CrLfFileReadsLikeLfFile) {
    const std::string lines[] = {"Z1 T2 T3 T4 D 0 2500 59.1 17.1 59.2 17.3", "AB", "ABC",
                                 "Z7 T2 T3 T4 D 0 2500", "Z16 T2 T3 T4 D 0 2500 59.1 17.1 59.2"};
    std::string lf;
    std::string crlf;
    for (const std::string& line : lines) {
        lf += line + "\n";
        crlf += line + "\r\n";
    }
    load(lf);
    // Copied before the second load, which overwrites zone_table.
    const ZoneTable from_lf = zone_table;
    load(crlf);
    ASSERT_EQ(zone_table.count, from_lf.count);
    // Equal counts alone could both be wrong; four is every line but "AB".
    EXPECT_EQ(zone_table.count, 4);
    for (int32_t i = 0; i < from_lf.count; ++i) expect_same_zone(zone_table.zones[i], from_lf.zones[i]);
}

// The last zone counts even when the file ends right after its last digit, and a final line feed
// adds no empty fourth zone. The second load also shows that zones are replaced, not added.
TEST_F(ZonesTest, EveryZoneLineCountsWithOrWithoutAFinalLineFeed) {
    const std::string three_zones = "Z1 T2 T3 T4 D 0 2500 59.1 17.1\n#comment\nZ2 T2 T3 T4 C 0 1500\nZ3 T2 T3 T4 A 0 9";
    load(three_zones);
    EXPECT_EQ(zone_table.count, 3);
    load(three_zones + "\n");
    EXPECT_EQ(zone_table.count, 3);
    EXPECT_EQ(zone_table.zones[2].upper_limit_ft, 9);
}

// Builds count pairs, each number led by a space: i = 10 gives " 59.1000000 17.1000000". Keep i at
// two digits, since 1 and 10 would give the same value.
std::string pairs_from(int first, int count) {
    std::string text;
    for (int i = first; i < first + count; ++i) text += " 59." + std::to_string(i) + "00000 17." + std::to_string(i) + "00000";
    return text;
}

// Forty pairs numbered 10 to 49 make a line of about 900 characters. The first 25 are kept, so
// index 24 holds number 34, longitude 17.34. The other 15 must be passed over with their line:
// zones[1] being Z2 shows that none of them began a zone.
TEST_F(ZonesTest, ALongVertexListStaysOneZoneAndKeepsTwentyFivePairs) {
    load("Z1 T2 T3 T4 D 0 2500" + pairs_from(10, 40) + "\nZ2 T2 T3 T4 C 0 1500 58.0 16.0\n");
    ASSERT_EQ(zone_table.count, 2);
    const Zone& zone = zone_table.zones[0];
    ASSERT_EQ(zone.vertex_count, max_zone_vertices);
    EXPECT_EQ(zone.vertex_lat[0], 59.1f);
    EXPECT_EQ(zone.vertex_lon[24], 17.34f);
    EXPECT_EQ(zone_table.zones[1].name, "Z2");
}

// The surplus five lines are dropped; the last name kept, Z199, pins the table's size at 200.
TEST_F(ZonesTest, LinesBeyondAFullTableAreIgnored) {
    std::string content;
    for (int i = 0; i < max_zones + 5; ++i) content += "Z" + std::to_string(i) + " T2 T3 T4 D 0 2500 59.1 17.1\n";
    load(content);
    EXPECT_EQ(zone_table.count, max_zones);
    EXPECT_EQ(zone_table.zones[max_zones - 1].name, "Z199");
}

// The second line stops after its third text, so class, limits and vertices must come out empty
// rather than keep what Z1 left in the same slot.
TEST_F(ZonesTest, AReloadStartsFromEmptyRecords) {
    load("Z1 T2 T3 T4 D 0 2500 59.1 17.1 59.2 17.3 59.0 17.4\n");
    load("Z2 T2 T3\n");
    ASSERT_EQ(zone_table.count, 1);
    expect_zone(zone_table.zones[0], {"Z2", "T2", "T3", "", 0, 0, 0, {}});
}

TEST_F(ZonesTest, ALineBeyondTheLimitEndsTheFileAndIsReported) {
    dir.write(zone_file_name, "Z1 T2 T3 T4 D 0 2500 59.1 17.1\n" + std::string(longest_line_bytes + 1, ' '));
    load_zones();
    EXPECT_EQ(zone_table.count, 1);
    EXPECT_EQ(fake_window.messages,
              (std::vector<ShownMessage>{{"Data file error", "zones.txt: line 2 is longer than 1048576 "
                                                             "characters; only the lines before it are read"}}));
}

TEST_F(ZonesTest, AMissingFileEmptiesTheTable) {
    // A stale count that the failed load has to clear. load() is not used, as it would create the
    // file.
    zone_table.count = 3;
    load_zones();
    EXPECT_EQ(zone_table.count, 0);
}

}  // namespace
