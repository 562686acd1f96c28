// What the programs' command lines share: an option is "--name value" or "--name=value", or a
// word alone ("--autopilot", "-h").
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

struct OptionWord {
    std::string name;                     // "--name", or a short option such as "-h"
    std::optional<std::string> attached;  // what follows the equals sign of a long option
};

// A word that starts with "-": the option's name, and the value attached to a long option.
OptionWord split_option_word(const std::string& word);

// The value of an option that takes one: the attached value, else the next word, which is then
// used up. False with the message when it has none, or an empty one.
bool take_option_value(const OptionWord& option, const std::vector<std::string>& words, size_t& index,
                       std::string& value, std::string& error);

// An option that is a word alone: false with the message when a value is attached to it.
bool refuse_option_value(const OptionWord& option, std::string& error);
