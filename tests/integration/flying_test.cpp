// simulator_pc_headless flown as a pilot flies it: the speed, altitude and autopilot events, the
// flown track read back by GPSBabel, the animation read back by ImageMagick, and the demo on the
// autopilot.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <filesystem>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "integration/headless_fixture.h"
#include "support/gif_reading.h"
#include "support/track_reading.h"

namespace fs = std::filesystem;

namespace {

using testing::AnyOf;
using testing::Each;
using testing::ElementsAre;
using testing::Eq;
using testing::IsEmpty;
using testing::Not;

// A number of a state line, by its field's name.
double state_value(const std::string& state, const std::string& field) {
    const std::string key = "\"" + field + "\":";
    const size_t at = state.find(key);
    EXPECT_NE(at, std::string::npos) << field << " in " << state;
    return at == std::string::npos ? 0 : std::strtod(state.c_str() + at + key.size(), nullptr);
}

bool state_flag(const std::string& state, const std::string& field) {
    return state.find("\"" + field + "\":true") != std::string::npos;
}

// The command lines of the trace between the lines of tick - 1 and of the tick: the events'
// commands delivered before the tick, and those that tick - 1 sent itself.
std::vector<std::string> commands_before_tick(const std::vector<std::string>& trace, int32_t tick) {
    std::vector<std::string> commands;
    int32_t current = 0;
    for (const std::string& line : trace) {
        if (line.rfind("tick ", 0) == 0) current = std::stoi(line.substr(5));
        if (current == tick - 1 && line.rfind("command ", 0) == 0) commands.push_back(line);
    }
    return commands;
}

TEST_F(HeadlessTest, ThePilotsEventsAreDeliveredAsTheCommandsOfTheirControls) {
    write_events("3 speed-up\n4 climb\n5 speed-down\n6 descend\n7 autopilot\n8 autopilot\n");
    EXPECT_EQ(run("--ticks 8 --events events.txt --trace trace.txt --state state.txt"), 0);
    EXPECT_EQ(err, "");
    const std::vector<std::string> trace = lines_of("trace.txt");
    const struct {
        int32_t tick;
        const char* command;
    } deliveries[] = {{3, "command 4101"}, {4, "command 4103"}, {5, "command 4102"},
                      {6, "command 4104"}, {7, "command 4105"}, {8, "command 4105"}};
    for (const auto& delivery : deliveries) {
        EXPECT_THAT(commands_before_tick(trace, delivery.tick), ElementsAre(delivery.command)) << delivery.tick;
    }
    // Each shows in the flight: the ground speed as the aircraft then moves, the altitude as set.
    const std::vector<std::string> states = lines_of("state.txt");
    ASSERT_EQ(states.size(), 8u);
    const double cruise_kt = state_value(states[1], "ground_speed_kt");
    EXPECT_NEAR(state_value(states[2], "ground_speed_kt"), cruise_kt + 10, 0.5);
    EXPECT_NEAR(state_value(states[4], "ground_speed_kt"), cruise_kt, 0.5);
    EXPECT_EQ(state_value(states[2], "altitude_ft"), 1500);
    EXPECT_EQ(state_value(states[3], "altitude_ft"), 1600);
    EXPECT_EQ(state_value(states[5], "altitude_ft"), 1500);
}

class TrackTest : public HeadlessTest, public testing::WithParamInterface<const char*> {};

// A whole flight to the automatic quit, climbing, speeding up and turning on the autopilot: the
// track holds one fix for each state line, the quitting tick's too, timed by the simulated clock
// from its day 0, 1 January 2000.
TEST_P(TrackTest, ReadsBackToTheFixesOfTheStateLines) {
    const std::string format = GetParam();
    const std::string track = "flight." + format;
    write_events("1 route Bhop.txt\n1 autopilot\n20 climb\n20 climb\n40 speed-up\n300 descend\n");
    EXPECT_EQ(run("--events events.txt --state state.txt --track " + track), 0);
    EXPECT_EQ(err, "");
    EXPECT_FALSE(fs::exists(dir.path() / (track + ".part")));
    const std::vector<std::string> states = lines_of("state.txt");
    const std::vector<TrackFix> fixes = read_track_with_gpsbabel(format, (dir.path() / track).string());
    ASSERT_EQ(fixes.size(), states.size());
    ASSERT_EQ(states.size(), 2102u);
    for (size_t i = 0; i < states.size(); ++i) {
        const std::string& state = states[i];
        const auto clock_s = static_cast<int32_t>(state_value(state, "clock_s"));
        ASSERT_LT(clock_s, 86400) << "the flight stays in the clock's first day";
        char time[32];
        std::snprintf(time, sizeof time, "2000/01/01 %02d:%02d:%02d", clock_s / 3600, clock_s % 3600 / 60,
                      clock_s % 60);
        EXPECT_EQ(fixes[i].time, time) << "tick " << i + 1;
        EXPECT_NEAR(fixes[i].latitude, state_value(state, "latitude"), track_precision_deg(format)) << "tick " << i + 1;
        EXPECT_NEAR(fixes[i].longitude, state_value(state, "longitude"), track_precision_deg(format))
            << "tick " << i + 1;
        EXPECT_NEAR(fixes[i].altitude_m, state_value(state, "altitude_ft") * 0.3048, track_precision_m(format))
            << "tick " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, TrackTest, testing::Values("igc", "gpx"));

TEST_F(HeadlessTest, ATrackGoesWhereALinkPointsAndTheLinkStays) {
    fs::create_directory(dir.path() / "kept");
    fs::create_symlink("kept/flight.gpx", dir.path() / "linked.gpx");
    EXPECT_EQ(run("--ticks 5 --track linked.gpx"), 0);
    EXPECT_TRUE(fs::is_symlink(dir.path() / "linked.gpx"));
    EXPECT_EQ(read_track_with_gpsbabel("gpx", (dir.path() / "kept" / "flight.gpx").string()).size(), 5u);
    EXPECT_THAT(std::vector<fs::path>(fs::directory_iterator(dir.path()), fs::directory_iterator()),
                Each(Not(testing::Property(&fs::path::extension, Eq(".part")))));
}

struct AnimationCase {
    const char* what;
    std::string arguments;  // beside --animation, --frames and --png
    std::string events;
    std::vector<int32_t> ticks;  // whose pictures the frames show; none: the picture at the end
    int delay_cs;
    uint32_t width;  // of the animation's picture
    uint32_t height;
};

class AnimationTest : public HeadlessTest, public testing::WithParamInterface<AnimationCase> {};

// The picture of the frames folder or of --png at the top left of the animation's picture, the
// dialog face colour beyond it.
std::vector<png_byte> as_frame(const PngPicture& picture, uint32_t width, uint32_t height) {
    std::vector<png_byte> frame(size_t{width} * height * 3, 240);
    for (uint32_t y = 0; y < std::min(height, picture.height); ++y) {
        for (uint32_t x = 0; x < std::min(width, picture.width); ++x) {
            const size_t from = (size_t{y} * picture.width + x) * 3;
            std::copy_n(picture.rgb.begin() + from, 3, frame.begin() + (size_t{y} * width + x) * 3);
        }
    }
    return frame;
}

TEST_P(AnimationTest, ShowsThePicturesOfItsTicksAtTheirPace) {
    const AnimationCase& animation = GetParam();
    write_events(animation.events);
    EXPECT_EQ(run("--events events.txt --frames frames --png map.png --animation flight.gif " + animation.arguments),
              0);
    EXPECT_EQ(err, "");
    EXPECT_FALSE(fs::exists(dir.path() / "flight.gif.part"));
    const std::vector<PngPicture> frames = read_gif_frames((dir.path() / "flight.gif").string());
    std::vector<std::string> pictures;
    for (const int32_t tick : animation.ticks) {
        char name[32];
        std::snprintf(name, sizeof name, "frames/tick-%04d.png", tick);
        pictures.push_back(name);
    }
    if (pictures.empty()) pictures.push_back("map.png");
    ASSERT_EQ(frames.size(), pictures.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        ASSERT_EQ(frames[i].width, animation.width);
        ASSERT_EQ(frames[i].height, animation.height);
        const PngPicture picture = read_png((dir.path() / pictures[i]).string());
        EXPECT_TRUE(frames[i].rgb == as_frame(picture, animation.width, animation.height))
            << "frame " << i << " is not " << pictures[i];
    }
    EXPECT_EQ(gif_frame_delays_cs((dir.path() / "flight.gif").string()),
              std::vector<int>(frames.size(), animation.delay_cs));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, AnimationTest,
    testing::Values(AnimationCase{"EverySecondTickByDefault", "--ticks 5", "", {1, 3, 5}, 8, 240, 270},
                    AnimationCase{"EveryThirdTickOfARoute", "--ticks 9 --animation-every 3",
                                  "1 route Bhop.txt\n1 autopilot\n4 right\n5 zoom-in\n", {1, 4, 7}, 12, 240, 270},
                    // Wider but lower: the animation's picture holds both sizes.
                    AnimationCase{"EveryTickAcrossAResize", "--ticks 4 --animation-every=1", "3 resize 300 200\n",
                                  {1, 2, 3, 4}, 4, 300, 270},
                    AnimationCase{"NoTick", "--ticks 0", "", {}, 8, 240, 270},
                    // At a scale the frames are the scaled pictures, and the animation as large.
                    AnimationCase{"EveryTickAcrossAResizeAtAScale", "--ticks 3 --animation-every 1 --scale 2",
                                  "3 resize 300 200\n", {1, 2, 3}, 4, 600, 540}),
    [](const testing::TestParamInfo<AnimationCase>& runs) { return std::string(runs.param.what); });

// The demo as ./run flies it headless: its own events file loads the route, engages the autopilot,
// climbs, comes down and slows down at the end, and the autopilot takes the aircraft past every
// waypoint with the turn buttons alone, back to FIELD, where it lands.
TEST_F(HeadlessTest, TheDemoOnTheAutopilotPassesEveryWaypointOfItsRouteAndLands) {
    use_folder(DEMO_DIR);
    EXPECT_EQ(run("--events events.txt --state state.txt --trace trace.txt --dump-tables tables.json"), 0);
    EXPECT_EQ(err, "");
    const std::string tables = dir.read("tables.json");
    const std::string count_key = "\"route\":{\"loaded\":true,\"count\":";
    ASSERT_NE(tables.find(count_key), std::string::npos);
    const int last_entry = std::atoi(tables.c_str() + tables.find(count_key) + count_key.size()) - 1;
    ASSERT_GE(last_entry, 2);

    const std::vector<std::string> states = lines_of("state.txt");
    ASSERT_EQ(states.size(), 2102u);
    // The legs in their order, one after the other, then the last waypoint reached.
    std::vector<int> entries{1};
    int first_airborne_tick = 0;
    double nearest_last_nm = 1e9;
    for (const std::string& state : states) {
        const int entry = static_cast<int>(state_value(state, "active_entry"));
        if (entry != entries.back()) entries.push_back(entry);
        if (entry == last_entry) nearest_last_nm = std::min(nearest_last_nm, state_value(state, "next_distance_nm"));
        if (first_airborne_tick == 0 && state_flag(state, "airborne")) {
            first_airborne_tick = static_cast<int>(state_value(state, "tick"));
        }
    }
    std::vector<int> in_order;
    for (int entry = 1; entry <= last_entry; ++entry) in_order.push_back(entry);
    EXPECT_EQ(entries, in_order);
    EXPECT_LT(nearest_last_nm, 0.25) << "the last waypoint is passed within the route's corridor";
    // On the ground by the last waypoint, the landing in the logbook after the take-off.
    EXPECT_FALSE(state_flag(states.back(), "airborne"));
    EXPECT_LT(state_value(states.back(), "next_distance_nm"), 0.25);
    EXPECT_EQ(split_lines(dir.read("logbook.txt")).size(), 2u);

    // The autopilot's commands are those sent at the start of a tick, after its tick line and
    // before the tick's first fill: every one a turn, none before the take-off. The events' come
    // between two ticks.
    const std::vector<std::string> trace = lines_of("trace.txt");
    std::vector<std::string> autopilot_commands;
    int32_t tick = 0;
    bool tick_started = false;
    int32_t first_autopilot_tick = 0;
    for (const std::string& line : trace) {
        if (line.rfind("tick ", 0) == 0) {
            tick = std::stoi(line.substr(5));
            tick_started = true;
        } else if (line.rfind("fill ", 0) == 0) {
            tick_started = false;
        } else if (tick_started && line.rfind("command ", 0) == 0) {
            autopilot_commands.push_back(line);
            if (first_autopilot_tick == 0) first_autopilot_tick = tick;
        }
    }
    EXPECT_THAT(commands_before_tick(trace, 1), ElementsAre("command 4003", "command 4105"));
    ASSERT_THAT(autopilot_commands, Not(IsEmpty()));
    EXPECT_THAT(autopilot_commands, Each(AnyOf(Eq("command 4008"), Eq("command 4010"))));
    EXPECT_GT(first_autopilot_tick, first_airborne_tick);
}

// A zone of the tables document: its limits and its outline, as the program read them.
struct TableZone {
    double lower_ft = 0;
    double upper_ft = 0;
    std::vector<std::pair<double, double>> vertices;  // latitude, longitude
};

TableZone zone_of_tables(const std::string& tables, const std::string& name) {
    TableZone zone;
    const size_t at = tables.find("{\"name\":\"" + name + "\"");
    EXPECT_NE(at, std::string::npos) << name;
    if (at == std::string::npos) return zone;
    zone.lower_ft = std::strtod(tables.c_str() + tables.find("\"lower_limit_ft\":", at) + 17, nullptr);
    zone.upper_ft = std::strtod(tables.c_str() + tables.find("\"upper_limit_ft\":", at) + 17, nullptr);
    const size_t end = tables.find("]]", at);
    for (size_t pair = tables.find("[[", at) + 1; pair < end; pair = tables.find('[', pair + 1)) {
        char* comma = nullptr;
        const double latitude = std::strtod(tables.c_str() + pair + 1, &comma);
        zone.vertices.emplace_back(latitude, std::strtod(comma + 1, nullptr));
    }
    return zone;
}

// The aircraft's place on the flat-earth plane around it, as the README's "Zones around the
// aircraft" defines it, worked out here with the C library's trigonometry.
struct Place {
    double latitude = 0;
    double longitude = 0;
    double cos_lat = 0;
    double track_rad = 0;
};

Place place_of(const std::string& state) {
    const double latitude = state_value(state, "latitude");
    return {latitude, state_value(state, "longitude"), double(float(std::cos(latitude * 3.14159 / 180))),
            state_value(state, "track_rad")};
}

// Where the edges of the outline cross the line v = 0 of a frame (u, v) turned by the angle
// whose sine and cosine are given: at u, for each edge whose ends lie on either side of it.
std::vector<double> crossings(const TableZone& zone, const Place& place, double sine, double cosine) {
    std::vector<double> found;
    for (size_t i = 0; i < zone.vertices.size(); ++i) {
        const auto& [lat_a, lon_a] = zone.vertices[i];
        const auto& [lat_b, lon_b] = zone.vertices[(i + 1) % zone.vertices.size()];
        const double xa = (lon_a - place.longitude) * place.cos_lat, ya = lat_a - place.latitude;
        const double xb = (lon_b - place.longitude) * place.cos_lat, yb = lat_b - place.latitude;
        const double ua = xa * sine + ya * cosine, va = xa * cosine - ya * sine;
        const double ub = xb * sine + yb * cosine, vb = xb * cosine - yb * sine;
        if ((va > 0) != (vb > 0)) found.push_back((ub - ua) * (0 - va) / (vb - va) + ua);
    }
    return found;
}

// Inside by the even-odd rule along the ray east (the frame of a track of 90 degrees).
bool inside_outline(const TableZone& zone, const Place& place) {
    const std::vector<double> along = crossings(zone, place, 1, 0);
    return std::count_if(along.begin(), along.end(), [](double u) { return u > 0; }) % 2 == 1;
}

// The distance to the nearest crossing ahead on the track, in nautical miles, from outside.
double distance_ahead_nm(const TableZone& zone, const Place& place) {
    double nearest = 1e9;
    for (const double u : crossings(zone, place, std::sin(place.track_rad), std::cos(place.track_rad))) {
        if (u > 0) nearest = std::min(nearest, u * 60);
    }
    return nearest;
}

// The text of the airspace line that the trace shows in each tick, by tick.
std::map<int32_t, std::string> airspace_lines(const std::vector<std::string>& trace) {
    std::map<int32_t, std::string> lines;
    int32_t tick = 0;
    for (const std::string& line : trace) {
        if (line.rfind("tick ", 0) == 0) tick = std::stoi(line.substr(5));
        const std::string place = "text 0 206 \"";
        if (line.rfind(place, 0) == 0) lines[tick] = line.substr(place.size(), line.size() - place.size() - 1);
    }
    return lines;
}

// The demo flown with the airspace ahead shown: on the last leg back to FIELD at 1500 ft the line
// names the control zone with the distance to it along the track, which counts down to the tick
// at which the aircraft is inside it by the airspace report's test, worked out here on its own;
// and the flight draws nothing else than without the line.
TEST_F(HeadlessTest, OnTheDemosLastLegTheAirspaceLineCountsDownToTheControlZone) {
    use_folder(DEMO_DIR);
    const std::string demo_events = dir.read("events.txt");
    dir.write("shown.txt", demo_events + "1 airspace-info\n");
    ASSERT_EQ(run("--events events.txt --ticks 400 --trace hidden.txt"), 0);
    ASSERT_EQ(run("--events shown.txt --ticks 400 --trace shown-trace.txt --state state.txt --dump-tables tables.json"),
              0);
    const std::vector<std::string> trace = lines_of("shown-trace.txt");
    std::vector<std::string> without_line;
    for (const std::string& line : trace) {
        if (line.rfind("text 0 206 ", 0) != 0 && line != "command 4106") without_line.push_back(line);
    }
    EXPECT_TRUE(without_line == lines_of("hidden.txt")) << "the line changed more of the picture than itself";

    const TableZone zone = zone_of_tables(dir.read("tables.json"), "FIELD_CTR");
    ASSERT_EQ(zone.vertices.size(), 16u);
    const std::vector<std::string> states = lines_of("state.txt");
    const int last_entry = 5;  // FIELD, the route's sixth entry
    int32_t entered = 0;
    for (const std::string& state : states) {
        const bool inside = state_value(state, "altitude_ft") >= zone.lower_ft &&
                            state_value(state, "altitude_ft") <= zone.upper_ft && inside_outline(zone, place_of(state));
        if (state_value(state, "active_entry") == last_entry && inside) {
            entered = static_cast<int32_t>(state_value(state, "tick"));
            break;
        }
    }
    ASSERT_GT(entered, 0) << "the aircraft never entered the control zone on its last leg";
    EXPECT_NEAR(state_value(states[static_cast<size_t>(entered - 1)], "altitude_ft"), 1500, 0.01);
    const std::map<int32_t, std::string> lines = airspace_lines(trace);
    ASSERT_TRUE(lines.contains(entered));
    EXPECT_EQ(lines.at(entered), "IN FIELD_CTR D 0-2000") << "tick " << entered;
    EXPECT_NE(lines.at(entered - 1).rfind("FIELD_CTR", 0), std::string::npos);

    // The ticks before, back to where the zone came within the map's width at an altitude in its
    // limits: the distance and the time to it, counting down.
    int32_t counted = 0;
    double later_nm = 0;
    for (int32_t tick = entered - 1; lines.contains(tick) && lines.at(tick).rfind("FIELD_CTR D 0-2000 ", 0) == 0;
         --tick, ++counted) {
        const std::string& state = states[static_cast<size_t>(tick - 1)];
        EXPECT_LE(state_value(state, "altitude_ft"), zone.upper_ft) << "tick " << tick;
        const double expected_nm = distance_ahead_nm(zone, place_of(state));
        double shown_nm = 0;
        int minutes = 0, seconds = 0;
        ASSERT_EQ(std::sscanf(lines.at(tick).c_str(), "FIELD_CTR D 0-2000 %lf NM %d:%d", &shown_nm, &minutes, &seconds),
                  3)
            << lines.at(tick);
        EXPECT_NEAR(shown_nm, expected_nm, 0.05 + 1e-9) << "tick " << tick;
        EXPECT_NEAR(minutes * 60 + seconds, expected_nm / state_value(state, "ground_speed_kt") * 3600, 0.5 + 1e-6)
            << "tick " << tick;
        EXPECT_GT(expected_nm, later_nm) << "tick " << tick;
        later_nm = expected_nm;
    }
    EXPECT_GE(counted, 5) << "the zone ahead was told for too few ticks before the entry";
}

// The airspace line and the airspace report tell inside by one test: over the whole demo flight,
// whose zones lie at altitudes apart, the line turns to "IN ZONE" at the tick of each of the
// report's enter lines and stops at each of its leave lines, and nowhere else.
TEST_F(HeadlessTest, TheAirspaceLineIsInsideExactlyWhereTheAirspaceReportSays) {
    use_folder(DEMO_DIR);
    dir.write("shown.txt", dir.read("events.txt") + "1 airspace-info\n");
    ASSERT_EQ(run("--events shown.txt --trace trace.txt --state state.txt --airspace-report report.csv --logbook none"),
              0);
    const std::vector<std::string> states = lines_of("state.txt");
    ASSERT_FALSE(states.empty());
    const int64_t first_clock = static_cast<int64_t>(state_value(states.front(), "clock_s")) - 4;

    // A tick without the line at all (neither in a zone nor one ahead) is outside every zone. The
    // quitting tick draws no more than its countdown: its line is not looked for, nor a report's
    // line of its clock.
    const std::map<int32_t, std::string> lines = airspace_lines(lines_of("trace.txt"));
    const int32_t quitting_tick = static_cast<int32_t>(states.size());
    std::vector<std::string> from_line;  // "TICK enter ZONE" and "TICK leave ZONE"
    std::string inside;
    for (int32_t tick = 1; tick < quitting_tick; ++tick) {
        const auto shown = lines.find(tick);
        const std::string text = shown == lines.end() ? "" : shown->second;
        const std::string now = text.rfind("IN ", 0) == 0 ? text.substr(3, text.find(' ', 3) - 3) : "";
        if (!inside.empty() && now != inside) from_line.push_back(std::to_string(tick) + " leave " + inside);
        if (!now.empty() && now != inside) from_line.push_back(std::to_string(tick) + " enter " + now);
        inside = now;
    }
    std::vector<std::string> from_report;
    const std::vector<std::string> report = lines_of("report.csv");
    ASSERT_GE(report.size(), 2u);
    for (size_t i = 1; i < report.size(); ++i) {
        char event[8] = {}, zone[32] = {};
        long long clock = 0;
        ASSERT_EQ(std::sscanf(report[i].c_str(), "%lld,%7[a-z],%31[^,]", &clock, event, zone), 3) << report[i];
        const int64_t tick = (clock - first_clock) / 4;
        if (std::string(event) == "end" || tick == quitting_tick) continue;
        from_report.push_back(std::to_string(tick) + " " + event + " " + zone);
    }
    EXPECT_EQ(from_line, from_report);
    EXPECT_GE(from_report.size(), 5u) << "the demo flight leaves and enters its zones five times";
}

}  // namespace
