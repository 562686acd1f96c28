// The position links as a command line names them: where --nmea and --xgps send the stream, and
// what --follow reads a live receiver from. Read the same way on every system; what a system
// lacks (pseudo-terminals and gpsd on Windows) the caller tells with SystemLinks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace links {

// What the system offers beyond sockets, serial lines and files.
struct SystemLinks {
    bool pseudo_terminals = false;
    bool gpsd = false;
};

// This system's: defined by the system's links (hosts/links).
SystemLinks system_links();

constexpr uint16_t default_xgps_port = 49002;
constexpr uint16_t default_gpsd_port = 2947;
constexpr int32_t default_baud = 4800;

enum class OutputKind {
    tcp_server,       // clients connect and are sent the stream
    udp,              // one datagram a fix, to a host (a broadcast address among them)
    serial,           // a serial line, raw 8N1
    pseudo_terminal,  // a new pseudo-terminal, which a program opens as it would a serial line
    file,             // written from its start, an existing file replaced
};

struct OutputTarget {
    OutputKind kind = OutputKind::file;
    std::string option;   // "--nmea" or "--xgps": names the target in messages, and its told lines ("nmea: ...")
    std::string written;  // the target as the command line gave it
    std::string host;     // tcp_server: the address listened on, empty for 127.0.0.1 and ::1; udp: the host sent to
    uint16_t port = 0;    // tcp_server (0: one the system chooses), udp
    std::string path;     // serial: the device; pseudo_terminal: the link made to it, empty for none; file: the file
    int32_t baud = default_baud;  // serial
};

enum class SourceKind {
    gpsd,    // the gpsd daemon, asked for its NMEA sentences
    tcp,     // a TCP server of NMEA sentences, which the program connects to
    udp,     // NMEA datagrams received
    serial,  // a serial line, raw 8N1
};

struct FollowSource {
    SourceKind kind = SourceKind::tcp;
    std::string written;  // the source as the command line gave it
    std::string host;     // gpsd, tcp: the server; udp: the address received on, empty for 127.0.0.1 and ::1
    uint16_t port = 0;    // gpsd, tcp; udp (0: one the system chooses)
    std::string path;     // serial: the device
    int32_t baud = default_baud;  // serial
};

// The target of --nmea: tcp:PORT, tcp:ADDRESS:PORT (an IPv6 address in brackets, [::1]:PORT),
// udp:HOST:PORT, serial:DEVICE or serial:DEVICE:BAUD, pty or pty:LINK, file:PATH. The text after
// a device's last colon is its baud rate only when it is one of 4800, 9600, 19200, 38400, 57600
// and 115200, since device names may hold colons. Paths are kept as written: the caller places
// them. False with the message when the text names no target this system has.
bool parse_nmea_target(std::string_view text, const SystemLinks& system, OutputTarget& target, std::string& error);

// The host of --xgps: HOST or HOST:PORT ([::1] or [::1]:PORT), the port 49002 unless given.
bool parse_xgps_target(std::string_view text, OutputTarget& target, std::string& error);

// The source of --follow: gpsd (localhost, port 2947) or gpsd:HOST:PORT, tcp:HOST:PORT, udp:PORT
// or udp:ADDRESS:PORT, serial:DEVICE[:BAUD].
bool parse_follow_source(std::string_view text, const SystemLinks& system, FollowSource& source, std::string& error);

}  // namespace links
