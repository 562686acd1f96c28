/*
 * Checks the reading layer from the bottom up: splitting a file into lines, converting the number
 * at the start of a text, and walking through the fields of one line. read_lines hands each line
 * to a callback, which decides whether to go on, and returns an outcome that read_problem_text
 * turns into a message. The number and cursor tests need no file and work on text alone.
 */
#include "data/text_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

// Collects every line the reader delivers; the callback returns true to ask for the next one. Each
// view is copied into a string, so the list does not depend on the reader's storage. The outcome
// is handed out only if the caller passes a place for it.
std::vector<std::string> lines_of(const std::string& path, ReadResult* result = nullptr) {
    std::vector<std::string> lines;
    const ReadResult outcome = read_lines(path, [&lines](std::string_view line) {
        lines.emplace_back(line);
        return true;
    });
    if (result != nullptr) *result = outcome;
    return lines;
}

struct LinesCase {
    std::string content;
    std::vector<std::string> lines;
};

class ReadLinesTest : public testing::TestWithParam<LinesCase> {};

TEST_P(ReadLinesTest, SplitsAfterEachLineFeed) {
    ScratchDir dir;
    dir.write("file.txt", GetParam().content);
    ReadResult result;
    EXPECT_EQ(lines_of("file.txt", &result), GetParam().lines);
    EXPECT_EQ(result.outcome, ReadOutcome::read);
}

const std::string long_line(70000, 'x');  // longer than one block of the reader

// Lines keep their line feed, so a last line without one can be told apart. An empty file has no
// lines, while a lone line feed is one line. Of two CRs before a line feed only the second goes,
// and a CR at the very end of the file stays.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadLinesTest,
    testing::Values(LinesCase{"", {}}, LinesCase{"\n", {"\n"}}, LinesCase{"one\ntwo\n", {"one\n", "two\n"}},
                    LinesCase{"one\ntwo", {"one\n", "two"}},                 // last line without a line feed
                    LinesCase{"one\r\ntwo\r\n", {"one\n", "two\n"}},         // CR LF reads as LF
                    LinesCase{"a\rb\r\r\n\r", {"a\rb\r\n", "\r"}},           // only a CR right before LF goes
                    LinesCase{long_line + "\r\nend", {long_line + "\n", "end"}}));

TEST(ReadLines, StopsWhenTheReaderHasWhatItNeeds) {
    ScratchDir dir;
    dir.write("file.txt", "one\ntwo\nthree\n");
    std::vector<std::string> lines;
    const ReadResult result = read_lines("file.txt", [&lines](std::string_view line) {
        lines.emplace_back(line);
        // False on the second line ends the reading after that line has been taken. Stopping this
        // way still counts as read, not as a problem.
        return lines.size() < 2;
    });
    EXPECT_EQ(lines, (std::vector<std::string>{"one\n", "two\n"}));
    EXPECT_EQ(result.outcome, ReadOutcome::read);
}

// Anything but a plain file would block the program (a pipe) or never end (a device).
TEST(ReadLines, OnlyAPlainFileCanBeOpened) {
    ScratchDir dir;
    std::vector<std::string> candidates{"absent.txt", dir.path().string()};
#ifndef _WIN32
    // Nobody opens the pipe for writing, so a plain blocking open for reading would wait forever.
    ASSERT_EQ(mkfifo("pipe.txt", 0600), 0);
    candidates.insert(candidates.end(), {"pipe.txt", "/dev/zero", "/dev/null"});
#endif
    for (const std::string& path : candidates) {
        ReadResult result;
        EXPECT_TRUE(lines_of(path, &result).empty()) << path;
        // The empty list alone would not be enough: /dev/null gives no lines even when it is
        // opened.
        EXPECT_EQ(result.outcome, ReadOutcome::cannot_open) << path;
    }
}

TEST(ReadLines, StopsBeforeALineBeyondTheLimit) {
    ScratchDir dir;
    // The second line is exactly at the limit, which does not count the line feed, and the third
    // is one character over it. Nothing from the third line on is delivered, not even the short
    // line after it.
    dir.write("file.txt", "first\n" + std::string(longest_line_bytes, 'x') + "\n" +
                              std::string(longest_line_bytes + 1, 'y') + "\nlast\n");
    ReadResult result;
    const std::vector<std::string> lines = lines_of("file.txt", &result);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].size(), longest_line_bytes + 1);  // at the limit, with its line feed
    EXPECT_EQ(result.outcome, ReadOutcome::line_too_long);
    EXPECT_EQ(result.stopped_at_line, 3);
    // The name in the message is the one passed in, not that of the file read.
    EXPECT_EQ(read_problem_text("zones.txt", result),
              "zones.txt: line 3 is longer than 1048576 characters; only the lines before it are read");
}

