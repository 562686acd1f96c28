// For tests that check what the core draws: a software surface whose trace is collected, and a
// reset of every process-wide record of the core.
#pragma once

#include <gmock/gmock.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "view/map_look.h"

class TraceCapture {
public:
    explicit TraceCapture(int32_t width = 240, int32_t height = 270);
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    platform::Surface* surface() const { return surface_; }
    // The trace lines recorded since the start or the last clear.
    std::vector<std::string> lines() const;
    void clear();

private:
    platform::Surface* surface_;
    std::FILE* trace_;
};

// A text line as the trace writes it, drawn at one of the map's fixed places.
std::string traced_text(const TextPlace& place, std::string_view text);
// A colour as the trace writes it in a line or fill: "R G B".
std::string traced_colour(const Colour& colour);

// Every record back to its state at program start, the fake window back to 240 x 270, and the
// canvas set up on the surface as the dialog procedure does at the start of a message.
void reset_core(platform::Surface* surface);
