#include "hosts/common/window_title.h"

#include "hosts/common/time_control.h"

TitleParts title_parts;

namespace {

std::string time_part() {
    if (time_control.paused) return "paused";
    if (time_control.factor == 1) return {};
    return "\xD7" + std::to_string(time_control.factor);  // the multiplication sign
}

}  // namespace

std::string window_title(std::string_view caption) {
    std::string title(caption);
    for (const std::string& part : {title_parts.logbook_notice, title_parts.position_source, title_parts.outputs,
                                    time_part(), title_parts.scale, title_parts.hint}) {
        if (!part.empty()) title.append(" - ").append(part);
    }
    return title;
}
