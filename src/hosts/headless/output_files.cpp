#include "hosts/headless/output_files.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include "surface/raster_surface.h"

namespace fs = std::filesystem;

namespace {

// A picture is written under this name beside its place, then renamed into place.
std::string temporary_picture_path(const std::string& path) { return path + ".part"; }

// A plain file, or none yet, is replaced by renaming; renaming over a link would replace the link.
bool written_through_temporary(const std::string& path) {
    std::error_code failed;
    const fs::file_status status = fs::symlink_status(path, failed);
    return !fs::exists(status) || fs::is_regular_file(status);
}

// Where a picture for a link, a pipe or a device is made before it is copied through: a file of
// this process's own in the system's folder for temporary files.
fs::path own_temporary_picture() {
#ifdef _WIN32
    const int process = _getpid();
#else
    const int process = ::getpid();
#endif
    std::error_code failed;
    return fs::temp_directory_path(failed) / ("simulator_pc_headless-" + std::to_string(process) + ".png");
}

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

bool copy_bytes(const fs::path& from, const std::string& to) {
    File source(std::fopen(from.string().c_str(), "rb"), &std::fclose);
    std::FILE* target = std::fopen(to.c_str(), "wb");
    if (!source || target == nullptr) {
        if (target != nullptr) std::fclose(target);
        return false;
    }
    char block[64 * 1024];
    bool copied = true;
    for (size_t got; copied && (got = std::fread(block, 1, sizeof block, source.get())) > 0;) {
        copied = std::fwrite(block, 1, got, target) == got;
    }
    copied = !std::ferror(source.get()) && copied;
    return std::fclose(target) == 0 && copied;
}

// Whether the file can be opened for writing, leaving it as it was; the reason when not.
bool can_open_for_writing(const std::string& path, std::string& reason) {
    std::error_code failed;
    const bool existed = fs::exists(fs::symlink_status(path, failed));  // a link to nothing counts
    // A pipe or a device cannot be tried without being used.
    const fs::file_status target = fs::status(path, failed);
    if (fs::exists(target) && !fs::is_regular_file(target) && !fs::is_directory(target)) return true;
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (file == nullptr) {
        reason = std::generic_category().message(errno);
        return false;
    }
    std::fclose(file);
    if (!existed) std::remove(path.c_str());
    return true;
}

}  // namespace

bool check_writable(const std::string& path, std::string& error) {
    std::string reason;
    if (can_open_for_writing(path, reason)) return true;
    error = "cannot write " + path + ": " + reason;
    return false;
}

bool check_picture_writable(const std::string& path, std::string& error) {
    // Only the temporary file is made: a picture's own name never holds anything but a picture.
    std::error_code failed;
    const bool exists = fs::exists(fs::symlink_status(path, failed));
    std::string reason;
    if ((exists && !can_open_for_writing(path, reason)) ||
        (written_through_temporary(path) && !can_open_for_writing(temporary_picture_path(path), reason))) {
        error = "cannot write " + path + ": " + reason;
        return false;
    }
    return true;
}

bool write_picture(const platform::Surface* surface, const std::string& path) {
    if (!written_through_temporary(path)) {
        // The encoder removes a file it could not finish; it is never given the user's link or
        // device, only a file of our own.
        const fs::path made = own_temporary_picture();
        const bool written = raster::write_png(surface, made.string()) && copy_bytes(made, path);
        std::remove(made.string().c_str());
        return written;
    }
    const std::string temporary = temporary_picture_path(path);
    if (!raster::write_png(surface, temporary)) return false;
    // Replaces a picture already there, on Windows too (std::filesystem::rename).
    std::error_code failed;
    fs::rename(temporary, path, failed);
    if (failed) std::remove(temporary.c_str());
    return !failed;
}
