// The position outputs of a run, the targets of --nmea and --xgps: read from a command line,
// opened before the first tick, sent the fixes of the core's position stream (app/position_stream.h)
// as the ticks make them, and closed at the end. On a virtual clock a tick's four fixes go out at
// once; in real time evenly over the tick's period, and while the time is paused the last one
// again once a second. What the links tell is kept for the host to show.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/position_stream.h"
#include "hosts/common/links.h"

// A target of --nmea or --xgps (the option's name given) read and added to the targets; false
// with the one-line message for a form the option does not take or this system has not.
bool read_output_target(std::string_view option, const std::string& value, std::vector<links::OutputTarget>& targets,
                        std::string& error);

// A target that others read as it is sent (a network, a serial line, a pseudo-terminal), which
// only a flight paced in real time can feed: every kind but a file.
bool needs_real_time(const links::OutputTarget& target);

// The files and pseudo-terminal links of the targets placed from the working folder, as every
// path of a command line is (hosts/common/command_line.h), before the program changes it.
bool place_output_paths(std::vector<links::OutputTarget>& targets, std::string& error);

// A tick's fix as the outputs are sent it.
struct OutgoingFix {
    std::string sentences;                // for --nmea
    std::optional<std::string> datagram;  // for --xgps; none beyond a pole
};

struct PositionOutputs {
    std::vector<links::Output*> sentence_outputs;  // --nmea
    std::vector<links::Output*> datagram_outputs;  // --xgps
    links::Told told;                              // told by the links, not yet shown
    bool file_failed = false;                      // a file took no more of the stream

    // The last tick's fixes taken from the core, and the next of them to send
    // (stream_fixes_per_tick once all are out).
    int64_t ticks_taken = 0;
    std::array<OutgoingFix, stream_fixes_per_tick> fixes;
    int32_t next_fix = stream_fixes_per_tick;

    // In real time: when the next fix is due, by steady_now_ms, and how far apart a tick's are.
    double next_due_ms = 0;
    double spacing_ms = 0;
    // While the time is paused, the tick's last fix is sent again, its clock so many seconds on.
    bool paused = false;
    int64_t repeats = 0;

    // A window's title tells the last line told (title_parts.outputs) until so many ticks on.
    int32_t title_until_tick = 0;
};
extern PositionOutputs position_outputs;

// The paused stream's last fix goes out again at this interval of real time.
constexpr double paused_fix_interval_ms = 1000;
// A line told stays in a window's title for this many ticks.
constexpr int32_t outputs_title_ticks = 5;

// Opens every target, in order, before the first tick, and starts the core's stream: the lines
// told (where a server listens, a pseudo-terminal's device) are kept in told. False with the one
// message when a target cannot be opened; those opened before it are closed again. Nothing is
// opened, and the stream not started, for no target.
bool open_position_outputs(const std::vector<links::OutputTarget>& targets, links::FileWriting writing,
                           std::string& error);
bool has_position_outputs();

// A steady clock, in milliseconds, for the real-time pace.
double steady_now_ms();

// On a virtual clock, after a tick: its four fixes sent at once.
void send_tick_fixes();

// The real time between two fixes of a tick, a simulated second at the time factor: at x1 a
// second, at x64 a 64th of one, so that a tick's fixes spread evenly over its real period.
double fix_spacing_ms(int32_t time_factor);

// In real time, after a tick (the core made new fixes): those of the tick before still unsent go
// at once, then the new tick's first, the others each spacing_ms after the one before. Nothing
// when the core has made no new fixes since.
void pace_tick_fixes(double now_ms, double spacing_ms);
// Sends every fix due by now, and the links tended around each; while paused, the last fix again
// once a real second. The milliseconds until the next fix is due; nothing while none will be.
std::optional<double> send_due_fixes(double now_ms);
// The time as it runs has changed: paused (one fix a real second from now on), or another factor
// (the rest of the tick's fixes spaced anew from now).
void pace_time_changed(double now_ms, double spacing_ms, bool paused);

// What the outputs need between fixes (new clients, input thrown away, unsent bytes sent on).
void tend_position_outputs();

// The last tick's fixes still unsent go at once, then every output is closed (a pseudo-terminal's
// link removed). False when a file could not take the whole stream. No output is left.
bool close_position_outputs();

// The lines told since the last call, taken.
links::Told take_told_lines();

// In a window: the last line told becomes the title's outputs part, and the part is cleared once
// outputs_title_ticks ticks have run since; tick is the ticks run so far. Whether the part changed.
bool show_told_in_title(const links::Told& told, int32_t tick);

// A desktop window's outputs after each timer message of its own, the tick's or the pace's: the
// links tended, a tick's fixes paced over its real period at the time factor, the fixes due sent,
// and what was told written on standard error and shown in the title. The pace's timer is wanted
// again in wait_ms (at least 1 ms), or not while nothing is due.
struct DesktopPace {
    std::optional<int32_t> wait_ms;
    bool retitled = false;
};
DesktopPace feed_desktop_outputs();
// The same when the time as it runs has changed (a factor, a pause, going on).
DesktopPace desktop_time_changed();
