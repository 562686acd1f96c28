// The command line of the headless program.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct HeadlessOptions {
    std::optional<std::string> dir;
    std::optional<int32_t> ticks;
    std::optional<std::string> events;
    std::optional<std::string> png;
    std::optional<std::string> frames;
    std::optional<std::string> trace;
    std::optional<std::string> state;
    std::optional<std::string> dump_tables;
};

// The words after the program's name. False with the one-line message when the command line is
// not one the program takes.
bool parse_command_line(const std::vector<std::string>& words, HeadlessOptions& options, std::string& error);

constexpr const char* headless_program_name = "simulator_pc_headless";
