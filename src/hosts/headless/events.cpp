/*
 * Turns the text of an events file into a list of events sorted by tick, and builds the help for
 * the words such a file may use. read_events hands each line that is neither blank nor a comment
 * to parse_event, which takes the tick, then the command word, then the rest as its argument. The
 * first line refused ends the reading, and its problem becomes the error with path and line
 * number. Parser and help draw on the same table of commands, so a command added there is both
 * accepted and listed.
 */
#include "hosts/headless/events.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "app/commands.h"
#include "data/text_lines.h"
#include "options/option_reader.h"

namespace {

// The whole text must be digits: "12x" fails because the parse stops before its end, "+5" and " 5"
// because from_chars skips neither sign nor blank, and a number too large for 32 bits by its error
// code. A refused "0" or "-3" has still been written to value, so use value only after true.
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
    // Just one blank is passed, so a second one stays in the line: in "5  close" the word after
    // the tick comes out empty.
    if (position < line.size()) ++position;
    return word;
}

// A command that asks for a file is also given with its dialog cancelled, by its name and this.
constexpr std::string_view cancelled_suffix = "-cancel";

// The events that are the window's, not a command's.
constexpr std::string_view close_word = "close";
constexpr std::string_view resize_word = "resize";

// An event that takes no argument: false with the problem when the line gives one.
bool takes_none(std::string_view word, std::string_view rest, std::string& problem) {
    if (rest.empty()) return true;
    problem = quoted(word) + " takes no argument";
    return false;
}

bool parse_event(std::string_view line, Event& event, std::string& problem) {
    size_t position = 0;
    if (!parse_positive(next_word(line, position), event.tick)) {
        problem = "the tick must be a whole number of 1 or more";
        return false;
    }
    const std::string_view word = next_word(line, position);
    // Everything to the line's end, so a path may contain blanks without quoting.
    const std::string_view rest = line.substr(position);
    if (const Command* command = command_named(word)) {
        // "3 route" is refused here instead of counting as a cancelled dialog, which has to be
        // spelled "3 route-cancel".
        if (!command->argument.empty() && rest.empty()) {
            problem = quoted(word) + " needs the path that the open-file dialog answers";
            return false;
        }
        if (command->argument.empty() && !takes_none(word, rest, problem)) return false;
        event.control_id = command->control_id;
        // Copied, since rest only views the reader's line while the event outlives it.
        if (!rest.empty()) event.answer = std::string(rest);
        return true;
    }
    // The answer stays unset here, which is how a cancelled dialog differs from an answered one.
    // If the name before the suffix is no command, or one that asks for no file, control falls
    // through to the unknown command below.
    if (word.ends_with(cancelled_suffix)) {
        const Command* command = command_named(word.substr(0, word.size() - cancelled_suffix.size()));
        if (command != nullptr && !command->argument.empty()) {
            if (!takes_none(word, rest, problem)) return false;
            event.control_id = command->control_id;
            return true;
        }
    }
    if (word == close_word) {
        if (!takes_none(word, rest, problem)) return false;
        event.kind = EventKind::close;
        return true;
    }
    if (word == resize_word) {
        size_t size_position = 0;
        const std::string_view width = next_word(rest, size_position);
        // The height is all that remains, so "800 600 1" and "800  600" are both refused.
        const std::string_view height = rest.substr(size_position);
        if (!parse_positive(width, event.width) || !parse_positive(height, event.height) ||
            event.width > largest_client_px || event.height > largest_client_px) {
            problem = "'resize' needs a width and a height from 1 to " + std::to_string(largest_client_px);
            return false;
        }
        event.kind = EventKind::resize;
        return true;
    }
    problem = word.empty() ? "a command must follow the tick" : "unknown command " + quoted(word);
    return false;
}

}  // namespace

bool read_events(const std::string& path, std::vector<Event>& events, std::string& error) {
    int32_t line_number = 0;
    // Set only by a refused line; after the reading, a non-empty problem is what tells that
    // refusal from a file read to its end.
    std::string problem;
    // The data files' reader: plain files only, and lines and files of a bounded size.
    const ReadResult result = read_lines(path, [&](std::string_view line) {
        // Counted before blank lines and comments are skipped, so that the number matches the line
        // in an editor.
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
    // The run walks the list once from the front, so a late tick placed first would hold back the
    // earlier ones behind it. The stable sort keeps events of one tick in file order: ticks 5, 3,
    // 5 become 3, then both 5s as written.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.tick < b.tick; });
    return true;
}

std::vector<EventHelp> event_help() {
    std::vector<EventHelp> events;
    for (const Command& command : commands()) {
        const std::string name(command.name);
        const std::string help(command.help);
        if (command.argument.empty()) {
            events.push_back({name, command.control_id, help});
            continue;
        }
        // A command that asks for a file gets two entries with one control id, one for each way
        // its dialog can end.
        const std::string argument(command.argument);
        events.push_back({name + " " + argument, command.control_id, help + ";\nthe file dialog answers " + argument});
        events.push_back({name + std::string(cancelled_suffix), command.control_id, help + ";\nthe file dialog is cancelled"});
    }
    events.push_back({std::string(close_word), 0, "a close request"});
    events.push_back({std::string(resize_word) + " W H", 0, "the client area becomes W x H pixels"});
    return events;
}

std::string event_help_lines() {
    std::vector<options::HelpLine> lines;
    // The strings can be moved out because the list is a temporary that lives just as long as this
    // loop.
    for (EventHelp& event : event_help()) lines.push_back({std::move(event.label), std::move(event.text)});
    return options::help_lines(lines);
}
