// What a system gives the position links: sockets, serial lines, pseudo-terminals, files and
// gpsd, each call returning at once once its link is open (only resolving, the first connection
// and opening may wait). The links' behaviour (links.cpp) is written over these calls; hosts/links
// implements them for POSIX and for Windows, one backend chosen when the program is built.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace link_system {

// An open socket, serial line, pseudo-terminal, file or gpsd connection.
using Handle = std::intptr_t;
constexpr Handle no_handle = -1;

// An address with its port, as the system's sockets take it (a socket address of its family).
struct NetAddress {
    std::array<unsigned char, 128> bytes{};
    uint32_t length = 0;
};

// What a call that never waits did: how many bytes it moved, and whether the peer takes (or
// gives) more now, has no room (or nothing) for the moment, or is gone for good.
enum class Flow { moving, waiting, gone };
struct Moved {
    size_t count = 0;
    Flow flow = Flow::moving;
};

// How a connection being made stands.
enum class Connecting { connected, waiting, failed };

// ---- Sockets. ----

// Every address of the host (a name, or a numeric address) with the port, in the system's order
// of preference. False with the reason when the name does not resolve.
bool resolve(const std::string& host, uint16_t port, bool datagram, std::vector<NetAddress>& found,
             std::string& reason);
// "127.0.0.1:4353", "[::1]:4353"; the host alone, "::1".
std::string address_text(const NetAddress& address);
std::string host_text(const NetAddress& address);
NetAddress with_port(const NetAddress& address, uint16_t port);
uint16_t port_of(const NetAddress& address);
// The loopback addresses: 127.0.0.1 and ::1, with the port.
NetAddress ipv4_loopback(uint16_t port);
NetAddress ipv6_loopback(uint16_t port);

// Why a socket could not be bound: its address is taken, the system has no such address (no
// IPv6, say), or another reason.
enum class BindFailure { none, in_use, unavailable, other };

// A TCP socket listening at the address, and the address it is bound to (a free port for port
// 0). No handle with the reason when it cannot listen.
Handle listen_tcp(const NetAddress& address, NetAddress& bound, BindFailure& failure, std::string& reason);
// A client waiting to be accepted, and its address; no handle when none waits.
Handle accept_tcp(Handle listener, NetAddress& peer);
// A connection begun, never waited on here.
Handle connect_tcp(const NetAddress& address, std::string& reason);
Connecting connection_progress(Handle socket, int32_t wait_ms, std::string& reason);
Moved send_tcp(Handle socket, std::string_view bytes);
Moved receive_tcp(Handle socket, char* into, size_t room);

// A UDP socket that sends to addresses of the family of `destination`, broadcast addresses too.
Handle open_udp_sender(const NetAddress& destination, std::string& reason);
// False when the datagram was not taken (refused, or no room): it is lost.
bool send_udp(Handle socket, const NetAddress& destination, std::string_view payload);
// A UDP socket receiving at the address, and the address it is bound to.
Handle bind_udp(const NetAddress& address, NetAddress& bound, BindFailure& failure, std::string& reason);
// One datagram, cut to the room.
Moved receive_udp(Handle socket, char* into, size_t room);

void close_socket(Handle socket);

// ---- Serial lines and pseudo-terminals: bytes in and out, as they can be taken. ----

// The device as a serial line, raw, 8 data bits, no parity, 1 stop bit, at the baud rate, no
// flow control. A pseudo-terminal's device opens as one too.
Handle open_serial(const std::string& device, int32_t baud, std::string& reason);
Moved write_line(Handle line, std::string_view bytes);
Moved read_line(Handle line, char* into, size_t room);
void close_line(Handle line);

// A new pseudo-terminal, raw, and the name of the device a program opens to read it. Its handle
// writes and reads with write_line and read_line, and closes with close_line.
Handle open_pseudo_terminal(std::string& device, std::string& reason);
// Whether a program has the pseudo-terminal open.
bool pseudo_terminal_has_reader(Handle terminal);
// Drops what waits unread in it, while no program has it open: the next program to open it reads
// only what is sent from then on.
void drop_unread(Handle terminal);

// A symbolic link at `link` to `target`, never over anything that is there. False with the reason.
bool make_link(const std::string& target, const std::string& link, std::string& reason);
// Removes the link, when it still leads to the target.
void remove_link(const std::string& link, const std::string& target);

// ---- Files. ----

// The plain file at the path for writing from its start: made, or an existing one emptied. A
// pipe, a device or a folder is refused. No handle with the reason.
Handle create_file(const std::string& path, std::string& reason);
// Writes all of the bytes; false with the reason when the file took less (a full disk).
bool write_file(Handle file, std::string_view bytes, std::string& reason);
// Cuts the file to the length, and writes on from there.
bool cut_file(Handle file, uint64_t length);
void close_file(Handle file);

// ---- gpsd: the daemon's NMEA sentences, over a connection of its client library. ----

// A connection to gpsd begun at the address, which may take long to be made (the library waits):
// it is made apart from the caller. No handle with the reason where gpsd is not to be had.
Handle connect_gpsd(const NetAddress& address, std::string& reason);
Connecting gpsd_progress(Handle connection, int32_t wait_ms, std::string& reason);
// The NMEA sentences gpsd has sent, each with its line end; gone when gpsd is gone.
Moved read_gpsd(Handle connection, char* into, size_t room);
// Closes the connection, or gives up one still being made.
void close_gpsd(Handle connection);

}  // namespace link_system
