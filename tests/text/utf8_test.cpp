// Texts of the user's files as the desktop shows them (UTF-8 as it is, anything else in the
// Windows code page that such files are usually written in), and as a terminal may show them.
#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EncodingCase {
    std::string bytes;
    std::string shown;  // UTF-8
};

class ToUtf8Test : public testing::TestWithParam<EncodingCase> {};

TEST_P(ToUtf8Test, ShowsUtf8AsItIsAndAnythingElseInCodePage1252) {
    EXPECT_EQ(to_utf8(GetParam().bytes), GetParam().shown);
    EXPECT_TRUE(is_utf8(to_utf8(GetParam().bytes)));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ToUtf8Test,
    testing::Values(EncodingCase{"ROXA", "ROXA"}, EncodingCase{"", ""},
                    EncodingCase{"\xC3\x96REBRO", "\xC3\x96REBRO"},               // Ö in UTF-8
                    EncodingCase{"\xD6REBRO", "\xC3\x96REBRO"},                   // Ö in code page 1252
                    EncodingCase{"\x80 \x9F", "\xE2\x82\xAC \xC5\xB8"},            // € and Ÿ
                    EncodingCase{"\x81\x8D", "\xC2\x81\xC2\x8D"},                  // undefined: as Latin-1
                    EncodingCase{"\xF0\x9F\x9B\xA9", "\xF0\x9F\x9B\xA9"},          // four bytes, U+1F6E9
                    EncodingCase{"\xC0\xAF", "\xC3\x80\xC2\xAF"},                  // overlong slash
                    EncodingCase{"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},  // a surrogate
                    EncodingCase{"A\xC3", "A\xC3\x83"}));                          // a cut sequence

// A file's text shown on a terminal can never move its cursor, change its state or reorder what
// it shows; a name in any alphabet stays readable.
TEST(TerminalSafe, ControlsInvisibleCharactersAndBrokenBytesAreShownAsBytes) {
    EXPECT_EQ(terminal_safe("Z\xC3\xBCrich \xC3\x96REBRO"), "Z\xC3\xBCrich \xC3\x96REBRO");
    EXPECT_EQ(terminal_safe("a\x1B[2Jb\tc\x7F"), "a\\x1B[2Jb\\x09c\\x7F");
    EXPECT_EQ(terminal_safe("\xC2\x9B" "2J"), "\\xC2\\x9B2J");  // a C1 control in UTF-8
    EXPECT_EQ(terminal_safe("x\xFFy\xD6"), "x\\xFFy\\xD6");  // no UTF-8: a Latin-1 letter too
    EXPECT_EQ(terminal_safe("\xE2\x80\xAEright-to-left"), "\\xE2\\x80\\xAEright-to-left");
}

TEST(Utf8FromBytes, KeepsWellFormedSequencesUnlessTheTextIsKnownToBeCodePage1252) {
    EXPECT_EQ(utf8_from_bytes("\xC3\x96 \xD6", false), "\xC3\x96 \xC3\x96");
    EXPECT_EQ(utf8_from_bytes("\xC3\x96", true), "\xC3\x83\xE2\x80\x93");
}

}  // namespace
