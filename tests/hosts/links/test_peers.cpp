/*
 * Gives tests small blocking sockets on loopback, plus helpers that wait, look up ports and build
 * or compare text streams. The free functions hide what differs between Winsock and POSIX: they
 * make, bind and close raw handles, and -1 stands for "no socket" on both. PeerSocket owns one
 * such handle; its factories return an invalid object on failure, so callers check valid() before
 * use. Receiving goes through select first, so a silent peer ends in a timeout instead of a hang.
 */
#include "hosts/links/test_peers.h"

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

#ifdef _WIN32
using SocketId = SOCKET;
void close_id(std::intptr_t socket) { closesocket(static_cast<SOCKET>(socket)); }
// Winsock must be started before the first socket call. The static runs WSAStartup once, at the
// first call, and keeps the result, so a failed start makes every later new_socket return -1 too.
bool start() {
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}
#else
using SocketId = int;
void close_id(std::intptr_t socket) { ::close(static_cast<int>(socket)); }
bool start() { return true; }
#endif

SocketId id(std::intptr_t socket) { return static_cast<SocketId>(socket); }

std::intptr_t new_socket(int family, int type) {
    if (!start()) return -1;
    const SocketId made = ::socket(family, type, 0);
#ifdef _WIN32
    // INVALID_SOCKET is an unsigned value, so it is mapped to the -1 that valid() and the callers
    // compare with.
    return made == INVALID_SOCKET ? -1 : static_cast<std::intptr_t>(made);
#else
    return made;
#endif
}

// Port and address go in network byte order. Port 0 makes a later bind take a port the system
// picks, which port() then reads back.
sockaddr_in loopback(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Returns a bound handle, already listening when it is a stream socket, or -1. A handle whose bind
// or listen fails is closed here, so the caller has nothing to release.
std::intptr_t bound_socket(int type, uint16_t port) {
    const std::intptr_t socket = new_socket(AF_INET, type);
    const sockaddr_in address = loopback(port);
#ifndef _WIN32
    // A server of the test that comes back takes its port again, its old connections aside.
    const int on = 1;
    // Has to come before bind, which is where the option takes effect. Datagram sockets go without
    // it, since on Linux it would let two of them share one port.
    if (socket != -1 && type == SOCK_STREAM) setsockopt(id(socket), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
#endif
    if (socket == -1 || bind(id(socket), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        (type == SOCK_STREAM && listen(id(socket), 16) != 0)) {
        if (socket != -1) close_id(socket);
        return -1;
    }
    return socket;
}

}  // namespace

PeerSocket::~PeerSocket() { close(); }

PeerSocket::PeerSocket(PeerSocket&& other) noexcept : socket_(other.socket_), closed_(other.closed_) {
    // Leaves the source invalid, so its destructor does not close the handle that now belongs
    // here.
    other.socket_ = -1;
}

PeerSocket& PeerSocket::operator=(PeerSocket&& other) noexcept {
    if (this != &other) {
        // Lets go of the handle held so far, which would leak once socket_ is overwritten.
        close();
        socket_ = other.socket_;
        closed_ = other.closed_;
        other.socket_ = -1;
    }
    return *this;
}

PeerSocket PeerSocket::connect_to(const std::string& host, uint16_t port, int receive_buffer) {
    sockaddr_storage address{};
    socklen_t length = 0;
    if (host.find(':') == std::string::npos) {
        auto& v4 = reinterpret_cast<sockaddr_in&>(address);
        v4 = loopback(port);
        length = sizeof v4;
    } else {
        auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(port);
        v6.sin6_addr = in6addr_loopback;
        length = sizeof v6;
    }
    const std::intptr_t socket = new_socket(address.ss_family, SOCK_STREAM);
    if (socket == -1) return PeerSocket();
    // Set before connect because TCP settles its window scaling in the handshake. Zero or less
    // keeps the system's default.
    if (receive_buffer > 0) {
        setsockopt(id(socket), SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&receive_buffer),
                   sizeof receive_buffer);
    }
    if (connect(id(socket), reinterpret_cast<const sockaddr*>(&address), length) != 0) {
        close_id(socket);
        return PeerSocket();
    }
    return PeerSocket(socket);
}

PeerSocket PeerSocket::listen_on_loopback(uint16_t port) { return PeerSocket(bound_socket(SOCK_STREAM, port)); }

PeerSocket PeerSocket::udp_on_loopback(uint16_t port) { return PeerSocket(bound_socket(SOCK_DGRAM, port)); }

bool PeerSocket::valid() const { return socket_ != -1; }

uint16_t PeerSocket::port() const {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    if (getsockname(id(socket_), reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    return ntohs(address.sin_port);
}

// True when a read or accept has something to report, which includes a connection the peer closed;
// false on timeout or error. The socket must be valid, as FD_SET cannot take -1, so callers check
// first.
bool PeerSocket::wait_readable(int wait_ms) const {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(id(socket_), &readable);
    // Split into seconds and microseconds: 2500 ms becomes 2 s and 500000 us.
    timeval wait{wait_ms / 1000, (wait_ms % 1000) * 1000};
    return select(static_cast<int>(socket_ + 1), &readable, nullptr, nullptr, &wait) > 0;
}

PeerSocket PeerSocket::accept_one(int wait_ms) {
    if (!valid() || !wait_readable(wait_ms)) return PeerSocket();
    const SocketId accepted = ::accept(id(socket_), nullptr, nullptr);
#ifdef _WIN32
    return accepted == INVALID_SOCKET ? PeerSocket() : PeerSocket(static_cast<std::intptr_t>(accepted));
#else
    return accepted < 0 ? PeerSocket() : PeerSocket(accepted);
#endif
}

// send may take only part of the bytes, so the loop goes on from where it stopped. After false,
// some of the bytes may already be with the peer.
bool PeerSocket::send_all(std::string_view bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
        const auto piece = ::send(id(socket_), bytes.data() + sent, static_cast<int>(bytes.size() - sent), 0);
        if (piece <= 0) return false;
        sent += static_cast<size_t>(piece);
    }
    return true;
}

// `enough` ends the loop but does not cut the result: with enough = 10 and 300 bytes waiting, all
// 300 are returned.
std::string PeerSocket::receive_for(int wait_ms, size_t enough) {
    std::string received;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    char buffer[16 * 1024];
    while (valid() && !closed_ && received.size() < enough) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        // Each wait gets only the time left, clamped to 0 because a negative timeout is invalid.
        // With 0, select still reports bytes that have already arrived.
        if (!wait_readable(static_cast<int>(std::max<int64_t>(left.count(), 0)))) break;
        const auto got = ::recv(id(socket_), buffer, sizeof buffer, 0);
        // 0 is an orderly close and a negative result an error such as a reset; both count as
        // closed by the peer, and later calls return empty at once.
        if (got <= 0) {
            closed_ = true;
            break;
        }
        received.append(buffer, static_cast<size_t>(got));
    }
    return received;
}

bool PeerSocket::send_datagram(uint16_t port, std::string_view payload) {
    const sockaddr_in address = loopback(port);
    return ::sendto(id(socket_), payload.data(), static_cast<int>(payload.size()), 0,
                    reinterpret_cast<const sockaddr*>(&address), sizeof address) == static_cast<int>(payload.size());
}

std::string PeerSocket::receive_datagram(int wait_ms) {
    if (!valid() || !wait_readable(wait_ms)) return {};
    // Larger than the biggest UDP payload over IPv4, 65507 bytes, so no datagram is cut short.
    char buffer[64 * 1024];
    const auto got = ::recv(id(socket_), buffer, sizeof buffer, 0);
    return got > 0 ? std::string(buffer, static_cast<size_t>(got)) : std::string();
}

void PeerSocket::reset() {
    if (!valid()) return;
    // Lingering on with a time of 0 makes close drop unsent data and send a reset instead of the
    // usual orderly end.
    linger at_once{1, 0};
    setsockopt(id(socket_), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&at_once), sizeof at_once);
    close();
}

