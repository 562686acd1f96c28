// The logbook file: entries appended in binary with CR LF, so the file is the same on every
// system, and kept in order while the file cannot be written.
#include "sim/logbook.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "sim/aircraft.h"
#include "sim/flight_phase.h"

void write_logbook_entry() {
    const TimeParts time = split_seconds(static_cast<uint32_t>(aircraft.clock_s));
    char line[48];
    std::snprintf(line, sizeof line, "Start %d %d\r\n", time.hours, time.minutes);
    logbook.unwritten.emplace_back(line);
    write_unwritten_entries();
}

void place_logbook_in_working_folder() {
    std::error_code failed;
    const std::filesystem::path folder = std::filesystem::current_path(failed);
    // Without a working folder to name, the name alone is the best there is.
    logbook.path = failed ? std::string(logbook_file_name) : (folder / logbook_file_name).string();
}

bool write_unwritten_entries() {
    if (logbook.unwritten.empty()) return true;
    // Binary mode with CR LF written out: the file is the same on every system.
    std::FILE* file = std::fopen(logbook.path.c_str(), "ab");
    if (file == nullptr) return false;
    size_t written = 0;
    while (written < logbook.unwritten.size()) {
        const std::string& line = logbook.unwritten[written];
        if (std::fwrite(line.data(), 1, line.size(), file) != line.size()) break;
        ++written;
    }
    const bool closed = std::fclose(file) == 0;
    if (closed) logbook.unwritten.erase(logbook.unwritten.begin(), logbook.unwritten.begin() + long(written));
    return closed && logbook.unwritten.empty();
}
