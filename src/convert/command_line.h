// The program's command line:
//   simulator_pc_data check [DIR]
//   simulator_pc_data import [--waypoints FILE.cup]... [--zones FILE]... [--task NAME] [--start NAME]
//                            [--near LAT LON] [--out DIR] [--force] [--verbose]
//   simulator_pc_data --help | --version
// An option's value may also follow it after "=": --out=DIR.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "convert/import.h"

enum class CommandKind { check, import, help, version };

struct CommandLine {
    CommandKind kind = CommandKind::help;
    std::string folder = ".";  // check
    ImportOptions import;
};

// The command the arguments (the program's name left out) ask for; nothing, and what is wrong in
// one line, when they do not make one.
std::optional<CommandLine> parse_command_line(const std::vector<std::string>& arguments, std::string& problem);

std::string usage_text();
