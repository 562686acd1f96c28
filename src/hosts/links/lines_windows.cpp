// Serial lines and files of the position links on Windows: COM ports with overlapped writes and
// reads that return at once, and files of the Windows API. Windows has neither pseudo-terminals
// nor gpsd: the command line refuses both, and these calls tell so.
#include <windows.h>

#include <algorithm>
#include <memory>

#include "files/files.h"
#include "hosts/common/link_system.h"
#include "hosts/common/link_targets.h"

namespace links {

SystemLinks system_links() { return SystemLinks{false, false}; }

}  // namespace links

namespace link_system {

namespace {

// A COM port and its one write and one read in flight. A write is handed to the driver whole and
// sent by it; the next one waits for it to end.
struct SerialLine {
    HANDLE port = INVALID_HANDLE_VALUE;
    OVERLAPPED writing{};
    std::string written;  // the bytes of the write in flight, which must live until it ends
    bool write_pending = false;
    OVERLAPPED reading{};
    char arrived[4096] = {};
    size_t arrived_start = 0;  // what a read brought and was not handed out yet
    size_t arrived_end = 0;
    bool read_pending = false;
};

SerialLine* line_of(Handle handle) { return reinterpret_cast<SerialLine*>(handle); }

// Whether the operation in flight has ended, and with how many bytes; false with the flow when not.
bool ended(SerialLine& line, OVERLAPPED& operation, DWORD& count, Flow& flow) {
    if (GetOverlappedResult(line.port, &operation, &count, FALSE)) return true;
    flow = GetLastError() == ERROR_IO_INCOMPLETE ? Flow::waiting : Flow::gone;
    return false;
}

void close_port(SerialLine* line) {
    const std::unique_ptr<SerialLine> closing(line);
    if (line->port != INVALID_HANDLE_VALUE) {
        CancelIo(line->port);
        DWORD count = 0;
        // The system writes into the line's buffers until a cancelled operation has ended.
        if (line->write_pending) GetOverlappedResult(line->port, &line->writing, &count, TRUE);
        if (line->read_pending) GetOverlappedResult(line->port, &line->reading, &count, TRUE);
        CloseHandle(line->port);
    }
    if (line->writing.hEvent != nullptr) CloseHandle(line->writing.hEvent);
    if (line->reading.hEvent != nullptr) CloseHandle(line->reading.hEvent);
}

}  // namespace

Handle open_serial(const std::string& device, int32_t baud, std::string& reason) {
    // COM10 and above open only by the device's own name; every port opens so.
    const std::string name = device.rfind("\\\\", 0) == 0 ? device : "\\\\.\\" + device;
    auto line = std::make_unique<SerialLine>();
    line->port = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             FILE_FLAG_OVERLAPPED, nullptr);
    if (line->port == INVALID_HANDLE_VALUE) {
        reason = files::system_reason(GetLastError());
        return no_handle;
    }
    DCB settings{};
    settings.DCBlength = sizeof settings;
    if (!GetCommState(line->port, &settings)) {
        reason = "not a serial line";
        close_port(line.release());
        return no_handle;
    }
    settings.BaudRate = static_cast<DWORD>(baud);
    settings.ByteSize = 8;
    settings.Parity = NOPARITY;
    settings.StopBits = ONESTOPBIT;
    settings.fBinary = TRUE;
    settings.fParity = FALSE;
    settings.fOutxCtsFlow = FALSE;
    settings.fOutxDsrFlow = FALSE;
    settings.fDsrSensitivity = FALSE;
    settings.fOutX = FALSE;
    settings.fInX = FALSE;
    settings.fNull = FALSE;
    settings.fAbortOnError = FALSE;
    settings.fDtrControl = DTR_CONTROL_ENABLE;
    settings.fRtsControl = RTS_CONTROL_ENABLE;
    // A read returns at once with what has arrived; a write has no time limit (it is in flight).
    COMMTIMEOUTS timeouts{MAXDWORD, 0, 0, 0, 0};
    line->writing.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    line->reading.hEvent = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!SetCommState(line->port, &settings) || !SetCommTimeouts(line->port, &timeouts) ||
        line->writing.hEvent == nullptr || line->reading.hEvent == nullptr) {
        reason = files::system_reason(GetLastError());
        close_port(line.release());
        return no_handle;
    }
    return reinterpret_cast<Handle>(line.release());
}

