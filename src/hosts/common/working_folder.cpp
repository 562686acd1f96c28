// The working folder as the C++ library names it: on Linux the bytes of the system's own name.
// (On Windows its text would be UTF-8, which fopen does not take; the Windows build has its own.)
#include <filesystem>
#include <system_error>

#include "platform/platform.h"

namespace platform {

std::string working_folder() {
    std::error_code failed;
    const std::filesystem::path folder = std::filesystem::current_path(failed);
    return failed ? std::string() : folder.string();
}

}  // namespace platform
