// The logbook file: entries appended in binary with CR LF, so the file is the same on every
// system, each line whole or not at all, and kept in order while the file cannot be written.
#include "sim/logbook.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "files/files.h"
#include "platform/platform.h"
#include "sim/aircraft.h"
#include "sim/time_parts.h"

namespace fs = std::filesystem;

namespace {

// What the logbook holds before a line is appended, so that a line the disk took only in part
// can be cut off again: a logbook not made yet holds nothing. Nothing for a file that has no
// length to cut back to (a device).
std::optional<std::uintmax_t> length_before_append(const std::string& path) {
    std::error_code failed;
    const std::uintmax_t length = fs::file_size(path, failed);
    if (!failed) return length;
    if (!fs::exists(path, failed) && !failed) return 0;
    return std::nullopt;
}

// Appends one line whole or not at all. A write or a close that fails (the disk full, say) may
// leave part of the line on the disk; the file is cut back to its length before, so that the
// line is written once, whole, when it is tried again.
bool append_whole_line(const std::string& line) {
    const std::optional<std::uintmax_t> length_before = length_before_append(logbook.path);
    // Only a plain file is a logbook: a pipe of that name would hold the program up until someone
    // read it, and a device would take the entry away. Either counts as a logbook that cannot be
    // written, whose entries are kept. Binary mode with CR LF written out: the file is the same on
    // every system.
    std::string reason;
    std::FILE* file = files::open_plain_for_append(logbook.path, reason);
    if (file == nullptr) return false;
    const bool written = std::fwrite(line.data(), 1, line.size(), file) == line.size();
    const bool closed = std::fclose(file) == 0;
    // A file that was no plain file a moment before has no length to cut back to.
    if (!length_before) return written && closed;
    // A disk that takes only part of a write may still report it as done (Wine does, on a full
    // disk): the line is in only when the file grew by all of it.
    std::error_code failed;
    const std::uintmax_t length_after = fs::file_size(logbook.path, failed);
    if (written && closed && !failed && length_after == *length_before + line.size()) return true;
    fs::resize_file(logbook.path, *length_before, failed);  // what cannot be cut back stays as it is
    return false;
}

}  // namespace

void write_logbook_entry() {
    if (logbook.place == LogbookPlace::none) return;
    const TimeParts time = split_seconds(static_cast<uint32_t>(aircraft.clock_s));
    char line[48];
    std::snprintf(line, sizeof line, "Start %d %d\r\n", time.hours, time.minutes);
    logbook.unwritten.emplace_back(line);
    write_unwritten_entries();
}

void use_logbook_at(const std::string& path) {
    logbook.place = LogbookPlace::given;
    logbook.path = path;
}

void keep_no_logbook() { logbook.place = LogbookPlace::none; }

void place_logbook_in_working_folder() {
    if (logbook.place != LogbookPlace::working_folder) return;
    // The folder's name as fopen takes it, not the C++ library's text of it, which on Windows is
    // UTF-8 and names another folder as soon as the name holds a letter beyond ASCII.
    std::string folder = platform::working_folder();
    // Without a working folder to name, the name alone is the best there is.
    const char separator = static_cast<char>(fs::path::preferred_separator);
    if (!folder.empty() && folder.back() != separator) folder += separator;
    logbook.path = folder + std::string(logbook_file_name);
}

bool write_unwritten_entries() {
    // Oldest first, each in a file opened and closed for it, so that every entry written is
    // complete on the disk; the first that fails stops the rest.
    while (!logbook.unwritten.empty()) {
        if (!append_whole_line(logbook.unwritten.front())) return false;
        logbook.unwritten.erase(logbook.unwritten.begin());
    }
    return true;
}
