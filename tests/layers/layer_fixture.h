// The state a layer draws from: the aircraft at 57.81 N 12.46 E on a northerly track at the
// default size and map width, and a traced surface.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "sim/aircraft.h"
#include "support/drawing.h"
#include "view/canvas.h"
#include "view/view_state.h"

// A "line X0 Y0 X1 Y1 R G B MODE" trace line taken apart.
struct TracedLine {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::string colour;  // "R G B MODE"
};

inline TracedLine parse_line(const std::string& text) {
    std::istringstream words(text);
    std::string kind, r, g, b, mode;
    TracedLine line;
    words >> kind >> line.x0 >> line.y0 >> line.x1 >> line.y1 >> r >> g >> b >> mode;
    EXPECT_EQ(kind, "line") << text;
    line.colour = r + " " + g + " " + b + " " + mode;
    return line;
}

class LayerTest : public testing::Test {
protected:
    void SetUp() override {
        reset_core(capture.surface());
        place_aircraft(57.81f, 12.46f);
        set_map_width(8);
        capture.clear();
    }

    static void place_aircraft(float latitude, float longitude) {
        aircraft.latitude = latitude;
        aircraft.longitude = longitude;
        aircraft.cos_lat = float(std::cos(latitude * 3.14159 / 180));
    }

    static void set_map_width(float map_width_nm) {
        view.map_width_nm = map_width_nm;
        apply_map_width();
    }

    // A position the given nautical miles north and east of the aircraft.
    static float north_of_aircraft(double nm) { return float(aircraft.latitude + nm / 60); }
    static float east_of_aircraft(double nm) { return float(aircraft.longitude + nm / 60 / aircraft.cos_lat); }

    std::vector<std::string> drawn() const { return capture.lines(); }

    TraceCapture capture;
};
