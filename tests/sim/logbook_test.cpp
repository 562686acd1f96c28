// The logbook on a disk that fills up: a line goes in whole or not at all, and a kept entry is
// written once. The disk is a real one that is full, or the system's limit on the size of the
// files a process writes, which fails a write past it just as a full disk does.
#include "sim/logbook.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sim/aircraft.h"
#include "state/records.h"
#include "support/scratch_dir.h"

#ifdef __linux__

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <memory>

namespace fs = std::filesystem;

namespace {

using testing::ElementsAre;

// Lines of earlier runs that make up exactly that many bytes, 130 or more.
std::string earlier_entries(size_t length) {
    const std::string take_off = "Start 9 0\r\n";    // 11 bytes
    const std::string landing = "Start 10 59\r\n";  // 13 bytes
    std::string entries;
    while ((length - entries.size()) % take_off.size() != 0) entries += landing;
    while (entries.size() < length) entries += take_off;
    return entries;
}

// A folder whose disk has room for only a few more bytes of the logbook until it is given more.
class ShortOfRoom {
public:
    virtual ~ShortOfRoom() = default;
    // The folder the logbook is in.
    virtual fs::path folder() const = 0;
    // The logbook holds what earlier runs wrote; then the disk takes only that many more bytes.
    virtual void fill(const std::string& earlier, size_t room) = 0;
    virtual void make_room() = 0;
};

void write_file(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary).write(content.data(), std::streamsize(content.size()));
}

