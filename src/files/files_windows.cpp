// The file system of the Windows programs: CreateFileA with CREATE_NEW, which takes no name that is
// there already (a link among them), the type of what was opened, and FlushFileBuffers.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cstdint>
#include <cstdio>

#include "files/files.h"

namespace files {

namespace {

// The C library's stream over the handle, which it then owns.
std::FILE* stream_of(HANDLE handle, int flags, const char* mode, std::string& reason) {
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
    if (descriptor < 0) {
        reason = "cannot open a stream on the file";
        CloseHandle(handle);
        return nullptr;
    }
    std::FILE* file = _fdopen(descriptor, mode);
    if (file == nullptr) {
        reason = "cannot open a stream on the file";
        _close(descriptor);
    }
    return file;
}

}  // namespace

std::string system_reason(unsigned long error) {
    char text[256] = {};
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                                        text, sizeof text, nullptr);
    std::string reason(text, length);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r' || reason.back() == '.')) reason.pop_back();
    return reason.empty() ? "error " + std::to_string(error) : reason;
}

std::FILE* create_new(const std::string& path, std::string& reason) {
    // CREATE_NEW fails on any name that is there, a symbolic link or junction among them.
    const HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        reason = system_reason(GetLastError());
        return nullptr;
    }
    return stream_of(handle, _O_WRONLY | _O_BINARY, "wb", reason);
}

std::FILE* open_plain_for_append(const std::string& path, std::string& reason) {
    const HANDLE handle = CreateFileA(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        reason = system_reason(GetLastError());
        return nullptr;
    }
    // A device name (NUL, COM1) opens as a character device, a pipe as a pipe: no plain file.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        reason = "not a plain file";
        CloseHandle(handle);
        return nullptr;
    }
    return stream_of(handle, _O_WRONLY | _O_APPEND | _O_BINARY, "ab", reason);
}

unsigned long process_number() { return GetCurrentProcessId(); }

bool flush_to_disk(std::FILE* file) {
    if (std::fflush(file) != 0) return false;
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) != 0;
}

// NTFS journals a folder's entries itself; a folder cannot be flushed without rights a user lacks.
bool flush_folder(const std::string&) { return true; }

void write_standard_output_in_binary() {
    std::fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace files
