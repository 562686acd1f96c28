/*
 * Reads the texts of --nmea, --xgps and --follow into targets and sources, opening nothing and
 * resolving no name. Each public parser refuses NUL bytes, resets its result, picks the kind by
 * the word before the first colon and hands the rest to a reader for ports, hosts or serial lines.
 * Those readers return false with a bare problem, and the parser puts the option and the text as
 * written before it. The result is complete only when a parser returns true: after a failure it
 * may be partly filled.
 */
#include "hosts/common/link_targets.h"

#include <algorithm>
#include <optional>

namespace links {

namespace {

// The rates a serial target may end in; any other ending is taken as part of the device's name.
constexpr int32_t baud_rates[] = {4800, 9600, 19200, 38400, 57600, 115200};

// The start of every message about a target: the option and the target as written.
std::string about(std::string_view option, std::string_view text) {
    return std::string(option) + " '" + std::string(text) + "': ";
}

// A port written in decimal digits, from the smallest value allowed to 65535.
bool read_port(std::string_view digits, uint16_t smallest, uint16_t& port, std::string& problem) {
    // The test for empty is needed because all_of is true for no digits at all.
    const bool all_digits = !digits.empty() && std::all_of(digits.begin(), digits.end(),
                                                           [](char c) { return c >= '0' && c <= '9'; });
    uint32_t value = 0;
    // Stops as soon as the value passes 65535, so a long row of digits cannot overflow: the value
    // never exceeds 65535 * 10 + 9. "99999999" ends the loop at 99999 and is refused. Leading
    // zeros do no harm: "0080" is 80.
    for (size_t i = 0; all_digits && i < digits.size() && value <= 65535; ++i) {
        value = value * 10 + static_cast<uint32_t>(digits[i] - '0');
    }
    if (!all_digits || value < smallest || value > 65535) {
        problem = "a port is a number from " + std::to_string(smallest) + " to 65535, not '" + std::string(digits) + "'";
        return false;
    }
    port = static_cast<uint16_t>(value);
    return true;
}

// The port is a view into the text that was split, so it must be used while that text lives. No
// port and an empty port differ: "host" leaves it unset, "host:" sets it to "", which read_port
// refuses.
struct HostAndPort {
    std::string host;
    std::optional<std::string_view> port;
};

// HOST, HOST:PORT, [IPV6] or [IPV6]:PORT. The form tells the caller's example after "as".
bool split_host(std::string_view text, std::string_view form, HostAndPort& split, std::string& problem) {
    std::string_view host = text;
    if (!text.empty() && text.front() == '[') {
        const size_t closing = text.find(']');
        if (closing == std::string_view::npos) {
            problem = "the ']' after the IPv6 address is missing, as " + std::string(form);
            return false;
        }
        // The brackets are dropped: "[::1]:4353" gives the host "::1" and the port "4353".
        host = text.substr(1, closing - 1);
        const std::string_view after = text.substr(closing + 1);
        if (!after.empty() && after.front() != ':') {
            problem = "a colon and the port follow the ']', as " + std::string(form);
            return false;
        }
        if (!after.empty()) split.port = after.substr(1);
    } else if (const size_t colon = text.find(':'); colon != std::string_view::npos) {
        // A second colon means a bare IPv6 address, where the port could not be told from the last
        // group: "::1:4353" might be an address alone.
        if (text.find(':', colon + 1) != std::string_view::npos) {
            problem = "an IPv6 address is written in brackets, as " + std::string(form);
            return false;
        }
        host = text.substr(0, colon);
        split.port = text.substr(colon + 1);
    }
    if (host.empty()) {
        problem = "the host is empty, as " + std::string(form);
        return false;
    }
    split.host = std::string(host);
    return true;
}

// HOST:PORT with both parts, the port from the smallest value allowed.
bool read_host_and_port(std::string_view text, std::string_view form, uint16_t smallest, std::string& host,
                        uint16_t& port, std::string& problem) {
    HostAndPort split;
    if (!split_host(text, form, split, problem)) return false;
    if (!split.port) {
        problem = "a port follows the host, as " + std::string(form);
        return false;
    }
    host = split.host;
    return read_port(*split.port, smallest, port, problem);
}

// PORT alone, or ADDRESS:PORT: an address to listen or receive on, loopback when none is written.
bool read_local_port(std::string_view text, std::string_view form, std::string& host, uint16_t& port,
                     std::string& problem) {
    // Text without a colon is always read as a port, so "tcp:localhost" is refused with the
    // message about ports. The empty host stands for loopback. Port 0 is allowed here, unlike for
    // a destination, since listening on it takes a free port.
    if (text.find_first_not_of("0123456789") == std::string_view::npos || text.find(':') == std::string_view::npos) {
        host.clear();
        return read_port(text, 0, port, problem);
    }
    return read_host_and_port(text, form, 0, host, port, problem);
}

// DEVICE or DEVICE:BAUD: the text after the last colon is a baud rate only when it is one.
bool read_serial_line(std::string_view text, std::string& device, int32_t& baud, std::string& problem) {
    device = std::string(text);
    baud = default_baud;
    // The last colon counts, as a device's name may hold others. "/dev/ttyUSB0:9600" gives the
    // device "/dev/ttyUSB0" at 9600 baud, while "/dev/ttyUSB0:1234" stays whole as the device, at
    // the default rate.
    if (const size_t colon = text.rfind(':'); colon != std::string_view::npos) {
        const std::string_view rate = text.substr(colon + 1);
        for (const int32_t known : baud_rates) {
            if (rate == std::to_string(known)) {
                device = std::string(text.substr(0, colon));
                baud = known;
            }
        }
    }
    if (device.empty()) {
        problem = "the device is empty, as serial:DEVICE or serial:DEVICE:BAUD";
        return false;
    }
    return true;
}

// What follows the kind's colon, when the text begins with the kind.
std::optional<std::string_view> after_kind(std::string_view text, std::string_view kind) {
    // The size is tested first so that the index of the colon lies inside the text. "pty" gives
    // nothing, but "pty:" gives an empty view, which the callers must refuse themselves where
    // something has to follow.
    if (text.size() <= kind.size() || text.substr(0, kind.size()) != kind || text[kind.size()] != ':') {
        return std::nullopt;
    }
    return text.substr(kind.size() + 1);
}

// Names reach the system's calls as C strings: a NUL byte would cut them short.
bool refuse_nul(std::string_view option, std::string_view text, std::string& error) {
    if (text.find('\0') == std::string_view::npos) return false;
    error = std::string(option) + " holds a NUL byte";
    return true;
}

}  // namespace

bool parse_nmea_target(std::string_view text, const SystemLinks& system, OutputTarget& target, std::string& error) {
    const std::string_view option = "--nmea";
    if (refuse_nul(option, text, error)) return false;
    target = OutputTarget{};
    target.option = std::string(option);
    target.written = std::string(text);
    std::string problem;
    bool read = false;
    if (const auto tcp = after_kind(text, "tcp")) {
        target.kind = OutputKind::tcp_server;
        read = read_local_port(*tcp, "tcp:PORT or tcp:ADDRESS:PORT ([::1]:PORT)", target.host, target.port, problem);
    } else if (const auto udp = after_kind(text, "udp")) {
        target.kind = OutputKind::udp;
        read = read_host_and_port(*udp, "udp:HOST:PORT ([::1]:PORT)", 1, target.host, target.port, problem);
    } else if (const auto serial = after_kind(text, "serial")) {
        target.kind = OutputKind::serial;
        read = read_serial_line(*serial, target.path, target.baud, problem);
    } else if (const auto file = after_kind(text, "file")) {
        // Everything after the first colon is the path, further colons included.
        target.kind = OutputKind::file;
        target.path = std::string(*file);
        read = !target.path.empty();
        if (!read) problem = "the path is empty, as file:PATH";
    } else if (text == "pty" || after_kind(text, "pty")) {
        target.kind = OutputKind::pseudo_terminal;
        // Without a link the path stays empty; "pty:" leaves it empty too, so the next line looks
        // at the text again to tell the two apart. The 4 skips "pty:".
        target.path = text == "pty" ? std::string() : std::string(text.substr(4));
        read = system.pseudo_terminals && (text == "pty" || !target.path.empty());
        if (!system.pseudo_terminals) {
            problem = "this system has no pseudo-terminals (serial:DEVICE writes to a serial port)";
        } else if (!read) {
            problem = "the link is empty, as pty or pty:LINK";
        }
    } else {
        // No kind matched, so the message lists the forms this system takes, pty among them only
        // where it has pseudo-terminals.
        error = "--nmea needs tcp:PORT, tcp:ADDRESS:PORT, udp:HOST:PORT, serial:DEVICE[:BAUD]" +
                std::string(system.pseudo_terminals ? ", pty[:LINK]" : "") + " or file:PATH, not '" +
                std::string(text) + "'";
        return false;
    }
    if (!read) error = about(option, text) + problem;
    return read;
}

bool parse_xgps_target(std::string_view text, OutputTarget& target, std::string& error) {
    const std::string_view option = "--xgps";
    if (refuse_nul(option, text, error)) return false;
    target = OutputTarget{};
    target.kind = OutputKind::udp;
    target.option = std::string(option);
    target.written = std::string(text);
    // Set before the text is read: read_port writes the port only when it succeeds, so "[::1]"
    // keeps the default and "[::1]:5000" replaces it.
    target.port = default_xgps_port;
    if (text.empty()) {
        error = "--xgps needs HOST or HOST:PORT, not ''";
        return false;
    }
    HostAndPort split;
    std::string problem;
    const bool read = split_host(text, "HOST:PORT ([::1]:PORT)", split, problem) &&
                      (!split.port || read_port(*split.port, 1, target.port, problem));
    if (!read) {
        error = about(option, text) + problem;
        return false;
    }
    target.host = split.host;
    return true;
}

bool parse_follow_source(std::string_view text, const SystemLinks& system, FollowSource& source, std::string& error) {
    const std::string_view option = "--follow";
    if (refuse_nul(option, text, error)) return false;
    source = FollowSource{};
    source.written = std::string(text);
    std::string problem;
    bool read = false;
    if (text == "gpsd" || after_kind(text, "gpsd")) {
        source.kind = SourceKind::gpsd;
        // The defaults for plain "gpsd". The longer form must name both host and port:
        // "gpsd:localhost" is refused for want of a port. The 5 below skips "gpsd:".
        source.host = "localhost";
        source.port = default_gpsd_port;
        // Without gpsd, read stays false, so even a well-formed text ends in this message.
        if (!system.gpsd) {
            problem = "this system has no gpsd (tcp:HOST:PORT reads a server of NMEA sentences)";
        } else {
            read = text == "gpsd" ||
                   read_host_and_port(text.substr(5), "gpsd:HOST:PORT ([::1]:PORT)", 1, source.host, source.port,
                                      problem);
        }
    } else if (const auto tcp = after_kind(text, "tcp")) {
        // A server to connect to needs its host and a port from 1, whereas udp below receives on a
        // local port and may leave the address out.
        source.kind = SourceKind::tcp;
        read = read_host_and_port(*tcp, "tcp:HOST:PORT ([::1]:PORT)", 1, source.host, source.port, problem);
    } else if (const auto udp = after_kind(text, "udp")) {
        source.kind = SourceKind::udp;
        read = read_local_port(*udp, "udp:PORT or udp:ADDRESS:PORT ([::1]:PORT)", source.host, source.port, problem);
    } else if (const auto serial = after_kind(text, "serial")) {
        source.kind = SourceKind::serial;
        read = read_serial_line(*serial, source.path, source.baud, problem);
    } else {
        error = "--follow needs " + std::string(system.gpsd ? "gpsd, gpsd:HOST:PORT, " : "") +
                "tcp:HOST:PORT, udp:PORT, udp:ADDRESS:PORT or serial:DEVICE[:BAUD], not '" + std::string(text) + "'";
        return false;
    }
    if (!read) error = about(option, text) + problem;
    return read;
}

}  // namespace links
