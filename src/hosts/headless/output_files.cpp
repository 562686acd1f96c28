#include "hosts/headless/output_files.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>

#include "files/files.h"
#include "hosts/headless/options.h"
#include "hosts/headless/terminal_text.h"
#include "surface/raster_surface.h"

namespace fs = std::filesystem;

namespace {

// A plain file, or none yet, is replaced by renaming; renaming over a link would replace the link.
bool written_through_temporary(const std::string& path) {
    std::error_code failed;
    const fs::file_status status = fs::symlink_status(path, failed);
    return !fs::exists(status) || fs::is_regular_file(status);
}

// Where an output for a link, a pipe or a device is made before it is copied through: a file of
// this process's own in the system's folder for temporary files.
fs::path own_temporary_file(std::string_view own_name) {
    std::error_code failed;
    return fs::temp_directory_path(failed) /
           ("simulator_pc_headless-" + std::to_string(files::process_number()) + "-" + std::string(own_name));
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

std::FILE* make_own_file(const std::string& path, std::string& reason) {
    bool removed_stale = false;
    std::FILE* file = files::create_own(path, removed_stale, reason);
    if (removed_stale) tell_removed_stale(path);
    return file;
}

}  // namespace

void tell_removed_stale(const std::string& path) {
    print_error_line(std::string(headless_program_name) + ": removed " + path + ", left by an earlier run");
}

bool check_writable(const std::string& path, std::string& error) {
    std::string reason;
    if (can_open_for_writing(path, reason)) return true;
    error = "cannot write " + path + ": " + reason;
    return false;
}

WholeOutput whole_output(const std::string& path, std::string_view own_name) {
    if (written_through_temporary(path)) return WholeOutput{path, files::own_temporary_path(path), false};
    return WholeOutput{path, own_temporary_file(own_name).string(), true};
}

std::FILE* make_output_file(const WholeOutput& output) {
    std::string reason;
    return make_own_file(output.made_path, reason);
}

bool check_whole_output_writable(const std::string& path, std::string& error) {
    // Only the temporary file is made: the output's own name never holds anything but the output.
    std::error_code failed;
    const bool exists = fs::exists(fs::symlink_status(path, failed));
    std::string reason;
    if (exists && !can_open_for_writing(path, reason)) {
        error = "cannot write " + path + ": " + reason;
        return false;
    }
    if (!written_through_temporary(path)) return true;
    const std::string temporary = files::own_temporary_path(path);
    std::FILE* file = make_own_file(temporary, reason);
    if (file == nullptr) {
        error = "cannot write " + path + ": " + reason;
        return false;
    }
    std::fclose(file);
    std::remove(temporary.c_str());
    return true;
}

bool put_in_place(const WholeOutput& output) {
    bool placed = false;
    if (output.through) {
        placed = copy_bytes(output.made_path, output.path);
    } else {
        // Replaces a file already there, on Windows too (std::filesystem::rename).
        std::error_code failed;
        fs::rename(output.made_path, output.path, failed);
        placed = !failed;
    }
    if (!placed || output.through) std::remove(output.made_path.c_str());
    return placed;
}

bool write_picture(const platform::Surface* surface, const std::string& path) {
    // The encoder is never given the user's link or device, only a file of our own.
    const WholeOutput picture = whole_output(path, "map.png");
    std::FILE* file = make_output_file(picture);
    if (file == nullptr) return false;
    bool written = raster::write_png(surface, file);
    written = std::fclose(file) == 0 && written;
    // A picture cut short is worse than none.
    if (!written) {
        std::remove(picture.made_path.c_str());
        return false;
    }
    return put_in_place(picture);
}
