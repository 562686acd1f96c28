// Names and texts valid for our formats, the field's categories in our letters.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "convert/cup.h"
#include "convert/mappings.h"
#include "convert/names.h"

namespace {

TEST(FieldText, HasNoBlankNoLeadingHashAndFitsItsSlot) {
    // Blanks at the ends go, and each run of blanks inside becomes one underscore. The number is
    // the longest length allowed.
    EXPECT_EQ(field_text("  Cross   Hands ", 19), "Cross_Hands");
    EXPECT_EQ(field_text("#12 Mast", 19), "_12_Mast");
    // "Aerodrome_Ljubljana" has exactly 19 characters, so the cut falls before the next
    // underscore.
    EXPECT_EQ(field_text("Aerodrome Ljubljana Brnik", 19), "Aerodrome_Ljubljana");
    EXPECT_EQ(field_text("K\xC3\xB6" "ln", 19), "Koln");
    EXPECT_EQ(field_text("\t", 19), "");
    // An empty field would shift the ones after it in a format parted by blanks, so "-" takes its
    // place.
    EXPECT_EQ(field_text_or_placeholder("", 6), "-");
    EXPECT_EQ(field_text_or_placeholder("UNCLASSIFIED", 6), "UNCLAS");
}

TEST(UniqueName, CutsShorterForItsNumber) {
    const std::set<std::string> taken{"LESCE", "LESCE_2", "ABCDEFGHIJKLMNOPQRS"};
    EXPECT_EQ(unique_name("BLED", taken, 19), "BLED");
    // The plain name and "LESCE_2" are both taken, so the number goes up until a name is free.
    EXPECT_EQ(unique_name("LESCE", taken, 19), "LESCE_3");
    // The limit covers the suffix too: "_2" needs two of the 19 characters, so the name is cut to
    // its first 17 letters.
    EXPECT_EQ(unique_name("ABCDEFGHIJKLMNOPQRS", taken, 19), "ABCDEFGHIJKLMNOPQ_2");
}

TEST(SafeFileStem, IsNeverAPath) {
    EXPECT_EQ(safe_file_stem("300 km FAI", 40), "300_km_FAI");
    // Dots are replaced as well as slashes, so the six characters "../../" become six underscores
    // and no step up to a parent folder is left.
    EXPECT_EQ(safe_file_stem("../../etc/passwd", 40), "______etc_passwd");
    EXPECT_EQ(safe_file_stem("C:\\Windows\\win.ini", 40), "C__Windows_win_ini");
    // Control characters are dropped, not replaced by an underscore.
    EXPECT_EQ(safe_file_stem("a\nb\x01", 40), "ab");
    // The sharp s becomes two letters before the cut, so the limit of 8 holds for the finished
    // name.
    EXPECT_EQ(safe_file_stem("Gro\xC3\x9F" "glockner-Runde", 8), "Grossglo");
}

TEST(KindLetter, EveryStyleHasOne) {
    const std::pair<int, char> styles[] = {{2, 'A'},  {4, 'A'},  {5, 'A'},  {9, 'V'},  {10, 'N'}, {19, 'R'},
                                           {8, 'O'},  {3, 'E'},  {21, 'E'}, {0, 'U'},  {1, 'U'},  {6, 'U'},
                                           {7, 'U'},  {11, 'U'}, {15, 'U'}, {17, 'U'}, {20, 'U'}};
    for (const auto& [style, letter] : styles) EXPECT_EQ(kind_letter_for_style(style), letter) << style;
}

TEST(ZoneClassLetter, TypeThenClassThenOldForms) {
    struct Case {
        const char* class_text;
        const char* type_text;
        char letter;
    };
    // A known type beats the class: class G with type TMZ gives 'N'. With no type, the class text
    // itself may hold an old form, such as "CTR" or "GP". Case and blanks around it do not matter,
    // and a text that is not known, such as "W", falls back to 'G'.
    const Case cases[] = {
        {"D", "CTR", 'D'}, {"C", "TMA", 'C'},  {"E", "RMZ", 'N'}, {"G", "TMZ", 'N'},  {"UNC", "R", 'R'},
        {"UNC", "Q", 'R'}, {"UNC", "P", 'P'},  {"G", "MATZ", 'M'}, {"D", "TRA", 'M'}, {"E", "ALERT", 'R'},
        {"R", "", 'R'},    {"Q", "", 'R'},     {"P", "", 'P'},    {"GP", "", 'P'},    {"CTR", "", 'D'},
        {"TMZ", "", 'N'},  {"W", "", 'G'},     {"UNC", "", 'G'},  {"UNCLASSIFIED", "", 'G'}, {"a", "", 'A'},
        {" b ", "", 'B'},  {"", "", 'G'},      {"UNC", "CTR", 'D'}, {"F", "", 'F'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zone_class_letter(c.class_text, c.type_text), c.letter) << c.class_text << " / " << c.type_text;
    }
}

}  // namespace
