// The position links' sockets: BSD sockets on Linux, Winsock on Windows, from one source. The
// calls that differ between the two are named once, at the top; every socket is non-blocking.
#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>

#else
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#endif

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstring>

#include "files/files.h"
#include "hosts/common/link_system.h"

namespace link_system {

namespace {

// What the kernel keeps of a client's stream beyond what the program keeps: a stream of fixes
// needs little, and a client that stops reading is then seen before long.
constexpr int client_send_buffer = 32 * 1024;
// Finished connections that wait for accept_tcp; a burst of clients beyond about this many may be
// delayed or refused by the system.
constexpr int listen_backlog = 16;

#ifdef _WIN32

using SocketId = SOCKET;
const SocketId bad_socket = INVALID_SOCKET;

// Winsock refuses its calls until WSAStartup has succeeded. The static runs it once, at the first
// call, and keeps the answer, so a failed start is not tried again.
bool start_sockets() {
    static const bool started = [] {
        WSADATA data;
        return WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

// Holds just after the call that failed: a later system call may overwrite it, so callers read it
// before they close or report anything.
int last_error() { return WSAGetLastError(); }
bool is_would_block(int error) { return error == WSAEWOULDBLOCK; }
bool is_interrupted(int error) { return error == WSAEINTR; }
// A non-blocking connect under way is reported by Winsock as WSAEWOULDBLOCK, where POSIX says
// EINPROGRESS.
bool is_in_progress(int error) { return error == WSAEWOULDBLOCK || error == WSAEINPROGRESS; }
// WSAEACCES: another program holds the address for its exclusive use.
bool is_in_use(int error) { return error == WSAEADDRINUSE || error == WSAEACCES; }
bool is_unavailable(int error) { return error == WSAEADDRNOTAVAIL || error == WSAEAFNOSUPPORT; }

// Winsock's getaddrinfo returns ordinary Windows error numbers, so the system's own text serves
// for them.
std::string resolve_error_text(int status) { return files::system_reason(status); }

SocketId new_socket(int family, int type) {
    if (!start_sockets()) return bad_socket;
    const SocketId socket_id = ::socket(family, type, 0);
    u_long on = 1;
    // A socket left blocking could stall the caller in send or recv, so one that cannot be
    // switched is closed and counts as not made.
    if (socket_id != bad_socket && ioctlsocket(socket_id, FIONBIO, &on) != 0) {
        closesocket(socket_id);
        return bad_socket;
    }
    return socket_id;
}

SocketId accept_socket(SocketId listener, sockaddr* address, socklen_t* length) {
    const SocketId socket_id = ::accept(listener, address, length);
    u_long on = 1;
    if (socket_id != bad_socket) ioctlsocket(socket_id, FIONBIO, &on);
    return socket_id;
}

// Windows lets another program bind a UDP address held without exclusive use, and take its
// datagrams. A TCP server is not held so: a server started again would then find its port taken
// for minutes by the connections of the one before, which Windows' own default already guards.
void hold_address(SocketId socket_id) {
    const BOOL on = TRUE;
    setsockopt(socket_id, SOL_SOCKET, SO_EXCLUSIVEADDRUSE, reinterpret_cast<const char*>(&on), sizeof on);
}
void hold_listening_address(SocketId) {}

void close_socket_id(SocketId socket_id) { closesocket(socket_id); }

constexpr int send_flags = 0;

// Whether a connection being made is done, either way: 1 yes, 0 not yet, -1 the wait failed.
int wait_connected(SocketId socket_id, int32_t wait_ms) {
    // Winsock reports a connection made in the writable set and a refused one in the failed set;
    // with the first alone, a refusal would look like waiting until the time ran out.
    fd_set writable;
    fd_set failed;
    FD_ZERO(&writable);
    FD_ZERO(&failed);
    FD_SET(socket_id, &writable);
    FD_SET(socket_id, &failed);
    // Whole seconds and the rest in microseconds: 1500 ms becomes 1 s and 500000 µs.
    timeval wait{wait_ms / 1000, (wait_ms % 1000) * 1000};
    // Winsock ignores the first argument, which elsewhere is the highest descriptor plus one.
    return select(0, nullptr, &writable, &failed, &wait);
}

#else

using SocketId = int;
constexpr SocketId bad_socket = -1;

// Nothing to start here; it lets the shared code below ask on both systems.
bool start_sockets() { return true; }

int last_error() { return errno; }
bool is_would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK; }
bool is_interrupted(int error) { return error == EINTR; }
bool is_in_progress(int error) { return error == EINPROGRESS; }
bool is_in_use(int error) { return error == EADDRINUSE; }
bool is_unavailable(int error) { return error == EADDRNOTAVAIL || error == EAFNOSUPPORT; }

std::string resolve_error_text(int status) {
    // EAI_SYSTEM says that the reason is in errno; the other codes are getaddrinfo's own and have
    // their text from gai_strerror.
    return status == EAI_SYSTEM ? files::system_reason(errno) : std::string(gai_strerror(status));
}

// Both flags are set as the socket is made, which leaves no moment in which another thread could
// start a program that inherits it.
SocketId new_socket(int family, int type) { return ::socket(family, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0); }

SocketId accept_socket(SocketId listener, sockaddr* address, socklen_t* length) {
    // Linux does not pass the listener's non-blocking state on to an accepted socket, so it is
    // asked for again.
    return accept4(listener, address, length, SOCK_NONBLOCK | SOCK_CLOEXEC);
}

void hold_address(SocketId) {}
// A server started again at once finds its port free, its old connections waiting to end aside.
void hold_listening_address(SocketId socket_id) {
    const int on = 1;
    setsockopt(socket_id, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
}

void close_socket_id(SocketId socket_id) { ::close(socket_id); }

// A peer gone must not end the program by SIGPIPE.
constexpr int send_flags = MSG_NOSIGNAL;

int wait_connected(SocketId socket_id, int32_t wait_ms) {
    // poll reports errors and hang-ups without being asked, so a refused connection ends the wait
    // as well as one that is made.
    pollfd polled{socket_id, POLLOUT, 0};
    const int ready = poll(&polled, 1, wait_ms);
    // A signal counts as "not yet", so the wait can be shorter than wait_ms and the caller asks
    // again.
    return ready < 0 && errno == EINTR ? 0 : ready;
}

#endif

SocketId id_of(Handle handle) { return static_cast<SocketId>(handle); }
Handle handle_of(SocketId socket_id) { return socket_id == bad_socket ? no_handle : static_cast<Handle>(socket_id); }

// A view into the address's own bytes, not a copy: it must not outlive the NetAddress given.
const sockaddr* socket_address(const NetAddress& address) { return reinterpret_cast<const sockaddr*>(address.bytes.data()); }

// The family is copied out of the raw bytes with the type and place it has in this system's
// sockaddr, which may differ between the two.
int family_of(const NetAddress& address) {
    decltype(sockaddr::sa_family) family = 0;
    std::memcpy(&family, address.bytes.data() + offsetof(sockaddr, sa_family), sizeof family);
    return family;
}

// Copies a filled sockaddr_in or sockaddr_in6 into the common form. The type must fit into
// NetAddress::bytes, as its whole size is copied.
template <typename Address>
NetAddress net_address(const Address& address) {
    NetAddress net;
    std::memcpy(net.bytes.data(), &address, sizeof address);
    net.length = sizeof address;
    return net;
}

// Asks the system what the socket was really bound to: an address given with port 0 comes back
// with the port the system chose. If the question fails, the length stays as NetAddress starts it.
NetAddress local_address(SocketId socket_id) {
    NetAddress bound;
    socklen_t length = sizeof bound.bytes;
    if (getsockname(socket_id, reinterpret_cast<sockaddr*>(bound.bytes.data()), &length) == 0) {
        bound.length = static_cast<uint32_t>(length);
    }
    return bound;
}

BindFailure failure_of(int error) {
    return is_in_use(error) ? BindFailure::in_use : is_unavailable(error) ? BindFailure::unavailable : BindFailure::other;
}

// An IPv6 socket takes IPv6 only: 127.0.0.1 and ::1 are bound apart, and [::] listens on IPv6 alone.
void take_one_family(SocketId socket_id, int family) {
    if (family != AF_INET6) return;
#ifdef _WIN32
    const DWORD on = 1;
#else
    const int on = 1;
#endif
    setsockopt(socket_id, IPPROTO_IPV6, IPV6_V6ONLY, reinterpret_cast<const char*>(&on), sizeof on);
}

// A socket of the type bound to the address, listening when it is TCP's.
Handle bind_socket(const NetAddress& address, int type, NetAddress& bound, BindFailure& failure, std::string& reason) {
    const SocketId socket_id = new_socket(family_of(address), type);
    if (socket_id == bad_socket) {
        // A system without IPv6 fails here already, with "address family not supported", which
        // failure_of tells as unavailable.
        const int error = last_error();
        failure = failure_of(error);
        reason = files::system_reason(error);
        return no_handle;
    }
    take_one_family(socket_id, family_of(address));
    // The options decide how bind treats an address already held, so they come before it.
    if (type == SOCK_STREAM) {
        hold_listening_address(socket_id);
    } else {
        hold_address(socket_id);
    }
    // listen is reached for TCP alone, and after bind has succeeded; an error of either is handled
    // below in the same way.
    if (bind(socket_id, socket_address(address), static_cast<socklen_t>(address.length)) != 0 ||
        (type == SOCK_STREAM && listen(socket_id, listen_backlog) != 0)) {
        // Read before the socket is closed, since closing may overwrite the error.
        const int error = last_error();
        failure = failure_of(error);
        reason = files::system_reason(error);
        close_socket_id(socket_id);
        return no_handle;
    }
    failure = BindFailure::none;
    bound = local_address(socket_id);
    return handle_of(socket_id);
}

}  // namespace

bool resolve(const std::string& host, uint16_t port, bool datagram, std::vector<NetAddress>& found,
             std::string& reason) {
    // On Windows getaddrinfo also needs Winsock started, and no socket has to have been made
    // before this call.
    if (!start_sockets()) {
        reason = "the system's sockets cannot be started";
        return false;
    }
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    // Without a type, getaddrinfo would give the same address once for each type of socket.
    hints.ai_socktype = datagram ? SOCK_DGRAM : SOCK_STREAM;
    // The port is passed as digits, so no service name is looked up.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* list = nullptr;
    const int status = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list);
    if (status != 0) {
        reason = resolve_error_text(status);
        return false;
    }
    // The caller's list is emptied after the lookup has succeeded; when the lookup fails it keeps
    // what it held.
    found.clear();
    for (const addrinfo* each = list; each != nullptr; each = each->ai_next) {
        if ((each->ai_family != AF_INET && each->ai_family != AF_INET6) || each->ai_addrlen > sizeof(NetAddress::bytes)) {
            continue;
        }
        NetAddress address;
        std::memcpy(address.bytes.data(), each->ai_addr, each->ai_addrlen);
        address.length = static_cast<uint32_t>(each->ai_addrlen);
        // The first of equal addresses stays in its place, so the system's order of preference is
        // kept.
        const bool again = std::any_of(found.begin(), found.end(), [&](const NetAddress& seen) {
            return seen.length == address.length && seen.bytes == address.bytes;
        });
        if (!again) found.push_back(address);
    }
    freeaddrinfo(list);
    if (found.empty()) reason = "it has no IPv4 or IPv6 address";
    return !found.empty();
}

std::string host_text(const NetAddress& address) {
    char host[NI_MAXHOST] = {};
    // NI_NUMERICHOST gives the address in digits and asks no name server, which could hold the
    // caller up. An address that cannot be written becomes "?".
    if (!start_sockets() || getnameinfo(socket_address(address), static_cast<socklen_t>(address.length), host,
                                        sizeof host, nullptr, 0, NI_NUMERICHOST) != 0) {
        return "?";
    }
    return host;
}

std::string address_text(const NetAddress& address) {
    const std::string host = host_text(address);
    const std::string port = std::to_string(port_of(address));
    return family_of(address) == AF_INET6 ? "[" + host + "]:" + port : host + ":" + port;
}

NetAddress with_port(const NetAddress& address, uint16_t port) {
    NetAddress changed = address;
    // Ports are stored with the high byte first: 8080 is 0x1F90 and goes in as the bytes 1F 90.
    const uint16_t network_port = htons(port);
    // Any family but IPv6 is taken to have the layout of IPv4.
    const size_t place = family_of(address) == AF_INET6 ? offsetof(sockaddr_in6, sin6_port) : offsetof(sockaddr_in, sin_port);
    std::memcpy(changed.bytes.data() + place, &network_port, sizeof network_port);
    return changed;
}

// The reverse of with_port: reads the two bytes from the same place and turns them back to the
// machine's order.
uint16_t port_of(const NetAddress& address) {
    uint16_t network_port = 0;
    const size_t place = family_of(address) == AF_INET6 ? offsetof(sockaddr_in6, sin6_port) : offsetof(sockaddr_in, sin_port);
    std::memcpy(&network_port, address.bytes.data() + place, sizeof network_port);
    return ntohs(network_port);
}

NetAddress ipv4_loopback(uint16_t port) {
    // Zeroed first, so the padding at the end of sockaddr_in is the same in each address made
    // here.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    // INADDR_LOOPBACK is a number in the machine's order and needs htonl; in6addr_loopback, used
    // for IPv6, is already laid out as bytes.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return net_address(address);
}

NetAddress ipv6_loopback(uint16_t port) {
    sockaddr_in6 address{};
    address.sin6_family = AF_INET6;
    address.sin6_port = htons(port);
    address.sin6_addr = in6addr_loopback;
    return net_address(address);
}

// With port 0 in the address, the port to tell clients is the one in bound.
Handle listen_tcp(const NetAddress& address, NetAddress& bound, BindFailure& failure, std::string& reason) {
    return bind_socket(address, SOCK_STREAM, bound, failure, reason);
}

Handle accept_tcp(Handle listener, NetAddress& peer) {
    // Going in, the length is the room for the peer's address; coming back, it is the size of the
    // address written.
    socklen_t length = sizeof peer.bytes;
    const SocketId socket_id = accept_socket(id_of(listener), reinterpret_cast<sockaddr*>(peer.bytes.data()), &length);
    // Also the usual answer when no client is waiting, as the listener does not block; peer.length
    // is then left alone.
    if (socket_id == bad_socket) return no_handle;
    peer.length = static_cast<uint32_t>(length);
    // Linux doubles the size asked for to cover its own bookkeeping, so 32 KiB is kept as 64 KiB
    // there.
    const int room = client_send_buffer;
    setsockopt(socket_id, SOL_SOCKET, SO_SNDBUF, reinterpret_cast<const char*>(&room), sizeof room);
    // A fix goes out as it is sent, not gathered with the next one.
    const int on = 1;
    setsockopt(socket_id, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&on), sizeof on);
    return handle_of(socket_id);
}

// Starts a connection and does not wait for it: the handle returned may still be connecting, and
// connection_progress tells when it is made or has failed.
Handle connect_tcp(const NetAddress& address, std::string& reason) {
    const SocketId socket_id = new_socket(family_of(address), SOCK_STREAM);
    if (socket_id == bad_socket) {
        reason = files::system_reason(last_error());
        return no_handle;
    }
    if (connect(socket_id, socket_address(address), static_cast<socklen_t>(address.length)) != 0 &&
        !is_in_progress(last_error())) {
        reason = files::system_reason(last_error());
        close_socket_id(socket_id);
        return no_handle;
    }
    return handle_of(socket_id);
}

// With wait_ms 0 it asks without waiting. After a failure the socket is still open, and the caller
// has to close it.
Connecting connection_progress(Handle socket, int32_t wait_ms, std::string& reason) {
    const int ready = wait_connected(id_of(socket), wait_ms);
    if (ready == 0) return Connecting::waiting;
    int error = 0;
    socklen_t length = sizeof error;
    if (ready < 0) {
        error = last_error();
    } else if (getsockopt(id_of(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0) {
        error = last_error();
    }
    if (error == 0) return Connecting::connected;
    reason = files::system_reason(error);
    return Connecting::failed;
}

// Sends until all is taken or the system takes no more. The count holds whatever the flow: of 5000
// bytes with room for 3000 it returns 3000 and waiting, and the caller goes on from byte 3000.
Moved send_tcp(Handle socket, std::string_view bytes) {
    Moved moved;
    while (moved.count < bytes.size()) {
        // Winsock takes the length as an int; what lies beyond INT_MAX goes in a later turn of the
        // loop.
        const int piece = static_cast<int>(std::min<size_t>(bytes.size() - moved.count, INT_MAX));
        const auto sent = ::send(id_of(socket), bytes.data() + moved.count, piece, send_flags);
        if (sent > 0) {
            moved.count += static_cast<size_t>(sent);
            continue;
        }
        const int error = last_error();
        // A signal came before anything was sent, so the same piece is tried again.
        if (sent < 0 && is_interrupted(error)) continue;
        moved.flow = sent < 0 && is_would_block(error) ? Flow::waiting : Flow::gone;
        return moved;
    }
    return moved;
}

Moved receive_tcp(Handle socket, char* into, size_t room) {
    // recv with no room returns 0, which below would be taken for a connection closed by the peer.
    if (room == 0) return Moved{};
    const auto got = ::recv(id_of(socket), into, static_cast<int>(std::min<size_t>(room, INT_MAX)), 0);
    if (got > 0) return Moved{static_cast<size_t>(got), Flow::moving};
    if (got < 0 && (is_would_block(last_error()) || is_interrupted(last_error()))) return Moved{0, Flow::waiting};
    return Moved{0, Flow::gone};  // closed by the peer, or broken
}

// The destination gives the family alone here; the socket is not tied to it, and send_udp names
// the destination each time.
Handle open_udp_sender(const NetAddress& destination, std::string& reason) {
    const SocketId socket_id = new_socket(family_of(destination), SOCK_DGRAM);
    if (socket_id == bad_socket) {
        reason = files::system_reason(last_error());
        return no_handle;
    }
    // Tablets on a wireless network are fed by its broadcast address.
    const int on = 1;
    // Without this option the system refuses to send to a broadcast address.
    setsockopt(socket_id, SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on);
    return handle_of(socket_id);
}

// A datagram goes whole or not at all. False also covers a full send buffer; nothing is kept here
// to be sent again.
bool send_udp(Handle socket, const NetAddress& destination, std::string_view payload) {
    const auto sent = ::sendto(id_of(socket), payload.data(), static_cast<int>(std::min<size_t>(payload.size(), INT_MAX)),
                               send_flags, socket_address(destination), static_cast<socklen_t>(destination.length));
    return sent >= 0 && static_cast<size_t>(sent) == payload.size();
}

Handle bind_udp(const NetAddress& address, NetAddress& bound, BindFailure& failure, std::string& reason) {
    return bind_socket(address, SOCK_DGRAM, bound, failure, reason);
}

Moved receive_udp(Handle socket, char* into, size_t room) {
    // A datagram may be empty, so a count of 0 is no end of the stream as it is in receive_tcp.
    // Linux cuts a datagram larger than the room without an error.
    const auto got = ::recvfrom(id_of(socket), into, static_cast<int>(std::min<size_t>(room, INT_MAX)), 0, nullptr, nullptr);
    if (got >= 0) return Moved{static_cast<size_t>(got), Flow::moving};
#ifdef _WIN32
    // A datagram larger than the room comes cut; a refusal of an earlier send is no datagram.
    if (last_error() == WSAEMSGSIZE) return Moved{room, Flow::moving};
    // Moving with a count of 0 tells the caller to read again: the error is used up by this call,
    // and a datagram may wait behind it.
    if (last_error() == WSAECONNRESET) return Moved{0, Flow::moving};
#endif
    return Moved{0, Flow::waiting};
}

void close_socket(Handle socket) {
    // no_handle is let through, so the result of a failed open can be passed here.
    if (socket != no_handle) close_socket_id(id_of(socket));
}

}  // namespace link_system
