// The user's own data folder, where a start from the desktop menu flies: $XDG_DATA_HOME/simulator_pc,
// filled with the demo data the first time.
#pragma once

#include <optional>
#include <string>

// $XDG_DATA_HOME/simulator_pc, where an unset, empty or relative XDG_DATA_HOME counts as
// $HOME/.local/share, as the XDG base directories have it. Nothing without an absolute HOME then.
std::optional<std::string> user_data_folder(const char* xdg_data_home, const char* home);

// The demo data for the program at that path: in the build tree the source tree's demo folder,
// as installed PREFIX/share/simulator_pc/demo beside PREFIX/bin. Nothing when there is none.
std::optional<std::string> demo_folder(const std::string& program_path);

// How the folder came to be there.
enum class FolderMade {
    already_there,  // the user's, as it is (made by an earlier start, or by another start meanwhile)
    empty,          // made now, with no demo to fill it
    from_demo,      // made now and filled with the demo: the user's first start
};

// The folder made the first time, with the demo's files in it when there is a demo. A folder that
// is already there is left as it is: it is the user's. The files go into a folder beside it that
// is then renamed, so that a fill that fails halfway leaves no folder that looks made. Nothing,
// with the reason, when it cannot be made.
std::optional<FolderMade> make_user_data_folder(const std::string& folder, const std::optional<std::string>& demo,
                                                std::string& error);

// The demo's route, which a first start flies: the autopilot then has a route to fly.
constexpr const char* demo_route_file = "B_tour.txt";
