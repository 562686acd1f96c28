// The command line of the headless program: its options, and the usage and version texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/common/command_line.h"
#include "hosts/common/link_targets.h"
#include "hosts/common/position_input.h"

struct HeadlessOptions {
    std::optional<std::string> dir;
    std::optional<int32_t> ticks;
    std::optional<std::string> events;
    std::optional<std::string> png;
    std::optional<std::string> frames;
    std::optional<std::string> trace;
    std::optional<std::string> state;
    std::optional<std::string> dump_tables;
    std::optional<std::string> track;  // named .igc or .gpx
    std::optional<std::string> animation;
    std::optional<int32_t> animation_every;  // the animation's frames are this many ticks apart
    std::vector<links::OutputTarget> position_outputs;  // --nmea and --xgps, in order
    std::optional<int32_t> time_factor;  // paced in real time, a tick every 4 s / N, instead of the virtual clock
    std::optional<int32_t> scale;  // the pictures' pixels are squares of this many pixels a side
    PositionOptions positions;  // a replay or a followed receiver, the airspace report, the logbook
};

// The pictures of --scale are the client area's at most this many times as large.
constexpr int32_t largest_picture_scale = 8;

// Without --animation-every, the animation shows every second tick.
constexpr int32_t default_animation_every = 2;

// The words after the program's name, taken in order: the first --help or --version asks for its
// text. False with the one-line message when the command line is not one the program takes.
bool parse_command_line(const std::vector<std::string>& words, HeadlessOptions& options,
                        ProgramRequest& request, std::string& error);

constexpr const char* headless_program_name = "simulator_pc_headless";

// What --help prints: the options, the event commands and the exit statuses.
std::string usage_text();
// What --version prints: the program's name and version.
std::string version_text();
