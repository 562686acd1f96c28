// The position links as the command line names them: every form of --nmea, --xgps and --follow,
// each bad form with its message, and what a system without pseudo-terminals or gpsd refuses.
#include "hosts/common/link_targets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using links::FollowSource;
using links::OutputKind;
using links::OutputTarget;
using links::SourceKind;

// Feeds option texts to the three parsers and compares either the parsed fields or the exact error
// message. Each parser returns true and fills a target or source, or returns false and sets the
// error. These two constants stand for what the system offers: with both flags true,
// pseudo-terminals and gpsd are accepted, with both false they are refused and also vanish from
// the listed forms. The --xgps parser takes no such argument, since it yields only UDP targets.
const links::SystemLinks linux_links{true, true};
const links::SystemLinks windows_links{false, false};

// A bad text and its whole message. The comparison is exact, so a change of wording in a parser
// needs the same change here.
struct Refused {
    std::string text;
    std::string error;
};

TEST(NmeaTarget, TakesEveryForm) {
    // The fields a form does not use are compared too: they must keep an empty host or path, port
    // 0 and 4800 baud.
    struct Taken {
        std::string text;
        OutputKind kind;
        std::string host;
        uint16_t port;
        std::string path;
        int32_t baud;
    };
    // Brackets are stripped from an IPv6 address but its zone stays, so [fe80::1%eth0] gives
    // fe80::1%eth0. Leading zeros in a port are harmless: 00080 is 80. For serial only the part
    // after the last colon can be a baud rate: 38400 is cut from the by-path name and the earlier
    // colons stay, while 4801 is no known rate, so it remains part of the device and the default
    // 4800 applies.
    const std::vector<Taken> cases = {
        {"tcp:4353", OutputKind::tcp_server, "", 4353, "", 4800},
        {"tcp:0", OutputKind::tcp_server, "", 0, "", 4800},
        {"tcp:00080", OutputKind::tcp_server, "", 80, "", 4800},
        {"tcp:0.0.0.0:4353", OutputKind::tcp_server, "0.0.0.0", 4353, "", 4800},
        {"tcp:[::1]:65535", OutputKind::tcp_server, "::1", 65535, "", 4800},
        {"tcp:localhost:0", OutputKind::tcp_server, "localhost", 0, "", 4800},
        {"udp:255.255.255.255:10110", OutputKind::udp, "255.255.255.255", 10110, "", 4800},
        {"udp:[fe80::1%eth0]:1", OutputKind::udp, "fe80::1%eth0", 1, "", 4800},
        {"serial:/dev/ttyUSB0", OutputKind::serial, "", 0, "/dev/ttyUSB0", 4800},
        {"serial:/dev/ttyUSB0:115200", OutputKind::serial, "", 0, "/dev/ttyUSB0", 115200},
        {"serial:COM5:9600", OutputKind::serial, "", 0, "COM5", 9600},
        // A baud rate only when it is one; a device's name may hold colons and numbers.
        {"serial:/dev/ttyS0:4801", OutputKind::serial, "", 0, "/dev/ttyS0:4801", 4800},
        {"serial:/dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0:38400", OutputKind::serial, "", 0,
         "/dev/serial/by-path/pci-0000:00:14.0-usb-0:1:1.0", 38400},
        {"serial:\\\\.\\COM12", OutputKind::serial, "", 0, "\\\\.\\COM12", 4800},
        {"pty", OutputKind::pseudo_terminal, "", 0, "", 4800},
        {"pty:/tmp/gps", OutputKind::pseudo_terminal, "", 0, "/tmp/gps", 4800},
        {"file:flight.nmea", OutputKind::file, "", 0, "flight.nmea", 4800},
        {"file:C:\\flights\\a:b.nmea", OutputKind::file, "", 0, "C:\\flights\\a:b.nmea", 4800},
    };
    for (const Taken& taken : cases) {
        // Declared inside the loop, so a field left over from the previous case cannot make this
        // one pass.
        OutputTarget target;
        std::string error;
        ASSERT_TRUE(links::parse_nmea_target(taken.text, linux_links, target, error)) << taken.text << ": " << error;
        EXPECT_EQ(target.kind, taken.kind) << taken.text;
        EXPECT_EQ(target.host, taken.host) << taken.text;
        EXPECT_EQ(target.port, taken.port) << taken.text;
        EXPECT_EQ(target.path, taken.path) << taken.text;
        EXPECT_EQ(target.baud, taken.baud) << taken.text;
        EXPECT_EQ(target.option, "--nmea");
        // The text is kept as typed, so "tcp:00080" stays so although its port is 80.
        EXPECT_EQ(target.written, taken.text);
    }
}

