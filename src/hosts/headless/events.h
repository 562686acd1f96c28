// Scripted button presses and window events for a headless run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class EventKind {
    zoom_out,
    zoom_in,
    left,
    right,
    speed_up,
    speed_down,
    climb,
    descend,
    autopilot,
    route,
    route_cancel,
    ok,
    close,
    resize,
};

struct Event {
    int32_t line = 0;  // where it stands in the events file, from 1
    int32_t tick = 0;  // delivered after tick - 1 and before this tick
    EventKind kind = EventKind::ok;
    std::string path;  // route: what the open-file dialog answers
    int32_t width = 0;  // resize: the new client size
    int32_t height = 0;
};

// Reads an events file: one event a line, "TICK COMMAND [ARGUMENT]"; blank lines and lines that
// start with '#' are ignored. The events come back in the order they are delivered. False with
// a message naming the line when a line is not an event.
bool read_events(const std::string& path, std::vector<Event>& events, std::string& error);
