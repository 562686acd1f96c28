// The position links' behaviour, the same on every system: who is sent what, how much a slow peer
// may hold back, what becomes of a peer that goes away, what is told. The system's calls are
// link_system's.
#include "hosts/common/links.h"

#include <algorithm>
#include <memory>

#include "hosts/common/link_system.h"

namespace links {

using link_system::BindFailure;
using link_system::Connecting;
using link_system::Flow;
using link_system::Handle;
using link_system::Moved;
using link_system::NetAddress;
using link_system::no_handle;

namespace {

// How long a server may take to answer the first connection, before the first tick.
constexpr int32_t starting_wait_ms = 5000;
// Ports the system offers for port 0 on 127.0.0.1 may be taken on ::1: so many are tried.
constexpr int32_t free_port_tries = 16;
// A file on a virtual clock is written in blocks of about this size.
constexpr size_t file_block_size = 64 * 1024;
// What one housekeeping call reads and throws away from each client or line, and the clients it
// accepts: a peer that floods the program cannot keep a call from returning.
constexpr size_t most_discarded_at_once = 64 * 1024;
constexpr size_t most_accepted_at_once = 2 * most_clients;
// Datagrams are read whole: none is larger.
constexpr size_t largest_datagram = 64 * 1024;

constexpr const char* baud_rate_list = "4800, 9600, 19200, 38400, 57600 or 115200";

// A client of a TCP server, and the part of the stream it has not taken yet.
struct Client {
    Handle socket = no_handle;
    std::string address;
    std::string unsent;
};

// Handles bound to addresses: a server's listening sockets, a UDP source's sockets.
struct Bound {
    Handle handle = no_handle;
    NetAddress address;
};

}  // namespace

struct Output {
    OutputTarget target;
    FileWriting writing = FileWriting::each_fix;
    std::string name;  // told lines begin with it: "nmea", "xgps"

    std::vector<Bound> listeners;  // a TCP server
    std::vector<Client> clients;

    NetAddress destination;  // UDP

    Handle handle = no_handle;  // a UDP socket, a serial line, a pseudo-terminal or a file
    std::string unsent;         // a serial line's or a pseudo-terminal's: what it took of a fix in part
    std::string device;         // a pseudo-terminal's device, which its link leads to
    bool linked = false;
    bool reader_away = true;    // no program had the pseudo-terminal open when last looked at

