#include "hosts/headless/events.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "data/text_lines.h"

namespace {

constexpr int32_t largest_client_px = 10000;

bool parse_positive(std::string_view text, int32_t& value) {
    if (text.empty()) return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc{} && result.ptr == text.data() + text.size() && value > 0;
}

std::string quoted(std::string_view word) {
    std::string text(1, '\'');
    text.append(word);
    text.push_back('\'');
    return text;
}

// The next word of the line, from the position on; the position moves past it and one blank.
std::string_view next_word(std::string_view line, size_t& position) {
    const size_t start = position;
    while (position < line.size() && line[position] != ' ' && line[position] != '\t') ++position;
    std::string_view word = line.substr(start, position - start);
    if (position < line.size()) ++position;
    return word;
}

bool parse_event(std::string_view line, Event& event, std::string& problem) {
    size_t position = 0;
    if (!parse_positive(next_word(line, position), event.tick)) {
        problem = "the tick must be a whole number of 1 or more";
        return false;
    }
    const std::string_view command = next_word(line, position);
    const std::string_view rest = line.substr(position);
    struct Plain {
        std::string_view name;
        EventKind kind;
    };
    constexpr Plain plain_commands[] = {
        {"zoom-out", EventKind::zoom_out},     {"zoom-in", EventKind::zoom_in},
        {"left", EventKind::left},             {"right", EventKind::right},
        {"speed-up", EventKind::speed_up},     {"speed-down", EventKind::speed_down},
        {"climb", EventKind::climb},           {"descend", EventKind::descend},
        {"autopilot", EventKind::autopilot},   {"route-cancel", EventKind::route_cancel},
        {"ok", EventKind::ok},                 {"close", EventKind::close},
    };
    for (const Plain& plain : plain_commands) {
        if (command != plain.name) continue;
        if (!rest.empty()) {
            problem = quoted(command) + " takes no argument";
            return false;
        }
        event.kind = plain.kind;
        return true;
    }
    if (command == "route") {
        if (rest.empty()) {
            problem = "'route' needs the path that the open-file dialog answers";
            return false;
        }
        event.kind = EventKind::route;
        event.path = std::string(rest);
        return true;
    }
    if (command == "resize") {
        size_t size_position = 0;
        const std::string_view width = next_word(rest, size_position);
        const std::string_view height = rest.substr(size_position);
        if (!parse_positive(width, event.width) || !parse_positive(height, event.height) ||
            event.width > largest_client_px || event.height > largest_client_px) {
            problem = "'resize' needs a width and a height from 1 to " + std::to_string(largest_client_px);
            return false;
        }
        event.kind = EventKind::resize;
        return true;
    }
    problem = command.empty() ? "a command must follow the tick" : "unknown command " + quoted(command);
    return false;
}

}  // namespace

bool read_events(const std::string& path, std::vector<Event>& events, std::string& error) {
    int32_t line_number = 0;
    std::string problem;
    // The data files' reader: plain files only, and lines and files of a bounded size.
    const ReadResult result = read_lines(path, [&](std::string_view line) {
        ++line_number;
        // The reader has dropped a carriage return before the line feed; a last line has neither.
        if (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#') return true;
        Event event;
        event.line = line_number;
        if (!parse_event(line.substr(first), event, problem)) return false;
        events.push_back(std::move(event));
        return true;
    });
    switch (result.outcome) {
        case ReadOutcome::read: break;
        case ReadOutcome::cannot_open: error = "cannot read events file " + path; return false;
        case ReadOutcome::line_too_long:
            error = path + ":" + std::to_string(result.stopped_at_line) + ": longer than " +
                    std::to_string(longest_line_bytes) + " characters";
            return false;
        case ReadOutcome::file_too_large:
            error = path + " is larger than " + std::to_string(largest_file_bytes) + " bytes";
            return false;
        case ReadOutcome::read_failed:
            error = "cannot read events file " + path + " beyond line " + std::to_string(result.stopped_at_line - 1);
            return false;
    }
    if (!problem.empty()) {
        error = path + ":" + std::to_string(line_number) + ": " + problem;
        return false;
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.tick < b.tick; });
    return true;
}