// A file system of four pages, mounted for the test: the logbook ends that many bytes short of
// the end of its page, and a filler takes every other page.
class SmallFileSystem : public ShortOfRoom {
public:
    explicit SmallFileSystem(const fs::path& mount_point) : mount_point_(mount_point) {
        fs::create_directory(mount_point_);
        mounted_ = ::mount("simpc-logbook-test", mount_point_.c_str(), "tmpfs", 0, "size=16k") == 0;
    }
    ~SmallFileSystem() override {
        if (mounted_) ::umount2(mount_point_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    fs::path folder() const override { return mount_point_; }

    void fill(const std::string& earlier, size_t room) override {
        write_file(mount_point_ / logbook_file_name, earlier);
        const std::string page(static_cast<size_t>(::sysconf(_SC_PAGESIZE)), 'x');
        std::FILE* filler = std::fopen((mount_point_ / "filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        while (std::fwrite(page.data(), 1, page.size(), filler) == page.size() && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
        ASSERT_EQ(fs::file_size(mount_point_ / logbook_file_name) % page.size(), page.size() - room);
    }
    void make_room() override { fs::remove(mount_point_ / "filler"); }

private:
    fs::path mount_point_;
    bool mounted_ = false;
};

// The limit on the size of the files this process writes, just past the logbook's end; a write
// beyond it fails as on a full disk (instead of the signal that would end the process).
class FileSizeLimit : public ShortOfRoom {
public:
    explicit FileSizeLimit(const fs::path& folder) : folder_(folder) {
        ::getrlimit(RLIMIT_FSIZE, &unlimited_);
        previous_signal_ = std::signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() override {
        make_room();
        std::signal(SIGXFSZ, previous_signal_);
    }
    fs::path folder() const override { return folder_; }

    void fill(const std::string& earlier, size_t room) override {
        write_file(folder_ / logbook_file_name, earlier);
        rlimit limited = unlimited_;
        limited.rlim_cur = earlier.size() + room;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    }
    void make_room() override { ::setrlimit(RLIMIT_FSIZE, &unlimited_); }

private:
    fs::path folder_;
    rlimit unlimited_{};
    void (*previous_signal_)(int) = SIG_DFL;
};

enum class Disk { small_file_system, file_size_limit };

class FullDiskTest : public testing::TestWithParam<Disk> {
protected:
    void SetUp() override {
        reset_records();
        if (GetParam() == Disk::file_size_limit) {
            disk_ = std::make_unique<FileSizeLimit>(dir_.path());
        } else {
            auto small = std::make_unique<SmallFileSystem>(dir_.path() / "disk");
            if (!small->mounted()) GTEST_SKIP() << "mounting a small file system needs root";
            disk_ = std::move(small);
        }
        logbook.path = (disk_->folder() / logbook_file_name).string();
    }

    // What the logbook holds beyond the earlier entries, which must stand as they were.
    std::string added_to(const std::string& earlier) const {
        std::ifstream file(logbook.path, std::ios::binary);
        const std::string content(std::istreambuf_iterator<char>(file), {});
        if (content.compare(0, earlier.size(), earlier) != 0) return "(the earlier entries changed)";
        return content.substr(earlier.size());
    }

    // Fills the disk so that it takes only that many more bytes of the logbook, whose entries of
    // earlier runs end that many bytes short of a page of the disk; returns those entries.
    std::string fill_leaving_room_for(size_t room) const {
        const std::string earlier = earlier_entries(static_cast<size_t>(::sysconf(_SC_PAGESIZE)) - room);
        disk_->fill(earlier, room);
        return earlier;
    }

    ScratchDir dir_;
    std::unique_ptr<ShortOfRoom> disk_;
};

TEST_P(FullDiskTest, ALineTheDiskTakesOnlyInPartIsCutOffAndWrittenWholeOnceThereIsRoom) {
    const std::string earlier = fill_leaving_room_for(3);
    aircraft.clock_s = 36000;
    write_logbook_entry();
    const bool retried = write_unwritten_entries();
    const std::string while_full = added_to(earlier);
    disk_->make_room();

    EXPECT_FALSE(retried);
    EXPECT_EQ(while_full, "");
    EXPECT_THAT(logbook.unwritten, ElementsAre("Start 10 0\r\n"));
    EXPECT_TRUE(write_unwritten_entries());
    EXPECT_EQ(added_to(earlier), "Start 10 0\r\n");
}

TEST_P(FullDiskTest, OfTwoKeptEntriesTheOneThatFitsIsWrittenOnceAndTheOtherKept) {
    const std::string earlier = fill_leaving_room_for(15);  // the take-off's 12 bytes and 3 of the landing's 13
    logbook.unwritten = {"Start 10 0\r\n", "Start 11 42\r\n"};
    const bool written = write_unwritten_entries();
    const std::string while_full = added_to(earlier);
    disk_->make_room();

    EXPECT_FALSE(written);
    EXPECT_EQ(while_full, "Start 10 0\r\n");
    EXPECT_THAT(logbook.unwritten, ElementsAre("Start 11 42\r\n"));
    EXPECT_TRUE(write_unwritten_entries());
    EXPECT_EQ(added_to(earlier), "Start 10 0\r\nStart 11 42\r\n");
}

INSTANTIATE_TEST_SUITE_P(Disks, FullDiskTest, testing::Values(Disk::small_file_system, Disk::file_size_limit),
                         [](const testing::TestParamInfo<Disk>& disk) {
                             return disk.param == Disk::small_file_system ? "SmallFileSystem" : "FileSizeLimit";
                         });

// A device that takes nothing and cannot be cut back: every entry is kept, none lost or doubled.
TEST(LogbookOnAFullDevice, KeepsEveryEntry) {
    // Without the device, appending would make a file of that name.
    if (!fs::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full device";
    reset_records();
    logbook.path = "/dev/full";
    aircraft.clock_s = 36000;
    write_logbook_entry();
    aircraft.clock_s = 42120;
    write_logbook_entry();
    EXPECT_FALSE(write_unwritten_entries());
    EXPECT_THAT(logbook.unwritten, ElementsAre("Start 10 0\r\n", "Start 11 42\r\n"));
    reset_records();
}

// A pipe or a device of the logbook's name is no logbook: the entry is kept, not handed to whoever
// reads the pipe or to a device that swallows it, and the pipe is never waited on (here a reader
// holds it open, so that even a program that opened it would not hang).
TEST(LogbookThatIsNoPlainFile, KeepsItsEntries) {
    const ScratchDir dir;
    ASSERT_EQ(::mkfifo("pipe.txt", 0600), 0);
    const int reader = ::open("pipe.txt", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    for (const char* path : {"pipe.txt", "/dev/null"}) {
        reset_records();
        logbook.path = path;
        aircraft.clock_s = 36000;
        write_logbook_entry();
        EXPECT_FALSE(write_unwritten_entries()) << path;
        EXPECT_THAT(logbook.unwritten, ElementsAre("Start 10 0\r\n")) << path;
    }
    char byte = 0;
    EXPECT_LE(::read(reader, &byte, 1), 0) << "the entry went into the pipe";
    ::close(reader);
    EXPECT_TRUE(fs::is_fifo("pipe.txt"));
    reset_records();
}

}  // namespace

#endif  // __linux__
