// The main dialog as the dialog manager drives it, in a scratch working folder with a traced
// surface and the test double of the window services.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_dialog.h"
#include "app/tick_cycle.h"
#include "platform/messages.h"
#include "support/drawing.h"
#include "support/fake_window_services.h"
#include "support/scratch_dir.h"

class DialogTest : public testing::Test {
protected:
    void SetUp() override {
        reset_core(capture.surface());
        prepare_program_entry();
        fake_window.carry_out_command = [](uint16_t control_id) { command(control_id); };
    }

    // Creates the dialog on the data files written so far.
    void open_dialog() {
        EXPECT_EQ(send(message::init_dialog), 1);
        capture.clear();
    }

    static int32_t send(uint32_t message_id, uintptr_t word_parameter = 0) {
        return main_dialog_proc(window(), message_id, word_parameter, 0);
    }
    static int32_t command(uint16_t control_id) { return send(message::command, control_id); }
    static int32_t tick() { return send(message::timer, tick_timer_id); }

    static platform::Window* window() { return reinterpret_cast<platform::Window*>(&fake_window); }

    std::vector<std::string> texts() const {
        std::vector<std::string> texts;
        for (const std::string& line : capture.lines()) {
            if (line.rfind("text ", 0) == 0) texts.push_back(line);
        }
        return texts;
    }

    ScratchDir dir;
    TraceCapture capture;
};

// A small data set: the aircraft at 57.81 N 12.46 E on track 0 at 120 kt, one waypoint ahead.
inline void write_flight(const ScratchDir& dir, const char* latitude = "57.81", const char* longitude = "12.46") {
    dir.write("simul.txt", std::string("Latitude\n") + latitude + "\nLongitude\n" + longitude +
                               "\nAltitude\n1500\nTrack\n0\nSpeed\n120\nTime\n36000\n");
    dir.write("waypoints.txt", "WPA 57.85 12.46 A\nWPB 57.90 12.46 A\n");
    dir.write("zones.txt", "");
}
