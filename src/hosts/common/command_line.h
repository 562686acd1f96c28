// What the hosts' command lines share beside the reader of options/option_reader.h: what a command
// line asks for, the two options every program takes, the time factor, the check of a track's
// name, and the paths given, placed from the folder the program starts in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "options/option_reader.h"

// What a command line asks for: a run, or one of the texts shown instead of it.
enum class ProgramRequest { run, help, version };

// --help (-h) and --version, each with the id the program gives it.
constexpr options::Option help_option(int id) { return {id, "--help", "-h", "", options::Again::replaces, "this text"}; }
constexpr options::Option version_option(int id) {
    return {id, "--version", "", "", options::Again::replaces, "the program's version"};
}

// The value of --time-factor: 1, 2, 4 ... 64. False with the message for another.
bool read_time_factor(const std::string& text, int32_t& factor, std::string& error);

// A track is kept as IGC or GPX, told by the name's extension: false with the message for a name
// of neither; true for none given.
bool check_track_name(const std::optional<std::string>& track, std::string& error);

// The path of a file in a folder, joined as text for fopen: the C++ library's text of a path is
// UTF-8 on Windows, where fopen reads a name in the ANSI code page.
std::string join_path(const std::string& folder, const std::string& name);

// A path given on the command line, made independent of the working folder, which the program
// then changes: a relative path is put after the working folder's name as the system's file
// functions take it (see platform::working_folder); a path from a root stays as it is, and so
// does a path not given. False with the reason when the working folder cannot be told.
bool place_from_working_folder(std::optional<std::string>& path, std::string& error);
