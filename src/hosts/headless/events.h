// Scripted button presses and window events for a headless run: each command of the dialog by its
// word in the table of commands (app/commands.h), and the window's own events.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

enum class EventKind {
    command,  // a command of the dialog
    close,    // a close request
    resize,   // the client area's new size
};

// A resize makes the client area at most this many pixels each way.
constexpr int32_t largest_client_px = 10000;

struct Event {
    int32_t line = 0;  // where it stands in the events file, from 1
    int32_t tick = 0;  // delivered after tick - 1 and before this tick
    EventKind kind = EventKind::command;
    uint16_t control_id = 0;
    // What the open-file dialog answers a command that asks for a file ("route PATH"); nothing
    // when it is cancelled ("route-cancel").
    std::optional<std::string> answer;
    int32_t width = 0;  // resize: the new client size
    int32_t height = 0;
};

// Reads an events file: one event a line, "TICK COMMAND [ARGUMENT]"; blank lines and lines that
// start with '#' are ignored. The events come back in the order they are delivered. False with
// a message naming the line when a line is not an event.
bool read_events(const std::string& path, std::vector<Event>& events, std::string& error);

// The events as the help tells them: every command of the table with its control id, then the
// window's own (id 0).
struct EventHelp {
    std::string label;  // "route PATH"
    uint16_t control_id = 0;
    std::string text;   // a line feed where the help starts a further line
};
std::vector<EventHelp> event_help();
// Those lines as the help shows them.
std::string event_help_lines();
