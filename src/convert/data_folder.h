// Writing a data folder so that it holds all of the new files or none of them, at every moment:
// every file goes to a temporary name of ours first, made anew (never through a link planted at
// the name) and flushed to the disk; then a journal in the folder names the files being put in
// place, the old ones are kept aside under names of ours, the new ones renamed into place, and the
// journal removed last. An import stopped on the way (killed, or the machine off) leaves the old
// set, the new set, or the journal, which the next import reads to finish or undo it first.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct OutputFile {
    std::string name;  // a plain file name, never a path
    std::string content;
};

// The journal of an import that is putting its files in place.
constexpr std::string_view import_journal_name = ".simulator_pc_data-import";

// The files that are already in the folder: anything under the name, a link that leads nowhere too.
std::vector<std::string> existing_files(const std::filesystem::path& folder, const std::vector<OutputFile>& files);

// The route files of the folder, as the simulator's Route dialog lists them (B*.txt), in order.
std::vector<std::filesystem::path> route_files(const std::filesystem::path& folder);

// Whether the folder holds the journal of an import that was stopped.
bool has_import_journal(const std::filesystem::path& folder);

// Each step that writing a folder takes on the disk, one call each, so that a test can make any
// of them fail, or stop the writing before it as a kill would.
class FolderSteps {
public:
    virtual ~FolderSteps() = default;
    // A new file with the content, flushed to the disk; false with the reason.
    virtual bool create(const std::string& path, const std::string& content, std::string& reason);
    virtual bool rename(const std::string& from, const std::string& to);
    virtual bool remove(const std::string& path);
    virtual bool flush_folder(const std::string& folder);
};

// The steps as the system takes them.
FolderSteps& disk_steps();

// What writing the folder did besides: the lines to tell on standard output.
using ToldLines = std::vector<std::string>;

// Finishes or undoes the import whose journal the folder holds, if any, and tells which. Empty when
// there was none or it is dealt with, else what went wrong (and the journal stays).
// Paths in the text begin with the folder as the user wrote it.
std::string settle_stopped_import(const std::filesystem::path& folder, std::string_view shown_folder, ToldLines& told,
                                  FolderSteps& steps = disk_steps());

// Writes the files into the folder, which is made when it is missing; replaces files of the same
// names. Empty when all were put in place, else what went wrong, and every old file is as it was.
// A temporary file of ours left by an import that was stopped is removed and told.
std::string write_data_folder(const std::filesystem::path& folder, std::string_view shown_folder,
                              const std::vector<OutputFile>& files, ToldLines& told, FolderSteps& steps = disk_steps());
