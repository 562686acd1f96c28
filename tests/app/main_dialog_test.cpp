#include <cmath>
#include <filesystem>
#include <set>
#include <string_view>

#include "app/commands.h"

#include "app/logbook_notice.h"
#include "data/route.h"
#include "data/waypoints.h"
#include "dialog_fixture.h"
#include "sim/aircraft.h"
#include "sim/flight_phase.h"
#include "sim/logbook.h"
#include "surface/raster_surface.h"
#include "view/canvas.h"
#include "view/projection.h"
#include "view/view_state.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using MainDialogTest = DialogTest;

TEST_F(MainDialogTest, InitialisationReadsTheFilesSetsTheViewAndStartsTheTimer) {
    write_flight(dir);
    open_dialog();
    EXPECT_THAT(fake_window.pauses_ms, ElementsAre(1000));
    EXPECT_EQ(dialog_surface, capture.surface());
    EXPECT_EQ(waypoint_table.count, 2);
    EXPECT_EQ(aircraft.latitude, 57.81f);
    EXPECT_EQ(view.map_width_nm, 8);
    EXPECT_EQ(view.horizon_row, 28);
    EXPECT_EQ(sky_rect.bottom, 28);
    EXPECT_EQ(ground_rect.top, 28);
    EXPECT_EQ(ground_rect.right, 240);
    EXPECT_EQ(ground_rect.bottom, 270);
    EXPECT_EQ(fake_window.timer_period_ms, 4000);
    EXPECT_EQ(fake_window.posted_timer_messages, 1);
    EXPECT_THAT(fake_window.messages, IsEmpty());
}

TEST_F(MainDialogTest, AMissingWaypointFileIsReportedOnce) {
    open_dialog();
    EXPECT_THAT(fake_window.messages, ElementsAre(ShownMessage{"Waypoint errors", "No waypoints"}));
    EXPECT_EQ(fake_window.timer_period_ms, 4000);  // and the run goes on
}

TEST_F(MainDialogTest, AMissingWaypointFileInANamedDataFolderIsReportedWithTheFolder) {
    prepare_program_entry("/home/pilot/.local/share/simulator_pc");
    open_dialog();
    EXPECT_THAT(fake_window.messages, ElementsAre(ShownMessage{
                                          "Waypoint errors", "No waypoints in /home/pilot/.local/share/simulator_pc"}));
}

// Each command is found by its word and by its id alone, and an id of no command does nothing.
TEST_F(MainDialogTest, EveryCommandHasAWordAndAnIdOfItsOwn) {
    std::set<std::string_view> words;
    std::set<uint16_t> ids;
    for (const Command& command : commands()) {
        EXPECT_TRUE(words.insert(command.name).second) << command.name;
        EXPECT_TRUE(ids.insert(command.control_id).second) << command.name;
        EXPECT_EQ(command_named(command.name), &command);
        EXPECT_EQ(command_of(command.control_id), &command);
        EXPECT_FALSE(command.help.empty()) << command.name;
    }
    write_flight(dir);
    open_dialog();
    for (const uint16_t not_a_command : {control::edit, control::latitude_text, uint16_t{4199}}) {
        EXPECT_EQ(command(not_a_command), 0) << not_a_command;
    }
    EXPECT_THAT(capture.lines(), IsEmpty());
    EXPECT_THAT(fake_window.messages, IsEmpty());
}

TEST_F(MainDialogTest, ZoomHalvesDownToHalfAMileAndDoubles) {
    write_flight(dir);
    open_dialog();
    std::vector<float> widths;
    for (int press = 0; press < 5; ++press) {
        EXPECT_EQ(command(control::zoom_in), 0);
        widths.push_back(view.map_width_nm);
        EXPECT_EQ(view.horizon_row, 28);
    }
    EXPECT_THAT(widths, ElementsAre(4, 2, 1, 0.5f, 0.5f));
    for (int press = 0; press < 10; ++press) command(control::zoom_out);
    EXPECT_EQ(view.map_width_nm, 512);
    EXPECT_FLOAT_EQ(view.x_max, 512.0f / 60 / 2);
    EXPECT_THAT(capture.lines(), IsEmpty());  // zooming draws nothing
}

