/*
 * Gives a test an empty folder of its own as the current directory, so relative paths land there.
 * The destructor restores the previous directory and deletes the folder.
 */
#include "support/scratch_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

int process_id() {
#ifdef _WIN32
    return _getpid();
#else
    return ::getpid();
#endif
}

}  // namespace

ScratchDir::ScratchDir() : previous_(fs::current_path()) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "scratch";
    for (char& c : name) {
        // Parameterised tests have slashes in their names, which would nest folders:
        // "Clocks/Suite.Name/0" becomes "Clocks_Suite.Name_0".
        if (c == '/') c = '_';
    }
    path_ = fs::temp_directory_path() / ("simpc-tests-" + std::to_string(process_id())) / name;
    fs::remove_all(path_);
    fs::create_directories(path_);
    fs::current_path(path_);
}

ScratchDir::~ScratchDir() {
    // Leave the folder first, as Windows won't remove a current directory.
    fs::current_path(previous_);
    std::error_code ignored;
    fs::remove_all(path_, ignored);
    // The process's folder goes with its last scratch folder; one that still holds another's stays.
    fs::remove(path_.parent_path(), ignored);
}

void ScratchDir::write(const std::string& name, std::string_view content) const {
    // Binary mode keeps line endings as given.
    std::ofstream file(path_ / name, std::ios::binary);
    file.write(content.data(), std::streamsize(content.size()));
}

std::string ScratchDir::read(const std::string& name) const {
    // A file that can't be opened reads as an empty string.
    std::ifstream file(path_ / name, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}
