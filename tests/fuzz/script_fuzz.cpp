// Feeds arbitrary bytes to the headless and the desktop programs' command lines and to the events
// file reader. The input's lines up to the first empty one are the words of the command line, one
// a line; the rest is the events file. Nothing is run: the options could name any path to write.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/commands.h"
#include "fuzz_scratch.h"
#include "hosts/common/desktop_options.h"
#include "hosts/common/position_outputs.h"
#include "hosts/common/time_control.h"
#include "hosts/headless/events.h"
#include "hosts/headless/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input = input_text(data, size);
    const size_t words_end = input.find("\n\n");
    std::vector<std::string> words;
    const std::string_view command_line = input.substr(0, words_end);
    for (size_t start = 0; start <= command_line.size();) {
        const size_t end = std::min(command_line.find('\n', start), command_line.size());
        words.emplace_back(command_line.substr(start, end - start));
        start = end + 1;
    }
    HeadlessOptions options;
    ProgramRequest request = ProgramRequest::run;
    std::string error;
    if (parse_command_line(words, options, request, error)) {
        // What the run relies on of a command line it was given.
        if (options.ticks && *options.ticks < 0) __builtin_trap();
        if (options.animation_every && (*options.animation_every < 1 || !options.animation)) __builtin_trap();
        for (const auto* path : {&options.dir, &options.events, &options.png, &options.frames, &options.trace,
                                 &options.state, &options.dump_tables, &options.track, &options.animation}) {
            if (*path && (*path)->empty()) __builtin_trap();
        }
        // Other programs read the stream in real time: only a file is written on the virtual clock.
        if (options.time_factor && !is_time_factor(*options.time_factor)) __builtin_trap();
        for (const links::OutputTarget& target : options.position_outputs) {
            if (needs_real_time(target) && !options.time_factor) __builtin_trap();
        }
    } else if (error.empty()) {
        __builtin_trap();
    }

    // The desktop programs read the same words by the same reader, with their own table.
    for (const bool takes_user_data : {false, true}) {
        DesktopOptions desktop;
        if (parse_desktop_command_line(words, takes_user_data, desktop, request, error)) {
            if (!is_time_factor(desktop.time_factor) || (desktop.user_data && (!takes_user_data || desktop.dir))) {
                __builtin_trap();
            }
            // A value is never empty; the data folder, an operand, may be.
            for (const auto* path : {&desktop.track, &desktop.route}) {
                if (*path && (*path)->empty()) __builtin_trap();
            }
        } else if (error.empty()) {
            __builtin_trap();
        }
    }

    const std::string_view events_text = words_end == std::string_view::npos ? "" : input.substr(words_end + 2);
    std::vector<Event> events;
    if (!read_events(write_scratch_file("events.txt", events_text).string(), events, error)) return 0;
    // What the run relies on of the events it was given: in the order of their ticks, each in range.
    for (size_t i = 0; i < events.size(); ++i) {
        const Event& event = events[i];
        if (event.tick < 1 || (i > 0 && event.tick < events[i - 1].tick) || event.line < 1) __builtin_trap();
        if (event.kind == EventKind::resize && (event.width < 1 || event.height < 1)) __builtin_trap();
        if (event.answer && event.answer->empty()) __builtin_trap();
        if (event.kind == EventKind::command && command_of(event.control_id) == nullptr) __builtin_trap();
    }
    return 0;
}
