// The headless program's own files and the ends of its runs, as the system meets them: a logbook
// that is a pipe, links planted beside the outputs, two runs writing the same outputs, a disk that
// fills up under the frames, and signals sent to the running program.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "integration/headless_fixture.h"
#include "support/track_reading.h"

namespace fs = std::filesystem;

namespace {

using testing::ElementsAre;
using testing::SizeIs;

// How a run of the program ended: its exit status, the signal that ended it, or neither when it
// had to be killed for not ending in time.
struct Ending {
    int status = -1;
    int signal = 0;
    bool hung = false;
};

// The program started in the scratch folder with its standard output and error in out.txt and
// err.txt. The child runs before_start with the program's own process number first (the number
// stays across exec, so that a file named by it can be put in the program's way).
pid_t start_program(const std::vector<std::string>& arguments, const std::function<void(pid_t)>& before_start = {}) {
    std::vector<std::string> words{HEADLESS_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    const pid_t child = fork();
    if (child != 0) return child;
    if (before_start) before_start(getpid());
    const int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    execv(HEADLESS_PROGRAM, argv.data());
    _exit(127);
}

// Waits for the program, at most that long: a program that hangs is killed and said to.
Ending wait_for(pid_t program, std::chrono::milliseconds longest = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + longest;
    Ending ending;
    int status = 0;
    while (waitpid(program, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(program, SIGKILL);
            waitpid(program, &status, 0);
            ending.hung = true;
            return ending;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) ending.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) ending.signal = WTERMSIG(status);
    return ending;
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The files the program left that end in .part: none, once a run has ended.
std::vector<std::string> temporary_files_in(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.path().extension() == ".part") found.push_back(entry.path().string());
    }
    return found;
}

std::string frame_name(int tick) {
    char name[32];
    std::snprintf(name, sizeof name, "tick-%04d.png", tick);
    return name;
}

class OutputsTest : public HeadlessTest {
protected:
    std::string absolute(const std::string& name) const { return (fs::canonical(dir.path()) / name).string(); }

    Ending run_to_end(const std::vector<std::string>& arguments, const std::function<void(pid_t)>& before_start = {}) {
        const Ending ending = wait_for(start_program(arguments, before_start));
        out = dir.read("out.txt");
        err = dir.read("err.txt");
        return ending;
    }

    std::string kept_take_off_told() const {
        return "logbook: logbook.txt cannot be written, 1 entry kept\n"
               "These logbook entries could not be written to " + absolute("logbook.txt") + ":\n"
               "Start 10 0\n";
    }
};

// A logbook that is a pipe held the program up at the take-off, in open(), until someone read the
// pipe; a link to a device took the entry away. Either is a logbook that cannot be written.
TEST_F(OutputsTest, ALogbookThatIsAPipeOrADeviceKeepsItsEntryAndHoldsNothingUp) {
    for (const bool pipe : {true, false}) {
        fs::remove("logbook.txt");
        if (pipe) {
            ASSERT_EQ(mkfifo("logbook.txt", 0600), 0);
        } else {
            fs::create_symlink("/dev/null", "logbook.txt");
        }
        const Ending ending = run_to_end({"--ticks", "20"});
        EXPECT_FALSE(ending.hung) << "the take-off waited on the pipe";
        EXPECT_EQ(ending.status, 3) << (pipe ? "a pipe" : "a device");
        EXPECT_EQ(err, kept_take_off_told()) << (pipe ? "a pipe" : "a device");
        EXPECT_TRUE(pipe ? fs::is_fifo("logbook.txt") : fs::is_symlink("logbook.txt"));
    }
}

// Each output with the temporary file it was made in before: a link planted there led the
// program to write over the link's target and rename the link into place.
struct Output {
    std::vector<std::string> arguments;
    std::string file;  // as it is found once the run has ended
};

const std::vector<Output>& outputs() {
    static const std::vector<Output> all = {{{"--png", "map.png"}, "map.png"},
                                            {{"--frames", "frames"}, "frames/tick-0001.png"},
                                            {{"--track", "flight.igc"}, "flight.igc"},
                                            {{"--animation", "flight.gif"}, "flight.gif"}};
    return all;
}

TEST_F(OutputsTest, ALinkPlantedBesideAnOutputIsNeverWrittenThrough) {
    fs::create_directory("frames");
    dir.write("victim.txt", "another user's file\n");
    for (const Output& output : outputs()) {
        fs::create_symlink(fs::absolute("victim.txt"), output.file + ".part");
        std::vector<std::string> arguments{"--ticks", "3"};
        arguments.insert(arguments.end(), output.arguments.begin(), output.arguments.end());
        EXPECT_EQ(run_to_end(arguments).status, 0) << output.file << ": " << err;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(output.file))) << output.file;
        EXPECT_TRUE(fs::is_symlink(output.file + ".part")) << output.file;
    }
    EXPECT_EQ(dir.read("victim.txt"), "another user's file\n");
    EXPECT_TRUE(is_whole_png("map.png"));
    EXPECT_TRUE(is_whole_png("frames/tick-0001.png"));
    EXPECT_THAT(read_track_with_gpsbabel("igc", absolute("flight.igc")), SizeIs(3));
}

