// The position links of a run: the outputs that the NMEA stream and the XGPS datagrams go to, and
// the source a followed receiver is read from. Only the opening calls may wait (names are
// resolved and servers reached there, before the first tick); every other call returns at once,
// so that a peer that is slow, gone or never there never holds up a tick. All are called from the
// host's one thread. The same behaviour on every system, over the system's calls of
// hosts/common/link_system.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/common/link_targets.h"

namespace links {

struct Output;  // an open target of --nmea or --xgps
struct Source;  // an open source of --follow

// What the links tell their user as it happens, a line each without a line end, for standard
// error or the window title: "nmea: listening on 127.0.0.1:4353", "nmea: pseudo-terminal
// /dev/pts/3", a client closed, a serial line gone or back. The calls add to it.
using Told = std::vector<std::string>;

// How much a TCP client may fall behind, unsent in the program, before it is closed.
constexpr size_t most_unsent_to_a_client = 64 * 1024;
// Clients served at once; the next one is accepted and closed at once.
constexpr size_t most_clients = 8;

enum class FileWriting {
    each_fix,   // every fix written at once, for a stream paced in real time that others follow
    in_blocks,  // fixes gathered and written in blocks, for a run on a virtual clock
};

// Opens a target, before the first tick: a name is resolved once, here; a TCP server listens
// (on 127.0.0.1 and ::1 when no address is written), a pseudo-terminal is made (and its link),
// a file is made anew or emptied. Null with one message when it cannot be opened: an address in
// use, a name that does not resolve, a device that does not exist, a link that exists already.
// A file's path and a pseudo-terminal's link are taken as given, from the working folder of the
// moment: the caller places them first, as the working folder may change during the run.
Output* open_output(const OutputTarget& target, FileWriting writing, Told& told, std::string& error);

// Sends one fix: its sentences, each with its line end, or one datagram's payload. A datagram
// holds the whole fix; on a stream every sentence arrives whole or not at all. A TCP client that
// would keep more than most_unsent_to_a_client unsent is closed (and told); a serial line or a
// pseudo-terminal that cannot take the fix skips it whole; a refused datagram is lost. False
// only when a file could not take the fix: it then ends with the fix before, and takes no more.
bool send_fix(Output* output, std::string_view fix, Told& told);

// What an output needs between fixes, called often by the host (each timer and each fix): new
// clients accepted, what clients and lines send read and thrown away, unsent bytes sent on.
void tend_output(Output* output, Told& told);

// Sends what a file still holds back, closes everything and removes a pseudo-terminal's link.
// False when a file could not take what it held back. The output is gone afterwards.
bool close_output(Output* output, Told& told);

// Opens a source before the first tick: a name is resolved once, here; a server that does not
// answer or refuses, a device that does not exist, an address in use is one message, and null.
// A UDP source tells the addresses it receives on.
Source* open_source(const FollowSource& source, Told& told, std::string& error);

// Adds to `arrived` what the source has sent since the last read, as it came (at most
// most_read_at_once). A source that went away is tried again, at most once a read, without
// waiting: the next reads tell whether it is back. `now` is the caller's clock, in its own unit,
// which dates a loss.
constexpr size_t most_read_at_once = 1024 * 1024;
void read_source(Source* source, int64_t now, std::string& arrived, Told& told);

enum class SourceCondition {
    connected,  // reading (a UDP source always is)
    lost,       // gone, and not being tried now
    trying,     // gone, and a connection being made
};

struct SourceState {
    SourceCondition condition = SourceCondition::connected;
    int64_t lost_since = 0;  // by the reads' clock, when not connected
};

SourceState source_state(const Source* source);

// Closes the source. It is gone afterwards.
void close_source(Source* source);

}  // namespace links
