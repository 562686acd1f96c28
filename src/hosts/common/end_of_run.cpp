#include "hosts/common/end_of_run.h"

#include "platform/platform.h"

namespace {

constexpr std::string_view unwritten_logbook_caption = "Logbook error";

}  // namespace

void show_unwritten_logbook_report(std::string_view report) {
    if (!report.empty()) platform::show_message_box(report, unwritten_logbook_caption);
}