TEST(NmeaTarget, RefusesEveryBadFormWithItsReason) {
    // Ends with an open quote: each row that uses it adds the refused text and the closing quote.
    const std::string forms =
        "--nmea needs tcp:PORT, tcp:ADDRESS:PORT, udp:HOST:PORT, serial:DEVICE[:BAUD], pty[:LINK] or file:PATH, not '";
    // An unknown word, or a known one in capitals, gets the list of all forms; once the word is
    // recognised, the message names the part that is wrong. The twenty nines exceed even 64 bits
    // and must be refused, not wrapped into range. A TCP server may take port 0, but a UDP
    // destination starts at 1. The NUL row gives its length of 8 explicitly, because a string
    // built from the bare literal would end at "file:a", which is a valid form.
    const std::vector<Refused> cases = {
        {"", forms + "'"},
        {"tcp", forms + "tcp'"},
        {"TCP:4353", forms + "TCP:4353'"},
        {"ptys", forms + "ptys'"},
        {"tcp:", "--nmea 'tcp:': a port is a number from 0 to 65535, not ''"},
        {"tcp:65536", "--nmea 'tcp:65536': a port is a number from 0 to 65535, not '65536'"},
        {"tcp:99999999999999999999", "--nmea 'tcp:99999999999999999999': a port is a number from 0 to 65535, not "
                                     "'99999999999999999999'"},
        {"tcp:-1", "--nmea 'tcp:-1': a port is a number from 0 to 65535, not '-1'"},
        {"tcp: 4353", "--nmea 'tcp: 4353': a port is a number from 0 to 65535, not ' 4353'"},
        {"tcp:::1:4353", "--nmea 'tcp:::1:4353': an IPv6 address is written in brackets, as tcp:PORT or "
                         "tcp:ADDRESS:PORT ([::1]:PORT)"},
        {"tcp:[::1:4353", "--nmea 'tcp:[::1:4353': the ']' after the IPv6 address is missing, as tcp:PORT or "
                          "tcp:ADDRESS:PORT ([::1]:PORT)"},
        {"tcp:[::1]4353", "--nmea 'tcp:[::1]4353': a colon and the port follow the ']', as tcp:PORT or "
                          "tcp:ADDRESS:PORT ([::1]:PORT)"},
        {"tcp:[::1]", "--nmea 'tcp:[::1]': a port follows the host, as tcp:PORT or tcp:ADDRESS:PORT ([::1]:PORT)"},
        {"tcp::4353", "--nmea 'tcp::4353': the host is empty, as tcp:PORT or tcp:ADDRESS:PORT ([::1]:PORT)"},
        {"tcp:[]:4353", "--nmea 'tcp:[]:4353': the host is empty, as tcp:PORT or tcp:ADDRESS:PORT ([::1]:PORT)"},
        {"udp:10110", "--nmea 'udp:10110': a port follows the host, as udp:HOST:PORT ([::1]:PORT)"},
        {"udp:tablet:0", "--nmea 'udp:tablet:0': a port is a number from 1 to 65535, not '0'"},
        {"serial:", "--nmea 'serial:': the device is empty, as serial:DEVICE or serial:DEVICE:BAUD"},
        {"serial::9600", "--nmea 'serial::9600': the device is empty, as serial:DEVICE or serial:DEVICE:BAUD"},
        {"pty:", "--nmea 'pty:': the link is empty, as pty or pty:LINK"},
        {"file:", "--nmea 'file:': the path is empty, as file:PATH"},
        {std::string("file:a\0b", 8), "--nmea holds a NUL byte"},
    };
    for (const Refused& refused : cases) {
        OutputTarget target;
        std::string error;
        // The target's contents after a refusal are not checked, only the result and the message.
        EXPECT_FALSE(links::parse_nmea_target(refused.text, linux_links, target, error)) << refused.text;
        EXPECT_EQ(error, refused.error);
    }
}

