// The files a headless run writes: each is checked before the first tick, so that a run that
// cannot keep what it makes is not started.
#pragma once

#include <string>

// Whether a file can be written at the path, found without changing what is there: a file that
// exists is opened for appending and closed again, a new one is made and removed again. A pipe or
// a device is taken as it is. The reason when not, naming the path.
bool check_writable(const std::string& path, std::string& error);

// Whether a picture can be put at the path: the file itself and the temporary file beside it
// that it is written through.
bool check_picture_writable(const std::string& path, std::string& error);
