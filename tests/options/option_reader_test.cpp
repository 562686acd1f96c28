// The command lines' reader: what it takes as an option, a value and an operand, what it refuses
// and how it says so, and the help it makes from a table.
#include "options/option_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using options::Again;

enum Id { ticks, near, zones, out, force, help };

constexpr options::Option table[] = {
    {ticks, "--ticks", "", "N", Again::replaces, "stop after N ticks"},
    {near, "--near", "", "LAT LON", Again::refused, "keep what is nearest\n(else the middle)"},
    {zones, "--zones", "", "FILE", Again::adds, "airspace"},
    {out, "--out", "", "DIR", Again::refused, "the data folder"},
    {force, "--force", "", "", Again::replaces, "replace files"},
    {help, "--help", "-h", "", Again::replaces, "this text"},
};

struct Read {
    std::string error;
    std::vector<std::string> items;  // "--name=VALUE,VALUE" for an option, the word for an operand
};

Read read_all(const std::vector<std::string>& words, options::OptionWords option_words = options::OptionWords::dashed) {
    Read read;
    options::Reading reading = options::start_reading(words, table, option_words);
    options::Item item;
    for (options::Step step; (step = options::read_next(reading, item, read.error)) != options::Step::end;) {
        if (step == options::Step::refused) return read;
        if (item.option == nullptr) {
            read.items.push_back(item.operand);
            continue;
        }
        std::string shown = std::string(item.option->name) + "=";
        for (size_t i = 0; i < item.values.size(); ++i) shown += (i > 0 ? "," : "") + item.values[i];
        read.items.push_back(shown);
    }
    return read;
}

TEST(OptionReader, TakesValuesAsWrittenAfterABlankOrAnEqualsSignAndOperandsInTheirPlace) {
    const Read read = read_all({"--near", "-33.9", "18.4", "--ticks=-5", "data", "--zones", "--force", "-h",
                                "--zones=a=b", "--", "--out", "-"});
    EXPECT_EQ(read.error, "");
    EXPECT_EQ(read.items, (std::vector<std::string>{"--near=-33.9,18.4", "--ticks=-5", "data", "--zones=--force",
                                                    "--help=", "--zones=a=b", "--out", "-"}));
    // The second value of --near after its equals sign is the next word.
    EXPECT_EQ(read_all({"--near=1", "2"}).items, std::vector<std::string>{"--near=1,2"});
    // A value that the words lack beyond the first is left for the program to tell.
    EXPECT_EQ(read_all({"--near", "1"}).items, std::vector<std::string>{"--near=1"});
    // Where only "--" starts an option, a word with one dash is an operand.
    EXPECT_EQ(read_all({"-5", "--ticks", "3"}, options::OptionWords::double_dashed).items,
              (std::vector<std::string>{"-5", "--ticks=3"}));
    EXPECT_EQ(read_all({"-"}).error, "unknown option -");
}

TEST(OptionReader, RefusesWhatItCannotTakeInOneLine) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--tick", "3"}, "unknown option --tick: did you mean --ticks? (see --help)"},
        {{"--tikcs", "3"}, "unknown option --tikcs: did you mean --ticks? (see --help)"},  // two letters swapped
        {{"-ticks", "3"}, "unknown option -ticks: did you mean --ticks? (see --help)"},
        {{"--zonesxyz"}, "unknown option --zonesxyz"},  // three edits away
        {{"--tic", "3"}, "unknown option --tic: did you mean --ticks? (see --help)"},  // no abbreviation
        {{"--x"}, "unknown option --x"},
        {{"--ticks"}, "--ticks needs a value"},
        {{"--ticks="}, "--ticks needs a value"},
        {{"--ticks", ""}, "--ticks needs a value"},
        {{"--force=yes"}, "--force takes no value"},
        {{"--out", "a", "--out=b"}, "--out is given twice"},
        {{"--near", "1", "2", "--near"}, "--near needs a value"},
    };
    for (const auto& [words, expected] : cases) EXPECT_EQ(read_all(words).error, expected) << words.front();
    // An option that may be given again is taken each time.
    EXPECT_EQ(read_all({"--zones", "a", "--zones", "b", "--ticks", "1", "--ticks", "2"}).items,
              (std::vector<std::string>{"--zones=a", "--zones=b", "--ticks=1", "--ticks=2"}));
    EXPECT_EQ(options::unknown_option_message("--forse", table, " for check"),
              "unknown option --forse for check: did you mean --force? (see --help)");
}

TEST(OptionReader, MakesTheSynopsisAndTheOptionLinesOfTheHelpFromTheTable) {
    constexpr int texts[] = {help};
    EXPECT_EQ(options::synopsis(table, texts, "[DIR]", 10, 60),
              "[--ticks N] [--near LAT LON] [--zones FILE]...\n"
              "          [--out DIR] [--force] [DIR]");
    EXPECT_EQ(options::option_lines(table),
              "  --ticks N       stop after N ticks\n"
              "  --near LAT LON  keep what is nearest\n"
              "                  (else the middle)\n"
              "  --zones FILE    airspace\n"
              "  --out DIR       the data folder\n"
              "  --force         replace files\n"
              "  -h, --help      this text\n");
    const options::HelpLine lines[] = {{"short", "a"}, {"a label longer than the column", "b"}};
    EXPECT_EQ(options::help_lines(lines), "  short  a\n  a label longer than the column\n         b\n");
}

}  // namespace
