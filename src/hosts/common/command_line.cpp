/*
 * Checks and converts option values given as text, and places relative paths so that a later
 * change of the working folder does not move them. A refusal returns false with a message and
 * leaves the caller's value as it was.
 */
#include "hosts/common/command_line.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "app/track_file.h"
#include "hosts/common/time_control.h"
#include "platform/platform.h"

bool read_time_factor(const std::string& text, int32_t& factor, std::string& error) {
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    // Without a digit end stays at the start, for "8x" it stops on the x, and a number too large
    // for long long sets errno, which strtoll never clears itself.
    if (end == text.c_str() || *end != '\0' || errno != 0 || !is_time_factor(parsed)) {
        error = "--time-factor is 1, 2, 4, 8, 16, 32 or 64, not '" + text + "'";
        return false;
    }
    factor = static_cast<int32_t>(parsed);
    return true;
}

bool check_track_name(const std::optional<std::string>& track, std::string& error) {
    if (!track || track_format_for(*track)) return true;
    error = "--track needs a file named .igc or .gpx, not '" + *track + "'";
    return false;
}

std::string join_path(const std::string& folder, const std::string& name) {
    const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    return folder.empty() || folder.back() == separator ? folder + name : folder + separator + name;
}

bool place_from_working_folder(std::optional<std::string>& path, std::string& error) {
    if (!path) return true;
    // Only the path's root is looked at, which reads alike in every code page.
    const std::filesystem::path given(*path);
    // On Windows either part is enough: "C:a.igc" has only a root name.
    if (given.has_root_directory() || given.has_root_name()) return true;
    const std::string folder = platform::working_folder();
    if (folder.empty()) {
        error = "cannot place " + *path + ": the folder the program was started in is gone";
        return false;
    }
    path = join_path(folder, *path);
    return true;
}
