// The desktop window's title, the same on both systems: the caption, then " - " and each part that
// is present, in this order: the logbook notice, the position source's state, the outputs' state,
// the time as it runs, the picture's scale, a first start's hint. Each part but the time is a
// field of a record that its owner writes; the time is told from the time control.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct TitleParts {
    std::string logbook_notice;   // the kept logbook entries, as the core last told the window
    std::string position_source;  // what the positions come from, where it is worth telling
    std::string outputs;          // the position outputs, where one has something to tell
    std::string scale;            // the picture's scale, when the user chose it: "picture x2"
    std::string hint;             // what a first start tells the user to try: first_start_hint
};
extern TitleParts title_parts;

// What the title tells of a factor of the picture's scale that the user chose ("picture x2", with
// the multiplication sign); nothing at the automatic factor, 0.
std::string scale_title_part(int32_t chosen_scale);

// The hint of a first start in the user's own data folder, until the first key.
constexpr const char* first_start_hint = "F1: keys";

// The title as it stands; the time is told unless it runs as it is flown: "x4" (with the
// multiplication sign of code page 1252, as every text of the program is) or "paused".
std::string window_title(std::string_view caption);
