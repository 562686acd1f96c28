// The user's own data folder: where it is, where the demo is, and its first fill.
#include "hosts/gtk/user_data_folder.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool absolute_folder(const char* path) { return path != nullptr && fs::path(path).is_absolute(); }

// The folder's files copied into a new folder beside it, then put in its place; false when the
// folder was made meanwhile by another start of the program.
bool fill_from_demo(const fs::path& folder, const fs::path& demo, std::error_code& failed) {
    const fs::path filling = folder.string() + ".part-" + std::to_string(getpid());
    fs::remove_all(filling, failed);
    if (!fs::create_directory(filling, failed)) return false;
    for (fs::directory_iterator entry(demo, failed); !failed && entry != fs::directory_iterator();
         entry.increment(failed)) {
        if (entry->is_regular_file(failed)) fs::copy_file(entry->path(), filling / entry->path().filename(), failed);
    }
    if (!failed) fs::rename(filling, folder, failed);
    if (!failed) return true;
    std::error_code ignored;
    fs::remove_all(filling, ignored);
    // Made meanwhile by another start of the program: it is the folder all the same.
    if (fs::is_directory(folder, ignored)) failed.clear();
    return false;
}

}  // namespace

std::optional<std::string> user_data_folder(const char* xdg_data_home, const char* home) {
    if (absolute_folder(xdg_data_home)) return (fs::path(xdg_data_home) / "simulator_pc").string();
    if (absolute_folder(home)) return (fs::path(home) / ".local/share/simulator_pc").string();
    return std::nullopt;
}

std::optional<std::string> demo_folder(const std::string& program_path) {
    std::error_code failed;
    const fs::path program_folder = fs::path(program_path).parent_path();
    const bool in_build_tree = fs::equivalent(program_folder, SIMPC_BUILD_PROGRAM_DIR, failed);
    if (in_build_tree && fs::is_directory(SIMPC_SOURCE_DEMO_DIR, failed)) return std::string(SIMPC_SOURCE_DEMO_DIR);
    const fs::path installed = (program_folder / SIMPC_INSTALLED_DEMO_FROM_PROGRAM).lexically_normal();
    if (fs::is_directory(installed, failed)) return installed.string();
    return std::nullopt;
}

std::optional<FolderMade> make_user_data_folder(const std::string& folder, const std::optional<std::string>& demo,
                                                std::string& error) {
    std::error_code failed;
    if (fs::exists(fs::symlink_status(folder, failed))) return FolderMade::already_there;
    const fs::path path(folder);
    FolderMade made = FolderMade::already_there;
    fs::create_directories(path.parent_path(), failed);
    if (!failed) {
        if (demo) {
            if (fill_from_demo(path, *demo, failed)) made = FolderMade::from_demo;
        } else if (fs::create_directory(path, failed)) {
            made = FolderMade::empty;
        }
    }
    if (failed) {
        error = "cannot make the data folder " + folder + ": " + failed.message();
        return std::nullopt;
    }
    return made;
}
