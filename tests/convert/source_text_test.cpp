// Reading the field's files in both encodings, and the printable ASCII made of their texts.
#include "convert/source_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scratch_dir.h"

namespace {

struct EncodingCase {
    std::string bytes;          // one line as the file holds it
    bool windows_1252;          // how the file is taken
    std::string utf8;           // what the line becomes
};

class EncodingTest : public testing::TestWithParam<EncodingCase> {};

TEST_P(EncodingTest, EveryFileBecomesUtf8) {
    const SourceText text = decoded_source_text({GetParam().bytes});
    EXPECT_EQ(text.windows_1252, GetParam().windows_1252);
    ASSERT_EQ(text.lines.size(), 1u);
    EXPECT_EQ(text.lines[0], GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(
    BothEncodings, EncodingTest,
    testing::Values(EncodingCase{"Z\xC3\xBCrich", false, "Z\xC3\xBCrich"},                 // UTF-8
                    EncodingCase{"\xEF\xBB\xBFZ\xC3\xBCrich", false, "Z\xC3\xBCrich"},     // with a byte-order mark
                    EncodingCase{"Z\xFCrich", true, "Z\xC3\xBCrich"},                      // Latin-1
                    EncodingCase{"\x8A" "entjur \x96 \x80", true, "\xC5\xA0" "entjur \xE2\x80\x93 \xE2\x82\xAC"},  // Windows-1252
                    EncodingCase{"\xC0\xAF", true, "\xC3\x80\xC2\xAF"},                    // an overlong form is not UTF-8
                    EncodingCase{"\xED\xA0\x80", true, "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},    // nor a surrogate
                    EncodingCase{"end\x1A", false, "end"}));                               // the old end-of-file mark

TEST(SourceText, OneLineThatIsNotUtf8MakesTheWholeFileWindows1252) {
    // "Ã©" in UTF-8 on one line, a Latin-1 "é" on the next: the file is Latin-1, so the first
    // line's two bytes are two characters.
    const SourceText text = decoded_source_text({"\xC3\xA9", "caf\xE9"});
    EXPECT_TRUE(text.windows_1252);
    EXPECT_EQ(text.lines[0], "\xC3\x83\xC2\xA9");
    EXPECT_EQ(text.lines[1], "caf\xC3\xA9");
}

TEST(SourceText, AFileIsReadWholeWithEitherLineEnd) {
    ScratchDir dir;
    dir.write("a.cup", "\xEF\xBB\xBFone\r\ntwo\nthree\r");
    const SourceText text = read_source_text("a.cup");
    EXPECT_EQ(text.read.outcome, ReadOutcome::read);
    EXPECT_EQ(text.lines, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(read_source_text("missing.cup").read.outcome, ReadOutcome::cannot_open);
}

struct AsciiCase {
    std::string utf8;
    std::string ascii;
};

class PrintableAsciiTest : public testing::TestWithParam<AsciiCase> {};

TEST_P(PrintableAsciiTest, Transliterates) { EXPECT_EQ(printable_ascii(GetParam().utf8), GetParam().ascii); }

INSTANTIATE_TEST_SUITE_P(
    Letters, PrintableAsciiTest,
    testing::Values(AsciiCase{"\xC3\x84rn\xC3\xB8y", "Arnoy"},                          // Ä ø
                    AsciiCase{"Stra\xC3\x9F" "e", "Strasse"},                           // ß
                    AsciiCase{"\xC4\x8C" "rnomelj \xC5\xBD" "ale\xC4\x8D", "Crnomelj Zalec"},  // Č Ž č
                    AsciiCase{"\xC5\x81\xC3\xB3" "d\xC5\xBA", "Lodz"},                  // Ł ó ź
                    AsciiCase{"\xC5\x90rs\xC3\xA9g", "Orseg"},                          // Ő é
                    AsciiCase{"\xC3\x86r\xC3\xB8" "sk\xC3\xB8" "bing", "AEroskobing"},  // Æ ø
                    AsciiCase{"\xC8\x98" "ibiu", "Sibiu"},                              // Ș with a comma below
                    AsciiCase{"\xE2\x80\x9CTMA\xE2\x80\x9D \xE2\x80\x93 A", "\"TMA\" - A"},  // quotes, a dash
                    AsciiCase{"a\tb\xC2\xA0" "c", "a b c"},                             // blanks
                    AsciiCase{"bell\x07\xE2\x80\x8B", "bell"},                          // control and invisible
                    AsciiCase{"\xD0\x9C\xD0\xB8\xD1\x80", "???"},                       // Cyrillic has no Latin form here
                    AsciiCase{"~#\\\"", "~#\\\""}));


}  // namespace