// Zooming out stops at the widest map whose view is still finite: twice that width is beyond the
// largest float, and an infinite width would leave the map blank and could not be halved back.
TEST_F(MainDialogTest, ZoomOutStopsAtTheWidestFiniteMapAndZoomInBringsItBack) {
    write_flight(dir);
    dir.write("zones.txt", "Z1 CTR 118.1 TOWER D 0 2500 57.83 12.43 57.86 12.46 57.83 12.49\n");
    open_dialog();
    const ViewState start = view;
    int doublings = 0;
    while (doublings < 200) {
        const float before = view.map_width_nm;
        command(control::zoom_out);
        if (view.map_width_nm == before) break;
        ++doublings;
    }
    EXPECT_EQ(doublings, 124);
    EXPECT_EQ(view.map_width_nm, 0x1p127f);
    for (const float value : {view.x_min, view.x_max, view.y_min, view.y_max, view.x_span, view.y_span}) {
        EXPECT_TRUE(std::isfinite(value)) << value;
    }
    EXPECT_EQ(view.horizon_row, 28);
    // The perspective, whose depth is 0.01336 of the width, far ahead, ahead, abeam and far behind.
    for (const float y : {1e37f, 0.1f, 0.0f, -1e37f}) {
        apply_perspective(1, y);
        EXPECT_TRUE(std::isfinite(perspective_point.x) && std::isfinite(perspective_point.y)) << y;
    }

    capture.clear();
    tick();
    // The aircraft symbol keeps its pixels; the zone (red: the aircraft is inside it) and the track
    // marks lie at the aircraft; the width readout is the largest 32-bit integer.
    EXPECT_THAT(capture.lines(),
                testing::IsSupersetOf({"line 120 239 120 261 0 0 255 copy", "line 110 244 130 244 0 0 255 copy",
                                       "line 120 244 120 244 255 0 0 copy", "line 120 244 120 244 0 128 0 copy",
                                       "text 0 28 \"2147483647\""}));

    for (int press = 0; press < doublings; ++press) command(control::zoom_in);
    EXPECT_EQ(view.map_width_nm, 8);
    EXPECT_EQ(view.x_min, start.x_min);
    EXPECT_EQ(view.x_max, start.x_max);
    EXPECT_EQ(view.y_min, start.y_min);
    EXPECT_EQ(view.y_max, start.y_max);
    EXPECT_EQ(view.horizon_row, start.horizon_row);
}

struct TurnCase {
    float track_rad;
    uint16_t control_id;
    float expected_rad;
};

class TurnTest : public DialogTest, public testing::WithParamInterface<TurnCase> {};