// The run's own temporary file beside each output, named by its process number: a plain file
// there was left by a run of the same number, which has ended, and is removed and told; a link
// there is no file of the program's and stops the run before it starts, its target untouched.
TEST_F(OutputsTest, AFileAtTheRunsOwnTemporaryNameIsRemovedWhenPlainAndRefusedWhenALink) {
    fs::create_directory("frames");
    dir.write("victim.txt", "another user's file\n");
    std::vector<std::string> arguments{"--ticks", "3"};
    for (const Output& output : outputs()) arguments.insert(arguments.end(), output.arguments.begin(), output.arguments.end());
    const Ending stale = run_to_end(arguments, [](pid_t own) {
        for (const Output& output : outputs()) {
            const std::string own_name = output.file + "." + std::to_string(own) + ".part";
            if (std::FILE* left = std::fopen(own_name.c_str(), "wb")) std::fclose(left);
        }
    });
    EXPECT_EQ(stale.status, 0) << err;
    EXPECT_EQ(temporary_files_in(dir.path()), std::vector<std::string>{});
    ASSERT_THAT(split_lines(err), SizeIs(outputs().size())) << err;
    for (const Output& output : outputs()) {
        EXPECT_THAT(err, testing::HasSubstr("simulator_pc_headless: removed " + absolute(output.file) + "."))
            << output.file;
    }
    for (const std::string& line : split_lines(err)) {
        EXPECT_THAT(line, testing::MatchesRegex(".*\\.[0-9]+\\.part, left by an earlier run"));
    }
    EXPECT_TRUE(is_whole_png("frames/tick-0003.png"));

    for (const Output& output : outputs()) {
        const pid_t program = start_program(arguments, [&output](pid_t own) {
            symlink("victim.txt", (output.file + "." + std::to_string(own) + ".part").c_str());
        });
        EXPECT_EQ(wait_for(program).status, 2) << output.file;
        err = dir.read("err.txt");
        EXPECT_THAT(split_lines(err), ElementsAre("simulator_pc_headless: cannot write " + absolute(output.file) +
                                                  ": File exists"))
            << output.file;
        const std::string planted = output.file + "." + std::to_string(program) + ".part";
        EXPECT_TRUE(fs::is_symlink(planted)) << "the link is not the program's to remove";
        fs::remove(planted);
    }
    EXPECT_EQ(dir.read("victim.txt"), "another user's file\n");
}

// Two runs at once, writing the same pictures, track and animation: neither takes the other's
// temporary file, and every file they leave is whole.
TEST_F(OutputsTest, TwoRunsWritingTheSameOutputsAtOnceLeaveWholeFiles) {
    const std::vector<std::string> arguments{"--ticks", "400", "--frames", "frames", "--png", "map.png",
                                             "--track", "flight.igc", "--animation", "flight.gif"};
    const pid_t first = start_program(arguments);
    const pid_t second = start_program(arguments);
    const Ending first_ending = wait_for(first);
    const Ending second_ending = wait_for(second);
    EXPECT_EQ(first_ending.status, 0);
    EXPECT_EQ(second_ending.status, 0);
    EXPECT_EQ(dir.read("err.txt"), "");
    EXPECT_THAT(names_in("frames"), SizeIs(400));
    for (int tick = 1; tick <= 400; ++tick) {
        EXPECT_TRUE(is_whole_png(dir.path() / "frames" / frame_name(tick))) << frame_name(tick);
    }
    EXPECT_TRUE(is_whole_png("map.png"));
    EXPECT_THAT(read_track_with_gpsbabel("igc", absolute("flight.igc")), SizeIs(400));
    EXPECT_EQ(temporary_files_in(dir.path()), std::vector<std::string>{});
}

