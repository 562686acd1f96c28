// The user's own data folder: where the XDG base directories put it, and its first fill, on real
// folders of a scratch folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "hosts/gtk/user_data_folder.h"
#include "support/scratch_dir.h"

namespace fs = std::filesystem;

namespace {

// Pins down where the user's data folder lies, how it is first filled and where the demo to fill
// it from is found. user_data_folder gets both variables as arguments, so the table needs no
// change to the real environment. The FirstFill tests start from the same small demo and drive
// make_user_data_folder to each outcome they check: filled from the demo, already there, empty, or
// a false result with the reason in error. demo_folder is asked last, from paths of the program
// alone.
TEST(UserDataFolder, IsBelowAnAbsoluteXdgDataHomeOrElseBelowHome) {
    struct Case {
        const char* xdg_data_home;
        const char* home;
        std::optional<std::string> folder;
    };
    const Case cases[] = {
        {"/data/me", "/home/me", "/data/me/simulator_pc"},
        {nullptr, "/home/me", "/home/me/.local/share/simulator_pc"},
        {"", "/home/me", "/home/me/.local/share/simulator_pc"},
        {"data/me", "/home/me", "/home/me/.local/share/simulator_pc"},  // relative: not to be used
        {"/data/me", nullptr, "/data/me/simulator_pc"},
        {nullptr, nullptr, std::nullopt},
        {"data", "home/me", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(user_data_folder(c.xdg_data_home, c.home), c.folder)
            << "XDG_DATA_HOME " << (c.xdg_data_home ? c.xdg_data_home : "unset") << ", HOME "
            << (c.home ? c.home : "unset");
    }
}

// Each test gets a fresh fixture, so the folder is missing at its start and error belongs to that
// test alone.
class FirstFill : public testing::Test {
protected:
    // The members below are already set when this body runs. Making the subfolder also makes demo
    // itself, which the two files then go into.
    FirstFill() {
        fs::create_directories(demo / "folder_not_copied");
        dir.write("demo/waypoints.txt", "HOME 57.7 11.9 A\r\n");
        dir.write("demo/simul.txt", "simul\n");
    }

    // Declared first because demo and folder are built from its path, and members are initialised
    // in the order of their declaration.
    ScratchDir dir;
    const fs::path demo = dir.path() / "demo";
    const fs::path folder = dir.path() / "share/deeper/simulator_pc";  // its parents are not there yet
    std::string error;
};

TEST_F(FirstFill, CopiesTheDemoFilesIntoANewFolder) {
    EXPECT_EQ(make_user_data_folder(folder.string(), demo.string(), error), FolderMade::from_demo) << error;
    EXPECT_EQ(dir.read("share/deeper/simulator_pc/waypoints.txt"), "HOME 57.7 11.9 A\r\n");
    EXPECT_EQ(dir.read("share/deeper/simulator_pc/simul.txt"), "simul\n");
    EXPECT_FALSE(fs::exists(folder / "folder_not_copied"));
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.parent_path()), fs::directory_iterator()), 1);
}

TEST_F(FirstFill, LeavesAFolderThatIsThereAsItIs) {
    ASSERT_TRUE(make_user_data_folder(folder.string(), demo.string(), error)) << error;
    // One file removed and one rewritten: a second fill would show either by bringing
    // waypoints.txt back or by putting "simul\n" over "mine\n".
    fs::remove(folder / "waypoints.txt");
    dir.write("share/deeper/simulator_pc/simul.txt", "mine\n");
    EXPECT_EQ(make_user_data_folder(folder.string(), demo.string(), error), FolderMade::already_there) << error;
    EXPECT_FALSE(fs::exists(folder / "waypoints.txt"));
    EXPECT_EQ(dir.read("share/deeper/simulator_pc/simul.txt"), "mine\n");
}

TEST_F(FirstFill, MakesAnEmptyFolderWithoutADemo) {
    EXPECT_EQ(make_user_data_folder(folder.string(), std::nullopt, error), FolderMade::empty) << error;
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(FirstFill, TellsWhyAFolderCannotBeMadeAndLeavesNoHalfFilledOne) {
    // A plain file now has the name of one of the folder's parents, so the parents cannot be made.
    dir.write("share", "a file where a folder should be");
    EXPECT_FALSE(make_user_data_folder(folder.string(), demo.string(), error));
    // Only the beginning is compared, since what follows the colon is the reason for the failure.
    EXPECT_EQ(error.rfind("cannot make the data folder " + folder.string() + ": ", 0), 0u) << error;

    // A demo that cannot be read: the folder is not made, so the next start tries again.
    const fs::path other = dir.path() / "other/simulator_pc";
    EXPECT_FALSE(make_user_data_folder(other.string(), (dir.path() / "no_demo").string(), error));
    EXPECT_FALSE(fs::exists(other));
    // The parent was made and stays, but holds neither the folder nor a partly filled one under
    // another name.
    EXPECT_TRUE(fs::is_empty(other.parent_path()));
}

TEST(DemoFolder, IsTheSourceTreesForTheProgramInTheBuildTreeAndNoneElsewhere) {
    EXPECT_EQ(demo_folder(SIMPC_BUILD_PROGRAM_DIR "/simulator_pc"), std::optional<std::string>(SIMPC_SOURCE_DEMO_DIR));
    EXPECT_EQ(demo_folder("/nowhere/bin/simulator_pc"), std::nullopt);
}

TEST(DemoFolder, IsTheOneInstalledBesideTheProgram) {
    const ScratchDir prefix;
    fs::create_directories(prefix.path() / "bin");
    // The folder beside bin has to exist to be named; the program file itself is never created
    // here.
    EXPECT_EQ(demo_folder((prefix.path() / "bin/simulator_pc").string()), std::nullopt);
    fs::create_directories(prefix.path() / "share/simulator_pc/demo");
    EXPECT_EQ(demo_folder((prefix.path() / "bin/simulator_pc").string()),
              (prefix.path() / "share/simulator_pc/demo").string());
}

}  // namespace
