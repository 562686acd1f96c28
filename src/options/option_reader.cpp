/*
 * Reads command-line words one at a time against a table of options, and builds the error,
 * synopsis and help texts from the same table. start_reading sets up a Reading, and the caller
 * then calls read_next until it returns end or refused. The Reading carries the state between
 * calls: the next word's index, whether "--" has ended the options, and how often each table entry
 * was given. A refusal leaves its reason in the error string.
 */
#include "options/option_reader.h"

#include <algorithm>

namespace options {

namespace {

// A suggestion is made for a name this close to a known one, and no further.
constexpr size_t most_edits_suggested = 2;
// The help's column of texts starts after the longest name with its values up to this length;
// a longer one stands on a line of its own.
constexpr size_t longest_label_in_column = 20;

// Counts the space-separated words of the option's values text, so "LAT LON" gives 2 and an empty
// text gives 0, which marks an option without a value. Runs of spaces count once.
size_t value_count(const Option& option) {
    size_t count = 0;
    bool in_word = false;
    for (const char c : option.values) {
        if (c != ' ' && !in_word) ++count;
        in_word = c != ' ';
    }
    return count;
}

// With dashed words a single dash is enough, so "-5" is looked up as an option; otherwise it is
// read as an operand.
bool is_option_word(std::string_view word, OptionWords option_words) {
    return option_words == OptionWords::dashed ? word.starts_with("-") : word.starts_with("--");
}

// The edits that turn one name into the other: insertions, deletions, replacements, and two
// neighbours swapped (the typing slip "--ticsk").
size_t edits_between(std::string_view a, std::string_view b) {
    // d[i][j] holds the edits between the first i characters of a and the first j of b. Row 0 and
    // column 0 are pure insertions or deletions.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t replace = d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, replace});
            // A swap of neighbours costs one edit, so "--ticsk" is 1 away from "--ticks"; as two
            // replacements it would be 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
            }
        }
    }
    return d[a.size()][b.size()];
}

std::string label_of(const Option& option) {
    std::string label;
    if (!option.short_name.empty()) label.append(option.short_name).append(", ");
    label.append(option.name);
    if (!option.values.empty()) label.append(" ").append(option.values);
    return label;
}

}  // namespace

Reading start_reading(std::span<const std::string> words, std::span<const Option> table, OptionWords option_words) {
    Reading reading;
    reading.words = words;
    reading.table = table;
    reading.option_words = option_words;
    // One counter per table entry, at the same index; read_next relies on the equal sizes.
    reading.given.assign(table.size(), 0);
    return reading;
}

Step read_next(Reading& reading, Item& item, std::string& error) {
    item = Item{};
    while (reading.next < reading.words.size()) {
        const std::string& word = reading.words[reading.next++];
        // Only the first "--" is dropped. Words after it are operands, even a second "--".
        if (!reading.options_ended && word == "--") {
            reading.options_ended = true;
            continue;
        }
        if (reading.options_ended || !is_option_word(word, reading.option_words)) {
            item.operand = word;
            return Step::item;
        }
        // Only a long option carries its value after an equals sign.
        const size_t equals = word.starts_with("--") ? word.find('=') : std::string::npos;
        // Without an equals sign the position is npos and substr takes the whole word. "--a=b=c"
        // splits at the first sign into "--a" and "b=c".
        const std::string name = word.substr(0, equals);
        const auto found = std::find_if(reading.table.begin(), reading.table.end(), [&](const Option& option) {
            return option.name == name || (!option.short_name.empty() && option.short_name == name);
        });
        if (found == reading.table.end()) {
            error = unknown_option_message(name, reading.table);
            return Step::refused;
        }
        const Option& option = *found;
        const size_t count = value_count(option);
        if (count == 0 && equals != std::string::npos) {
            error = std::string(option.name) + " takes no value";
            return Step::refused;
        }
        if (count > 0) {
            if (equals != std::string::npos) {
                item.values.push_back(word.substr(equals + 1));
            } else if (reading.next < reading.words.size()) {
                // The next word is taken as the value whatever it looks like, a leading dash
                // included.
                item.values.push_back(reading.words[reading.next++]);
            }
            if (item.values.empty() || item.values.front().empty()) {
                error = std::string(option.name) + " needs a value";
                return Step::refused;
            }
            // Only the first value is required here. If the words run out, the item is returned
            // with the values found so far.
            while (item.values.size() < count && reading.next < reading.words.size()) {
                item.values.push_back(reading.words[reading.next++]);
            }
        }
        // Counted by table entry, so the short and the long name of one option share a count.
        int& given = reading.given[static_cast<size_t>(found - reading.table.begin())];
        if (given > 0 && option.again == Again::refused) {
            error = std::string(option.name) + " is given twice";
            return Step::refused;
        }
        ++given;
        item.option = &option;
        return Step::item;
    }
    return Step::end;
}

