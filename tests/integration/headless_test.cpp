// simulator_pc_headless on fixture folders: exit status, trace, state lines, tables and logbook.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/png_reading.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

class HeadlessTest : public testing::Test {
protected:
    void SetUp() override { use_fixture("flight"); }

    // The files of a fixture folder, over those of the same name in the scratch folder.
    void use_fixture(const std::string& name) const {
        for (const auto& entry : fs::directory_iterator(fs::path(FIXTURES_DIR) / name)) {
            fs::copy_file(entry.path(), dir.path() / entry.path().filename(), fs::copy_options::overwrite_existing);
        }
    }

    // Runs the program in the scratch folder; its standard error is kept in err.
    int run(const std::string& arguments) {
        const std::string command = std::string("\"") + HEADLESS_PROGRAM + "\" " + arguments + " 2> err.txt";
        const int status = std::system(command.c_str());
        err = dir.read("err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::vector<std::string> lines_of(const std::string& name) const { return split_lines(dir.read(name)); }

    void write_events(const std::string& events) const { dir.write("events.txt", events); }

    ScratchDir dir;
    std::string err;
};

TEST_F(HeadlessTest, AWholeFlightEndsByItselfInTick2102) {
    EXPECT_EQ(run("--state state.txt --trace trace.txt"), 0);
    const std::vector<std::string> states = lines_of("state.txt");
    ASSERT_EQ(states.size(), 2102u);
    EXPECT_THAT(states.front(), StartsWith("{\"tick\":1,\"tick_count\":1,"));
    EXPECT_THAT(states.back(), StartsWith("{\"tick\":2102,\"tick_count\":2102,"));
    const std::string trace = dir.read("trace.txt");
    EXPECT_THAT(trace, HasSubstr("tick 1802\nfill 0 0 240 28 150 196 255\nfill 0 28 240 270 196 255 196\n"
                                 "text 0 252 \"LA 61 "));
    EXPECT_THAT(trace, HasSubstr("text 50 1 \"Will quit in 1200 seconds\""));
    // The quitting tick ends with its countdown.
    EXPECT_THAT(trace.substr(trace.rfind("tick 2102")), testing::EndsWith("text 50 1 \"Will quit in 0 seconds\"\n"));
    EXPECT_EQ(dir.read("logbook.txt"), "Start 10 0\r\n");
    EXPECT_EQ(err, "");
}

TEST_F(HeadlessTest, TheFirstTickIsTracedAsItIsDrawn) {
    EXPECT_EQ(run("--ticks 1 --trace trace.txt"), 0);
    const std::vector<std::string> trace = lines_of("trace.txt");
    ASSERT_GE(trace.size(), 5u);
    EXPECT_THAT(std::vector<std::string>(trace.begin(), trace.begin() + 5),
                ElementsAre("tick 1", "fill 0 0 240 28 150 196 255", "fill 0 28 240 270 196 255 196",
                            "text 0 252 \"LA 57 48\"", "text 184 252 \"LO 12 27  \""));
    EXPECT_THAT(trace, testing::Contains("text 0 236 \"No route\""));
    EXPECT_THAT(trace, testing::Contains("line 120 239 120 261 0 0 255 copy"));
    EXPECT_EQ(trace.back(), "text 125 253 \" > \"");
}

TEST_F(HeadlessTest, StateLinesFollowTheAircraftAndTheCommands) {
    write_events("# zoom in before tick 3, turn and load the route before tick 5\n"
                 "3 zoom-in\n"
                 "5 route Bhop.txt\n"
                 "5 right\n"
                 "\n"
                 "12 zoom-out\n");
    EXPECT_EQ(run("--ticks 12 --events events.txt --state state.txt --trace trace.txt"), 0);
    const std::vector<std::string> states = lines_of("state.txt");
    ASSERT_EQ(states.size(), 12u);
    EXPECT_EQ(states[0],
              "{\"tick\":1,\"tick_count\":1,\"latitude\":57.8122253,\"longitude\":12.46,\"altitude_ft\":1500,"
              "\"track_rad\":6.28318024,\"ground_speed_kt\":120.094299,\"clock_s\":36004,\"airborne\":false,"
              "\"phase_counter\":9,\"route_loaded\":false,\"active_entry\":0,\"next_distance_nm\":0,"
              "\"map_width_nm\":8,\"horizon_row\":28}");
    EXPECT_THAT(states[1], HasSubstr("\"map_width_nm\":8,"));
    EXPECT_THAT(states[2], HasSubstr("\"map_width_nm\":4,"));
    EXPECT_THAT(states[4], HasSubstr("\"route_loaded\":true,\"active_entry\":1,"));
    EXPECT_THAT(states[10], HasSubstr("\"airborne\":true,\"phase_counter\":10,"));
    EXPECT_THAT(states[11], HasSubstr("\"map_width_nm\":8,"));
    const std::string trace = dir.read("trace.txt");
    EXPECT_THAT(trace, HasSubstr("\ncommand 4007\ntick 3\n"));
    // Turned right from due north: the readout shows the new track at once, wrapped past 6.28.
    EXPECT_THAT(trace, HasSubstr("\ncommand 4003\ncommand 4010\ntext 184 236 \"TT 4     \"\n"));
    EXPECT_THAT(trace, HasSubstr("tick 5\n"));
    EXPECT_THAT(trace.substr(trace.find("tick 5\n")), HasSubstr("text 0 236 \"WPB D  4.9\""));
}

TEST_F(HeadlessTest, RouteErrorsAreShownAndAnsweredAtOnce) {
    write_events("2 route Bbad.txt\n3 route-cancel\n4 route missing.txt\n");
    EXPECT_EQ(run("--ticks 4 --events events.txt --trace trace.txt --state state.txt"), 0);
    EXPECT_EQ(err,
              "message: Route error: NOWHERE\n"
              "message: Route error: No route\n"
              "message: Route error: No route\n"
              "message: Route error: No route\n");
    EXPECT_THAT(dir.read("trace.txt"), HasSubstr("command 4003\nmessage \"Route error\" \"NOWHERE\"\n"
                                                 "message \"Route error\" \"No route\"\ntick 2\n"));
    for (const std::string& state : lines_of("state.txt")) EXPECT_THAT(state, HasSubstr("\"route_loaded\":false"));
}

TEST_F(HeadlessTest, OkEndsWithOneAndACloseRequestWithZero) {
    write_events("3 ok\n4 zoom-in\n");
    EXPECT_EQ(run("--events events.txt --state state.txt"), 1);
    EXPECT_EQ(lines_of("state.txt").size(), 2u);

    write_events("3 close\n");
    EXPECT_EQ(run("--events events.txt --state state.txt"), 0);
    EXPECT_EQ(lines_of("state.txt").size(), 2u);
}

// The colour of a pixel of a picture read back, as "R G B".
std::string pixel_of(const PngPicture& picture, uint32_t x, uint32_t y) {
    const std::size_t at = (std::size_t{y} * picture.width + x) * 3;
    if (at + 3 > picture.rgb.size()) return "no pixel";
    return std::to_string(picture.rgb[at]) + " " + std::to_string(picture.rgb[at + 1]) + " " +
           std::to_string(picture.rgb[at + 2]);
}

TEST_F(HeadlessTest, AResizeStretchesThePictureWithItsSkyAndGround) {
    write_events("2 resize 480 540\n");
    EXPECT_EQ(run("--ticks 2 --events events.txt --trace trace.txt --png map.png --frames frames"), 0);
    const std::string trace = dir.read("trace.txt");
    // Sky and ground fill the new size; the aircraft moves to the middle of it.
    EXPECT_THAT(trace.substr(trace.find("tick 2")),
                StartsWith("tick 2\nfill 0 0 480 28 150 196 255\nfill 0 28 480 540 196 255 196\n"));
    EXPECT_THAT(trace.substr(trace.find("tick 2")), HasSubstr("line 240 477 240 520 0 0 255 copy"));

    const PngPicture first = read_png((dir.path() / "frames" / "tick-0001.png").string());
    EXPECT_EQ(first.width, 240u);
    EXPECT_EQ(first.height, 270u);
    const PngPicture map = read_png((dir.path() / "map.png").string());
    ASSERT_EQ(map.width, 480u);
    ASSERT_EQ(map.height, 540u);
    EXPECT_EQ(pixel_of(map, 100, 10), "150 196 255");   // sky
    EXPECT_EQ(pixel_of(map, 100, 100), "196 255 196");  // ground
    EXPECT_EQ(pixel_of(map, 400, 500), "196 255 196");  // the area the resize added is ground too
    EXPECT_EQ(pixel_of(map, 240, 500), "0 0 255");      // the aircraft symbol, below the old bottom
    // The picture at the end is the last tick's.
    EXPECT_TRUE(read_png((dir.path() / "frames" / "tick-0002.png").string()).rgb == map.rgb);
}

// The same flight, turning all the while, in a window made larger before its first tick and in
// one made larger only before tick 8: with nothing of the earlier ticks left on the window, the
// picture of tick 8 is the same in both.
TEST_F(HeadlessTest, AfterAResizeNoPixelOfAnEarlierTickSurvives) {
    const std::string flight = "1 route Bhop.txt\n3 right\n4 right\n5 right\n6 right\n7 right\n";
    write_events("1 resize 480 540\n" + flight);
    ASSERT_EQ(run("--ticks 8 --events events.txt --frames resized-first"), 0);
    write_events(flight + "8 resize 480 540\n");
    ASSERT_EQ(run("--ticks 8 --events events.txt --frames resized-last"), 0);
    EXPECT_TRUE(dir.read("resized-first/tick-0008.png") == dir.read("resized-last/tick-0008.png"))
        << "the pictures of tick 8 differ";
}

TEST_F(HeadlessTest, TheTablesAreDumpedAsRead) {
    EXPECT_EQ(run("--ticks 0 --dump-tables tables.json"), 0);
    EXPECT_EQ(dir.read("tables.json"),
              "{\"initial_state\":{\"latitude\":57.8100014,\"longitude\":12.46,\"altitude_ft\":1500,\"track_rad\":0,"
              "\"ground_speed_kt\":120,\"clock_s\":36000},"
              "\"waypoints\":[{\"name\":\"WPA\",\"latitude\":57.8499985,\"longitude\":12.46,\"kind\":1,\"altitude_ft\":0},"
              "{\"name\":\"WPB\",\"latitude\":57.9000015,\"longitude\":12.5,\"kind\":3,\"altitude_ft\":0},"
              "{\"name\":\"MAST\",\"latitude\":57.8400002,\"longitude\":12.4700003,\"kind\":4,\"altitude_ft\":1400},"
              "{\"name\":\"LONG_NAME_OF_TWENTY\",\"latitude\":57.9500008,\"longitude\":12.3999996,\"kind\":7,"
              "\"altitude_ft\":0}],"
              "\"zones\":[{\"name\":\"Z1\",\"text_2\":\"CTR\",\"text_3\":\"118.1\",\"text_4\":\"TOWER\",\"zone_class\":3,"
              "\"lower_limit_ft\":0,\"upper_limit_ft\":2500,"
              "\"vertices\":[[57.8300018,12.4300003],[57.8600006,12.46],[57.8300018,12.4899998]]},"
              "{\"name\":\"Z2\",\"text_2\":\"TMA\",\"text_3\":\"125.6\",\"text_4\":\"APP\",\"zone_class\":2,"
              "\"lower_limit_ft\":3000,\"upper_limit_ft\":9500,\"vertices\":[[57.9000015,12.3999996],[57.9500008,12.5]]}],"
              "\"route\":{\"loaded\":false,\"count\":0,\"active_entry\":0,\"entries\":[]}}\n");
}

TEST_F(HeadlessTest, NamesAreEscapedInTheTables) {
    use_fixture("odd_names");
    EXPECT_EQ(run("--ticks 0 --dump-tables tables.json"), 0);
    const std::string tables = dir.read("tables.json");
    EXPECT_THAT(tables, HasSubstr("{\"name\":\"Q\\\"UOTE\\\\BACK\","));
    EXPECT_THAT(tables, HasSubstr("{\"name\":\"CAF\\u00C9\","));
    EXPECT_THAT(tables, HasSubstr("{\"name\":\"\\u0001CTL\","));
    EXPECT_THAT(tables, HasSubstr("{\"name\":\"Z\\\"1\",\"text_2\":\"T\\\\2\",\"text_3\":\"\\u00E5\\u00E4\\u00F6\","));
}

// A ground speed beyond the float range is read as infinite, and the first step carries it into
// the position and the track.
TEST_F(HeadlessTest, ValuesThatAreNoFiniteNumberAreWrittenAsNull) {
    use_fixture("infinite_speed");
    EXPECT_EQ(run("--ticks 1 --state state.txt --dump-tables tables.json"), 0);
    const std::vector<std::string> states = lines_of("state.txt");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0],
              "{\"tick\":1,\"tick_count\":1,\"latitude\":null,\"longitude\":null,\"altitude_ft\":1500,"
              "\"track_rad\":null,\"ground_speed_kt\":null,\"clock_s\":36004,\"airborne\":false,"
              "\"phase_counter\":10,\"route_loaded\":false,\"active_entry\":0,\"next_distance_nm\":0,"
              "\"map_width_nm\":8,\"horizon_row\":28}");
    EXPECT_THAT(dir.read("tables.json"),
                StartsWith("{\"initial_state\":{\"latitude\":57.8100014,\"longitude\":12.46,\"altitude_ft\":1500,"
                           "\"track_rad\":0,\"ground_speed_kt\":null,\"clock_s\":36000},"));
}

