// Writing a data folder all at once: a failure at any step of the disk leaves every old file as it
// was, and a stop at any step (a kill) leaves the old set, the new set or a journal, which check
// reports without a change and the next import finishes or undoes.
#include "convert/data_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>

#include "convert/check.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

using testing::HasSubstr;

using Listing = std::map<std::string, std::string>;  // every entry of the folder and what it holds

struct Stopped {};

// The disk's steps, counted; one of them fails, or the writing stops before it as a kill would.
class CountedSteps : public FolderSteps {
public:
    int fail_at = 0;  // from 1; 0 for none
    int stop_at = 0;
    int taken = 0;

    bool create(const std::string& path, const std::string& content, std::string& reason) override {
        return next() && FolderSteps::create(path, content, reason);
    }
    bool rename(const std::string& from, const std::string& to) override { return next() && FolderSteps::rename(from, to); }
    bool remove(const std::string& path) override { return next() && FolderSteps::remove(path); }
    bool flush_folder(const std::string& folder) override { return next() && FolderSteps::flush_folder(folder); }

private:
    bool next() {
        ++taken;
        if (taken == stop_at) throw Stopped{};
        return taken != fail_at;
    }
};

const Listing old_set = {{"B_task.txt", "old route\n"}, {"waypoints.txt", "old waypoints\n"}, {"zones.txt", "old zones\n"}};
const std::vector<OutputFile> new_files = {
    {"waypoints.txt", "new waypoints\n"}, {"zones.txt", "new zones\n"}, {"B_task.txt", "new route\n"}, {"simul.txt", "new start\n"}};
const Listing new_set = {{"B_task.txt", "new route\n"}, {"simul.txt", "new start\n"}, {"waypoints.txt", "new waypoints\n"},
                         {"zones.txt", "new zones\n"}};

class DataFolderTest : public testing::Test {
protected:
    fs::path folder() const { return dir.path() / "out"; }
    void lay_old_set() const {
        fs::remove_all(folder());
        fs::create_directory(folder());
        for (const auto& [name, content] : old_set) dir.write("out/" + name, content);
    }
    Listing listing() const {
        Listing files;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder())) {
            files[entry.path().filename().string()] = dir.read("out/" + entry.path().filename().string());
        }
        return files;
    }
    // The data files alone, without the files of ours beside them.
    Listing data_files() const {
        Listing files = listing();
        std::erase_if(files, [](const auto& file) { return file.first.starts_with("."); });
        return files;
    }
    // How many steps a write that nothing disturbs takes.
    int steps_of_a_write() {
        lay_old_set();
        CountedSteps counted;
        ToldLines told;
        EXPECT_EQ(write_data_folder(folder(), "out", new_files, told, counted), "");
        EXPECT_EQ(listing(), new_set);
        return counted.taken;
    }

    ScratchDir dir;
};

TEST_F(DataFolderTest, AFailureAtAnyStepLeavesEveryOldFileInPlace) {
    const int steps = steps_of_a_write();
    ASSERT_GT(steps, 10);
    int failures_seen = 0;
    for (int step = 1; step <= steps; ++step) {
        lay_old_set();
        CountedSteps failing;
        failing.fail_at = step;
        ToldLines told;
        const std::string problem = write_data_folder(folder(), "out", new_files, told, failing);
        if (!problem.empty()) {
            ++failures_seen;
            EXPECT_THAT(problem, HasSubstr(": nothing was written")) << step;
            EXPECT_EQ(listing(), old_set) << "step " << step << ": " << problem;
        } else {
            // Only tidying up after the new set is in place may fail unseen; the next import finishes it.
            EXPECT_EQ(data_files(), new_set) << step;
        }
    }
    EXPECT_GE(failures_seen, 12);  // every step up to the last rename
}

TEST_F(DataFolderTest, AStopAtAnyStepLeavesTheOldSetTheNewSetOrAJournalThatTheNextImportSettles) {
    const int steps = steps_of_a_write();
    for (int step = 1; step <= steps; ++step) {
        lay_old_set();
        CountedSteps stopping;
        stopping.stop_at = step;
        ToldLines told;
        EXPECT_THROW(write_data_folder(folder(), "out", new_files, told, stopping), Stopped);
        const Listing stopped = listing();
        const bool journal = has_import_journal(folder());
        EXPECT_TRUE(journal || data_files() == old_set || data_files() == new_set) << step;

        // check tells of the journal, in one warning, and changes nothing.
        const CommandOutcome check = run_check(folder().string());
        const std::string warning = folder().string() + "/.simulator_pc_data-import:1: warning: an import was stopped";
        if (journal) {
            EXPECT_EQ(check.status, status_failed) << step;
            EXPECT_EQ(check.output.find(".simulator_pc_data-import", warning.size()), std::string::npos) << check.output;
        }
        EXPECT_EQ(check.output.find(warning) == 0, journal) << step;
        EXPECT_EQ(listing(), stopped) << step;

        // The next import settles it first, and tells so.
        ToldLines settled;
        EXPECT_EQ(settle_stopped_import(folder(), "out", settled), "") << step;
        EXPECT_FALSE(has_import_journal(folder()));
        EXPECT_EQ(settled.size(), journal ? 1u : 0u) << step;
        const Listing after = data_files();
        EXPECT_TRUE(after == old_set || after == new_set) << step;
        if (journal && after == old_set) {
            EXPECT_THAT(settled.front(), HasSubstr("undone, the files before it are back"));
        }
        if (journal && after == new_set) {
            EXPECT_THAT(settled.front(), HasSubstr(": finished"));
        }
        // Then it writes its own files, removing what a stop before the journal left.
        ToldLines told_again;
        EXPECT_EQ(write_data_folder(folder(), "out", new_files, told_again), "") << step;
        EXPECT_EQ(listing(), new_set) << step;
        for (const std::string& line : told_again) EXPECT_THAT(line, HasSubstr(", left by an import that was stopped"));
    }
}

TEST_F(DataFolderTest, AJournalThatIsNotOursIsLeftAlone) {
    lay_old_set();
    dir.write("out/.simulator_pc_data-import", "zones.txt new\nend\n");
    ToldLines told;
    EXPECT_EQ(settle_stopped_import(folder(), "out", told),
              "out/.simulator_pc_data-import is not the journal of an import: nothing was written");
    dir.write("out/.simulator_pc_data-import",
              "# simulator_pc_data is putting these files in place; the next import finishes or undoes it\n../zones.txt new\nend\n");
    EXPECT_THAT(settle_stopped_import(folder(), "out", told), HasSubstr("is not the journal of an import"));
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(data_files(), old_set);
}

TEST_F(DataFolderTest, AFolderUnderAFilesNameIsLeftAsItIs) {
    lay_old_set();
    fs::remove(folder() / "zones.txt");
    fs::create_directory(folder() / "zones.txt");
    dir.write("out/zones.txt/kept.txt", "the user's\n");
    ToldLines told;
    EXPECT_EQ(write_data_folder(folder(), "out", new_files, told),
              "cannot put out/zones.txt in place, a folder of that name is there: nothing was written");
    EXPECT_EQ(dir.read("out/zones.txt/kept.txt"), "the user's\n");
    EXPECT_EQ(dir.read("out/waypoints.txt"), "old waypoints\n");
    EXPECT_FALSE(has_import_journal(folder()));
}

}  // namespace
