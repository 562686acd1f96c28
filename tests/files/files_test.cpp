// The file system calls on real files, links and pipes: a new file never goes through a name that
// is taken, an append never waits on a pipe, and flushing reaches the disk.
#include "files/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace {

// A symbolic link, where the system lets the test make one (Windows asks for a right for it).
bool make_link(const std::string& target, const std::string& link) {
    // With an error code, a refused link comes back as false instead of an exception, so the
    // caller can skip. The target need not exist.
    std::error_code failed;
    fs::create_symlink(target, link, failed);
    return !failed;
}

// Takes over the open file and closes it. A null file ends just this helper, not the calling test,
// which goes on to its own checks.
void write_and_close(std::FILE* file, const std::string& text) {
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fwrite(text.data(), 1, text.size(), file), text.size());
    // The flush needs the stream still open, so it comes before fclose.
    EXPECT_TRUE(files::flush_to_disk(file));
    EXPECT_EQ(std::fclose(file), 0);
}

TEST(CreateNew, MakesAFileWhereTheNameIsFree) {
    // While this object lives, relative names resolve in its folder, so "new.txt" is the file that
    // scratch.read() finds.
    const ScratchDir scratch;
    std::string reason;
    write_and_close(files::create_new("new.txt", reason), "made\n");
    EXPECT_EQ(scratch.read("new.txt"), "made\n");
}

// A refusal has three parts: a null file, a reason for the user, and the old content neither cut
// short nor appended to.
TEST(CreateNew, RefusesANameThatIsTakenAndLeavesItsFileAsItWas) {
    const ScratchDir scratch;
    scratch.write("taken.txt", "before\n");
    std::string reason;
    EXPECT_EQ(files::create_new("taken.txt", reason), nullptr);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(scratch.read("taken.txt"), "before\n");
}

// Two links are tried because they fail differently: opening through the first would overwrite
// victim.txt, while the dangling one looks free to a check that follows links, and opening it
// would create nowhere.txt.
TEST(CreateNew, NeverWritesThroughALinkPlantedAtTheName) {
    const ScratchDir scratch;
    scratch.write("victim.txt", "the user's own file\n");
    if (!make_link("victim.txt", "planted.part") || !make_link("nowhere.txt", "dangling.part")) {
        GTEST_SKIP() << "the system does not let this user make symbolic links";
    }
    std::string reason;
    EXPECT_EQ(files::create_new("planted.part", reason), nullptr);
    EXPECT_EQ(files::create_new("dangling.part", reason), nullptr);
    EXPECT_EQ(scratch.read("victim.txt"), "the user's own file\n");
    EXPECT_FALSE(fs::exists("nowhere.txt"));
}

// The temporary name keeps the folder of the final path, and the process number keeps two running
// programs from sharing it.
TEST(OwnTemporaryPath, NamesTheFileBesideThePathByThisProcesssNumber) {
    EXPECT_EQ(files::own_temporary_path("frames/map.png"),
              "frames/map.png." + std::to_string(files::process_number()) + ".part");
}

// The first call finds the name free and the second finds the file the first one left, which
// stands in for that of an earlier process. The 7 is part of the given name and need not be this
// process's number.
TEST(CreateOwn, RemovesAPlainFileThatAnEarlierProcessOfTheNumberLeft) {
    const ScratchDir scratch;
    std::string reason;
    // Starts as true so that the first call must set it to false itself.
    bool removed_stale = true;
    write_and_close(files::create_own("map.png.7.part", removed_stale, reason), "new\n");
    EXPECT_FALSE(removed_stale);
    write_and_close(files::create_own("map.png.7.part", removed_stale, reason), "newer\n");
    EXPECT_TRUE(removed_stale);
    EXPECT_EQ(scratch.read("map.png.7.part"), "newer\n");
}