TEST_F(HeadlessTest, TheLoadedRouteIsInTheTables) {
    write_events("1 route Bhop.txt\n");
    EXPECT_EQ(run("--ticks 1 --events events.txt --dump-tables tables.json"), 0);
    EXPECT_THAT(dir.read("tables.json"),
                HasSubstr("\"route\":{\"loaded\":true,\"count\":3,\"active_entry\":1,\"entries\":["
                          "{\"name\":\"WPA\",\"waypoint_index\":0,\"leg_length_nm\":null},"
                          "{\"name\":\"WPB\",\"waypoint_index\":1,\"leg_length_nm\":null},"
                          "{\"name\":\"LONG_NAME_OF_TWENTY\",\"waypoint_index\":3,\"leg_length_nm\":"));
}

TEST_F(HeadlessTest, MissingDataFilesAreReportedAndTheFlightGoesOn) {
    fs::remove(dir.path() / "waypoints.txt");
    fs::remove(dir.path() / "simul.txt");
    EXPECT_EQ(run("--ticks 2 --state state.txt"), 0);
    EXPECT_EQ(err, "message: Waypoint errors: No waypoints\n");
    const std::vector<std::string> states = lines_of("state.txt");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_THAT(states.back(), HasSubstr("\"latitude\":0,\"longitude\":0,"));
}

