#include "hosts/common/command_line.h"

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
