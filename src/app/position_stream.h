// The position stream that the hosts send to navigation apps and glide computers: one fix a
// simulated second, the four of a tick made from the state the tick's step left (nothing later in
// the tick moves the aircraft), and written as NMEA 0183 sentences or an XGPS datagram when a host
// sends them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "positions/nmea_sentences.h"

// A tick of 4 s gives a fix for each of its seconds.
constexpr int32_t stream_fixes_per_tick = 4;

struct PositionStream {
    bool kept = false;       // a host sends the stream: each tick makes its fixes
    int64_t ticks_made = 0;  // the ticks whose fixes have been made, the last one's below

    // Fix j is the state the tick left, j seconds on along its track.
    std::array<positions::StreamFix, stream_fixes_per_tick> fixes{};

    // The active leg, while a route of two entries or more is loaded: its waypoints' names, and
    // at each fix the numbers of RMB (the names are set when a sentence is written).
    bool on_leg = false;
    std::string origin;
    std::string destination;
    std::array<positions::LegSteering, stream_fixes_per_tick> legs{};

    // The entry flown to as the tick began, the leg's destination for the whole tick, even when
    // the sequencing moves on later in it.
    int32_t destination_entry = 0;
    // The route's last entry has counted as passed at a tick since that leg became the one flown.
    bool last_entry_passed = false;
};
extern PositionStream position_stream;

// A host that sends the stream, before the first tick: from now on every tick makes its fixes.
void start_position_stream();

// The tick, after its step: its four fixes, from the state the step left.
void make_stream_fixes();

// The sentences of fix j (0 to 3) of the last tick appended to the text, each with its line end:
// RMC, GGA, PGRMZ and, on a leg, RMB. seconds_later moves the fix's clock on, for a fix sent again
// while the time is paused.
void append_stream_sentences(std::string& text, int32_t fix, int64_t seconds_later = 0);
// The XGPS datagram of the fix; nothing for a position beyond a pole.
std::optional<std::string> stream_datagram(int32_t fix, int64_t seconds_later = 0);
