// The command line of the desktop programs, none of it needed:
//   simulator_pc [--time-factor N] [--track FILE] [--route FILE] [--autopilot] [--user-data] [DIR]
// and what it asks for before the dialog starts and after it has ended.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

struct DesktopOptions {
    std::optional<std::string> dir;    // the data folder, which becomes the working folder
    bool user_data = false;            // the user's own data folder instead (the desktop menu's)
    int32_t time_factor = 1;
    std::optional<std::string> track;  // FILE.igc or FILE.gpx
    std::optional<std::string> route;  // a route file, loaded as if picked with the Route button
    bool autopilot = false;
};

// What a command line asks for: a run, or one of the texts shown instead of it.
enum class DesktopRequest { run, help, version };

// The words after the program's name, in order; --name=value is the same as --name value. The
// first --help or --version asks for its text. False with a one-line message for a command line
// the program does not take. --user-data only where the program has a user's data folder.
bool parse_desktop_command_line(const std::vector<std::string>& words, bool takes_user_data,
                                DesktopOptions& options, DesktopRequest& request, std::string& error);

constexpr const char* desktop_program_name = "simulator_pc";

// What --help shows: the options and the exit statuses.
std::string desktop_usage_text(bool takes_user_data);
std::string desktop_version_text();

// Before the dialog is created, in this order: the data folder becomes the working folder (the
// data files are read and the logbook written there), the time factor is set and the track
// started (a temporary file that an earlier run left in its way is removed, told on standard
// error). False with the reason when one of them cannot be done: the program then ends.
bool start_desktop_run(const DesktopOptions& options, const std::string& data_folder, std::string& error);

// The route file that the first open-file dialog answers without showing itself, so that the
// route given on the command line is loaded by the Route button's own command; taken once.
std::optional<std::string> take_route_answer();

// Once the dialog has been created and before its first tick: the Route command for --route,
// then the autopilot's command for --autopilot, sent as the buttons and keys send theirs.
void send_start_commands(platform::Window* window, const DesktopOptions& options);

// What became of the track at the end of the run.
struct FinishedTrack {
    std::string error;         // the reason it could not be put in place, or empty
    std::string given_path;    // the file given, when another file of that name was there already
    std::string placed_path;   // then where the flight went instead
};

// After the dialog has ended: the track put in place. A flight never replaces an earlier one: with
// a file already at the name given, it goes beside it under the first free numbered name
// (flight-2.igc, flight-3.igc, ...).
FinishedTrack finish_desktop_run();
