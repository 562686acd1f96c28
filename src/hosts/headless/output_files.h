// The files a headless run writes: each is checked before the first tick, so that a run that
// cannot keep what it makes is not started, and pictures, the track and the animation appear whole
// or not at all, made in files of this process's own that no link planted at their names can send
// anywhere else.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/platform.h"

// Whether a file can be written at the path, found without changing what is there: a file that
// exists is opened for appending and closed again, a new one is made and removed again. A pipe or
// a device is taken as it is. The reason when not, naming the path.
bool check_writable(const std::string& path, std::string& error);

// An output that appears whole or not at all: it is made under another name, then put at its
// place. A plain file (or none yet) is made beside its place, in a file of this process's own
// (map.png.4711.part), and renamed into place, so that a run stopped at any moment leaves the file
// before it or the new one, never one cut short, and two runs writing the same output at once do
// not meet. A link, a pipe or a device is written through as it is, and never removed: the file
// is made in a file of this process's own in the system's folder for temporary files and copied
// through.
struct WholeOutput {
    std::string path;       // its place
    std::string made_path;  // where it is made
    bool through = false;   // its place is a link, a pipe or a device
};

// Where the output for the path is made; own_name tells it from the run's other outputs made in
// the system's folder (the name ends as the output's does: "map.png", "track.igc").
WholeOutput whole_output(const std::string& path, std::string_view own_name);

// The file the output is made in, made anew and never through a link at its name. One that an
// earlier run of the same process number left there is removed first, and told. Null when it
// cannot be made.
std::FILE* make_output_file(const WholeOutput& output);

// Whether the output can be put at the path: the file itself and the file it is made in beside it.
bool check_whole_output_writable(const std::string& path, std::string& error);

// Puts the made file at its place; false when it could not be put there. The made file is gone
// afterwards either way.
bool put_in_place(const WholeOutput& output);

// Writes the surface as a PNG picture at the path, whole or not at all. False when the picture
// could not be written.
bool write_picture(const platform::Surface* surface, const std::string& path);

// Tells on standard error that a file an earlier run left was removed to make room.
void tell_removed_stale(const std::string& path);
