// What a desktop program tells once its window has gone, and its exit status: the track put in
// place or beside an earlier flight, the logbook entries still kept, each on standard error and
// in a box unless the system ended the run.
#include "hosts/common/end_of_run.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "app/track_file.h"
#include "sim/logbook.h"
#include "state/records.h"
#include "support/fake_window_services.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;

// Runs the end of a desktop run once for each row of a table and compares three results: the exit
// status, the exact text on standard error and the captions of the boxes shown. Each row first
// sets up its track and logbook in a scratch directory, then calls end_desktop_run with one of
// these two functions as its answer to whether the system asked for the end. Records and the fake
// window are global, so the fixture resets them around each row.
bool user_ended() { return false; }
bool system_ended() { return true; }

// The file at the track's name before the end: no track started, name unused, name held by an
// earlier flight, or folder removed after the start.
enum class Track { none, free, taken, lost };

struct RunEnd {
    const char* how;
    Track track;
    bool logbook_kept;
    // When this returns true no box is expected, but standard error and the status stay the same.
    bool (*asked_to_end)();
    int32_t dialog_result;
    int status;
    std::vector<std::string> captions;
};

class EndOfRunTest : public testing::TestWithParam<RunEnd> {
protected:
    void SetUp() override {
        reset_records();
        reset_fake_window();
    }
    // Runs before dir is destroyed, so the records are reset while the scratch directory still
    // exists.
    void TearDown() override { reset_records(); }
    ScratchDir dir;
};

TEST_P(EndOfRunTest, TellsWhatBecameOfTheTrackAndTheLogbook) {
    const RunEnd& run = GetParam();
    const std::string track = (dir.path() / "tracks" / "flight.igc").string();
    const std::string beside = (dir.path() / "tracks" / "flight-2.igc").string();
    fs::create_directory("tracks");
    if (run.track == Track::taken) dir.write("tracks/flight.igc", "an earlier flight");
    std::string removed_stale;
    std::string error;
    if (run.track != Track::none) {
        ASSERT_TRUE(start_track(track, removed_stale, error)) << error;
    }
    if (run.track == Track::lost) {
        // Its folder removed during the flight; Windows removes no file that is open.
        std::error_code failed;
        fs::remove_all("tracks", failed);
        if (failed) GTEST_SKIP() << "the system removes no folder with a file open in it";
    }
    if (run.logbook_kept) {
        // A directory of that name keeps the logbook file from being opened, so the entry stays
        // unwritten.
        fs::create_directory("logbook.txt");
        logbook.unwritten = {"Start 10 0\r\n"};
    }

    // Capturing starts after the setup, so only what end_desktop_run itself writes is compared.
    testing::internal::CaptureStderr();
    const int status = end_desktop_run(run.dialog_result, run.asked_to_end);
    const std::string told = testing::internal::GetCapturedStderr();

    EXPECT_EQ(status, run.status) << run.how;
    std::string expected_told;
    if (run.track == Track::taken) {
        expected_told = "simulator_pc: " + track + " is there already: this flight's track is " + beside + "\n";
        EXPECT_EQ(dir.read("tracks/flight.igc"), "an earlier flight") << run.how;
        EXPECT_TRUE(fs::is_regular_file(beside)) << run.how;
    }
    if (run.track == Track::lost) expected_told = "simulator_pc: cannot write " + track + "\n";
    if (run.track == Track::free) {
        EXPECT_TRUE(fs::is_regular_file(track)) << run.how;
    }
    const std::string report = "These logbook entries could not be written to logbook.txt:\nStart 10 0\n";
    // Appended, because the track's message comes before the logbook's.
    if (run.logbook_kept) expected_told += report;
    EXPECT_EQ(told, expected_told) << run.how;

    std::vector<std::string> captions;
    for (const ShownMessage& shown : fake_window.messages) captions.push_back(shown.caption);
    EXPECT_EQ(captions, run.captions) << run.how;
    // The logbook's box is the last one, after any box about the track.
    if (run.logbook_kept && !run.captions.empty()) {
        EXPECT_EQ(fake_window.messages.back().text, report) << run.how;
    }
}

INSTANTIATE_TEST_SUITE_P(
    HoweverTheRunEnds, EndOfRunTest,
    testing::Values(
        RunEnd{"nothing to tell after the OK command", Track::none, false, user_ended, 1, 1, {}},
        RunEnd{"the track in place", Track::free, false, user_ended, 0, 0, {}},
        RunEnd{"a flight beside an earlier one", Track::taken, false, user_ended, 0, 0, {"Track"}},
        RunEnd{"a track lost", Track::lost, false, user_ended, 0, 2, {"Track error"}},
        RunEnd{"entries kept", Track::none, true, user_ended, 0, 3, {"Logbook error"}},
        RunEnd{"entries kept outrank a track lost", Track::lost, true, user_ended, 1, 3, {"Track error", "Logbook error"}},
        RunEnd{"a signal: no box", Track::taken, true, system_ended, 0, 3, {}},
        RunEnd{"a signal, a track lost: no box", Track::lost, false, system_ended, 0, 2, {}}),
    [](const testing::TestParamInfo<RunEnd>& run) {
        std::string name;
        // Test names may hold only letters, digits and underscores: "a signal: no box" becomes
        // a_signal__no_box. The cast matters because isalnum is undefined for negative values.
        for (const char* c = run.param.how; *c != '\0'; ++c) name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

}  // namespace
