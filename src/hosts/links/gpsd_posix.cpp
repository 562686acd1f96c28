// gpsd through its client library, libgps, asked for NMEA: the sentences gpsd passes on from its
// receiver, or makes from the fixes of one that speaks another protocol, so that a followed gpsd
// is read by the same reader as every other source. gps_open resolves and connects and waits for
// both, so each connection is made in a thread of its own; once made, the library's socket is
// non-blocking and read from the caller's thread.
#include <fcntl.h>
#include <gps.h>
#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "hosts/common/link_system.h"

namespace link_system {

namespace {

// A gpsd line is read whole; a longer one than this is cut, and no sentence is this long.
constexpr size_t longest_line = 4096;
// Lines one read takes from the library at the most, so that a flood cannot hold it.
constexpr int most_lines_at_once = 4096;

// A connection being made in its thread. The thread and the connection share it; whichever comes
// last closes what the thread made when nobody took it.
struct Attempt {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    bool connected = false;
    std::string reason;
    gps_data_t data{};  // the thread's until finished, then the connection's
};

struct GpsdConnection {
    std::shared_ptr<Attempt> attempt;
    bool taken = false;  // the attempt connected and its data is read here
    std::string lines;   // sentences read from the library, not handed out yet
};

GpsdConnection* connection_of(Handle handle) { return reinterpret_cast<GpsdConnection*>(handle); }

void make_connection(const std::shared_ptr<Attempt>& attempt, const std::string& host, const std::string& port) {
    // gps_stream writes to the daemon, which may be gone by then: that must not end the program
    // by SIGPIPE. A signal kept pending for this thread is dropped when the thread ends.
    sigset_t pipe_signal;
    sigemptyset(&pipe_signal);
    sigaddset(&pipe_signal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);

    gps_data_t& data = attempt->data;
    std::string reason;
    bool connected = gps_open(host.c_str(), port.c_str(), &data) == 0;
    if (!connected) {
        reason = gps_errstr(errno);
    } else {
        const int flags = fcntl(data.gps_fd, F_GETFL);
        connected = flags >= 0 && fcntl(data.gps_fd, F_SETFL, flags | O_NONBLOCK) == 0 &&
                    gps_stream(&data, WATCH_ENABLE | WATCH_NMEA, nullptr) == 0;
        if (!connected) {
            reason = "gpsd did not take the request for its sentences";
            gps_close(&data);
        }
    }
    const std::lock_guard<std::mutex> lock(attempt->mutex);
    if (attempt->abandoned) {
        if (connected) gps_close(&data);
        return;
    }
    attempt->finished = true;
    attempt->connected = connected;
    attempt->reason = reason;
    attempt->done.notify_all();
}

// The library's lines: NMEA sentences are kept, with their line end; gpsd's own reports (JSON
// objects) are not. False when gpsd is gone.
bool take_lines(GpsdConnection& connection, size_t wanted) {
    gps_data_t& data = connection.attempt->data;
    char line[longest_line + 1];
    for (int count = 0; count < most_lines_at_once && connection.lines.size() < wanted; ++count) {
        if (!gps_waiting(&data, 0)) return true;
        const int status = gps_read(&data, line, sizeof line);
        if (status < 0) return false;
        if (status == 0) return true;  // no whole line yet
        size_t length = strnlen(line, sizeof line);
        if (length == 0 || line[0] != '$') continue;
        while (length > 0 && line[length - 1] == '\r') --length;
        connection.lines.append(line, length);
        connection.lines.append("\r\n");
    }
    return true;
}

}  // namespace

Handle connect_gpsd(const NetAddress& address, std::string& reason) {
    auto connection = std::make_unique<GpsdConnection>();
    connection->attempt = std::make_shared<Attempt>();
    try {
        std::thread(make_connection, connection->attempt, host_text(address), std::to_string(port_of(address))).detach();
    } catch (const std::system_error& failure) {
        reason = failure.what();
        return no_handle;
    }
    return reinterpret_cast<Handle>(connection.release());
}

Connecting gpsd_progress(Handle handle, int32_t wait_ms, std::string& reason) {
    GpsdConnection& connection = *connection_of(handle);
    if (connection.taken) return Connecting::connected;
    Attempt& attempt = *connection.attempt;
    std::unique_lock<std::mutex> lock(attempt.mutex);
    if (!attempt.done.wait_for(lock, std::chrono::milliseconds(wait_ms), [&] { return attempt.finished; })) {
        return Connecting::waiting;
    }
    if (!attempt.connected) {
        reason = attempt.reason;
        return Connecting::failed;
    }
    connection.taken = true;
    return Connecting::connected;
}

Moved read_gpsd(Handle handle, char* into, size_t room) {
    GpsdConnection& connection = *connection_of(handle);
    if (!connection.taken) return Moved{0, Flow::waiting};
    const bool open = take_lines(connection, room);
    const size_t count = std::min(room, connection.lines.size());
    connection.lines.copy(into, count);
    connection.lines.erase(0, count);
    if (count > 0) return Moved{count, Flow::moving};
    return Moved{0, open ? Flow::waiting : Flow::gone};
}

void close_gpsd(Handle handle) {
    const std::unique_ptr<GpsdConnection> connection(connection_of(handle));
    Attempt& attempt = *connection->attempt;
    const std::lock_guard<std::mutex> lock(attempt.mutex);
    if (attempt.finished && attempt.connected) {
        gps_close(&attempt.data);
    } else if (!attempt.finished) {
        attempt.abandoned = true;  // the thread closes what it makes
    }
}

}  // namespace link_system
