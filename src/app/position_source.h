// Where the tick takes the aircraft's next position from: dead reckoning (the simulator's own
// flight), a recorded flight replayed at the tick's clock, or the newest fix of a live receiver; and
// the pilot's command that takes over from either, after which the aircraft flies on by dead
// reckoning from where it is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "positions/nmea_stream.h"
#include "positions/recorded_fixes.h"

enum class PositionSourceKind {
    simulation,  // dead reckoning from simul.txt
    replay,      // a recorded flight
    follow,      // a live receiver
};

// What a followed receiver has given so far.
struct FollowedFixes {
    positions::NmeaStreamReading stream;
    std::optional<positions::LiveFix> arrived;  // the newest fix of the last reading, for the next tick
    bool placed = false;      // a first fix has placed the aircraft
    bool dated = false;       // the flight's day is that first fix's date
    double last_time_s = 0;   // the last fix taken, from the midnight of the flight's day
    bool took_fix = false;    // the last tick took a fix
};

struct PositionSource {
    PositionSourceKind kind = PositionSourceKind::simulation;
    std::string name;          // the file or the source, as the command line gave it
    bool taken_over = false;   // a command of the pilot took over: dead reckoning from then on
    // A replay.
    positions::RecordedFlight flight;
    int64_t start_clock_s = 0;  // the whole seconds of the first fix
    int64_t ticks = 0;          // replayed so far
    bool ended = false;         // the tick after its last fix has come
    // A live receiver.
    FollowedFixes followed;
};
extern PositionSource position_source;

// The flight's day (app/flight_day.h) is a recorded flight's own, a followed receiver's from its
// first dated fix.

// Before the dialog is created: the run replays the recorded flight of the file at path (named
// in what is told as shown_name), read here. The problems of its file, at most 20 and a count,
// are added to problems; false with the one message when it gives nothing to fly.
bool replay_flight_file(const std::string& path, std::string_view shown_name, std::vector<std::string>& problems,
                        std::string& error);
// The run replays a flight that holds a fix.
void replay_recorded_flight(positions::RecordedFlight flight, std::string_view name);
// The run follows the receiver of that name, which the host opens and reads.
void follow_receiver(std::string_view name);

// At the dialog's creation, in place of simul.txt: a replay starts at its first fix, standing
// still, its clock the whole seconds of the fix's time of day. False for a run that reads simul.txt.
bool place_at_first_recorded_fix();

// What the host read from the receiver since the last tick, for the next tick: only the newest fix
// of it counts.
void hand_arrived_stream(std::string_view arrived);

// The replay's last tick has run: the next tick ends the run before its step.
bool replay_is_over();
// That tick has come: the replay has ended, and no tick follows.
void end_replay();

// The step of the tick: dead reckoning, or the position the source gives at the tick's clock.
void step_aircraft();

// Whether the flight ends by itself after 2 h 20 min, with a countdown: only the simulator's own.
bool quits_by_itself();

// Whether the positions come from a live receiver now (not taken over): the time then runs as it
// is flown.
bool following_receiver();

// A command of the pilot that turns, or changes the speed or the altitude: a replay or a followed
// receiver stops, and the aircraft flies on by dead reckoning from where it is.
void take_over_from_source();

// What the window's title tells of the source, where it is worth telling: "the replay has ended",
// "taken over from the replay", "following gpsd", "gpsd: no fix yet", "gpsd: no fix since
// 10:03:24" (the last fix's time of day), "gpsd is gone, tried again: no fix since 10:03:24" while
// the host's link to the receiver is lost; empty for the simulator's own flight and a replay under
// way.
std::string position_source_notice(bool receiver_gone = false);
