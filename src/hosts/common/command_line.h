// What the programs' command lines share: an option is "--name value" or "--name=value", or a
// word alone ("--autopilot", "-h").
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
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

// The option of that name in a program's table of options, each with a name; null for none.
template <typename Option, size_t count>
const Option* find_option(const Option (&options)[count], std::string_view name) {
    for (const Option& option : options) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// The path of a file in a folder, joined as text for fopen: the C++ library's text of a path is
// UTF-8 on Windows, where fopen reads a name in the ANSI code page.
std::string join_path(const std::string& folder, const std::string& name);

// A path given on the command line, made independent of the working folder, which the program
// then changes: a relative path is put after the working folder's name as the system's file
// functions take it (see platform::working_folder); a path from a root stays as it is, and so
// does a path not given. False with the reason when the working folder cannot be told.
bool place_from_working_folder(std::optional<std::string>& path, std::string& error);
