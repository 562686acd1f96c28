// What a command of the converter gives back: its exit status and what it prints.
#pragma once

#include <string>

constexpr int status_done = 0;
constexpr int status_failed = 1;      // check: warnings; import: nothing usable, or a file is in the way
constexpr int status_bad_usage = 2;   // also a folder that check cannot read

struct CommandOutcome {
    int status = status_done;
    std::string output;  // standard output
    std::string errors;  // standard error
};

constexpr const char* program_name = "simulator_pc_data";