Moved write_line(Handle handle, std::string_view bytes) {
    SerialLine& line = *line_of(handle);
    Moved moved;
    DWORD count = 0;
    if (line.write_pending) {
        if (!ended(line, line.writing, count, moved.flow)) return moved;
        line.write_pending = false;
    }
    line.written.assign(bytes);
    ResetEvent(line.writing.hEvent);
    if (WriteFile(line.port, line.written.data(), static_cast<DWORD>(line.written.size()), &count, &line.writing) ||
        GetLastError() == ERROR_IO_PENDING) {
        line.write_pending = true;  // ended or not, it is asked for by the next write
        moved.count = bytes.size();
        return moved;
    }
    moved.flow = Flow::gone;
    return moved;
}

Moved read_line(Handle handle, char* into, size_t room) {
    SerialLine& line = *line_of(handle);
    Moved moved;
    if (line.arrived_start == line.arrived_end) {
        DWORD count = 0;
        if (!line.read_pending) {
            ResetEvent(line.reading.hEvent);
            if (!ReadFile(line.port, line.arrived, sizeof line.arrived, &count, &line.reading)) {
                if (GetLastError() != ERROR_IO_PENDING) return Moved{0, Flow::gone};
                line.read_pending = true;
            }
        }
        if (line.read_pending) {
            if (!ended(line, line.reading, count, moved.flow)) return moved;
            line.read_pending = false;
        }
        line.arrived_start = 0;
        line.arrived_end = count;
        if (count == 0) return Moved{0, Flow::waiting};
    }
    moved.count = std::min(room, line.arrived_end - line.arrived_start);
    std::copy_n(line.arrived + line.arrived_start, moved.count, into);
    line.arrived_start += moved.count;
    return moved;
}

void close_line(Handle line) {
    if (line != no_handle) close_port(line_of(line));
}

Handle open_pseudo_terminal(std::string&, std::string& reason) {
    reason = "this system has no pseudo-terminals";
    return no_handle;
}

bool pseudo_terminal_has_reader(Handle) { return false; }

void drop_unread(Handle) {}

bool make_link(const std::string&, const std::string&, std::string& reason) {
    reason = "this system has no pseudo-terminals to link to";
    return false;
}

void remove_link(const std::string&, const std::string&) {}

Handle create_file(const std::string& path, std::string& reason) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        reason = "not a plain file";
        return no_handle;
    }
    // Others may read the stream while it is written.
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        reason = files::system_reason(GetLastError());
        return no_handle;
    }
    // A device name (NUL, COM1) opens as a character device, a pipe as a pipe: no plain file.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        reason = "not a plain file";
        CloseHandle(file);
        return no_handle;
    }
    return reinterpret_cast<Handle>(file);
}

bool write_file(Handle file, std::string_view bytes, std::string& reason) {
    for (size_t done = 0; done < bytes.size();) {
        const DWORD piece = static_cast<DWORD>(std::min<size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(reinterpret_cast<HANDLE>(file), bytes.data() + done, piece, &written, nullptr) || written == 0) {
            reason = files::system_reason(GetLastError());
            return false;
        }
        done += written;
    }
    return true;
}

bool cut_file(Handle file, uint64_t length) {
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(length);
    return SetFilePointerEx(reinterpret_cast<HANDLE>(file), at, nullptr, FILE_BEGIN) &&
           SetEndOfFile(reinterpret_cast<HANDLE>(file));
}

void close_file(Handle file) {
    if (file != no_handle) CloseHandle(reinterpret_cast<HANDLE>(file));
}

Handle connect_gpsd(const NetAddress&, std::string& reason) {
    reason = "this system has no gpsd";
    return no_handle;
}

Connecting gpsd_progress(Handle, int32_t, std::string& reason) {
    reason = "this system has no gpsd";
    return Connecting::failed;
}

Moved read_gpsd(Handle, char*, size_t) { return Moved{0, Flow::gone}; }

void close_gpsd(Handle) {}

}  // namespace link_system
