// The order of the steps is what makes the promise: the temporary files are on the disk before the
// journal names them, the journal is on the disk before the first rename, and every rename is on
// the disk before the journal goes. Which step a stopped import had reached is told by the names
// still there: a file whose temporary copy is gone was put in place. The files are written in
// binary, so that they hold the same bytes on every system.
#include "convert/data_folder.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <system_error>

#include "convert/findings.h"
#include "data/text_lines.h"
#include "files/files.h"

namespace fs = std::filesystem;

namespace {

// Names no data file has, and that the simulator's route dialog does not list (they begin with a dot).
constexpr std::string_view our_prefix = ".simulator_pc_data-";
std::string temporary_name(const std::string& name) { return std::string(our_prefix) + name + ".partial"; }
std::string kept_old_name(const std::string& name) { return std::string(our_prefix) + name + ".old"; }

constexpr std::string_view route_file_start = "B";  // the Route dialog lists B*.txt
constexpr std::string_view route_file_end = ".txt";

constexpr std::string_view journal_heading =
    "# simulator_pc_data is putting these files in place; the next import finishes or undoes it";
constexpr std::string_view replaces_word = "replaces";  // an old file of the name is kept aside
constexpr std::string_view new_word = "new";
constexpr std::string_view journal_end = "end";

struct JournalEntry {
    std::string name;
    bool replaces = false;
};

struct Journal {
    std::vector<JournalEntry> entries;
    bool complete = false;  // written to its end: the renames may have begun
};

std::string path_of(const fs::path& folder, std::string_view name) { return (folder / std::string(name)).string(); }

bool is_there(const fs::path& path) {
    std::error_code failed;
    return fs::exists(fs::symlink_status(path, failed));
}

bool is_plain_file(const fs::path& path) {
    std::error_code failed;
    return fs::is_regular_file(fs::symlink_status(path, failed));
}

std::string journal_text(const std::vector<JournalEntry>& entries) {
    std::string text = std::string(journal_heading) + "\n";
    for (const JournalEntry& entry : entries) {
        text += entry.name + " " + std::string(entry.replaces ? replaces_word : new_word) + "\n";
    }
    return text + std::string(journal_end) + "\n";
}

// A name the journal may name: one of our plain file names, never a path.
bool is_plain_name(std::string_view name) {
    return !name.empty() && name.front() != '.' && name.find_first_of("/\\:") == std::string_view::npos;
}

// The journal as it was written, as far as it was; nothing when it is not one of ours.
std::optional<Journal> read_journal(const fs::path& path) {
    Journal journal;
    bool heading = false;
    bool broken = false;
    const ReadResult read = read_lines(path.string(), [&](std::string_view line) {
        const bool whole = !line.empty() && line.back() == '\n';
        if (!whole) return false;  // the last line was cut short: the renames never began
        line.remove_suffix(1);
        if (!heading) {
            heading = line == journal_heading;
            broken = !heading;
            return heading;
        }
        if (line == journal_end) {
            journal.complete = true;
            return false;
        }
        const size_t blank = line.find(' ');
        const std::string_view name = line.substr(0, blank);
        const std::string_view word = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
        if (!is_plain_name(name) || (word != replaces_word && word != new_word)) {
            broken = true;
            return false;
        }
        journal.entries.push_back({std::string(name), word == replaces_word});
        return true;
    });
    if (read.outcome != ReadOutcome::read || broken) return std::nullopt;
    return journal;
}

// Back to the old set: each new file in place is taken away and its old file, kept aside, put back.
bool undo(const fs::path& folder, const std::vector<JournalEntry>& entries, FolderSteps& steps) {
    bool undone = true;
    for (size_t i = entries.size(); i-- > 0;) {
        const JournalEntry& entry = entries[i];
        const fs::path temporary = folder / temporary_name(entry.name);
        const fs::path kept_old = folder / kept_old_name(entry.name);
        const bool put_in_place = !is_there(temporary);
        if (entry.replaces) {
            if (is_there(kept_old)) undone = steps.rename(kept_old.string(), path_of(folder, entry.name)) && undone;
        } else if (put_in_place && is_there(folder / entry.name)) {
            undone = steps.remove(path_of(folder, entry.name)) && undone;
        }
        if (!put_in_place) undone = steps.remove(temporary.string()) && undone;
    }
    return steps.flush_folder(folder.string()) && undone;
}

// The new set is in place: the old files kept aside are no longer needed.
bool finish(const fs::path& folder, const std::vector<JournalEntry>& entries, FolderSteps& steps) {
    bool finished = steps.flush_folder(folder.string());
    for (const JournalEntry& entry : entries) {
        const fs::path kept_old = folder / kept_old_name(entry.name);
        if (entry.replaces && is_there(kept_old)) finished = steps.remove(kept_old.string()) && finished;
    }
    return finished;
}

bool remove_journal(const fs::path& folder, FolderSteps& steps) {
    return steps.remove(path_of(folder, import_journal_name)) && steps.flush_folder(folder.string());
}

// A temporary file of ours at the name, left by an import that was stopped before its journal,
// is removed; anything else there is left for the exclusive create to refuse.
bool clear_stale(const fs::path& path, std::string_view shown_folder, ToldLines& told, FolderSteps& steps) {
    if (!is_plain_file(path)) return true;
    if (!steps.remove(path.string())) return false;
    told.push_back("note: removed " + path_in_folder(shown_folder, path.filename().string()) +
                   ", left by an import that was stopped");
    return true;
}

bool put_in_place(const fs::path& folder, const std::vector<JournalEntry>& entries, size_t& done, FolderSteps& steps) {
    for (done = 0; done < entries.size(); ++done) {
        const JournalEntry& entry = entries[done];
        if (entry.replaces && !steps.rename(path_of(folder, entry.name), path_of(folder, kept_old_name(entry.name)))) {
            return false;
        }
        if (!steps.rename(path_of(folder, temporary_name(entry.name)), path_of(folder, entry.name))) return false;
    }
    return true;
}

}  // namespace