TEST(CreateOwn, LeavesAFolderOrALinkAtTheNameAsItIsAndFails) {
    const ScratchDir scratch;
    scratch.write("victim.txt", "the user's own file\n");
    fs::create_directory("folder.part");
    // The folder is tested on every system and the link where one can be made, so a missing right
    // to make links does not skip the whole test.
    std::vector<std::string> taken{"folder.part"};
    if (make_link("victim.txt", "planted.part")) taken.push_back("planted.part");
    for (const std::string& name : taken) {
        // Fresh for each name, so a reason from the folder cannot pass for one from the link.
        std::string reason;
        bool removed_stale = true;
        EXPECT_EQ(files::create_own(name, removed_stale, reason), nullptr) << name;
        EXPECT_FALSE(removed_stale) << name;
        EXPECT_FALSE(reason.empty()) << name;
    }
    EXPECT_TRUE(fs::is_directory("folder.part"));
    // A second entry means that the link was made; it must still be a link, not a file put in its
    // place.
    if (taken.size() > 1) {
        EXPECT_TRUE(fs::is_symlink("planted.part"));
    }
    EXPECT_EQ(scratch.read("victim.txt"), "the user's own file\n");
}

// Existing text is kept and the new text follows it; a missing file is created, not refused.
TEST(OpenPlainForAppend, AppendsToAFileAndMakesAMissingOne) {
    const ScratchDir scratch;
    scratch.write("log.txt", "one\n");
    std::string reason;
    write_and_close(files::open_plain_for_append("log.txt", reason), "two\n");
    write_and_close(files::open_plain_for_append("fresh.txt", reason), "first\n");
    EXPECT_EQ(scratch.read("log.txt"), "one\ntwo\n");
    EXPECT_EQ(scratch.read("fresh.txt"), "first\n");
}

// Unlike create_new, an append accepts a link: the text lands in the file it points to.
TEST(OpenPlainForAppend, FollowsALinkToAPlainFile) {
    const ScratchDir scratch;
    scratch.write("elsewhere.txt", "one\n");
    if (!make_link("elsewhere.txt", "log.txt")) GTEST_SKIP() << "the system does not let this user make symbolic links";
    std::string reason;
    write_and_close(files::open_plain_for_append("log.txt", reason), "two\n");
    EXPECT_EQ(scratch.read("elsewhere.txt"), "one\ntwo\n");
}

TEST(OpenPlainForAppend, RefusesAFolder) {
    const ScratchDir scratch;
    fs::create_directory("log.txt");
    std::string reason;
    EXPECT_EQ(files::open_plain_for_append("log.txt", reason), nullptr);
    // The wording is left open here, while the pipe and device tests ask for an exact reason.
    EXPECT_FALSE(reason.empty());
}

#ifndef _WIN32
// Were the pipe waited on, the test would hang until its time runs out.
TEST(OpenPlainForAppend, RefusesAPipeAtOnceWhetherOrNotItIsRead) {
    const ScratchDir scratch;
    // A plain open for writing waits until someone reads the pipe, and at this point nobody does.
    ASSERT_EQ(mkfifo("log.txt", 0600), 0);
    std::string reason;
    EXPECT_EQ(files::open_plain_for_append("log.txt", reason), nullptr);
    EXPECT_EQ(reason, "not a plain file");

    // Opened for reading alone, the pipe would make this call wait for a writer.
    std::FILE* reader = std::fopen("log.txt", "rb+");  // a reader (and writer) keeps the pipe open
    ASSERT_NE(reader, nullptr);
    // With a reader present an open for writing would succeed, so this refusal has to come from
    // the kind of file.
    EXPECT_EQ(files::open_plain_for_append("log.txt", reason), nullptr);
    EXPECT_EQ(reason, "not a plain file");
    std::fclose(reader);
}

#endif

// The null device accepts writes and would swallow the text without an error, so it must be
// refused by its kind.
TEST(OpenPlainForAppend, RefusesADevice) {
#ifdef _WIN32
    const char* device = "NUL";
#else
    const char* device = "/dev/null";
#endif
    std::string reason;
    EXPECT_EQ(files::open_plain_for_append(device, reason), nullptr);
    EXPECT_EQ(reason, "not a plain file");
}

TEST(FlushFolder, FlushesAFolderAndRefusesOneThatIsNotThere) {
    const ScratchDir scratch;
    // The same folder is given in two forms, as the relative "." and by its path.
    EXPECT_TRUE(files::flush_folder("."));
    EXPECT_TRUE(files::flush_folder(scratch.path().string()));
#ifndef _WIN32
    EXPECT_FALSE(files::flush_folder("no-such-folder"));
#endif
}

}  // namespace
