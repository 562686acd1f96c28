// The position outputs of a run fed the core's fixes: all at once on a virtual clock, spread over
// the tick's real period, the rest first when a tick comes early, and the last one again each
// second of a pause; told lines in the title. The fixes are a stream file's, read back; each is
// told by its time of day.
#include "hosts/common/position_outputs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "hosts/common/window_title.h"
#include "state/records.h"
#include "support/scratch_dir.h"

namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

class PositionOutputsTest : public testing::Test {
protected:
    void SetUp() override { reset_records(); }
    void TearDown() override {
        close_position_outputs();
        title_parts = {};
        reset_records();
    }

    void open_stream_file(links::FileWriting writing) {
        std::vector<links::OutputTarget> targets;
        std::string error;
        ASSERT_TRUE(read_output_target("--nmea", "file:stream.nmea", targets, error)) << error;
        ASSERT_TRUE(place_output_paths(targets, error)) << error;
        ASSERT_TRUE(open_position_outputs(targets, writing, error)) << error;
        ASSERT_TRUE(position_stream.kept);
    }

    // A tick of the core as the stream sees it: four fixes from the clock on, a second apart.
    static void tick_at(int64_t clock_s) {
        for (int32_t j = 0; j < stream_fixes_per_tick; ++j) {
            position_stream.fixes[j] = positions::StreamFix{58.4, 15.5, 1500, 110, 60, 0, clock_s + j};
        }
        ++position_stream.ticks_made;
    }

    // The times of day of the fixes in the file so far, as hhmmss.
    std::vector<std::string> times_sent() const {
        std::vector<std::string> times;
        const std::string stream = dir.read("stream.nmea");
        for (size_t at = stream.find("$GPRMC,"); at != std::string::npos; at = stream.find("$GPRMC,", at + 1)) {
            times.push_back(stream.substr(at + 7, 6));
        }
        return times;
    }

    ScratchDir dir;
};

TEST_F(PositionOutputsTest, OnAVirtualClockATicksFourFixesGoOutAtOnce) {
    open_stream_file(links::FileWriting::in_blocks);
    tick_at(36004);
    send_tick_fixes();
    send_tick_fixes();  // no new tick: nothing more
    tick_at(36008);
    send_tick_fixes();
    EXPECT_TRUE(close_position_outputs());
    EXPECT_THAT(times_sent(), ElementsAre("100004", "100005", "100006", "100007", "100008", "100009", "100010",
                                          "100011"));
    // RMC, GGA and PGRMZ each: no route, no RMB.
    const std::string stream = dir.read("stream.nmea");
    EXPECT_EQ(std::count(stream.begin(), stream.end(), '\n'), 8 * 3);
}

TEST_F(PositionOutputsTest, InRealTimeATicksFixesAreSpacedOverItsPeriodAndLateOnesGoAtOnce) {
    open_stream_file(links::FileWriting::each_fix);
    tick_at(36004);
    pace_tick_fixes(1000, 250);
    EXPECT_THAT(times_sent(), ElementsAre("100004"));
    EXPECT_EQ(send_due_fixes(1100), 150);
    EXPECT_EQ(times_sent().size(), 1u);
    EXPECT_EQ(send_due_fixes(1250), 250);
    EXPECT_EQ(times_sent().size(), 2u);
    // Looked at late: both fixes that are due, in order, and nothing more to wait for.
    EXPECT_EQ(send_due_fixes(1800), std::nullopt);
    EXPECT_THAT(times_sent(), ElementsAre("100004", "100005", "100006", "100007"));
}

TEST_F(PositionOutputsTest, ATickThatComesEarlySendsTheRestOfTheTickBeforeFirst) {
    open_stream_file(links::FileWriting::each_fix);
    tick_at(36004);
    pace_tick_fixes(0, 250);
    send_due_fixes(250);
    tick_at(36008);
    pace_tick_fixes(300, 250);
    EXPECT_THAT(times_sent(), ElementsAre("100004", "100005", "100006", "100007", "100008"));
    EXPECT_EQ(send_due_fixes(300), 250);
}

