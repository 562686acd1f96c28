// The files a headless run writes: each is checked before the first tick, so that a run that
// cannot keep what it makes is not started, and pictures appear whole or not at all.
#pragma once

#include <string>

#include "platform/platform.h"

// Whether a file can be written at the path, found without changing what is there: a file that
// exists is opened for appending and closed again, a new one is made and removed again. A pipe or
// a device is taken as it is. The reason when not, naming the path.
bool check_writable(const std::string& path, std::string& error);

// Whether a picture can be put at the path: the file itself and the temporary file beside it
// that it is written through.
bool check_picture_writable(const std::string& path, std::string& error);

// Writes the surface as a PNG picture at the path. A picture in a plain file is written under a
// temporary name in the same folder and renamed into place, so that a run stopped at any moment
// leaves the picture before it or the new one, never one cut short. A link, a pipe or a device is
// written through as it is, and never removed. False when the picture could not be written.
bool write_picture(const platform::Surface* surface, const std::string& path);
