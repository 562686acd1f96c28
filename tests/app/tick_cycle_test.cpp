/*
 * Sends timer ticks and commands to the main dialog and checks what they leave behind: the traced
 * drawing lines in their order, shared state such as tick_count and aircraft, the fake window's
 * record and the logbook file. Drawn lines gather in capture, so a test that examines a later tick
 * clears it just before. The end of the session is reached by setting tick_count instead of
 * running some two thousand ticks.
 */
#include <algorithm>
#include <filesystem>

#include "app/commands.h"
#include "data/route.h"
#include "dialog_fixture.h"
#include "sim/aircraft.h"
#include "sim/flight_phase.h"
#include "sim/logbook.h"

namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

// Each test starts with the small flight loaded, the dialog open and tick_count still 0, so its
// first tick() is tick 1.
class TickCycleTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        write_flight(dir);
        open_dialog();
    }
};

TEST_F(TickCycleTest, PaintsSkyAndGroundFirstAndTheButtonLabelsLast) {
    EXPECT_EQ(tick(), 0);
    const std::vector<std::string> lines = capture.lines();
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[0], "fill 0 0 240 28 " + traced_colour(colour::sky));
    EXPECT_EQ(lines[1], "fill 0 28 240 270 " + traced_colour(colour::ground));
    const std::vector<std::string> all_texts = texts();
    ASSERT_GE(all_texts.size(), 2u);
    // Minutes are cut, not rounded: 57.81 degrees leaves 0.81 * 60 = 48.6, shown as 48.
    EXPECT_EQ(all_texts[0], traced_text(text_place::latitude_readout, "LA 57 48"));
    EXPECT_EQ(all_texts[1], traced_text(text_place::longitude_readout, "LO 12 27  "));
    // The size check above covers this step back of five: two fills and five labels make seven
    // lines.
    const std::vector<std::string> last(lines.end() - 5, lines.end());
    EXPECT_THAT(last, ElementsAre(traced_text(text_place::route_button, "Route"),
                                  traced_text(text_place::zoom_out_button, " -- "),
                                  traced_text(text_place::zoom_in_button, " + "),
                                  traced_text(text_place::turn_left_button, " < "),
                                  traced_text(text_place::turn_right_button, " > ")));
    EXPECT_EQ(tick_count, 1);
}

TEST_F(TickCycleTest, RunsTheLayersInTheirOrder) {
    tick();
    // Each layer by what it draws; a run of lines of one layer counts once.
    std::vector<std::string> order;
    // Only a change of layer is recorded, so a layer that drew again after another one would
    // appear twice in the order and fail the comparison. Lines that match no layer, such as the
    // fills and button labels, are left out.
    const auto drawn_by = [&order](const char* layer) {
        if (order.empty() || order.back() != layer) order.push_back(layer);
    };
    for (const std::string& line : capture.lines()) {
        if (line.find("\"WPA\"") != std::string::npos) drawn_by("waypoints");
        if (line == traced_text(text_place::next_waypoint, "No route")) drawn_by("no route");
        if (line.ends_with(traced_colour(colour::aircraft_symbol) + " copy")) drawn_by("aircraft");
        if (line.ends_with(traced_colour(colour::track_marks) + " copy")) drawn_by("track marks");
        if (line.find("\"TT ") != std::string::npos) drawn_by("readouts");
    }
    EXPECT_THAT(order, ElementsAre("waypoints", "no route", "aircraft", "track marks", "readouts"));
}

// Its command shows the line from the next tick, over the track marks and before the readouts, and
// hides it again; the tick of a hidden line draws what it drew before the line was shown.
TEST_F(TickCycleTest, TheAirspaceLineIsDrawnFromTheNextTickWhileItsCommandHasItShown) {
    // The four corners enclose the aircraft near 57.81, 12.46. SetUp opened the dialog before
    // zones.txt existed, so it is opened again.
    dir.write("zones.txt", "AROUND CTR - - D 0 2000 57.70 12.30 57.95 12.30 57.95 12.60 57.70 12.60\n");
    open_dialog();
    tick();
    const std::vector<std::string> hidden = capture.lines();
    EXPECT_THAT(hidden, Not(Contains(StartsWith("text 0 206 "))));

    EXPECT_EQ(command(control::airspace_info), 0);
    EXPECT_TRUE(airspace_info_shown);
    // The capture is deliberately not cleared before the command: still equal to the first tick's
    // lines, it shows that nothing was added.
    EXPECT_THAT(capture.lines(), hidden) << "the command draws nothing itself";
    capture.clear();
    tick();
    std::vector<std::string> shown = capture.lines();
    const auto line = std::find(shown.begin(), shown.end(), traced_text(text_place::airspace_info, "IN AROUND D 0-2000"));
    ASSERT_NE(line, shown.end());
    // The neighbouring lines prove the place in the order. The assertion above must come first, as
    // an end iterator has no line to index.
    EXPECT_TRUE(line[-1].ends_with(traced_colour(colour::track_marks) + " copy")) << line[-1];
    EXPECT_THAT(line[1], StartsWith("text 184 236 \"TT ")) << "the readouts come after it";

    command(control::airspace_info);
    EXPECT_FALSE(airspace_info_shown);
    capture.clear();
    tick();
    // Without the airspace line, shown has the size expected of a tick that hides it. Only the
    // counts are compared, since the aircraft moves between ticks and the texts may change with
    // it.
    shown.erase(line);
    EXPECT_EQ(capture.lines().size(), shown.size());
    EXPECT_THAT(capture.lines(), Not(Contains(StartsWith("text 0 206 "))));
}

