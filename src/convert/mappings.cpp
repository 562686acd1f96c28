// The mappings, as tables.
#include "convert/mappings.h"

#include <string>

#include "convert/source_text.h"

namespace {

struct TypeLetter {
    std::string_view type;
    char letter;
};

// The whole text must equal an entry, so "GP" needs its own line beside "P". No entry may hold the
// letter 0, which special_use_letter returns for a text that is not here.
constexpr TypeLetter special_use_types[] = {
    {"P", 'P'},     {"PROHIBITED", 'P'}, {"GP", 'P'},   {"R", 'R'},    {"RESTRICTED", 'R'}, {"Q", 'R'},
    {"DANGER", 'R'}, {"ALERT", 'R'},     {"WARNING", 'R'}, {"MATZ", 'M'}, {"MTA", 'M'},      {"MTR", 'M'},
    {"TRA", 'M'},   {"TSA", 'M'},        {"TRAFR", 'M'}, {"TMZ", 'N'},  {"RMZ", 'N'},        {"TRZ", 'N'},
    {"TFR", 'N'},   {"ADIZ", 'N'},       {"N", 'N'},
};

constexpr std::string_view icao_classes = "ABCDEFG";
constexpr char control_zone_class = 'D';
constexpr char other_airspace_class = 'G';

char special_use_letter(std::string_view text) {
    const std::string type = upper_case(trimmed(text));
    for (const TypeLetter& entry : special_use_types) {
        if (type == entry.type) return entry.letter;
    }
    return 0;
}

}  // namespace

char kind_letter_for_style(int style) {
    switch (style) {
        case cup_grass_airfield:
        case cup_gliding_airfield:
        case cup_solid_airfield: return 'A';
        case cup_vor: return 'V';
        case cup_ndb: return 'N';
        case cup_reporting_point: return 'R';
        case cup_transmitter_mast: return obstacle_letter;
        case cup_outlanding:
        case cup_paraglider_landing: return 'E';
        default: return 'U';
    }
}

char zone_class_letter(std::string_view class_text, std::string_view type_text) {
    const std::string class_name = upper_case(trimmed(class_text));
    const std::string type_name = upper_case(trimmed(type_text));
    // 0 counts as false, so a type outside the table, CTR or none at all, falls through to the
    // class. AC "C" with AY "TMZ" ends here as N.
    if (const char letter = special_use_letter(type_name)) return letter;
    // The length test keeps words such as "CTR" from passing as class C, and keeps front() off an
    // empty string.
    if (class_name.size() == 1 && icao_classes.find(class_name.front()) != std::string_view::npos) {
        return class_name.front();
    }
    if (const char letter = special_use_letter(class_name)) return letter;
    // Reached only without a class A to G: AC "C" with AY "CTR" has already returned C, while AC
    // "CTR" becomes D.
    if (class_name == "CTR" || type_name == "CTR") return control_zone_class;
    return other_airspace_class;
}
