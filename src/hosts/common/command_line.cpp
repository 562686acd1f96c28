#include "hosts/common/command_line.h"

#include <filesystem>

#include "platform/platform.h"

OptionWord split_option_word(const std::string& word) {
    const size_t equals = word.rfind("--", 0) == 0 ? word.find('=') : std::string::npos;
    if (equals == std::string::npos) return OptionWord{word, std::nullopt};
    return OptionWord{word.substr(0, equals), word.substr(equals + 1)};
}

bool take_option_value(const OptionWord& option, const std::vector<std::string>& words, size_t& index,
                       std::string& value, std::string& error) {
    value.clear();
    if (option.attached) {
        value = *option.attached;
    } else if (index + 1 < words.size()) {
        value = words[++index];
    }
    if (!value.empty()) return true;
    error = option.name + " needs a value";
    return false;
}

bool refuse_option_value(const OptionWord& option, std::string& error) {
    if (!option.attached) return true;
    error = option.name + " takes no value";
    return false;
}

std::string join_path(const std::string& folder, const std::string& name) {
    const char separator = static_cast<char>(std::filesystem::path::preferred_separator);
    return folder.empty() || folder.back() == separator ? folder + name : folder + separator + name;
}

bool place_from_working_folder(std::optional<std::string>& path, std::string& error) {
    if (!path) return true;
    // Only the path's root is looked at, which reads alike in every code page.
    const std::filesystem::path given(*path);
    if (given.has_root_directory() || given.has_root_name()) return true;
    const std::string folder = platform::working_folder();
    if (folder.empty()) {
        error = "cannot place " + *path + ": the folder the program was started in is gone";
        return false;
    }
    path = join_path(folder, *path);
    return true;
}
