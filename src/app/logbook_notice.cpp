// The logbook notice for the window.
#include "app/logbook_notice.h"

#include <cstddef>
#include <utility>

#include "sim/logbook.h"

std::string logbook_notice() {
    const size_t kept = logbook.unwritten.size();
    if (kept == 0) return {};
    // With one entry kept the text ends "1 entry kept", with three "3 entries kept".
    return std::string(logbook_file_name) + " cannot be written, " + std::to_string(kept) +
           (kept == 1 ? " entry" : " entries") + " kept";
}

void update_logbook_notice(platform::Window* window) {
    std::string notice = logbook_notice();
    // The window is called only when the text differs, which includes the change back to empty
    // once no entry is kept.
    if (notice == shown_logbook_notice) return;
    shown_logbook_notice = std::move(notice);
    platform::show_logbook_notice(window, shown_logbook_notice);
}
