// The other ends of the position links in their tests: TCP clients and servers and UDP sockets of
// the test's own, on loopback only, at ports the system chooses; every wait is bounded in time.
// Linux's sockets and Windows', so that the same tests run on both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

#include "hosts/common/links.h"

class PeerSocket {
public:
    PeerSocket() = default;
    ~PeerSocket();
    PeerSocket(PeerSocket&& other) noexcept;
    PeerSocket& operator=(PeerSocket&& other) noexcept;
    PeerSocket(const PeerSocket&) = delete;
    PeerSocket& operator=(const PeerSocket&) = delete;

    // A TCP client connected to the loopback address ("127.0.0.1" or "::1") and port. Before it
    // connects, its receive buffer can be made small, for a client that falls behind soon.
    static PeerSocket connect_to(const std::string& host, uint16_t port, int receive_buffer = 0);
    // A TCP server listening on 127.0.0.1 at the port (0: one the system chooses).
    static PeerSocket listen_on_loopback(uint16_t port = 0);
    // A UDP socket bound to 127.0.0.1 at the port (0: one the system chooses).
    static PeerSocket udp_on_loopback(uint16_t port = 0);

    bool valid() const;
    uint16_t port() const;

    // A client of this server, waited for at most wait_ms; an invalid socket when none came.
    PeerSocket accept_one(int wait_ms);
    bool send_all(std::string_view bytes);
    // What arrives within wait_ms, stopping early once `enough` bytes are there or the peer has
    // closed the connection (then closed_by_peer() tells it).
    std::string receive_for(int wait_ms, size_t enough = SIZE_MAX);
    bool closed_by_peer() const { return closed_; }
    // One datagram to 127.0.0.1 at the port.
    bool send_datagram(uint16_t port, std::string_view payload);
    // One datagram, waited for at most wait_ms; empty when none came.
    std::string receive_datagram(int wait_ms);
    // Closed at once with a reset, as a client that is killed mid-stream.
    void reset();
    void close();

private:
    explicit PeerSocket(std::intptr_t socket) : socket_(socket) {}
    bool wait_readable(int wait_ms) const;

    std::intptr_t socket_ = -1;
    bool closed_ = false;
};

// Calls `step` (when given) and then `done` until it holds or wait_ms have passed, pausing a
// millisecond between tries. Whether it held.
bool wait_until(const std::function<bool()>& done, int wait_ms, const std::function<void()>& step = {});

// The port of the first told line that begins with `start` and ends in ":PORT"; 0 for none.
uint16_t port_told(const links::Told& told, std::string_view start);

// The port of a TCP (or UDP) socket that the system chose on 127.0.0.1 and let go again, for a
// program of the test that needs a port given as a number.
uint16_t free_loopback_port();

// A loopback address of IPv6 can be listened on here.
bool has_ipv6_loopback();

// One fix of three sentences, each with its checksum and line end, numbered so that order and
// completeness show: fix N's sentences hold N.
std::string numbered_fix(int number);

// Whether a stream is the one expected; where not, their sizes and where they part.
testing::AssertionResult same_stream(const std::string& got, const std::string& expected);
