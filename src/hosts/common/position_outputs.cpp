// The position outputs: each fix of the core's stream sent to every target of --nmea (its
// sentences) and --xgps (its datagram), the links tended before and after each, on a virtual clock
// or at the pace of real time.
#include "hosts/common/position_outputs.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "app/tick_cycle.h"
#include "hosts/common/command_line.h"
#include "hosts/common/time_control.h"
#include "hosts/common/window_title.h"

PositionOutputs position_outputs;

namespace {

constexpr double ms_per_simulated_second = 1000;

// Every output of the run: those of --nmea, then those of --xgps, each in the command line's order.
template <typename Each>
void for_each_output(Each each) {
    for (links::Output* output : position_outputs.sentence_outputs) each(output);
    for (links::Output* output : position_outputs.datagram_outputs) each(output);
}

// The core's newest fixes, taken as the outputs are sent them: only the forms that some output takes.
void take_tick_fixes() {
    PositionOutputs& outputs = position_outputs;
    const bool sentences = !outputs.sentence_outputs.empty();
    const bool datagrams = !outputs.datagram_outputs.empty();
    for (int32_t j = 0; j < stream_fixes_per_tick; ++j) {
        outputs.fixes[j].sentences.clear();
        if (sentences) append_stream_sentences(outputs.fixes[j].sentences, j);
        outputs.fixes[j].datagram = datagrams ? stream_datagram(j) : std::nullopt;
    }
    outputs.ticks_taken = position_stream.ticks_made;
    outputs.next_fix = 0;
    outputs.repeats = 0;
}

bool new_tick_made() { return position_stream.ticks_made != position_outputs.ticks_taken; }

void send_fix(const OutgoingFix& fix) {
    PositionOutputs& outputs = position_outputs;
    tend_position_outputs();
    for (links::Output* output : outputs.sentence_outputs) {
        if (!links::send_fix(output, fix.sentences, outputs.told)) outputs.file_failed = true;
    }
    if (fix.datagram) {
        for (links::Output* output : outputs.datagram_outputs) links::send_fix(output, *fix.datagram, outputs.told);
    }
    tend_position_outputs();
}

void send_next_fix() { send_fix(position_outputs.fixes[position_outputs.next_fix++]); }

void send_rest_at_once() {
    while (position_outputs.next_fix < stream_fixes_per_tick) send_next_fix();
}

// The tick's last fix again, its clock a second later each time: the time runs on in a pause.
void send_last_fix_again() {
    PositionOutputs& outputs = position_outputs;
    const int32_t last = stream_fixes_per_tick - 1;
    ++outputs.repeats;
    OutgoingFix again;
    if (!outputs.sentence_outputs.empty()) append_stream_sentences(again.sentences, last, outputs.repeats);
    if (!outputs.datagram_outputs.empty()) again.datagram = stream_datagram(last, outputs.repeats);
    send_fix(again);
}

// Whether a fix is still to go: one of the tick's, or, while paused, the last one again.
bool fix_pending() {
    const PositionOutputs& outputs = position_outputs;
    return outputs.next_fix < stream_fixes_per_tick || (outputs.paused && outputs.ticks_taken > 0);
}

}  // namespace

bool read_output_target(std::string_view option, const std::string& value, std::vector<links::OutputTarget>& targets,
                        std::string& error) {
    links::OutputTarget target;
    const bool read = option == "--xgps" ? links::parse_xgps_target(value, target, error)
                                         : links::parse_nmea_target(value, links::system_links(), target, error);
    if (read) targets.push_back(target);
    return read;
}

bool needs_real_time(const links::OutputTarget& target) { return target.kind != links::OutputKind::file; }

bool place_output_paths(std::vector<links::OutputTarget>& targets, std::string& error) {
    for (links::OutputTarget& target : targets) {
        const bool has_path = target.kind == links::OutputKind::file ||
                              (target.kind == links::OutputKind::pseudo_terminal && !target.path.empty());
        if (!has_path) continue;
        std::optional<std::string> path = target.path;
        if (!place_from_working_folder(path, error)) return false;
        target.path = *path;
    }
    return true;
}

bool open_position_outputs(const std::vector<links::OutputTarget>& targets, links::FileWriting writing,
                           std::string& error) {
    position_outputs = PositionOutputs{};
    for (const links::OutputTarget& target : targets) {
        links::Output* output = links::open_output(target, writing, position_outputs.told, error);
        if (output == nullptr) {
            close_position_outputs();
            return false;
        }
        (target.option == "--xgps" ? position_outputs.datagram_outputs : position_outputs.sentence_outputs)
            .push_back(output);
    }
    if (has_position_outputs()) start_position_stream();
    return true;
}