    std::string held;         // a file's fixes not written yet
    uint64_t file_length = 0;  // what the file holds, all of it whole fixes
    bool failed = false;       // the file could not take a fix and takes no more
};

namespace {

// The start of every message about a target or a source as the command line wrote it.
std::string about(std::string_view option, std::string_view written) {
    return std::string(option) + " '" + std::string(written) + "': ";
}

// What a device that cannot be opened was, told where its name ends as a baud rate would.
std::string device_reason(const std::string& device, const std::string& reason) {
    const size_t colon = device.rfind(':');
    const std::string tail = colon == std::string::npos ? std::string() : device.substr(colon + 1);
    if (tail.empty() || tail.find_first_not_of("0123456789") != std::string::npos) return reason;
    return reason + " (the baud rate is one of " + baud_rate_list + ", not " + tail + ")";
}

using BindCall = Handle (*)(const NetAddress&, NetAddress&, BindFailure&, std::string&);

void close_bound(std::vector<Bound>& bound) {
    for (const Bound& each : bound) link_system::close_socket(each.handle);
    bound.clear();
}

// Sockets bound at every address of the host, all at one port. Without a host, at 127.0.0.1 and
// ::1 (::1 left out on a system without IPv6). Port 0 takes one the system chooses on the first
// address, and another when it is taken on the others. `doing` names the binding in messages.
bool bind_everywhere(BindCall bind, const std::string& host, uint16_t port, bool datagram, std::string_view doing,
                     std::vector<Bound>& bound, std::string& reason) {
    std::vector<NetAddress> addresses;
    const bool loopback = host.empty();
    if (loopback) {
        addresses = {link_system::ipv4_loopback(port), link_system::ipv6_loopback(port)};
    } else if (!link_system::resolve(host, port, datagram, addresses, reason)) {
        reason = "cannot find the address of " + host + ": " + reason;
        return false;
    }
    for (int32_t attempt = 0; attempt < free_port_tries; ++attempt) {
        uint16_t chosen = port;
        bool taken_elsewhere = false;
        for (size_t i = 0; i < addresses.size() && !taken_elsewhere; ++i) {
            const NetAddress address = link_system::with_port(addresses[i], chosen);
            Bound each;
            BindFailure failure = BindFailure::none;
            std::string why;
            each.handle = bind(address, each.address, failure, why);
            if (each.handle != no_handle) {
                if (i == 0) chosen = link_system::port_of(each.address);
                bound.push_back(each);
            } else if (loopback && i > 0 && failure == BindFailure::unavailable) {
                continue;  // no IPv6 here
            } else if (port == 0 && i > 0 && failure == BindFailure::in_use) {
                taken_elsewhere = true;
            } else {
                close_bound(bound);
                reason = "cannot " + std::string(doing) + " " + link_system::address_text(address) + ": " + why;
                return false;
            }
        }
        if (!taken_elsewhere && !bound.empty()) return true;
        close_bound(bound);
    }
    reason = "cannot find a port free on every address of " + (loopback ? "the loopback" : host);
    return false;
}

// ---- Serial lines and pseudo-terminals. ----

void lose_line(Output& output, Told& told) {
    link_system::close_line(output.handle);
    output.handle = no_handle;
    output.unsent.clear();
    told.push_back(output.name + ": " + output.target.written + " is gone" +
                   (output.target.kind == OutputKind::serial ? "; it is tried again with each fix" : ""));
}

// Sends on what the line took of a fix in part. False when the line is gone.
bool push_unsent(Output& output, Told& told) {
    if (output.unsent.empty()) return true;
    const Moved moved = link_system::write_line(output.handle, output.unsent);
    output.unsent.erase(0, moved.count);
    if (moved.flow != Flow::gone) return true;
    lose_line(output, told);
    return false;
}

// Whether a program reads the pseudo-terminal. Once its reader has gone, what it left unread is
// dropped, and nothing is sent until another comes: it reads the flight as it is then.
bool pseudo_terminal_read(Output& output) {
    if (link_system::pseudo_terminal_has_reader(output.handle)) {
        output.reader_away = false;
        return true;
    }
    if (!output.reader_away) {
        link_system::drop_unread(output.handle);
        output.unsent.clear();
        output.reader_away = true;
    }
    return false;
}

// A fix for a line that takes bytes as it can: the rest of a fix it took in part goes first, and
// while any of it is left a new fix is skipped whole.
void send_to_line(Output& output, std::string_view fix, Told& told) {
    if (output.handle == no_handle) {
        if (output.target.kind != OutputKind::serial) return;
        std::string reason;
        output.handle = link_system::open_serial(output.target.path, output.target.baud, reason);
        if (output.handle == no_handle) return;
        told.push_back(output.name + ": " + output.target.written + " is back");
    }
    if (output.target.kind == OutputKind::pseudo_terminal && !pseudo_terminal_read(output)) return;
    if (!push_unsent(output, told) || !output.unsent.empty()) return;
    output.unsent = std::string(fix);
    push_unsent(output, told);
}

// Reads and throws away what a peer sends, up to the most a call takes. False when it is gone.
bool discard_input(Moved (*receive)(Handle, char*, size_t), Handle handle) {
    char buffer[16 * 1024];
    for (size_t total = 0; total < most_discarded_at_once;) {
        const Moved moved = receive(handle, buffer, sizeof buffer);
        if (moved.flow == Flow::gone) return false;
        if (moved.flow == Flow::waiting || moved.count == 0) return true;
        total += moved.count;
    }
    return true;
}

// ---- TCP clients. ----

void close_client(Client& client) {
    link_system::close_socket(client.socket);
    client.socket = no_handle;
}

// Sends on what the client has not taken; false when it is gone.
bool push_to_client(Client& client) {
    if (client.unsent.empty()) return true;
    const Moved moved = link_system::send_tcp(client.socket, client.unsent);
    client.unsent.erase(0, moved.count);
    return moved.flow != Flow::gone;
}

void drop_closed_clients(Output& output) {
    output.clients.erase(std::remove_if(output.clients.begin(), output.clients.end(),
                                        [](const Client& client) { return client.socket == no_handle; }),
                         output.clients.end());
}

void accept_clients(Output& output, Told& told) {
    for (const Bound& listener : output.listeners) {
        for (size_t accepted = 0; accepted < most_accepted_at_once; ++accepted) {
            NetAddress peer;
            const Handle socket = link_system::accept_tcp(listener.handle, peer);
            if (socket == no_handle) break;
            if (output.clients.size() >= most_clients) {
                link_system::close_socket(socket);
                told.push_back(output.name + ": refused a client at " + link_system::address_text(peer) + ": " +
                               std::to_string(most_clients) + " clients are served already");
            } else {
                output.clients.push_back(Client{socket, link_system::address_text(peer), {}});
            }
        }
    }
}

void send_to_clients(Output& output, std::string_view fix, Told& told) {
    for (Client& client : output.clients) {
        client.unsent.append(fix);
        if (!push_to_client(client)) {
            close_client(client);
        } else if (client.unsent.size() > most_unsent_to_a_client) {
            close_client(client);
            told.push_back(output.name + ": closed the client at " + client.address + ": more than " +
                           std::to_string(most_unsent_to_a_client / 1024) + " KiB of the stream unsent");
        }
    }
    drop_closed_clients(output);
}

// ---- Files. ----

// Writes the fixes held back. On a failure the file is cut back to the whole fixes it held.
bool write_held(Output& output, Told& told) {
    if (output.failed) return false;
    if (output.held.empty()) return true;
    std::string reason;
    if (link_system::write_file(output.handle, output.held, reason)) {
        output.file_length += output.held.size();
        output.held.clear();
        return true;
    }
    const bool cut = link_system::cut_file(output.handle, output.file_length);
    output.held.clear();
    output.failed = true;
    told.push_back(output.name + ": cannot write " + output.target.path + ": " + reason + "; the stream there ends " +
                   (cut ? "with the last fix written whole" : "where the disk took no more"));
    return false;
}

bool send_to_file(Output& output, std::string_view fix, Told& told) {
    if (output.failed) return false;
    output.held.append(fix);
    if (output.writing == FileWriting::in_blocks && output.held.size() < file_block_size) return true;
    return write_held(output, told);
}

// ---- Opening. ----

bool open_tcp_server(Output& output, Told& told, std::string& reason) {
    if (!bind_everywhere(link_system::listen_tcp, output.target.host, output.target.port, false, "listen on",
                         output.listeners, reason)) {
        return false;
    }
    for (const Bound& listener : output.listeners) {
        told.push_back(output.name + ": listening on " + link_system::address_text(listener.address));
    }
    return true;
}

bool open_udp_output(Output& output, std::string& reason) {
    std::vector<NetAddress> addresses;
    if (!link_system::resolve(output.target.host, output.target.port, true, addresses, reason)) {
        reason = "cannot find the address of " + output.target.host + ": " + reason;
        return false;
    }
    output.destination = addresses.front();
    output.handle = link_system::open_udp_sender(output.destination, reason);
    return output.handle != no_handle;
}

bool open_pseudo_terminal_output(Output& output, Told& told, std::string& reason) {
    output.handle = link_system::open_pseudo_terminal(output.device, reason);
    if (output.handle == no_handle) return false;
    if (!output.target.path.empty()) {
        if (!link_system::make_link(output.device, output.target.path, reason)) {
            reason = "cannot make the link " + output.target.path + ": " + reason;
            link_system::close_line(output.handle);
            output.handle = no_handle;
            return false;
        }
        output.linked = true;
    }
    told.push_back(output.name + ": pseudo-terminal " + output.device);
    return true;
}

}  // namespace

Output* open_output(const OutputTarget& target, FileWriting writing, Told& told, std::string& error) {
    auto output = std::make_unique<Output>();
    output->target = target;
    output->writing = writing;
    output->name = target.option.substr(std::min(target.option.find_first_not_of('-'), target.option.size()));
    std::string reason;
    bool opened = false;
    switch (target.kind) {
        case OutputKind::tcp_server:
            opened = open_tcp_server(*output, told, reason);
            break;
        case OutputKind::udp:
            opened = open_udp_output(*output, reason);
            break;
        case OutputKind::serial:
            output->handle = link_system::open_serial(target.path, target.baud, reason);
            opened = output->handle != no_handle;
            if (!opened) reason = "cannot open " + target.path + ": " + device_reason(target.path, reason);
            break;
        case OutputKind::pseudo_terminal:
            opened = open_pseudo_terminal_output(*output, told, reason);
            break;
        case OutputKind::file:
            output->handle = link_system::create_file(target.path, reason);
            opened = output->handle != no_handle;
            if (!opened) reason = "cannot write " + target.path + ": " + reason;
            break;
    }
    if (!opened) {
        error = about(target.option, target.written) + reason;
        return nullptr;
    }
    return output.release();
}

bool send_fix(Output* output, std::string_view fix, Told& told) {
    switch (output->target.kind) {
        case OutputKind::tcp_server:
            send_to_clients(*output, fix, told);
            return true;
        case OutputKind::udp:
            link_system::send_udp(output->handle, output->destination, fix);  // a datagram refused is lost
            return true;
        case OutputKind::serial:
        case OutputKind::pseudo_terminal:
            send_to_line(*output, fix, told);
            return true;
        case OutputKind::file:
            return send_to_file(*output, fix, told);
    }
    return true;
}

void tend_output(Output* output, Told& told) {
    switch (output->target.kind) {
        case OutputKind::tcp_server:
            accept_clients(*output, told);
            for (Client& client : output->clients) {
                // A client that has closed its end is gone; what it sends is never looked at.
                if (!discard_input(link_system::receive_tcp, client.socket) || !push_to_client(client)) {
                    close_client(client);
                }
            }
            drop_closed_clients(*output);
            break;
        case OutputKind::serial:
        case OutputKind::pseudo_terminal:
            if (output->handle == no_handle) break;
            if (output->target.kind == OutputKind::pseudo_terminal && !pseudo_terminal_read(*output)) break;
            // What comes back on a line (a reader's probes, an echo) is never looked at.
            if (!discard_input(link_system::read_line, output->handle)) {
                if (output->target.kind == OutputKind::serial) lose_line(*output, told);
                break;
            }
            push_unsent(*output, told);
            break;
        case OutputKind::udp:
        case OutputKind::file:
            break;
    }
}

bool close_output(Output* output, Told& told) {
    const std::unique_ptr<Output> closing(output);
    bool written = true;
    switch (output->target.kind) {
        case OutputKind::tcp_server:
            for (Client& client : output->clients) close_client(client);
            close_bound(output->listeners);
            break;
        case OutputKind::udp:
            link_system::close_socket(output->handle);
            break;
        case OutputKind::serial:
        case OutputKind::pseudo_terminal:
            if (output->linked) link_system::remove_link(output->target.path, output->device);
            if (output->handle != no_handle) link_system::close_line(output->handle);
            break;
        case OutputKind::file:
            written = write_held(*output, told);
            link_system::close_file(output->handle);
            break;
    }
    return written;
}

// ---- Sources. ----

namespace {

// How a source that connects is reached, read and closed: a TCP server, gpsd, a serial line.
struct Connection {
    Handle (*begin)(Source& source, std::string& reason);
    Connecting (*progress)(Handle handle, int32_t wait_ms, std::string& reason);
    Moved (*receive)(Handle handle, char* into, size_t room);
    void (*close)(Handle handle);
};

const Connection& connection_of(SourceKind kind);

}  // namespace

struct Source {
    FollowSource wanted;  // the source as its option named it
    std::vector<NetAddress> addresses;  // a server's, resolved once; each try takes the next
    size_t next_address = 0;
    Handle handle = no_handle;  // the connection, or the serial line
    std::vector<Bound> receivers;  // a UDP source's sockets
    SourceState state;
};

namespace {

// The server's address for a try: each of its addresses in turn.
const NetAddress& address_to_try(Source& source) {
    const NetAddress& address = source.addresses[source.next_address];
    source.next_address = (source.next_address + 1) % source.addresses.size();
    return address;
}

Handle begin_tcp(Source& source, std::string& reason) { return link_system::connect_tcp(address_to_try(source), reason); }

Handle begin_gpsd(Source& source, std::string& reason) {
    return link_system::connect_gpsd(address_to_try(source), reason);
}

Handle begin_serial(Source& source, std::string& reason) {
    return link_system::open_serial(source.wanted.path, source.wanted.baud, reason);
}

Connecting opened_at_once(Handle, int32_t, std::string&) { return Connecting::connected; }

const Connection& connection_of(SourceKind kind) {
    static const Connection tcp{begin_tcp, link_system::connection_progress, link_system::receive_tcp,
                                link_system::close_socket};
    static const Connection gpsd{begin_gpsd, link_system::gpsd_progress, link_system::read_gpsd,
                                 link_system::close_gpsd};
    static const Connection serial{begin_serial, opened_at_once, link_system::read_line, link_system::close_line};
    return kind == SourceKind::gpsd ? gpsd : kind == SourceKind::serial ? serial : tcp;
}

// Adds what has arrived, up to the most read at once. False when the source is gone.
bool receive_arrived(Moved (*receive)(Handle, char*, size_t), Handle handle, std::string& arrived) {
    char buffer[16 * 1024];
    for (size_t total = 0; total < most_read_at_once;) {
        const Moved moved = receive(handle, buffer, std::min(sizeof buffer, most_read_at_once - total));
        arrived.append(buffer, moved.count);
        total += moved.count;
        if (moved.flow == Flow::gone) return false;
        if (moved.flow == Flow::waiting || moved.count == 0) return true;
    }
    return true;
}

// Each datagram ends a line, so that sentences sent one a datagram without a line end stay apart.
void receive_datagrams(Source& source, std::string& arrived) {
    std::string datagram(largest_datagram, '\0');
    size_t total = 0;
    for (const Bound& receiver : source.receivers) {
        while (total < most_read_at_once) {
            const Moved moved = link_system::receive_udp(receiver.handle, datagram.data(), datagram.size());
            if (moved.flow != Flow::moving) break;
            total += std::max<size_t>(moved.count, 1);  // a flood of empty datagrams ends a read too
            if (moved.count == 0) continue;
            arrived.append(datagram, 0, moved.count);
            if (datagram[moved.count - 1] != '\n') arrived.append("\r\n");
        }
    }
}

// The first connection, before the first tick: each address in turn, each given its time to
// answer.
bool connect_at_start(Source& source, std::string& reason) {
    const Connection& connection = connection_of(source.wanted.kind);
    const size_t tries = source.wanted.kind == SourceKind::serial ? 1 : source.addresses.size();
    for (size_t attempt = 0; attempt < tries; ++attempt) {
        const std::string address = source.wanted.kind == SourceKind::serial
                                        ? source.wanted.path
                                        : link_system::address_text(source.addresses[source.next_address]);
        std::string why;
        source.handle = connection.begin(source, why);
        if (source.handle != no_handle) {
            const Connecting progress = connection.progress(source.handle, starting_wait_ms, why);
            if (progress == Connecting::connected) return true;
            if (progress == Connecting::waiting) why = "no answer within " + std::to_string(starting_wait_ms / 1000) + " s";
            connection.close(source.handle);
            source.handle = no_handle;
        }
        if (source.wanted.kind == SourceKind::serial) {
            reason = "cannot open " + address + ": " + device_reason(address, why);
        } else {
            reason = std::string(source.wanted.kind == SourceKind::gpsd ? "cannot reach gpsd at " : "cannot connect to ") +
                     address + ": " + why;
        }
    }
    return false;
}

void lose_source(Source& source, int64_t now, Told& told) {
    connection_of(source.wanted.kind).close(source.handle);
    source.handle = no_handle;
    source.state = SourceState{SourceCondition::lost, now};
    told.push_back("follow: " + source.wanted.written + " is gone; it is tried again");
}

}  // namespace

Source* open_source(const FollowSource& wanted, Told& told, std::string& error) {
    auto source = std::make_unique<Source>();
    source->wanted = wanted;
    std::string reason;
    bool opened = false;
    if (wanted.kind == SourceKind::udp) {
        opened = bind_everywhere(link_system::bind_udp, wanted.host, wanted.port, true, "receive on", source->receivers,
                                 reason);
        for (const Bound& receiver : source->receivers) {
            told.push_back("follow: receiving on " + link_system::address_text(receiver.address));
        }
    } else if (wanted.kind == SourceKind::serial ||
               link_system::resolve(wanted.host, wanted.port, false, source->addresses, reason)) {
        opened = connect_at_start(*source, reason);
    } else {
        reason = "cannot find the address of " + wanted.host + ": " + reason;
    }
    if (!opened) {
        close_bound(source->receivers);
        error = about("--follow", wanted.written) + reason;
        return nullptr;
    }
    return source.release();
}

void read_source(Source* source, int64_t now, std::string& arrived, Told& told) {
    if (source->wanted.kind == SourceKind::udp) {
        receive_datagrams(*source, arrived);
        return;
    }
    const Connection& connection = connection_of(source->wanted.kind);
    std::string reason;
    if (source->state.condition == SourceCondition::lost) {
        source->handle = connection.begin(*source, reason);
        if (source->handle == no_handle) return;
        source->state.condition = SourceCondition::trying;
    }
    if (source->state.condition == SourceCondition::trying) {
        const Connecting progress = connection.progress(source->handle, 0, reason);
        if (progress == Connecting::waiting) return;
        if (progress == Connecting::failed) {
            connection.close(source->handle);
            source->handle = no_handle;
            source->state.condition = SourceCondition::lost;
            return;
        }
        source->state = SourceState{};
        told.push_back("follow: " + source->wanted.written + " is back");
    }
    if (!receive_arrived(connection.receive, source->handle, arrived)) lose_source(*source, now, told);
}

SourceState source_state(const Source* source) { return source->state; }

void close_source(Source* source) {
    const std::unique_ptr<Source> closing(source);
    close_bound(source->receivers);
    if (source->handle != no_handle) connection_of(source->wanted.kind).close(source->handle);
}

}  // namespace links