TEST(ReadLines, StopsAFileBeyondTheLimit) {
    ScratchDir dir;
    const std::string line(1023, '#');
    std::string content;
    // Each line takes 1024 bytes with its line feed. As the condition includes the limit, one line
    // more than fits is written: 67108864 / 1024 + 1 = 65537 lines.
    for (uint64_t size = 0; size <= largest_file_bytes; size += line.size() + 1) content += line + "\n";
    dir.write("big.txt", content);
    ReadResult result;
    const std::vector<std::string> lines = lines_of("big.txt", &result);
    EXPECT_EQ(result.outcome, ReadOutcome::file_too_large);
    // Lines are numbered from 1, so the reader stops at the one after the last it delivered.
    EXPECT_EQ(result.stopped_at_line, static_cast<int64_t>(lines.size()) + 1);
    EXPECT_LE(lines.size() * 1024, largest_file_bytes + 1024);
    EXPECT_EQ(read_problem_text("waypoints.txt", result),
              "waypoints.txt is larger than 67108864 bytes; only the lines before line " +
                  std::to_string(lines.size() + 1) + " are read");
}

struct DecimalCase {
    std::string text;
    double value;
};

class DecimalValueTest : public testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalValueTest, TakesTheLongestLeadingNumber) {
    const double value = decimal_value(GetParam().text);
    EXPECT_EQ(value, GetParam().value) << '"' << GetParam().text << '"';
    // -0.0 and 0.0 compare equal, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(value), std::signbit(GetParam().value)) << '"' << GetParam().text << '"';
}

constexpr double infinity = std::numeric_limits<double>::infinity();
// More zeros than the decimal exponent of a double can reach, which is about 308.
const std::string many_zeros(400, '0');

// An exponent without digits is left out of the number: "5e+" is 5. Digits and exponent have to be
// combined before the range is judged: 1 with 400 zeros and e-400 is 1, although the digits alone
// would overflow. An exponent too long for 64 bits gives infinity, but after a zero the result
// stays 0. The value near 2.2e-308 lies just below the smallest normal double.
INSTANTIATE_TEST_SUITE_P(
    Grammar, DecimalValueTest,
    testing::Values(
        DecimalCase{"57.81", 57.81}, DecimalCase{"57.81 N", 57.81}, DecimalCase{"N57.81", 0},
        DecimalCase{" \t\v\f\r\n12.46", 12.46}, DecimalCase{"+5", 5}, DecimalCase{"-33.5", -33.5},
        DecimalCase{"-.5", -0.5}, DecimalCase{"5.", 5}, DecimalCase{".", 0}, DecimalCase{"-", 0},
        DecimalCase{"+-5", 0}, DecimalCase{"- 5", 0}, DecimalCase{"", 0}, DecimalCase{"59,5", 59},
        DecimalCase{"1e3", 1000}, DecimalCase{"1E+3", 1000}, DecimalCase{"2.5e-2x", 0.025},
        DecimalCase{"5e", 5}, DecimalCase{"5e+", 5}, DecimalCase{"5E-x", 5}, DecimalCase{".5e1", 5},
        DecimalCase{"0x1A", 0}, DecimalCase{"inf", 0}, DecimalCase{"nan", 0}, DecimalCase{"-0", -0.0},
        DecimalCase{"0.1", 0.1}, DecimalCase{"2.2250738585072011e-308", 2.2250738585072011e-308},
        DecimalCase{"1e400", infinity}, DecimalCase{"-1e400", -infinity}, DecimalCase{"1e-400", 0},
        DecimalCase{"-1e-400", -0.0}, DecimalCase{"1e99999999999999999999", infinity},
        DecimalCase{"0e99999999999999999999", 0}, DecimalCase{"1" + many_zeros, infinity},
        DecimalCase{"0." + many_zeros + "1", 0}, DecimalCase{many_zeros + "1.5", 1.5},
        DecimalCase{"0." + many_zeros + "1e400", 0.1}, DecimalCase{"1" + many_zeros + "e-400", 1}));

struct IntegerCase {
    std::string text;
    int32_t value;
};

class IntegerValueTest : public testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerValueTest, TakesTheLeadingDigits) {
    EXPECT_EQ(integer_value(GetParam().text), GetParam().value) << '"' << GetParam().text << '"';
}

constexpr int32_t int32_max = std::numeric_limits<int32_t>::max();
constexpr int32_t int32_min = std::numeric_limits<int32_t>::min();

