#include "hosts/headless/options.h"

#include <cstdint>
#include <cstdlib>

namespace {

bool parse_count(const std::string& text, int32_t& value) {
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || parsed < 0 || parsed > INT32_MAX) return false;
    value = static_cast<int32_t>(parsed);
    return true;
}

}  // namespace

bool parse_command_line(const std::vector<std::string>& words, HeadlessOptions& options, std::string& error) {
    struct PathOption {
        const char* name;
        std::optional<std::string> HeadlessOptions::*field;
    };
    const PathOption path_options[] = {
        {"--dir", &HeadlessOptions::dir},       {"--events", &HeadlessOptions::events},
        {"--png", &HeadlessOptions::png},       {"--frames", &HeadlessOptions::frames},
        {"--trace", &HeadlessOptions::trace},   {"--state", &HeadlessOptions::state},
        {"--dump-tables", &HeadlessOptions::dump_tables},
    };
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& option = words[i];
        const PathOption* path_option = nullptr;
        for (const PathOption& candidate : path_options) {
            if (option == candidate.name) path_option = &candidate;
        }
        if (path_option == nullptr && option != "--ticks") {
            error = "unknown option " + option;
            return false;
        }
        if (i + 1 >= words.size() || words[i + 1].empty()) {
            error = option + " needs a value";
            return false;
        }
        const std::string& value = words[++i];
        if (path_option != nullptr) {
            options.*path_option->field = value;
        } else if (!parse_count(value, options.ticks.emplace())) {
            error = "--ticks needs a whole number of 0 or more, not '" + value + "'";
            return false;
        }
    }
    return true;
}