TEST_P(TurnTest, TurnsAndWrapsAtTheProgramsOwnCircle) {
    aircraft.track_rad = GetParam().track_rad;
    EXPECT_EQ(command(GetParam().control_id), 0);
    EXPECT_NEAR(aircraft.track_rad, GetParam().expected_rad, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(LeftThreeRightFour, TurnTest,
                         testing::Values(TurnCase{0.02f, control::turn_left, 6.2476401f},
                                         TurnCase{1.0f, control::turn_left, 0.9476402f},
                                         TurnCase{6.25f, control::turn_right, 0.0398133f},
                                         TurnCase{6.2f, control::turn_right, 6.2698131f}));

TEST_F(MainDialogTest, ALeftAndARightTurnMakeOneDegreeRight) {
    aircraft.track_rad = 1;
    command(control::turn_left);
    command(control::turn_right);
    EXPECT_NEAR(aircraft.track_rad, 1.0174533, 1e-6);
}

TEST_F(MainDialogTest, ATurnShowsTheNewTrackAtOnce) {
    write_flight(dir);
    open_dialog();
    aircraft.track_rad = 1;
    command(control::turn_right);
    const std::vector<std::string> drawn_texts = texts();
    ASSERT_FALSE(drawn_texts.empty());
    EXPECT_EQ(drawn_texts.front(), traced_text(text_place::track_readout, "TT 61     "));
}

struct RouteButtonCase {
    const char* name;
    const char* route_file;  // the text of Btrip.txt
    std::vector<std::optional<std::string>> answers;  // of the file dialog, one a press; nothing: cancelled
    bool loaded;
    int32_t entries;  // of the route, when it is loaded
    std::vector<ShownMessage> messages;
};

class RouteButtonTest : public DialogTest, public testing::WithParamInterface<RouteButtonCase> {};

TEST_P(RouteButtonTest, LoadsTheChosenRouteOrSaysWhyNot) {
    const RouteButtonCase& c = GetParam();
    write_flight(dir);
    dir.write("Btrip.txt", c.route_file);
    open_dialog();
    fake_window.open_file_answers.assign(c.answers.begin(), c.answers.end());
    for (size_t press = 0; press < c.answers.size(); ++press) EXPECT_EQ(command(control::route), 1);
    EXPECT_EQ(route.loaded, c.loaded);
    if (c.loaded) {
        EXPECT_EQ(route.count, c.entries);
    }
    EXPECT_EQ(fake_window.messages, c.messages);
    // Each press asks the dialog of the main window for a route file.
    ASSERT_EQ(fake_window.open_file_requests.size(), c.answers.size());
    for (const OpenFileRequest& request : fake_window.open_file_requests) {
        EXPECT_EQ(request.owner, window());
        EXPECT_EQ(request.title, "Open Route File");
        EXPECT_EQ(request.filter_label, ".txt");
        EXPECT_EQ(request.filter_pattern, "B*.txt");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RouteButtonTest,
    testing::Values(RouteButtonCase{"Loaded", "WPA\nWPB\n", {"Btrip.txt"}, true, 2, {}},
                    // A cancelled dialog drops the route flown until then.
                    RouteButtonCase{"CancelledAfterALoadedOne", "WPA\nWPB\n", {"Btrip.txt", std::nullopt}, false, 0,
                                    {{"Route error", "No route"}}},
                    // The unknown name first, then that there is no route.
                    RouteButtonCase{"UnknownName", "WPA\nNOWHERE\n", {"Btrip.txt"}, false, 0,
                                    {{"Route error", "NOWHERE"}, {"Route error", "No route"}}}),
    [](const testing::TestParamInfo<RouteButtonCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(MainDialogTest, OkEndsWithOneAndACloseRequestStopsTheTimerAndEndsWithZero) {
    write_flight(dir);
    open_dialog();
    EXPECT_EQ(command(control::ok), 1);
    EXPECT_EQ(fake_window.dialog_result, 1);

    reset_fake_window();
    open_dialog();
    EXPECT_EQ(send(message::close), 1);
    EXPECT_EQ(fake_window.dialog_result, 0);
    EXPECT_FALSE(fake_window.timer_period_ms);
}

TEST_F(MainDialogTest, OtherMessagesAndControlsChangeNothing) {
    write_flight(dir);
    open_dialog();
    const float width = view.map_width_nm;
    for (uint16_t id : {control::edit, control::start, control::latitude_text, control::longitude_text,
                        control::edit_2, uint16_t{9999}}) {
        EXPECT_EQ(command(id), 0) << id;
    }
    EXPECT_EQ(send(message::size), 1);
    EXPECT_EQ(send(0x0200), 0);
    EXPECT_EQ(view.map_width_nm, width);
    EXPECT_FALSE(fake_window.dialog_result);
}

TEST_F(MainDialogTest, TheNotificationCodeOfACommandIsNotLookedAt) {
    write_flight(dir);
    open_dialog();
    send(message::command, (uintptr_t{1} << 16) | control::zoom_in);
    EXPECT_EQ(view.map_width_nm, 4);
}

TEST_F(MainDialogTest, AResizeStretchesTheMapWithItsSkyAndGround) {
    write_flight(dir);
    open_dialog();
    fake_window.client_width = 480;
    fake_window.client_height = 540;
    raster::resize_surface(capture.surface(), 480, 540);
    send(message::size);
    EXPECT_EQ(view.width_px, 481);
    EXPECT_EQ(view.height_px, 541);
    tick();
    // The horizon stays where it was until a zoom works it out at the new size.
    EXPECT_THAT(capture.lines(), testing::IsSupersetOf({"fill 0 0 480 28 150 196 255", "fill 0 28 480 540 196 255 196"}));
    command(control::zoom_in);
    EXPECT_EQ(view.horizon_row, 55);
    capture.clear();
    tick();
    EXPECT_THAT(capture.lines(), testing::IsSupersetOf({"fill 0 0 480 55 150 196 255", "fill 0 55 480 540 196 255 196"}));
}

struct ClientSize {
    int32_t width;
    int32_t height;
};

class ResizeTest : public DialogTest, public testing::WithParamInterface<ClientSize> {};

// Whatever the window showed before, a tick paints every pixel of it again: no trail of an earlier
// picture is left beside the new one.
TEST_P(ResizeTest, NoPixelOfAnEarlierPictureSurvivesATick) {
    write_flight(dir);
    open_dialog();
    tick();
    const ClientSize size = GetParam();
    fake_window.client_width = size.width;
    fake_window.client_height = size.height;
    raster::resize_surface(capture.surface(), size.width, size.height);
    send(message::size);
    tick();
    // What earlier ticks left, in a colour that the map never uses.
    constexpr uint32_t earlier_colour = pack_rgb(255, 0, 255);
    platform::Brush* earlier = platform::create_brush(earlier_colour);
    platform::fill_rect(capture.surface(), {0, 0, size.width, size.height}, earlier);
    platform::delete_brush(earlier);
    tick();
    int32_t left_over = 0;
    for (int32_t y = 0; y < size.height; ++y) {
        for (int32_t x = 0; x < size.width; ++x) left_over += raster::pixel_colour(capture.surface(), x, y) == earlier_colour;
    }
    EXPECT_EQ(left_over, 0);
}

INSTANTIATE_TEST_SUITE_P(LargerSmallerAndOtherShapes, ResizeTest,
                         testing::Values(ClientSize{480, 540}, ClientSize{600, 150}, ClientSize{100, 400},
                                         ClientSize{240, 270}));

}  // namespace

namespace {

TEST(LogbookNotice, TellsOfTheEntriesWaitingForTheLogbook) {
    logbook = {};
    EXPECT_EQ(logbook_notice(), "");
    logbook.unwritten = {"Start 10 0\r\n"};
    EXPECT_EQ(logbook_notice(), "logbook.txt cannot be written, 1 entry kept");
    logbook.unwritten.push_back("Start 11 42\r\n");
    EXPECT_EQ(logbook_notice(), "logbook.txt cannot be written, 2 entries kept");
    logbook = {};
}

// At the end of a run the kept entries get one more try, and what is still kept is told with
// the lines themselves.
TEST_F(MainDialogTest, TheEntriesKeptAtTheEndAreTriedOnceMoreAndOtherwiseToldInFull) {
    EXPECT_EQ(unwritten_logbook_report(), "");
    std::filesystem::create_directory(logbook_file_name);  // a folder cannot be appended to
    logbook.unwritten = {"Start 10 0\r\n", "Start 11 42\r\n"};
    EXPECT_EQ(unwritten_logbook_report(), "These logbook entries could not be written to " + logbook.path +
                                              ":\nStart 10 0\nStart 11 42\n");
    std::filesystem::remove(logbook_file_name);
    EXPECT_EQ(unwritten_logbook_report(), "");
    EXPECT_EQ(dir.read(logbook_file_name), "Start 10 0\r\nStart 11 42\r\n");
}

}  // namespace
