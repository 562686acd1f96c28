#include "hosts/headless/events.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <string_view>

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
        {"zoom-out", EventKind::zoom_out}, {"zoom-in", EventKind::zoom_in}, {"left", EventKind::left},
        {"right", EventKind::right},       {"route-cancel", EventKind::route_cancel},
        {"ok", EventKind::ok},             {"close", EventKind::close},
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
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read events file " + path;
        return false;
    }
    std::string line;
    for (int line_number = 1; std::getline(file, line); ++line_number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        Event event;
        std::string problem;
        if (!parse_event(std::string_view(line).substr(first), event, problem)) {
            error = path + ":" + std::to_string(line_number) + ": " + problem;
            return false;
        }
        events.push_back(std::move(event));
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.tick < b.tick; });
    return true;
}
