// The headless program run as a user runs it, in a scratch folder holding a fixture folder's files.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_dir.h"

inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

// A whole PNG file: its signature at the start and its end chunk, with that chunk's CRC, last.
inline bool is_whole_png(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string signature("\x89PNG\r\n\x1a\n", 8);
    const std::string end_chunk("\0\0\0\0IEND\xae\x42\x60\x82", 12);
    return bytes.size() > signature.size() + end_chunk.size() && bytes.compare(0, 8, signature) == 0 &&
           bytes.compare(bytes.size() - end_chunk.size(), end_chunk.size(), end_chunk) == 0;
}

class HeadlessTest : public testing::Test {
protected:
    void SetUp() override { use_fixture("flight"); }

    // The files of a fixture folder, over those of the same name in the scratch folder.
    void use_fixture(const std::string& name) const { use_folder(std::filesystem::path(FIXTURES_DIR) / name); }
    void use_folder(const std::filesystem::path& folder) const {
        namespace fs = std::filesystem;
        for (const auto& entry : fs::directory_iterator(folder)) {
            fs::copy_file(entry.path(), dir.path() / entry.path().filename(), fs::copy_options::overwrite_existing);
        }
    }

    // Runs the program in the scratch folder; its standard output is kept in out, its standard
    // error in err.
    int run(const std::string& arguments) {
        const std::string command =
            std::string("\"") + HEADLESS_PROGRAM + "\" " + arguments + " > out.txt 2> err.txt";
        const int status = std::system(command.c_str());
        out = dir.read("out.txt");
        err = dir.read("err.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::vector<std::string> lines_of(const std::string& name) const { return split_lines(dir.read(name)); }

    void write_events(const std::string& events) const { dir.write("events.txt", events); }

    ScratchDir dir;
    std::string out;
    std::string err;
};
