// What the two backends share: the names of a process's own files and their making.
#include <filesystem>
#include <system_error>

#include "files/files.h"

namespace files {

std::string own_temporary_path(const std::string& path) {
    return path + "." + std::to_string(process_number()) + ".part";
}

std::FILE* create_own(const std::string& path, bool& removed_stale, std::string& reason) {
    removed_stale = false;
    if (std::FILE* file = create_new(path, reason)) return file;
    std::error_code failed;
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(path, failed))) return nullptr;
    if (!std::filesystem::remove(path, failed)) return nullptr;
    removed_stale = true;
    return create_new(path, reason);
}

}  // namespace files