TEST_F(PositionOutputsTest, WhilePausedTheLastFixGoesAgainEachSecondWithTheTimeRunningOn) {
    open_stream_file(links::FileWriting::each_fix);
    tick_at(36004);
    pace_tick_fixes(0, 1000);
    pace_time_changed(100, 1000, true);
    EXPECT_EQ(send_due_fixes(1099), 1);
    // The tick's fixes not yet sent, a second apart, then its last one with its clock going on.
    for (const double now : {1100.0, 2100.0, 3100.0, 4100.0}) send_due_fixes(now);
    EXPECT_THAT(times_sent(), ElementsAre("100004", "100005", "100006", "100007", "100008"));
    // Away for a long time (a computer that slept): one fix, not one for every second missed.
    send_due_fixes(100000);
    EXPECT_EQ(times_sent().size(), 6u);
    EXPECT_EQ(times_sent().back(), "100009");
    // Going on: nothing is due until the next tick.
    pace_time_changed(100050, 1000, false);
    EXPECT_EQ(send_due_fixes(200000), std::nullopt);
    EXPECT_EQ(times_sent().size(), 6u);
}

TEST_F(PositionOutputsTest, ClosingSendsTheRestOfTheLastTick) {
    open_stream_file(links::FileWriting::each_fix);
    tick_at(36004);
    pace_tick_fixes(0, 15.625);
    EXPECT_TRUE(close_position_outputs());
    EXPECT_EQ(times_sent().size(), 4u);
    EXPECT_FALSE(has_position_outputs());
}

TEST_F(PositionOutputsTest, NoTargetOpensNothingAndStartsNoStream) {
    std::string error;
    ASSERT_TRUE(open_position_outputs({}, links::FileWriting::in_blocks, error));
    EXPECT_FALSE(has_position_outputs());
    EXPECT_FALSE(position_stream.kept);
}

TEST_F(PositionOutputsTest, TheTitleTellsTheLastLineToldForFiveTicks) {
    EXPECT_TRUE(show_told_in_title({"nmea: listening on 127.0.0.1:4353", "nmea: listening on [::1]:4353"}, 3));
    EXPECT_EQ(title_parts.outputs, "nmea: listening on [::1]:4353");
    EXPECT_FALSE(show_told_in_title({}, 7));
    EXPECT_TRUE(show_told_in_title({}, 3 + outputs_title_ticks));
    EXPECT_THAT(title_parts.outputs, IsEmpty());
    EXPECT_FALSE(show_told_in_title({}, 20));
}

TEST_F(PositionOutputsTest, TargetsOfBothOptionsAndWhereTheirPathsLie) {
    std::vector<links::OutputTarget> targets;
    std::string error;
    for (const auto& [option, value] : {std::pair{"--nmea", "tcp:4353"}, std::pair{"--xgps", "127.0.0.1"},
                                        std::pair{"--nmea", "file:out/stream.nmea"}}) {
        ASSERT_TRUE(read_output_target(option, value, targets, error)) << error;
    }
    EXPECT_FALSE(read_output_target("--xgps", "127.0.0.1:99999", targets, error));
    EXPECT_EQ(error, "--xgps '127.0.0.1:99999': a port is a number from 1 to 65535, not '99999'");
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_TRUE(needs_real_time(targets[0]));
    EXPECT_TRUE(needs_real_time(targets[1]));
    EXPECT_FALSE(needs_real_time(targets[2]));
    ASSERT_TRUE(place_output_paths(targets, error)) << error;
    EXPECT_EQ(fs::path(targets[2].path), dir.path() / "out" / "stream.nmea");
    EXPECT_THAT(targets[0].path, IsEmpty());
}

}  // namespace