std::string unknown_option_message(std::string_view name, std::span<const Option> table, std::string_view after_name) {
    std::string message = "unknown option " + std::string(name) + std::string(after_name);
    const Option* nearest = nullptr;
    // Starting one above the limit with a strict comparison admits 2 edits but not 3, and on a tie
    // the earlier entry stays.
    size_t nearest_edits = most_edits_suggested + 1;
    for (const Option& option : table) {
        const size_t edits = edits_between(name, option.name);
        if (edits < nearest_edits) {
            nearest = &option;
            nearest_edits = edits;
        }
    }
    if (nearest != nullptr) message += ": did you mean " + std::string(nearest->name) + "? (see --help)";
    return message;
}

// Wraps only between items. The first line comes without its indent, which counts as already used:
// with indent 10 and width 20, a 6-character item ends at column 16, and a second would reach 23,
// so it starts a new line.
std::string synopsis(std::span<const Option> table, std::span<const int> leave_out, std::string_view operands,
                     size_t indent, size_t width) {
    std::vector<std::string> items;
    for (const Option& option : table) {
        if (std::find(leave_out.begin(), leave_out.end(), option.id) != leave_out.end()) continue;
        std::string item = "[" + std::string(option.name);
        if (!option.values.empty()) item.append(" ").append(option.values);
        items.push_back(item + (option.again == Again::adds ? "]..." : "]"));
    }
    if (!operands.empty()) items.emplace_back(operands);
    std::string text;
    size_t column = indent;
    for (const std::string& item : items) {
        if (!text.empty()) {
            if (column + 1 + item.size() > width) {
                text += "\n" + std::string(indent, ' ');
                column = indent;
            } else {
                text += ' ';
                ++column;
            }
        }
        text += item;
        column += item.size();
    }
    return text;
}

// Two passes: the first finds the column width, the second writes. With labels of 6, 12 and 25
// characters the column is 12 and texts start at 16; the label of 6 gets 8 spaces after it, and
// the one of 25 has its text on the next line.
std::string help_lines(std::span<const HelpLine> lines) {
    size_t column = 0;
    for (const HelpLine& line : lines) {
        if (line.label.size() <= longest_label_in_column) column = std::max(column, line.label.size());
    }
    const std::string text_indent(2 + column + 2, ' ');
    std::string text;
    for (const HelpLine& line : lines) {
        text += "  " + line.label;
        if (line.label.size() > column) {
            text += "\n" + text_indent;
        } else {
            text += std::string(column - line.label.size() + 2, ' ');
        }
        for (const char c : line.text) {
            text += c;
            // Keeps the later lines of a text aligned under its first.
            if (c == '\n') text += text_indent;
        }
        text += '\n';
    }
    return text;
}

std::string option_lines(std::span<const Option> table) {
    std::vector<HelpLine> lines;
    for (const Option& option : table) lines.push_back({label_of(option), std::string(option.help)});
    return help_lines(lines);
}

}  // namespace options