void PeerSocket::close() {
    if (valid()) close_id(socket_);
    // Makes a second close, or the destructor after it, do nothing.
    socket_ = -1;
}

bool wait_until(const std::function<bool()>& done, int wait_ms, const std::function<void()>& step) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(wait_ms);
    for (;;) {
        if (step) step();
        // Checked before the deadline, so even a wait_ms of 0 gives one step and one try.
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

uint16_t port_told(const links::Told& told, std::string_view start) {
    for (const std::string& line : told) {
        if (line.rfind(start, 0) != 0) continue;
        // The last colon is taken because an address may hold colons itself: "[::1]:4000" gives
        // 4000. A number must follow it, or std::stoi throws.
        const size_t colon = line.rfind(':');
        if (colon != std::string::npos) return static_cast<uint16_t>(std::stoi(line.substr(colon + 1)));
    }
    return 0;
}

uint16_t free_loopback_port() {
    PeerSocket socket = PeerSocket::listen_on_loopback();
    // The port is read before the socket's destructor closes it and frees the port.
    return socket.port();
}

bool has_ipv6_loopback() {
    const std::intptr_t socket = new_socket(AF_INET6, SOCK_STREAM);
    if (socket == -1) return false;
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_addr = in6addr_loopback;
    // Creating the socket is not proof enough: the system may know IPv6 yet have no ::1 address,
    // and only bind shows that. The port stays 0, so a busy port cannot spoil the answer.
    const bool bound = bind(id(socket), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close_id(socket);
    return bound;
}

std::string numbered_fix(int number) {
    std::string fix;
    for (const char* kind : {"GPRMC", "GPGGA", "PGRMZ"}) {
        char body[96];
        std::snprintf(body, sizeof body, "%s,%08d,A,sentence of fix %d", kind, number, number);
        unsigned checksum = 0;
        // The NMEA checksum: an XOR of all characters between '$' and '*', written as two hex
        // digits. For number 7 the first body is "GPRMC,00000007,A,sentence of fix 7".
        for (const char* c = body; *c != '\0'; ++c) checksum ^= static_cast<unsigned char>(*c);
        char sentence[128];
        std::snprintf(sentence, sizeof sentence, "$%s*%02X\r\n", body, checksum);
        fix += sentence;
    }
    return fix;
}

testing::AssertionResult same_stream(const std::string& got, const std::string& expected) {
    if (got == expected) return testing::AssertionSuccess();
    // Given both ends, mismatch stops at the shorter string, so `at` is within both and substr
    // cannot throw. For "abc" against "abcd" it is 3, and the first excerpt is empty.
    const auto difference = std::mismatch(got.begin(), got.end(), expected.begin(), expected.end());
    const size_t at = static_cast<size_t>(difference.first - got.begin());
    return testing::AssertionFailure() << got.size() << " bytes where " << expected.size() << " were expected, "
                                       << "different from byte " << at << ": '" << got.substr(at, 60) << "' for '"
                                       << expected.substr(at, 60) << "'";
}
