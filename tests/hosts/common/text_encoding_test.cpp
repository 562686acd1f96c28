// Texts of the user's files as the desktop shows them: UTF-8 as it is, anything else in the
// Windows code page that such files are usually written in.
#include "hosts/common/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct EncodingCase {
    std::string bytes;
    std::string shown;  // UTF-8
};

class TextEncodingTest : public testing::TestWithParam<EncodingCase> {};

TEST_P(TextEncodingTest, ShowsUtf8AsItIsAndAnythingElseInCodePage1252) {
    EXPECT_EQ(to_utf8(GetParam().bytes), GetParam().shown);
    EXPECT_TRUE(is_utf8(to_utf8(GetParam().bytes)));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TextEncodingTest,
    testing::Values(EncodingCase{"ROXA", "ROXA"}, EncodingCase{"", ""},
                    EncodingCase{"\xC3\x96REBRO", "\xC3\x96REBRO"},               // Ö in UTF-8
                    EncodingCase{"\xD6REBRO", "\xC3\x96REBRO"},                   // Ö in code page 1252
                    EncodingCase{"\x80 \x9F", "\xE2\x82\xAC \xC5\xB8"},            // € and Ÿ
                    EncodingCase{"\x81\x8D", "\xC2\x81\xC2\x8D"},                  // undefined: as Latin-1
                    EncodingCase{"\xF0\x9F\x9B\xA9", "\xF0\x9F\x9B\xA9"},          // four bytes, U+1F6E9
                    EncodingCase{"\xC0\xAF", "\xC3\x80\xC2\xAF"},                  // overlong slash
                    EncodingCase{"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},  // a surrogate
                    EncodingCase{"A\xC3", "A\xC3\x83"}));                          // a cut sequence

}  // namespace
