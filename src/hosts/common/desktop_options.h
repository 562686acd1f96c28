// The command line of the desktop programs, none of it needed:
//   simulator_pc [--time-factor N] [--track FILE] [--route FILE] [--autopilot] [--nmea TARGET]...
//                [--xgps HOST[:PORT]]... [--replay FILE] [--follow SOURCE] [--airspace-report FILE]
//                [--logbook FILE] [--user-data] [DIR]
// and what it asks for before the dialog starts and after it has ended.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/common/command_line.h"
#include "hosts/common/end_of_run.h"
#include "hosts/common/link_targets.h"
#include "hosts/common/position_input.h"
#include "platform/platform.h"

struct DesktopOptions {
    std::optional<std::string> dir;    // the data folder, which becomes the working folder
    bool user_data = false;            // the user's own data folder instead (the desktop menu's)
    int32_t time_factor = 1;
    std::optional<std::string> track;  // FILE.igc or FILE.gpx
    std::optional<std::string> route;  // a route file, loaded as if picked with the Route button
    bool autopilot = false;
    std::vector<links::OutputTarget> position_outputs;  // --nmea and --xgps, in order
    PositionOptions positions;  // a replay or a followed receiver, the airspace report, the logbook
};

// The words after the program's name, in order; --name=value is the same as --name value. The
// first --help or --version asks for its text. False with a one-line message for a command line
// the program does not take. --user-data only where the program has a user's data folder.
bool parse_desktop_command_line(const std::vector<std::string>& words, bool takes_user_data,
                                DesktopOptions& options, ProgramRequest& request, std::string& error);


// What --help shows: the options, the keys and the exit statuses.
std::string desktop_usage_text(bool takes_user_data);
std::string desktop_version_text();

// Before the dialog is created, in this order: the files given are placed from the folder the
// program starts in, the recorded flight is read (the problems of its file told on standard error)
// or the receiver opened, the data folder becomes the working folder (the data files are read and
// the logbook written there), the time factor is set, the logbook's place chosen, the position
// outputs opened (what they tell written on standard error and shown in the title), and the
// airspace report and the track started (a temporary file that an earlier run left in its way is
// removed, told on standard error). False with the reason, and the caption of the box that tells
// it (when asked for), when one of them cannot be done, and nothing is left open: the program then
// ends.
bool start_desktop_run(DesktopOptions& options, const std::string& data_folder, std::string& error,
                       std::string* error_caption = nullptr);

// The caption of the box of a recorded flight that gives nothing to fly.
constexpr const char* replay_error_caption = "Replay error";

// Once the dialog has been created and before its first tick: the route of --route loaded as the
// Route button loads the file it is given (with its boxes), then the autopilot's command for
// --autopilot, sent as the keys send it.
void send_start_commands(platform::Window* window, const DesktopOptions& options);
