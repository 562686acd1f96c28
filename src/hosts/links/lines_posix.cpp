// Serial lines, pseudo-terminals and files of the position links on Linux: termios, posix_openpt
// and plain descriptors, none of which is ever waited on once open.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "files/files.h"
#include "hosts/common/link_system.h"
#include "hosts/common/link_targets.h"

namespace links {

SystemLinks system_links() { return SystemLinks{true, true}; }

}  // namespace links

namespace link_system {

namespace {

bool speed_of(int32_t baud, speed_t& speed) {
    switch (baud) {
        case 4800: speed = B4800; return true;
        case 9600: speed = B9600; return true;
        case 19200: speed = B19200; return true;
        case 38400: speed = B38400; return true;
        case 57600: speed = B57600; return true;
        case 115200: speed = B115200; return true;
        default: return false;
    }
}

// Raw bytes, 8 data bits, no parity, 1 stop bit, no flow control of either kind, the modem's lines
// not waited for.
void make_raw(termios& settings) {
    cfmakeraw(&settings);
    settings.c_cflag &= ~static_cast<tcflag_t>(CSTOPB | PARENB | CRTSCTS | CSIZE);
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    settings.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
}

}  // namespace

Handle open_serial(const std::string& device, int32_t baud, std::string& reason) {
    speed_t speed = B4800;
    if (!speed_of(baud, speed)) {
        reason = "no baud rate " + std::to_string(baud);
        return no_handle;
    }
    // Without O_NONBLOCK, opening a line waits for the modem's carrier, for ever if none comes.
    const int line = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (line < 0) {
        reason = files::system_reason(errno);
        return no_handle;
    }
    termios settings{};
    if (!isatty(line) || tcgetattr(line, &settings) != 0) {
        reason = "not a serial line";
        close(line);
        return no_handle;
    }
    make_raw(settings);
    if (cfsetispeed(&settings, speed) != 0 || cfsetospeed(&settings, speed) != 0 ||
        tcsetattr(line, TCSANOW, &settings) != 0) {
        reason = files::system_reason(errno);
        close(line);
        return no_handle;
    }
    return line;
}

Moved write_line(Handle line, std::string_view bytes) {
    Moved moved;
    while (moved.count < bytes.size()) {
        const ssize_t written = write(static_cast<int>(line), bytes.data() + moved.count,
                                      std::min<size_t>(bytes.size() - moved.count, SSIZE_MAX));
        if (written > 0) {
            moved.count += static_cast<size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            moved.flow = written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? Flow::waiting : Flow::gone;
            return moved;
        }
    }
    return moved;
}

Moved read_line(Handle line, char* into, size_t room) {
    if (room == 0) return Moved{};
    const ssize_t got = read(static_cast<int>(line), into, std::min<size_t>(room, SSIZE_MAX));
    if (got > 0) return Moved{static_cast<size_t>(got), Flow::moving};
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return Moved{0, Flow::waiting};
    return Moved{0, Flow::gone};  // hung up (a line unplugged, the other end of a pseudo-terminal closed)
}

void close_line(Handle line) {
    if (line != no_handle) close(static_cast<int>(line));
}

Handle open_pseudo_terminal(std::string& device, std::string& reason) {
    const int terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    char name[128] = {};
    termios settings{};
    if (terminal < 0 || grantpt(terminal) != 0 || unlockpt(terminal) != 0 ||
        ptsname_r(terminal, name, sizeof name) != 0 || tcgetattr(terminal, &settings) != 0) {
        reason = files::system_reason(errno);
        if (terminal >= 0) close(terminal);
        return no_handle;
    }
    // Raw, so that its reader gets the sentences as they are sent, and nothing is echoed back.
    make_raw(settings);
    const int flags = fcntl(terminal, F_GETFL);
    if (tcsetattr(terminal, TCSANOW, &settings) != 0 || flags < 0 || fcntl(terminal, F_SETFL, flags | O_NONBLOCK) != 0) {
        reason = files::system_reason(errno);
        close(terminal);
        return no_handle;
    }
    // Opened and closed once, the terminal tells from then on whether a program has it open
    // (a hang-up while none has): before its first reader, it would tell nothing.
    const int reader = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (reader >= 0) close(reader);
    device = name;
    return terminal;
}

bool pseudo_terminal_has_reader(Handle terminal) {
    pollfd polled{static_cast<int>(terminal), POLLOUT, 0};
    return poll(&polled, 1, 0) < 0 || (polled.revents & POLLHUP) == 0;
}

void drop_unread(Handle terminal) {
    // What was sent and not read lies on the reading side, some of it still on its way there:
    // flushed from that side, all of it goes. The terminal tells a hang-up again once closed.
    char name[128] = {};
    if (ptsname_r(static_cast<int>(terminal), name, sizeof name) != 0) return;
    const int reader = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (reader < 0) return;
    tcflush(reader, TCIFLUSH);
    close(reader);
    tcflush(static_cast<int>(terminal), TCIFLUSH);  // and what the reader sent back
}

bool make_link(const std::string& target, const std::string& link, std::string& reason) {
    if (symlink(target.c_str(), link.c_str()) == 0) return true;
    reason = files::system_reason(errno);
    return false;
}

void remove_link(const std::string& link, const std::string& target) {
    char leads_to[PATH_MAX] = {};
    const ssize_t length = readlink(link.c_str(), leads_to, sizeof leads_to - 1);
    if (length >= 0 && target == std::string(leads_to, static_cast<size_t>(length))) unlink(link.c_str());
}

Handle create_file(const std::string& path, std::string& reason) {
    // A pipe or a device is refused before it is opened: opening either may wait, or do more.
    struct stat seen {};
    if (stat(path.c_str(), &seen) == 0 && !S_ISREG(seen.st_mode)) {
        reason = "not a plain file";
        return no_handle;
    }
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0666);
    if (file < 0) {
        reason = errno == ENXIO ? "not a plain file" : files::system_reason(errno);
        return no_handle;
    }
    struct stat opened {};
    if (fstat(file, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        reason = "not a plain file";
        close(file);
        return no_handle;
    }
    return file;
}

bool write_file(Handle file, std::string_view bytes, std::string& reason) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t written = write(static_cast<int>(file), bytes.data() + done,
                                      std::min<size_t>(bytes.size() - done, SSIZE_MAX));
        if (written > 0) {
            done += static_cast<size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            reason = written < 0 ? files::system_reason(errno) : "the disk took nothing more";
            return false;
        }
    }
    return true;
}

bool cut_file(Handle file, uint64_t length) {
    const auto at = static_cast<off_t>(length);
    return ftruncate(static_cast<int>(file), at) == 0 && lseek(static_cast<int>(file), at, SEEK_SET) == at;
}

void close_file(Handle file) {
    if (file != no_handle) close(static_cast<int>(file));
}

}  // namespace link_system
