// simulator_pc_data: checks a data folder as the simulator reads it, and imports SeeYou CUP
// waypoints and tasks and OpenAir airspace into one.
#include <cstdio>
#include <string>
#include <vector>

#include "convert/check.h"
#include "convert/command_line.h"
#include "convert/import.h"

namespace {

void print(std::FILE* stream, const std::string& text) { std::fwrite(text.data(), 1, text.size(), stream); }

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string problem;
    const std::optional<CommandLine> command = parse_command_line(arguments, problem);
    if (!command) {
        print(stderr, std::string(program_name) + ": " + problem + "\n");
        return status_bad_usage;
    }
    CommandOutcome outcome;
    switch (command->kind) {
        case CommandKind::help: outcome.output = usage_text(); break;
        case CommandKind::version: outcome.output = std::string(program_name) + " " + SIMPC_VERSION + "\n"; break;
        case CommandKind::check: outcome = run_check(command->folder); break;
        case CommandKind::import: outcome = run_import(command->import); break;
    }
    print(stdout, outcome.output);
    print(stderr, outcome.errors);
    return outcome.status;
}