bool FolderSteps::create(const std::string& path, const std::string& content, std::string& reason) {
    std::FILE* file = files::create_new(path, reason);
    if (!file) return false;
    const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size() && files::flush_to_disk(file);
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) reason = "the disk did not take it";
    return written && closed;
}

bool FolderSteps::rename(const std::string& from, const std::string& to) {
    std::error_code failed;
    fs::rename(from, to, failed);
    return !failed;
}

bool FolderSteps::remove(const std::string& path) {
    std::error_code failed;
    fs::remove(path, failed);
    return !failed;
}

bool FolderSteps::flush_folder(const std::string& folder) { return files::flush_folder(folder); }

FolderSteps& disk_steps() {
    static FolderSteps steps;
    return steps;
}

std::vector<std::string> existing_files(const fs::path& folder, const std::vector<OutputFile>& files) {
    std::vector<std::string> existing;
    for (const OutputFile& file : files) {
        if (is_there(folder / file.name)) existing.push_back(file.name);
    }
    return existing;
}

std::vector<fs::path> route_files(const fs::path& folder) {
    std::vector<fs::path> files;
    std::error_code failed;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, failed)) {
        const std::string name = entry.path().filename().string();
        std::error_code not_regular;
        if (name.starts_with(route_file_start) && name.ends_with(route_file_end) && entry.is_regular_file(not_regular)) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool has_import_journal(const fs::path& folder) { return is_there(folder / std::string(import_journal_name)); }

std::string settle_stopped_import(const fs::path& folder, std::string_view shown_folder, ToldLines& told, FolderSteps& steps) {
    const fs::path journal_path = folder / std::string(import_journal_name);
    if (!is_there(journal_path)) return {};
    const std::string shown_journal = path_in_folder(shown_folder, import_journal_name);
    const std::optional<Journal> journal = is_plain_file(journal_path) ? read_journal(journal_path) : std::nullopt;
    if (!journal) return shown_journal + " is not the journal of an import: nothing was written";
    // The renames begin only once the journal is whole, and each one takes a temporary file away.
    bool all_in_place = journal->complete;
    for (const JournalEntry& entry : journal->entries) all_in_place = all_in_place && !is_there(folder / temporary_name(entry.name));
    const bool settled = all_in_place ? finish(folder, journal->entries, steps) : undo(folder, journal->entries, steps);
    if (!settled || !remove_journal(folder, steps)) {
        return std::string("cannot ") + (all_in_place ? "finish" : "undo") + " the import that was stopped, as " +
               shown_journal + " tells: nothing was written";
    }
    std::string names;
    for (const JournalEntry& entry : journal->entries) names += (names.empty() ? " (" : ", ") + entry.name;
    if (!names.empty()) names += ")";
    told.push_back(all_in_place ? "note: an import that was stopped had put all of its files in place" + names +
                                      ": finished, as " + shown_journal + " told"
                                : "note: an import that was stopped had not put all of its files in place" + names +
                                      ": undone, the files before it are back, as " + shown_journal + " told");
    return {};
}

std::string write_data_folder(const fs::path& folder, std::string_view shown_folder, const std::vector<OutputFile>& files,
                              ToldLines& told, FolderSteps& steps) {
    std::error_code failed;
    fs::create_directories(folder, failed);
    if (failed || !fs::is_directory(folder, failed)) return "cannot make the folder " + std::string(shown_folder);

    // A folder under a file's name is never moved aside: nothing could put it back as it was.
    for (const OutputFile& file : files) {
        std::error_code unknown;
        if (fs::is_directory(fs::symlink_status(folder / file.name, unknown))) {
            return "cannot put " + path_in_folder(shown_folder, file.name) + " in place, a folder of that name is there: nothing was written";
        }
    }
    std::vector<JournalEntry> entries;
    std::vector<std::string> written;
    const auto give_up = [&](const std::string& text) {
        for (const std::string& path : written) steps.remove(path);
        return text + ": nothing was written";
    };
    for (const OutputFile& file : files) {
        const fs::path temporary = folder / temporary_name(file.name);
        std::string reason;
        if (!clear_stale(temporary, shown_folder, told, steps) || !clear_stale(folder / kept_old_name(file.name), shown_folder, told, steps) ||
            !steps.create(temporary.string(), file.content, reason)) {
            return give_up("cannot write " + path_in_folder(shown_folder, file.name));
        }
        written.push_back(temporary.string());
        entries.push_back({file.name, is_there(folder / file.name)});
    }
    std::string reason;
    if (!steps.create(path_of(folder, import_journal_name), journal_text(entries), reason)) {
        return give_up("cannot write " + path_in_folder(shown_folder, import_journal_name));
    }
    written.push_back(path_of(folder, import_journal_name));
    if (!steps.flush_folder(folder.string())) return give_up("cannot flush the folder " + std::string(shown_folder) + " to the disk");

    size_t done = 0;
    if (!put_in_place(folder, entries, done, steps)) {
        const std::string text = "cannot put " + path_in_folder(shown_folder, entries[done].name) + " in place";
        if (undo(folder, entries, steps) && remove_journal(folder, steps)) return text + ": nothing was written";
        return text + ", nor put back the files before it: the next import does (see " +
               path_in_folder(shown_folder, import_journal_name) + ")";
    }
    // The new set is in place; what is left is tidying up, which the next import finishes if it
    // cannot be done now.
    if (finish(folder, entries, steps)) remove_journal(folder, steps);
    return {};
}
