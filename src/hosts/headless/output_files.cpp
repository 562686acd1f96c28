#include "hosts/headless/output_files.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A picture is written under this name beside its place, then renamed into place.
std::string temporary_picture_path(const std::string& path) { return path + ".part"; }

}  // namespace

bool check_writable(const std::string& path, std::string& error) {
    std::error_code failed;
    const bool existed = fs::exists(fs::symlink_status(path, failed));  // a link to nothing counts
    // A pipe or a device cannot be tried without being used.
    const fs::file_status target = fs::status(path, failed);
    if (fs::exists(target) && !fs::is_regular_file(target) && !fs::is_directory(target)) return true;
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) {
        error = "cannot write " + path + ": " + std::generic_category().message(errno);
        return false;
    }
    std::fclose(file);
    if (!existed) std::remove(path.c_str());
    return true;
}

bool check_picture_writable(const std::string& path, std::string& error) {
    return check_writable(path, error) && check_writable(temporary_picture_path(path), error);
}
