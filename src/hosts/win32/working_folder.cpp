// The working folder on Windows, in the ANSI code page that fopen and the other narrow file
// functions read a name in.
#include <windows.h>

#include <vector>

#include "platform/platform.h"

namespace platform {

std::string working_folder() {
    // The first call tells the room the name needs, its terminating NUL included; the folder can
    // change between the calls, so a name that no longer fits is asked for again.
    for (DWORD room = GetCurrentDirectoryA(0, nullptr); room > 0;) {
        std::vector<char> name(room);
        const DWORD length = GetCurrentDirectoryA(room, name.data());
        if (length < room) return std::string(name.data(), length);
        room = length;
    }
    return {};
}

}  // namespace platform