// A form the system lacks is still recognised and gets its own message with an alternative,
// whereas an unknown word gets the list of forms, here without pty. The last check shows that the
// other forms still work.
TEST(NmeaTarget, HasNoPseudoTerminalOnASystemWithout) {
    OutputTarget target;
    std::string error;
    // The loop variable is a std::string, not a char pointer, so that the expected message can be
    // joined with +.
    for (const std::string text : {"pty", "pty:gps"}) {
        EXPECT_FALSE(links::parse_nmea_target(text, windows_links, target, error));
        EXPECT_EQ(error, "--nmea '" + text + "': this system has no pseudo-terminals (serial:DEVICE writes to a serial port)");
    }
    EXPECT_FALSE(links::parse_nmea_target("socket", windows_links, target, error));
    EXPECT_EQ(error, "--nmea needs tcp:PORT, tcp:ADDRESS:PORT, udp:HOST:PORT, serial:DEVICE[:BAUD] or file:PATH, not "
                     "'socket'");
    EXPECT_TRUE(links::parse_nmea_target("serial:COM5", windows_links, target, error)) << error;
}

TEST(XgpsTarget, SendsToTheHostAtPort49002UnlessAnotherIsGiven) {
    struct Taken {
        std::string text;
        std::string host;
        uint16_t port;
    };
    // No word such as udp: comes first here, so the text is a host with an optional port. Brackets
    // mark where an IPv6 address ends: [fe80::1] gets 49002, and [::1]:49003 gives its own port.
    for (const Taken& taken : std::vector<Taken>{{"192.168.1.20", "192.168.1.20", 49002},
                                                 {"tablet.local:4000", "tablet.local", 4000},
                                                 {"[fe80::1]", "fe80::1", 49002},
                                                 {"[::1]:49003", "::1", 49003}}) {
        OutputTarget target;
        std::string error;
        ASSERT_TRUE(links::parse_xgps_target(taken.text, target, error)) << taken.text << ": " << error;
        EXPECT_EQ(target.kind, OutputKind::udp);
        EXPECT_EQ(target.option, "--xgps");
        EXPECT_EQ(target.host, taken.host);
        EXPECT_EQ(target.port, taken.port);
    }
    // The default port applies only when there is no colon after the host: "tablet:" has an empty
    // port and is refused. A bare ::1 is refused as well, since its colons could not be told from
    // the one before a port.
    const std::vector<Refused> cases = {
        {"", "--xgps needs HOST or HOST:PORT, not ''"},
        {"tablet:", "--xgps 'tablet:': a port is a number from 1 to 65535, not ''"},
        {"tablet:0", "--xgps 'tablet:0': a port is a number from 1 to 65535, not '0'"},
        {"::1", "--xgps '::1': an IPv6 address is written in brackets, as HOST:PORT ([::1]:PORT)"},
        {"[::1", "--xgps '[::1': the ']' after the IPv6 address is missing, as HOST:PORT ([::1]:PORT)"},
        {":49002", "--xgps ':49002': the host is empty, as HOST:PORT ([::1]:PORT)"},
    };
    for (const Refused& refused : cases) {
        OutputTarget target;
        std::string error;
        EXPECT_FALSE(links::parse_xgps_target(refused.text, target, error)) << refused.text;
        EXPECT_EQ(error, refused.error);
    }
}

