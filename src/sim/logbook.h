// The logbook: one line "Start H M" with the simulated time for each change of flight phase,
// appended to logbook.txt in the folder the program started in. An entry that cannot be written
// is kept and written before any later one as soon as the file can be written again.
#pragma once

#include <string>
#include <vector>

// Appends "Start H M" for the current clock to logbook.txt in the working directory.
void write_logbook_entry();

constexpr const char* logbook_file_name = "logbook.txt";

// Where the entries go: logbook.txt of the working folder, a file the user named, or nowhere (a
// replay that should leave the pilot's logbook alone).
enum class LogbookPlace { working_folder, given, none };

struct Logbook {
    LogbookPlace place = LogbookPlace::working_folder;
    // Where the entries are appended: the logbook of the folder the program started in, fixed
    // then, so that a file dialog that changes the working folder does not move it; or the file
    // given.
    std::string path = logbook_file_name;
    // Entries that could not be appended yet: each tick tries again, in order, before any later
    // entry. Complete lines, CR LF ended, oldest first.
    std::vector<std::string> unwritten;
};
extern Logbook logbook;

// Fixes the logbook's path in the working folder, as an absolute path; a logbook given or none is
// left as it is.
void place_logbook_in_working_folder();

// Before the program entry: the entries go to the file at path (placed by the caller), or nowhere.
void use_logbook_at(const std::string& path);
void keep_no_logbook();

// Appends the unwritten entries, oldest first, each line whole or not at all; false when some are
// left.
bool write_unwritten_entries();