TEST_F(TickCycleTest, WithARouteTheRouteAndItsReadoutReplaceNoRoute) {
    dir.write("Btrip.txt", "WPA\nWPB\n");
    // The answer must be queued before the command, which asks for the file at once.
    fake_window.open_file_answers.push_back("Btrip.txt");
    command(control::route);
    capture.clear();
    tick();
    EXPECT_THAT(texts(), Not(Contains(traced_text(text_place::next_waypoint, "No route"))));
    // A newly loaded route heads for its second entry, WPB; the first is where the leg begins.
    EXPECT_THAT(texts(), Contains(StartsWith("text 0 236 \"WPB D")));
}

// Degrees and minutes each carry the sign: -33.5 gives -33 and -0.5 * 60 = -30. Each case needs
// its own position at opening, so it builds a fresh folder, capture and core instead of using the
// fixture.
TEST(PositionReadouts, CarryTheSignOfTheHemisphere) {
    struct Case {
        const char* latitude;
        const char* longitude;
        const char* la;
        const char* lo;
    };
    for (const Case& c : {Case{"57.81", "12.46", "LA 57 48", "LO 12 27  "}, Case{"-33.5", "-70.25", "LA -33 -30", "LO -70 -15  "}}) {
        ScratchDir dir;
        TraceCapture capture;
        reset_core(capture.surface());
        prepare_program_entry();
        write_flight(dir, c.latitude, c.longitude);
        dir.write("simul.txt", std::string("a\n") + c.latitude + "\nb\n" + c.longitude + "\nc\n0\nd\n0\ne\n0\nf\n0\n");
        main_dialog_proc(nullptr, message::init_dialog, 0, 0);
        capture.clear();
        main_dialog_proc(nullptr, message::timer, tick_timer_id, 0);
        const std::vector<std::string> lines = capture.lines();
        ASSERT_GE(lines.size(), 4u);
        EXPECT_EQ(lines[2], traced_text(text_place::latitude_readout, c.la));
        EXPECT_EQ(lines[3], traced_text(text_place::longitude_readout, c.lo));
    }
}

// The seconds left are 4 for each tick remaining until 2102. A tick counts itself first, so
// starting from 1801 it is tick 1802: (2102 - 1802) * 4 = 1200; from 2100 it is (2102 - 2101) * 4
// = 4.
TEST_F(TickCycleTest, TheCountdownShowsTheSecondsLeftFromTick1802) {
    tick_count = 1800;  // tick 1801
    tick();
    EXPECT_THAT(texts(), Not(Contains(testing::HasSubstr("Will quit"))));
    for (const auto& [ticks_before, seconds_left] : {std::pair{1801, "1200"}, std::pair{2100, "4"}}) {
        tick_count = ticks_before;
        capture.clear();
        tick();
        const std::vector<std::string> drawn_texts = texts();
        // Right after the latitude readout.
        ASSERT_GE(drawn_texts.size(), 2u);
        EXPECT_EQ(drawn_texts[1],
                  traced_text(text_place::countdown, std::string("Will quit in ") + seconds_left + " seconds"));
    }
    EXPECT_FALSE(fake_window.dialog_result);
}

TEST_F(TickCycleTest, Tick2102QuitsAfterTheCountdownAndDrawsNothingMore) {
    tick_count = 2101;
    EXPECT_EQ(tick(), 0);
    EXPECT_EQ(fake_window.dialog_result, 0);
    EXPECT_FALSE(fake_window.timer_period_ms);
    const std::vector<std::string> lines = capture.lines();
    ASSERT_FALSE(lines.empty());
    // With the countdown as the last line, the longitude readout and all later layers were
    // skipped.
    EXPECT_EQ(lines.back(), traced_text(text_place::countdown, "Will quit in 0 seconds"));
    EXPECT_EQ(tick_count, 2102);
}

TEST_F(TickCycleTest, AnotherTimerChangesNothing) {
    const AircraftState before = aircraft;
    // An unknown timer id is answered with 1, where a handled tick returns 0.
    EXPECT_EQ(send(message::timer, 2), 1);
    EXPECT_THAT(capture.lines(), IsEmpty());
    EXPECT_EQ(aircraft.latitude, before.latitude);
    EXPECT_EQ(tick_count, 0);
}

TEST_F(TickCycleTest, TheTakeOffIsLoggedWithTheSimulatedTime) {
    // Each tick advances the clock 4 s from 10:00:00, so after 11 ticks it is 10:00:44 and the
    // entry reads hour 10, minute 0, without padding.
    for (int i = 0; i < 11; ++i) tick();
    EXPECT_TRUE(airborne);
    EXPECT_EQ(dir.read("logbook.txt"), "Start 10 0\r\n");
    EXPECT_THAT(fake_window.logbook_notices, IsEmpty());
}

// The window is told once when an entry cannot be written, and once when the kept entries are.
TEST_F(TickCycleTest, TheWindowIsToldWhileAnEntryWaitsForTheLogbook) {
    std::filesystem::create_directory("logbook.txt");  // a folder cannot be appended to
    // The take-off falls within the first 11 ticks, so at least two more run with the entry
    // waiting, and the notice must not be repeated.
    for (int i = 0; i < 13; ++i) tick();
    EXPECT_THAT(fake_window.logbook_notices, ElementsAre("logbook.txt cannot be written, 1 entry kept"));
    std::filesystem::remove("logbook.txt");
    tick();
    tick();
    EXPECT_EQ(dir.read("logbook.txt"), "Start 10 0\r\n");
    // The empty text withdraws the notice once the kept entry is written; the second tick shows
    // that neither the entry nor the withdrawal is repeated.
    EXPECT_THAT(fake_window.logbook_notices, ElementsAre("logbook.txt cannot be written, 1 entry kept", ""));
}

}  // namespace