TEST_F(HeadlessTest, TheWorkingFolderIsTheOneGiven) {
    const fs::path elsewhere = dir.path() / "elsewhere";
    fs::create_directory(elsewhere);
    EXPECT_EQ(run("--dir elsewhere --ticks 1 --state state.txt"), 0);
    EXPECT_EQ(err, "message: Waypoint errors: No waypoints\n");
    EXPECT_TRUE(fs::exists(dir.path() / "state.txt"));  // outputs are relative to where it was started
}

// Values far beyond any map, each with a route loaded: the route's labels come to lie at the
// limit of the pixel rows (the offset above the anchor saturates there), the next text line stays
// at that limit, and the flight goes on.
struct FarOff {
    const char* name;
    const char* route;
    const char* latitude;
    const char* longitude;
    const char* ground_speed_kt;
};

class FarOffTest : public HeadlessTest, public testing::WithParamInterface<FarOff> {};

TEST_P(FarOffTest, LabelsStayAtTheLimitOfThePixelRowsAndTheFlightGoesOn) {
    for (const auto& entry : fs::directory_iterator(fs::path(FIXTURES_DIR) / "far_off")) {
        fs::copy_file(entry.path(), dir.path() / entry.path().filename(), fs::copy_options::overwrite_existing);
    }
    const FarOff& far_off = GetParam();
    dir.write("simul.txt", std::string("Latitude\n") + far_off.latitude + "\nLongitude\n" + far_off.longitude +
                               "\nAltitude\n1500\nTrack\n0\nSpeed\n" + far_off.ground_speed_kt + "\nTime\n36000\n");
    write_events(std::string("1 route ") + far_off.route + "\n");
    EXPECT_EQ(run("--ticks 30 --events events.txt --trace trace.txt --state state.txt"), 0);
    EXPECT_EQ(err, "");
    EXPECT_EQ(lines_of("state.txt").size(), 30u);
    EXPECT_THAT(dir.read("trace.txt"), HasSubstr(" 2147483641 \""));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, FarOffTest,
    testing::Values(FarOff{"ARouteEntryTenMillionDegreesAway", "B_far.txt", "57.81", "12.46", "120"},
                    FarOff{"AGroundSpeedOf2To31Knots", "B_near.txt", "57.81", "12.46", "2147483648"},
                    FarOff{"ALongitudeOf3_4e38", "B_near.txt", "57.81", "3.4e38", "120"},
                    FarOff{"ALatitudeOfTwentyDigits", "B_near.txt", "12345678901234567890", "12.46", "120"}),
    [](const testing::TestParamInfo<FarOff>& inputs) { return std::string(inputs.param.name); });

