// What a shell command prints, for the tests that read files back with independent programs.
#pragma once

#include <cstdio>
#include <string>

// The command's standard output, added to output; whether the command succeeded.
inline bool command_output(const std::string& command, std::string& output) {
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return false;
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, got);
    return pclose(pipe) == 0;
}
