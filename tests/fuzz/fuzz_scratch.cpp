#include "fuzz_scratch.h"

#include <unistd.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folder, removed when the process ends normally (a crash runs no destructor).
struct ScratchFolder {
    fs::path path;

    ScratchFolder() : path(fs::temp_directory_path() / ("simpc-fuzz-" + std::to_string(::getpid()))) {
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
};

}  // namespace

const fs::path& start_folder() {
    static const fs::path folder = fs::current_path();
    return folder;
}

const fs::path& scratch_folder() {
    static const ScratchFolder folder;
    return folder.path;
}

fs::path write_scratch_file(const std::string& name, std::string_view content) {
    const fs::path path = scratch_folder() / name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(content.data(), std::streamsize(content.size()));
    return path;
}

// libFuzzer writes a crash file to the folder it works in at that moment, unless told where: a
// target that moves into its scratch folder would leave it there. Without an -artifact_prefix of
// the user's own, crash files go to the folder the fuzzer was started in.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Noted before any input moves the process elsewhere.
    start_folder();
    for (int i = 1; i < *argc; ++i) {
        if (std::strncmp((*argv)[i], "-artifact_prefix=", 17) == 0) return 0;
    }
    static std::string prefix = "-artifact_prefix=" + (start_folder() / "").string();
    static std::vector<char*> arguments;
    arguments.assign(*argv, *argv + *argc);
    arguments.push_back(prefix.data());
    arguments.push_back(nullptr);
    *argv = arguments.data();
    ++*argc;
    return 0;
}