struct BadCall {
    const char* arguments;
    const char* events;
    const char* message;
};

class BadCallTest : public HeadlessTest, public testing::WithParamInterface<BadCall> {};

TEST_P(BadCallTest, FailsWithStatus2AndRunsNothing) {
    write_events(GetParam().events);
    EXPECT_EQ(run(std::string("--trace trace.txt ") + GetParam().arguments), 2);
    ASSERT_EQ(split_lines(err).size(), 1u) << err;
    EXPECT_THAT(err, HasSubstr(GetParam().message));
    EXPECT_FALSE(fs::exists(dir.path() / "trace.txt"));
    EXPECT_FALSE(fs::exists(dir.path() / "logbook.txt"));
}

INSTANTIATE_TEST_SUITE_P(
    OptionsAndEvents, BadCallTest,
    testing::Values(BadCall{"--speed 3", "", "unknown option --speed"}, BadCall{"--speed", "", "unknown option --speed"},
                    BadCall{"--ticks", "", "--ticks needs a value"}, BadCall{"--png ''", "", "--png needs a value"},
                    BadCall{"--ticks many", "", "--ticks needs a whole number"},
                    BadCall{"--dir no-such-folder", "", "cannot work in no-such-folder"},
                    BadCall{"--events events.txt", "1 zoom-in\n2 fly-away\n", "events.txt:2: unknown command 'fly-away'"},
                    BadCall{"--events events.txt", "0 left\n", "events.txt:1: the tick must be"},
                    BadCall{"--events events.txt", "x left\n", "events.txt:1: the tick must be"},
                    BadCall{"--events events.txt", "3 route\n", "events.txt:1: 'route' needs the path"},
                    BadCall{"--events events.txt", "3 resize 0 10\n", "events.txt:1: 'resize' needs"},
                    BadCall{"--events events.txt", "3 ok now\n", "events.txt:1: 'ok' takes no argument"},
                    BadCall{"--events missing.txt", "", "cannot read events file missing.txt"}));

}  // namespace
