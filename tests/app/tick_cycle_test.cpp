#include <filesystem>

#include "data/route.h"
#include "dialog_fixture.h"
#include "sim/aircraft.h"
#include "sim/flight_phase.h"
#include "sim/logbook.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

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
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "fill 0 0 240 28 150 196 255");
    EXPECT_EQ(lines[1], "fill 0 28 240 270 196 255 196");
    const std::vector<std::string> all_texts = texts();
    ASSERT_GE(all_texts.size(), 2u);
    EXPECT_EQ(all_texts[0], "text 0 252 \"LA 57 48\"");
    EXPECT_EQ(all_texts[1], "text 184 252 \"LO 12 27  \"");
    const std::vector<std::string> last(lines.end() - 5, lines.end());
    EXPECT_THAT(last, ElementsAre("text 0 88 \"Route\"", "text 0 0 \" -- \"", "text 222 0 \" + \"",
                                  "text 100 253 \" < \"", "text 125 253 \" > \""));
    EXPECT_EQ(tick_count, 1);
}

TEST_F(TickCycleTest, RunsTheLayersInTheirOrder) {
    tick();
    std::vector<std::string> order;
    for (const std::string& line : capture.lines()) {
        if (line.find("\"WPA\"") != std::string::npos) order.push_back("waypoints");
        if (line == "text 0 236 \"No route\"") order.push_back("no route");
        if (line.find(" 0 0 255 copy") != std::string::npos && order.back() != "aircraft") order.push_back("aircraft");
        if (line.find(" 0 128 0 copy") != std::string::npos && order.back() != "track marks") order.push_back("track marks");
        if (line.find("\"TT ") != std::string::npos) order.push_back("readouts");
    }
    EXPECT_THAT(order, ElementsAre("waypoints", "no route", "aircraft", "track marks", "readouts"));
}

TEST_F(TickCycleTest, WithARouteTheRouteAndItsReadoutReplaceNoRoute) {
    dir.write("Btrip.txt", "WPA\nWPB\n");
    fake_window.open_file_answers.push_back("Btrip.txt");
    command(control::route);
    capture.clear();
    tick();
    const std::vector<std::string> all_texts = texts();
    EXPECT_EQ(std::count(all_texts.begin(), all_texts.end(), "text 0 236 \"No route\""), 0);
    EXPECT_NE(std::find_if(all_texts.begin(), all_texts.end(),
                           [](const std::string& t) { return t.rfind("text 0 236 \"WPB D", 0) == 0; }),
              all_texts.end());
}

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
        EXPECT_EQ(lines[2], std::string("text 0 252 \"") + c.la + "\"");
        EXPECT_EQ(lines[3], std::string("text 184 252 \"") + c.lo + "\"");
    }
}

TEST_F(TickCycleTest, TheCountdownShowsTheSecondsLeftFromTick1802) {
    tick_count = 1800;  // tick 1801
    tick();
    for (const std::string& text : texts()) EXPECT_EQ(text.find("Will quit"), std::string::npos);
    capture.clear();
    tick();  // tick 1802
    EXPECT_EQ(texts()[1], "text 50 1 \"Will quit in 1200 seconds\"");
    tick_count = 2100;  // tick 2101
    capture.clear();
    tick();
    EXPECT_EQ(texts()[1], "text 50 1 \"Will quit in 4 seconds\"");
    EXPECT_FALSE(fake_window.dialog_result);
}

TEST_F(TickCycleTest, Tick2102QuitsAfterTheCountdownAndDrawsNothingMore) {
    tick_count = 2101;
    EXPECT_EQ(tick(), 0);
    EXPECT_EQ(fake_window.dialog_result, 0);
    EXPECT_FALSE(fake_window.timer_period_ms);
    EXPECT_EQ(capture.lines().back(), "text 50 1 \"Will quit in 0 seconds\"");
    EXPECT_EQ(tick_count, 2102);
}

TEST_F(TickCycleTest, AnotherTimerChangesNothing) {
    const AircraftState before = aircraft;
    EXPECT_EQ(send(message::timer, 2), 1);
    EXPECT_THAT(capture.lines(), IsEmpty());
    EXPECT_EQ(aircraft.latitude, before.latitude);
    EXPECT_EQ(tick_count, 0);
}

TEST_F(TickCycleTest, TheTakeOffIsLoggedWithTheSimulatedTime) {
    for (int i = 0; i < 11; ++i) tick();
    EXPECT_TRUE(airborne);
    EXPECT_EQ(dir.read("logbook.txt"), "Start 10 0\r\n");
    EXPECT_THAT(fake_window.logbook_notices, IsEmpty());
}

// The window is told once when an entry cannot be written, and once when the kept entries are.
TEST_F(TickCycleTest, TheWindowIsToldWhileAnEntryWaitsForTheLogbook) {
    std::filesystem::create_directory("logbook.txt");  // a folder cannot be appended to
    for (int i = 0; i < 13; ++i) tick();
    EXPECT_THAT(fake_window.logbook_notices, ElementsAre("logbook.txt cannot be written, 1 entry kept"));
    std::filesystem::remove("logbook.txt");
    tick();
    tick();
    EXPECT_EQ(dir.read("logbook.txt"), "Start 10 0\r\n");
    EXPECT_THAT(fake_window.logbook_notices, ElementsAre("logbook.txt cannot be written, 1 entry kept", ""));
}

}  // namespace
