/*
 * Builds the title afresh at each call from the caption, the shared title_parts and the time
 * control, so a changed part shows once the host asks again.
 */
#include "hosts/common/window_title.h"

#include "hosts/common/time_control.h"

TitleParts title_parts;

namespace {

// The multiplication sign, in code page 1252.
constexpr const char* times_sign = "\xD7";

std::string time_part() {
    if (time_control.paused) return "paused";
    if (time_control.factor == 1) return {};
    // The byte D7 before a digit is not valid UTF-8, so to_utf8 reads the whole title as code page
    // 1252.
    return times_sign + std::to_string(time_control.factor);
}

}  // namespace

std::string scale_title_part(int32_t chosen_scale) {
    if (chosen_scale <= 0) return {};
    return std::string("picture ") + times_sign + std::to_string(chosen_scale);
}

std::string window_title(std::string_view caption) {
    std::string title(caption);
    for (const std::string& part : {title_parts.logbook_notice, title_parts.position_source, title_parts.outputs,
                                    time_part(), title_parts.scale, title_parts.hint}) {
        if (!part.empty()) title.append(" - ").append(part);
    }
    return title;
}
