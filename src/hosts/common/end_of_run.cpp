#include "hosts/common/end_of_run.h"

#include <cstdio>
#include <string>

#include "app/airspace_report.h"
#include "app/main_dialog.h"
#include "app/track_file.h"
#include "hosts/common/position_input.h"
#include "hosts/common/position_outputs.h"
#include "platform/platform.h"

namespace {

constexpr std::string_view unwritten_logbook_caption = "Logbook error";
constexpr std::string_view track_error_caption = "Track error";
constexpr std::string_view track_caption = "Track";
constexpr std::string_view airspace_report_error_caption = "Airspace report error";

// A track, an airspace report or a stream file that could not be written; the dialog's results are
// 0 and 1.
constexpr int track_not_written_status = 2;
// Logbook entries that could not be written, as the headless program ends then.
constexpr int unwritten_logbook_status = 3;

}  // namespace

FinishedTrack finish_desktop_run() {
    FinishedTrack finished;
    const std::string given_path = track_log.path;
    std::string placed_path;
    if (!finish_track(EarlierTrack::kept, placed_path, finished.error)) return finished;
    if (placed_path != given_path) {
        finished.given_path = given_path;
        finished.placed_path = placed_path;
    }
    return finished;
}

void tell_on_standard_error(std::string_view text) {
    const std::string line = std::string(desktop_program_name) + ": " + std::string(text) + "\n";
    std::fputs(line.c_str(), stderr);
}

int end_desktop_run(int32_t dialog_result, bool (*asked_to_end)()) {
    int status = dialog_result;
    // The last tick's fixes still unsent go out, and the outputs close: a pseudo-terminal's link is
    // removed, and a stream file that could not take the whole flight fails the run.
    if (!close_position_outputs()) status = track_not_written_status;
    for (const std::string& line : take_told_lines()) std::fprintf(stderr, "%s\n", line.c_str());
    const FinishedTrack track = finish_desktop_run();
    if (!track.error.empty()) {
        tell_on_standard_error(track.error);
        if (!asked_to_end()) platform::show_message_box(track.error, track_error_caption);
        status = track_not_written_status;
    } else if (!track.placed_path.empty()) {
        const std::string told = track.given_path + " is there already: this flight's track is " + track.placed_path;
        tell_on_standard_error(told);
        if (!asked_to_end()) platform::show_message_box(told, track_caption);
    }
    close_followed_receiver();
    std::string report_error;
    if (!finish_airspace_report(report_error)) {
        tell_on_standard_error(report_error);
        if (!asked_to_end()) platform::show_message_box(report_error, airspace_report_error_caption);
        status = track_not_written_status;
    }
    // The entries themselves, so that they can be copied into the logbook by hand.
    const std::string report = unwritten_logbook_report();
    if (report.empty()) return status;
    std::fputs(report.c_str(), stderr);
    if (!asked_to_end()) platform::show_message_box(report, unwritten_logbook_caption);
    return unwritten_logbook_status;
}