// A disk that takes no more frames after a few: a small file system mounted for the test (as
// root), or the limit on the size of the files the program writes, chosen from the sizes of the
// same flight's frames so that the first frames fit and a later one does not, which fails a write
// past it as a full disk does.
enum class Disk { small_file_system, file_size_limit };

class FullDiskFramesTest : public OutputsTest, public testing::WithParamInterface<Disk> {};

TEST_P(FullDiskFramesTest, TheRunEndsAfterTheFirstFrameNotWrittenWithOneLineAndStatus2) {
    const std::vector<std::string> outputs_besides{"--ticks", "40", "--state", "state.txt", "--track", "flight.igc"};
    std::function<void(pid_t)> before_start;
    fs::path frames = dir.path() / "frames";
    bool mounted = false;
    if (GetParam() == Disk::small_file_system) {
        // Sixteen pages; a filler leaves three of them free, a page for each of three frames.
        fs::create_directory("disk");
        if (mount("simpc-frames-test", "disk", "tmpfs", 0, "size=64k") != 0) {
            GTEST_SKIP() << "mounting a small file system needs root";
        }
        mounted = true;
        const std::string page(static_cast<size_t>(sysconf(_SC_PAGESIZE)), 'x');
        std::FILE* filler = std::fopen("disk/filler", "wb");
        ASSERT_NE(filler, nullptr);
        while (std::fwrite(page.data(), 1, page.size(), filler) == page.size() && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
        fs::resize_file("disk/filler", fs::file_size("disk/filler") - 3 * page.size());
        frames = dir.path() / "disk" / "frames";
    } else {
        std::vector<std::string> arguments = outputs_besides;
        arguments.insert(arguments.end(), {"--frames", "reference"});
        ASSERT_EQ(run_to_end(arguments).status, 0);
        std::uintmax_t largest = fs::file_size("reference/" + frame_name(1));
        int tick = 2;
        while (tick <= 40 && fs::file_size("reference/" + frame_name(tick)) <= largest) ++tick;
        ASSERT_LE(tick, 10) << "no frame of the first ten outgrows those before it";
        for (int before = 2; before < tick; ++before) largest = std::max(largest, fs::file_size("reference/" + frame_name(before)));
        fs::remove_all("reference");
        fs::remove("state.txt");
        fs::remove("flight.igc");
        before_start = [largest](pid_t) {
            const rlimit limit{largest, largest};
            setrlimit(RLIMIT_FSIZE, &limit);
            signal(SIGXFSZ, SIG_IGN);
        };
    }
    std::vector<std::string> arguments = outputs_besides;
    arguments.insert(arguments.end(), {"--frames", frames.string()});
    const Ending ending = run_to_end(arguments, before_start);
    const std::vector<std::string> left = names_in(frames);
    if (mounted) umount2("disk", MNT_DETACH);

    EXPECT_EQ(ending.status, 2);
    ASSERT_THAT(split_lines(err), SizeIs(1)) << err;
    const int last_tick = static_cast<int>(left.size()) + 1;
    EXPECT_EQ(err, "simulator_pc_headless: cannot write " + (frames / frame_name(last_tick)).string() +
                       ": the run ends after tick " + std::to_string(last_tick) + "\n");
    EXPECT_GE(last_tick, 2);
    for (int tick = 1; tick < last_tick; ++tick) EXPECT_EQ(left[tick - 1], frame_name(tick));
    // The run's other outputs as after --ticks: every tick that ran, the failed frame's too.
    const std::vector<std::string> state = lines_of("state.txt");
    ASSERT_THAT(state, SizeIs(last_tick));
    EXPECT_THAT(state.back(), testing::StartsWith("{\"tick\":" + std::to_string(last_tick) + ","));
    EXPECT_THAT(read_track_with_gpsbabel("igc", absolute("flight.igc")), SizeIs(last_tick));
    EXPECT_EQ(temporary_files_in(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Disks, FullDiskFramesTest, testing::Values(Disk::small_file_system, Disk::file_size_limit),
                         [](const testing::TestParamInfo<Disk>& disk) {
                             return disk.param == Disk::small_file_system ? "SmallFileSystem" : "FileSizeLimit";
                         });

// The state lines of a run read from a pipe as they come, at most for that long; what is read is
// given line by line to the reader, which may act on the running program meanwhile.
void read_state_lines(const fs::path& pipe, const std::function<void(const std::string&)>& on_line,
                      std::chrono::milliseconds longest = std::chrono::seconds(30)) {
    const int from_program = open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(from_program, 0);
    const auto deadline = std::chrono::steady_clock::now() + longest;
    std::string pending;
    bool writer_seen = false;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{from_program, POLLIN, 0};
        poll(&ready, 1, 50);
        char block[4096];
        const ssize_t got = read(from_program, block, sizeof block);
        if (got > 0) {
            writer_seen = true;
            pending.append(block, static_cast<size_t>(got));
            for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
                on_line(pending.substr(0, end));
            }
        } else if (got == 0 && writer_seen) {
            break;  // the program closed the pipe: the run has ended
        }
    }
    close(from_program);
}

int tick_of(const std::string& state_line) { return std::stoi(state_line.substr(std::string("{\"tick\":").size())); }

class StopSignalTest : public OutputsTest, public testing::WithParamInterface<int> {};

// SIGINT, SIGTERM or SIGHUP ended the program where it stood, the track left in its temporary
// file and the kept entry lost without a word. They are a close request now: the run ends before
// its next tick, the track is put in place, and the kept entry is told with status 3.
TEST_P(StopSignalTest, EndsTheRunAsACloseRequestDoes) {
    fs::create_directory("logbook.txt");  // the take-off of tick 11 is kept
    ASSERT_EQ(mkfifo("state.pipe", 0600), 0);
    const pid_t program = start_program({"--state", "state.pipe", "--track", "flight.igc"});
    int signalled_after = 0;
    int last_tick = 0;
    read_state_lines("state.pipe", [&](const std::string& line) {
        last_tick = tick_of(line);
        if (last_tick == 12 && signalled_after == 0) {
            signalled_after = last_tick;
            kill(program, GetParam());
        }
    });
    const Ending ending = wait_for(program);
    err = dir.read("err.txt");
    EXPECT_EQ(ending.signal, 0) << "ended by the signal itself";
    EXPECT_EQ(ending.status, 3);
    EXPECT_EQ(err, kept_take_off_told());
    EXPECT_GE(last_tick, 12);
    EXPECT_LT(last_tick, 2102) << "the run went on to the automatic quit";
    EXPECT_THAT(read_track_with_gpsbabel("igc", absolute("flight.igc")), SizeIs(last_tick));
    EXPECT_EQ(temporary_files_in(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignalTest, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& number) {
                             return number.param == SIGINT ? "SIGINT" : number.param == SIGTERM ? "SIGTERM" : "SIGHUP";
                         });

// A second signal ends the program at once, before the first has been taken: both come while the
// program is stopped, and are delivered one after the other as it goes on.
TEST_F(OutputsTest, ASecondSignalEndsTheProgramAtOnce) {
    ASSERT_EQ(mkfifo("state.pipe", 0600), 0);
    const pid_t program = start_program({"--state", "state.pipe", "--track", "flight.igc"});
    read_state_lines("state.pipe", [&](const std::string& line) {
        if (tick_of(line) != 1) return;
        kill(program, SIGSTOP);
        kill(program, SIGINT);
        kill(program, SIGTERM);
        kill(program, SIGCONT);
    });
    const Ending ending = wait_for(program);
    EXPECT_THAT(ending.signal, testing::AnyOf(SIGINT, SIGTERM));
    EXPECT_FALSE(fs::exists("flight.igc"));
}

// Started to ignore SIGHUP (nohup), the program goes on ignoring it.
TEST_F(OutputsTest, ASignalIgnoredFromTheStartStaysIgnored) {
    ASSERT_EQ(mkfifo("state.pipe", 0600), 0);
    const pid_t program =
        start_program({"--ticks", "300", "--state", "state.pipe"}, [](pid_t) { signal(SIGHUP, SIG_IGN); });
    int last_tick = 0;
    read_state_lines("state.pipe", [&](const std::string& line) {
        last_tick = tick_of(line);
        if (last_tick == 12) kill(program, SIGHUP);
    });
    EXPECT_EQ(wait_for(program).status, 0);
    EXPECT_EQ(last_tick, 300);
}

}  // namespace
