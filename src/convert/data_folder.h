// Writing a data folder so that a failure never leaves it half written: every file goes to a
// temporary name in the folder first, and only when all are complete are they renamed into place.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct OutputFile {
    std::string name;  // a plain file name, never a path
    std::string content;
};

// The files that are already in the folder.
std::vector<std::string> existing_files(const std::filesystem::path& folder, const std::vector<OutputFile>& files);

// Writes the files into the folder, which is made when it is missing; replaces files of the same
// names. Empty when all were written, else what went wrong (and no file is changed, unless a
// rename failed part way, which the text then says).
// Paths in the text begin with the folder as the user wrote it.
std::string write_data_folder(const std::filesystem::path& folder, std::string_view shown_folder,
                              const std::vector<OutputFile>& files);
