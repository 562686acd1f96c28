// Feeds arbitrary bytes to the position links' command-line forms: as the target of --nmea, the
// host of --xgps and the source of --follow, each on a system with pseudo-terminals and gpsd and
// on one without. Whatever a form is taken as must hold together: a port in its range, a device
// or path or host where the kind needs one, a baud rate of the list. Built with clang's libFuzzer
// (-DSIMPC_FUZZ=ON).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "hosts/common/link_targets.h"

namespace {

void require(bool holds) {
    if (!holds) __builtin_trap();
}

bool is_baud_rate(int32_t baud) {
    for (const int32_t known : {4800, 9600, 19200, 38400, 57600, 115200}) {
        if (baud == known) return true;
    }
    return false;
}

void check_target(const links::OutputTarget& target, std::string_view text) {
    require(target.written == text && text.find('\0') == std::string_view::npos);
    switch (target.kind) {
        case links::OutputKind::tcp_server:
            require(target.path.empty());
            break;
        case links::OutputKind::udp:
            require(!target.host.empty() && target.port > 0);
            break;
        case links::OutputKind::serial:
            require(!target.path.empty() && is_baud_rate(target.baud) &&
                    text.substr(7, target.path.size()) == target.path);  // after "serial:"
            break;
        case links::OutputKind::pseudo_terminal:
            require(target.host.empty() && target.port == 0);
            break;
        case links::OutputKind::file:
            require(!target.path.empty() && text.substr(5) == target.path);
            break;
    }
}

void check_source(const links::FollowSource& source, std::string_view text) {
    require(source.written == text && text.find('\0') == std::string_view::npos);
    switch (source.kind) {
        case links::SourceKind::gpsd:
        case links::SourceKind::tcp:
            require(!source.host.empty() && source.port > 0);
            break;
        case links::SourceKind::udp:
            break;
        case links::SourceKind::serial:
            require(!source.path.empty() && is_baud_rate(source.baud));
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const links::SystemLinks system : {links::SystemLinks{true, true}, links::SystemLinks{false, false}}) {
        links::OutputTarget target;
        std::string error;
        if (links::parse_nmea_target(text, system, target, error)) {
            check_target(target, text);
            require(system.pseudo_terminals || target.kind != links::OutputKind::pseudo_terminal);
        } else {
            require(!error.empty());
        }
        links::FollowSource source;
        if (links::parse_follow_source(text, system, source, error)) {
            check_source(source, text);
            require(system.gpsd || source.kind != links::SourceKind::gpsd);
        } else {
            require(!error.empty());
        }
    }
    links::OutputTarget xgps;
    std::string error;
    if (links::parse_xgps_target(text, xgps, error)) {
        require(xgps.kind == links::OutputKind::udp && !xgps.host.empty() && xgps.port > 0);
    } else {
        require(!error.empty());
    }
    return 0;
}
