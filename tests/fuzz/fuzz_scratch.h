// What every fuzz target shares: a scratch folder of the process's own for the files an input
// becomes, and the folder the fuzzer was started in, which relative paths on its command line
// (the corpus, the crash files) are taken from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// Made at the first call, once per process (parallel workers each get their own), and removed
// when the process ends normally; it is kept after a crash, for a look at what the input wrote.
const std::filesystem::path& scratch_folder();

// The input's bytes as a file in the scratch folder; the file's path.
std::filesystem::path write_scratch_file(const std::string& name, std::string_view content);

// Where the fuzzer was started. A target that moves into another folder for an input comes back
// here afterwards, before the fuzzer reads or writes its corpus again.
const std::filesystem::path& start_folder();

// The input's bytes as text.
inline std::string_view input_text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}
