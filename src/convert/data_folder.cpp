// The files are written in binary, so that they hold the same bytes on every system.
#include "convert/data_folder.h"

#include <cstdio>
#include <memory>
#include <system_error>

#include "convert/findings.h"

namespace fs = std::filesystem;

namespace {

// A name no data file has, and that the simulator's route dialog does not list (it begins with a dot).
std::string temporary_name(const std::string& name) { return ".simulator_pc_data-" + name + ".partial"; }

bool write_file(const fs::path& path, const std::string& content) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.string().c_str(), "wb"), &std::fclose);
    if (!file) return false;
    const bool written = std::fwrite(content.data(), 1, content.size(), file.get()) == content.size();
    return written && std::fflush(file.get()) == 0;
}

void remove_quietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

}  // namespace

std::vector<std::string> existing_files(const fs::path& folder, const std::vector<OutputFile>& files) {
    std::vector<std::string> existing;
    for (const OutputFile& file : files) {
        std::error_code failed;
        if (fs::exists(folder / file.name, failed) && !failed) existing.push_back(file.name);
    }
    return existing;
}

std::string write_data_folder(const fs::path& folder, std::string_view shown_folder, const std::vector<OutputFile>& files) {
    std::error_code failed;
    fs::create_directories(folder, failed);
    if (failed || !fs::is_directory(folder, failed)) return "cannot make the folder " + std::string(shown_folder);

    std::vector<fs::path> written;
    for (const OutputFile& file : files) {
        const fs::path temporary = folder / temporary_name(file.name);
        const bool complete = write_file(temporary, file.content);
        written.push_back(temporary);
        if (!complete) {
            for (const fs::path& path : written) remove_quietly(path);
            return "cannot write " + path_in_folder(shown_folder, file.name) + ": nothing was written";
        }
    }
    for (size_t i = 0; i < files.size(); ++i) {
        fs::rename(written[i], folder / files[i].name, failed);
        if (failed) {
            std::string text = "cannot put " + path_in_folder(shown_folder, files[i].name) + " in place";
            if (i > 0) {
                text += "; already in place:";
                for (size_t done = 0; done < i; ++done) text += " " + files[done].name;
            }
            for (size_t left = i; left < files.size(); ++left) remove_quietly(written[left]);
            return text;
        }
    }
    return {};
}