TEST(FollowSource, TakesEveryForm) {
    struct Taken {
        std::string text;
        SourceKind kind;
        std::string host;
        uint16_t port;
        std::string path;
        int32_t baud;
    };
    // Plain gpsd means localhost at port 2947. UDP takes a port alone here, 0 included, and leaves
    // the host empty, while TCP needs a host: the reverse of --nmea, where TCP may be a port alone
    // and UDP needs the host.
    const std::vector<Taken> cases = {
        {"gpsd", SourceKind::gpsd, "localhost", 2947, "", 4800},
        {"gpsd:127.0.0.1:2948", SourceKind::gpsd, "127.0.0.1", 2948, "", 4800},
        {"tcp:192.168.4.1:2000", SourceKind::tcp, "192.168.4.1", 2000, "", 4800},
        {"tcp:[::1]:10110", SourceKind::tcp, "::1", 10110, "", 4800},
        {"udp:10110", SourceKind::udp, "", 10110, "", 4800},
        {"udp:0", SourceKind::udp, "", 0, "", 4800},
        {"udp:0.0.0.0:10110", SourceKind::udp, "0.0.0.0", 10110, "", 4800},
        {"serial:/dev/ttyACM0:38400", SourceKind::serial, "", 0, "/dev/ttyACM0", 38400},
    };
    for (const Taken& taken : cases) {
        FollowSource source;
        std::string error;
        ASSERT_TRUE(links::parse_follow_source(taken.text, linux_links, source, error)) << taken.text << ": " << error;
        EXPECT_EQ(source.kind, taken.kind) << taken.text;
        EXPECT_EQ(source.host, taken.host) << taken.text;
        EXPECT_EQ(source.port, taken.port) << taken.text;
        EXPECT_EQ(source.path, taken.path) << taken.text;
        EXPECT_EQ(source.baud, taken.baud) << taken.text;
        EXPECT_EQ(source.written, taken.text);
    }
}

TEST(FollowSource, RefusesEveryBadFormWithItsReason) {
    const std::string forms =
        "--follow needs gpsd, gpsd:HOST:PORT, tcp:HOST:PORT, udp:PORT, udp:ADDRESS:PORT or serial:DEVICE[:BAUD], not '";
    // The defaults of gpsd hold only for the bare word: after "gpsd:" both host and port must be
    // given, so "gpsd:localhost" does not fall back to 2947. The word must match whole, which is
    // why gpsd2 gets the list of forms. Port 0 is refused for a TCP server to connect to, but the
    // range told for UDP starts at 0.
    const std::vector<Refused> cases = {
        {"", forms + "'"},
        {"nmea", forms + "nmea'"},
        {"gpsd2", forms + "gpsd2'"},
        {"gpsd:", "--follow 'gpsd:': the host is empty, as gpsd:HOST:PORT ([::1]:PORT)"},
        {"gpsd:localhost", "--follow 'gpsd:localhost': a port follows the host, as gpsd:HOST:PORT ([::1]:PORT)"},
        {"tcp:10110", "--follow 'tcp:10110': a port follows the host, as tcp:HOST:PORT ([::1]:PORT)"},
        {"tcp:server:0", "--follow 'tcp:server:0': a port is a number from 1 to 65535, not '0'"},
        {"udp:", "--follow 'udp:': a port is a number from 0 to 65535, not ''"},
        {"udp:[::1]", "--follow 'udp:[::1]': a port follows the host, as udp:PORT or udp:ADDRESS:PORT ([::1]:PORT)"},
        {"serial:", "--follow 'serial:': the device is empty, as serial:DEVICE or serial:DEVICE:BAUD"},
    };
    for (const Refused& refused : cases) {
        FollowSource source;
        std::string error;
        EXPECT_FALSE(links::parse_follow_source(refused.text, linux_links, source, error)) << refused.text;
        EXPECT_EQ(error, refused.error);
    }

    // Without gpsd the known word is answered with a substitute, tcp:HOST:PORT, and an unknown
    // word with a list that leaves out both gpsd forms.
    FollowSource source;
    std::string error;
    EXPECT_FALSE(links::parse_follow_source("gpsd", windows_links, source, error));
    EXPECT_EQ(error, "--follow 'gpsd': this system has no gpsd (tcp:HOST:PORT reads a server of NMEA sentences)");
    EXPECT_FALSE(links::parse_follow_source("bluetooth", windows_links, source, error));
    EXPECT_EQ(error, "--follow needs tcp:HOST:PORT, udp:PORT, udp:ADDRESS:PORT or serial:DEVICE[:BAUD], not 'bluetooth'");
}

}  // namespace
