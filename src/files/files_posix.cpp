// The file system of the Linux programs: open(2) with the flags that make a name new, keep a link
// from being followed and a pipe from being waited on, and fsync(2).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "files/files.h"

namespace files {

namespace {

constexpr mode_t new_file_mode = 0666;  // less the user's umask, as fopen makes a file

std::FILE* stream_of(int descriptor, const char* mode, std::string& reason) {
    std::FILE* file = fdopen(descriptor, mode);
    if (file == nullptr) {
        reason = system_reason(errno);
        close(descriptor);
    }
    return file;
}

}  // namespace

std::string system_reason(unsigned long error) { return std::generic_category().message(static_cast<int>(error)); }

std::FILE* create_new(const std::string& path, std::string& reason) {
    // O_EXCL with O_CREAT fails on any name that is taken, a symbolic link among them, and follows
    // no link: what another user planted at the name is never written through.
    const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, new_file_mode);
    if (descriptor < 0) {
        reason = system_reason(errno);
        return nullptr;
    }
    return stream_of(descriptor, "wb", reason);
}

std::FILE* open_plain_for_append(const std::string& path, std::string& reason) {
    // Without O_NONBLOCK, opening a pipe for writing waits for a reader, for ever if none comes.
    const int descriptor = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC, new_file_mode);
    if (descriptor < 0) {
        // A pipe that nobody reads answers ENXIO: it is still no plain file.
        struct stat seen {};
        reason = stat(path.c_str(), &seen) == 0 && !S_ISREG(seen.st_mode) ? "not a plain file" : system_reason(errno);
        return nullptr;
    }
    struct stat opened {};
    if (fstat(descriptor, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        reason = "not a plain file";
        close(descriptor);
        return nullptr;
    }
    const int flags = fcntl(descriptor, F_GETFL);
    if (flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        reason = system_reason(errno);
        close(descriptor);
        return nullptr;
    }
    return stream_of(descriptor, "ab", reason);
}

unsigned long process_number() { return static_cast<unsigned long>(getpid()); }

bool flush_to_disk(std::FILE* file) { return std::fflush(file) == 0 && fsync(fileno(file)) == 0; }

bool flush_folder(const std::string& folder) {
    const int descriptor = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return false;
    // A file system that cannot flush a folder (EINVAL) keeps its entries by itself.
    const bool flushed = fsync(descriptor) == 0 || errno == EINVAL;
    close(descriptor);
    return flushed;
}

void write_standard_output_in_binary() {}  // a line feed is written as it is

}  // namespace files
