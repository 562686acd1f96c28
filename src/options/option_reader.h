// The one reader of the programs' command lines: each program gives its table of options (a name,
// the names of the values it takes, whether it may be given again, a help line), and reads its
// words one option or operand at a time, in order, doing with each what it means as it comes.
// The help text's synopsis and option lines are made from the same table.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace options {

// What a second use of the same option does.
enum class Again {
    replaces,  // the later value counts
    refused,   // the command line is refused: "--out is given twice"
    adds,      // every one counts, in order (shown with "..." in the synopsis)
};

struct Option {
    int id = 0;                   // the program's own name for it
    std::string_view name;        // "--ticks"
    std::string_view short_name;  // "-h", or empty
    // The names of its values, one word each: none, "N", "LAT LON". As many values follow the
    // option, each taken as written (a value may begin with '-': --near -33.9 18.4).
    std::string_view values;
    Again again = Again::replaces;
    // What it does; a line feed starts a further line of the help.
    std::string_view help;
};

// Which words are options: every word that begins with '-' ("-h", "--ticks", "-" alone), or only
// those that begin with "--", so that "-5" is an operand.
enum class OptionWords { dashed, double_dashed };

// Where the reading stands in a program's words.
struct Reading {
    std::span<const std::string> words;
    std::span<const Option> table;
    OptionWords option_words = OptionWords::dashed;
    size_t next = 0;
    bool options_ended = false;  // after "--", every word is an operand
    std::vector<int> given;      // how often each option of the table has been given
};

Reading start_reading(std::span<const std::string> words, std::span<const Option> table,
                      OptionWords option_words = OptionWords::dashed);

// One step of the reading: an option with its values, or an operand.
struct Item {
    const Option* option = nullptr;   // null for an operand
    std::vector<std::string> values;  // the option's values, "--name=value" giving the first
    std::string operand;
};

enum class Step { item, end, refused };

// The next option or operand. An option of the table is found by its exact name or short name
// (never an abbreviation), "--name=value" is "--name value", and a second use of an option that
// may not be given again is refused. Refused with the one-line reason: an unknown option (with
// the nearest known name when one is within two edits), an option without its first value or
// with an empty one, a value attached to an option that takes none. A value beyond the first
// that the words lack is left out of the item's values, for the program to say what it needs.
Step read_next(Reading& reading, Item& item, std::string& error);

// "unknown option --waypoint: did you mean --waypoints? (see --help)" when a long name of the
// table lies within two edits (insertions, deletions, replacements, or two neighbours swapped) of
// the name, else "unknown option --waypoint"; after_name follows the name ("for check").
std::string unknown_option_message(std::string_view name, std::span<const Option> table,
                                   std::string_view after_name = {});

// The table's options as a synopsis, "[--ticks N] [--waypoints FILE.cup]... [--force]", each
// option of the table in order but those given in leave_out, then the operands ("[DIR]"), wrapped
// before width columns with the lines after the first indented by indent.
std::string synopsis(std::span<const Option> table, std::span<const int> leave_out, std::string_view operands,
                     size_t indent, size_t width);

// One line of a help's list: what is given ("-h, --help", "route PATH", "Page Up"), and what it does;
// a line feed in the text starts a further line.
struct HelpLine {
    std::string label;
    std::string text;
};

// The lines of a help's list, "  LABEL  TEXT", the texts in one column, and a label too long for
// the column on a line of its own.
std::string help_lines(std::span<const HelpLine> lines);

// The help's lines of the options, one an option in the table's order: "  -h, --help  this text".
std::string option_lines(std::span<const Option> table);

}  // namespace options