// Values out of range stop at the nearest limit instead of wrapping around. The number of digits
// does not decide this: 400 leading zeros before 12 still give -12.
INSTANTIATE_TEST_SUITE_P(
    Grammar, IntegerValueTest,
    testing::Values(IntegerCase{"36000", 36000}, IntegerCase{"36000.7", 36000}, IntegerCase{" -5", -5},
                    IntegerCase{"\t+7\n", 7}, IntegerCase{"FL95", 0}, IntegerCase{"", 0}, IntegerCase{"-", 0},
                    IntegerCase{"- 5", 0}, IntegerCase{"0x10", 0}, IntegerCase{"2147483647", int32_max},
                    IntegerCase{"2147483648", int32_max}, IntegerCase{"-2147483648", int32_min},
                    IntegerCase{"-2147483649", int32_min}, IntegerCase{"99999999999999999999999999", int32_max},
                    IntegerCase{"-" + many_zeros + "12", -12}));

// The length tells a text without a number from a real zero: "N57" converts to 0 and has length 0.
// Leading blanks and the sign are counted, so " -33.5x" gives 6, the position of the x. An
// unfinished exponent is not counted.
TEST(NumberLength, CoversTheBlanksTheSignAndTheNumberThatAreRead) {
    const std::pair<std::string, size_t> decimals[] = {
        {"57.81 N", 5}, {" -33.5x", 6}, {"59,5", 2}, {"N57", 0}, {"5e", 1}, {"1e3m", 3}, {".", 0}, {"-", 0}, {"", 0}};
    for (const auto& [text, length] : decimals) EXPECT_EQ(decimal_length(text), length) << '"' << text << '"';
    const std::pair<std::string, size_t> integers[] = {{"2500.5", 4}, {" +7\n", 3}, {"FL95", 0}, {"-", 0}, {"", 0}};
    for (const auto& [text, length] : integers) EXPECT_EQ(integer_length(text), length) << '"' << text << '"';
}

// collect_field stops on the separator without passing it, so each field needs a
// pass_one_separator before the next. Without that call the following field would come out empty.
TEST(LineCursor, FieldsEndAtOneSeparatorEach) {
    LineCursor cursor{"AB\tCD  EF\n"};
    EXPECT_EQ(collect_field(cursor), "AB");
    pass_one_separator(cursor);
    EXPECT_EQ(collect_field(cursor), "CD");
    pass_one_separator(cursor);
    EXPECT_EQ(collect_field(cursor), "");  // the second blank of a pair ends an empty field
    pass_one_separator(cursor);
    EXPECT_EQ(collect_field(cursor), "EF");
    EXPECT_TRUE(at_line_end(cursor));
    EXPECT_EQ(current_char(cursor), '\n');
}

// A line ends at its line feed or at the end of the text, and current_char reports a line feed in
// both cases. The position stays at 2 whatever is called, so CD after the line feed is never
// reached.
TEST(LineCursor, NeverMovesPastTheLineEnd) {
    for (std::string_view line : {std::string_view("AB\nCD"), std::string_view("AB")}) {
        LineCursor cursor{line};
        EXPECT_EQ(collect_field(cursor), "AB");
        EXPECT_TRUE(at_line_end(cursor));
        EXPECT_EQ(current_char(cursor), '\n');
        pass_one_separator(cursor);
        skip_spaces(cursor);
        EXPECT_EQ(cursor.position, 2u);
        EXPECT_EQ(collect_field(cursor), "");
    }
}

TEST(LineCursor, SkipsSpacesButNotTabs) {
    LineCursor cursor{"   \tX\n"};
    skip_spaces(cursor);
    EXPECT_EQ(current_char(cursor), '\t');
    // The tab ends the field at once, so it is empty. Route names follow another rule, in which a
    // tab is part of the name.
    EXPECT_EQ(collect_field(cursor), "");
}

// The mark # counts only as the first character; a blank before it makes the line an ordinary one.
TEST(IgnoredLine, CommentsAndLinesOfFewerThanFourCharactersWithTheirLineFeed) {
    EXPECT_TRUE(is_ignored_line(""));
    EXPECT_TRUE(is_ignored_line("AB\n"));
    EXPECT_TRUE(is_ignored_line("ABC"));  // a last line without its line feed
    EXPECT_FALSE(is_ignored_line("ABC\n"));
    EXPECT_TRUE(is_ignored_line("#WPH 59.5 17.5 A\n"));
    EXPECT_FALSE(is_ignored_line(" #WPH 59.5 17.5 A\n"));
}

// A text shorter than the limit comes back unchanged, without padding.
TEST(CutTo, KeepsAtMostTheSlotLength) {
    EXPECT_EQ(cut_to("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 19), "ABCDEFGHIJKLMNOPQRS");
    EXPECT_EQ(cut_to("WPA", 19), "WPA");
}

}  // namespace