bool has_position_outputs() {
    return !position_outputs.sentence_outputs.empty() || !position_outputs.datagram_outputs.empty();
}

double steady_now_ms() {
    using milliseconds = std::chrono::duration<double, std::milli>;
    return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void send_tick_fixes() {
    if (!new_tick_made()) return;
    take_tick_fixes();
    send_rest_at_once();
}

double fix_spacing_ms(int32_t time_factor) { return ms_per_simulated_second / time_factor; }

void pace_tick_fixes(double now_ms, double spacing_ms) {
    if (!new_tick_made()) return;
    // The tick came before the last of the tick before had gone: those first, in order.
    send_rest_at_once();
    take_tick_fixes();
    send_next_fix();
    PositionOutputs& outputs = position_outputs;
    outputs.spacing_ms = spacing_ms;
    outputs.next_due_ms = now_ms + (outputs.paused ? paused_fix_interval_ms : spacing_ms);
}

std::optional<double> send_due_fixes(double now_ms) {
    PositionOutputs& outputs = position_outputs;
    tend_position_outputs();
    // After a long wait (a computer that slept), a pause's repeats start again from now rather
    // than catching up every second missed.
    if (outputs.paused && outputs.next_due_ms < now_ms - paused_fix_interval_ms) outputs.next_due_ms = now_ms;
    while (fix_pending() && outputs.next_due_ms <= now_ms) {
        if (outputs.next_fix < stream_fixes_per_tick) {
            send_next_fix();
        } else {
            send_last_fix_again();
        }
        outputs.next_due_ms += outputs.paused ? paused_fix_interval_ms : outputs.spacing_ms;
    }
    if (!fix_pending()) return std::nullopt;
    return std::max(outputs.next_due_ms - now_ms, 0.0);
}

void pace_time_changed(double now_ms, double spacing_ms, bool paused) {
    PositionOutputs& outputs = position_outputs;
    outputs.paused = paused;
    outputs.spacing_ms = spacing_ms;
    outputs.next_due_ms = now_ms + (paused ? paused_fix_interval_ms : spacing_ms);
}

void tend_position_outputs() {
    for_each_output([](links::Output* output) { links::tend_output(output, position_outputs.told); });
}

bool close_position_outputs() {
    PositionOutputs& outputs = position_outputs;
    send_rest_at_once();
    bool written = !outputs.file_failed;
    for_each_output([&](links::Output* output) {
        if (!links::close_output(output, outputs.told)) written = false;
    });
    outputs.sentence_outputs.clear();
    outputs.datagram_outputs.clear();
    return written;
}

links::Told take_told_lines() {
    links::Told told;
    told.swap(position_outputs.told);
    return told;
}

bool show_told_in_title(const links::Told& told, int32_t tick) {
    std::string& part = title_parts.outputs;
    const std::string before = part;
    if (!told.empty()) {
        part = told.back();
        position_outputs.title_until_tick = tick + outputs_title_ticks;
    } else if (tick >= position_outputs.title_until_tick) {
        part.clear();
    }
    return part != before;
}

namespace {

DesktopPace tell_desktop(std::optional<double> wait_ms) {
    const links::Told told = take_told_lines();
    for (const std::string& line : told) std::fprintf(stderr, "%s\n", line.c_str());
    DesktopPace pace;
    pace.retitled = show_told_in_title(told, tick_count);
    // A timer waits whole milliseconds, and at least one.
    if (wait_ms) pace.wait_ms = std::max(1, static_cast<int32_t>(std::ceil(*wait_ms)));
    return pace;
}

}  // namespace

DesktopPace feed_desktop_outputs() {
    if (!has_position_outputs()) return {};
    const double now = steady_now_ms();
    tend_position_outputs();
    pace_tick_fixes(now, fix_spacing_ms(time_control.factor));
    return tell_desktop(send_due_fixes(now));
}

DesktopPace desktop_time_changed() {
    if (!has_position_outputs()) return {};
    const double now = steady_now_ms();
    pace_time_changed(now, fix_spacing_ms(time_control.factor), time_control.paused);
    return tell_desktop(send_due_fixes(now));
}
