// The headless run: the same dialog procedure as the desktop programs, scripted button presses
// delivered between ticks, and the pictures, drawing trace, state lines and tables it writes.
#include "hosts/headless/headless_program.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/airspace_report.h"
#include "app/main_dialog.h"
#include "app/position_source.h"
#include "app/track_file.h"
#include "files/files.h"
#include "hosts/common/command_line.h"
#include "hosts/common/position_input.h"
#include "hosts/common/position_outputs.h"
#include "hosts/headless/events.h"
#include "hosts/headless/headless_window.h"
#include "hosts/headless/json_output.h"
#include "hosts/headless/output_files.h"
#include "hosts/headless/stop_request.h"
#include "hosts/headless/terminal_text.h"
#include "platform/dialog_1001.h"
#include "platform/messages.h"
#include "surface/raster_surface.h"

namespace fs = std::filesystem;

namespace {

// The exit status of a run refused for its command line, its events file or an output that
// cannot be written, and of a run whose outputs could not all be written after all.
constexpr int failed_status = 2;
// The exit status of a run that ended with logbook entries it could not write.
constexpr int unwritten_logbook_status = 3;
// What the headless program tells of the position source, as a window's title would.
constexpr std::string_view position_source_told_prefix = "position source: ";
// Each tick of the flight shows for this long in the animation, in hundredths of a second: the
// animation plays the flight 100 times as fast as it is flown.
constexpr int32_t animation_cs_per_tick = 4;

std::string frame_path(const std::string& frames, int32_t tick) {
    char name[32];
    std::snprintf(name, sizeof name, "tick-%04d.png", tick);
    return join_path(frames, name);
}

// An output file of the run and where it goes.
struct OutputFile {
    const std::optional<std::string>& path;
    std::FILE* file = nullptr;
};

struct Outputs {
    OutputFile trace;
    OutputFile state;
    OutputFile tables;

    explicit Outputs(const HeadlessOptions& options)
        : trace{options.trace}, state{options.state}, tables{options.dump_tables} {}
    ~Outputs() { close(); }
    Outputs(const Outputs&) = delete;
    Outputs& operator=(const Outputs&) = delete;

    bool open(std::string& error) {
        for (OutputFile* output : {&trace, &state, &tables}) {
            if (!output->path) continue;
            output->file = std::fopen(output->path->c_str(), "wb");
            if (output->file == nullptr) {
                error = "cannot write " + *output->path;
                return false;
            }
        }
        return true;
    }
    // The paths of the files that could not be written in full (a full disk), each told once.
    std::vector<std::string> close() {
        std::vector<std::string> failed;
        for (OutputFile* output : {&trace, &state, &tables}) {
            if (output->file == nullptr) continue;
            const bool written = !std::ferror(output->file);
            if (std::fclose(output->file) != 0 || !written) failed.push_back(*output->path);
            output->file = nullptr;
        }
        return failed;
    }
};

// The frames folder is made, and every output tried, before anything is written: a run that could
// not keep what it makes is not started.
bool check_outputs(const HeadlessOptions& options, std::string& error) {
    for (const auto* path : {&options.trace, &options.state, &options.dump_tables}) {
        if (*path && !check_writable(**path, error)) return false;
    }
    for (const auto* path : {&options.png, &options.track, &options.animation, &options.positions.airspace_report}) {
        if (*path && *path != std::string(standard_output_path) && !check_whole_output_writable(**path, error)) {
            return false;
        }
    }
    if (options.frames) {
        std::error_code failed;
        fs::create_directories(*options.frames, failed);
        if (failed) {
            error = "cannot make " + *options.frames + ": " + failed.message();
            return false;
        }
        if (!check_whole_output_writable(frame_path(*options.frames, 1), error)) return false;
    }
    return true;
}

// An output that the core keeps as the ticks go (the track, the airspace report), started at its
// place; for a link, a pipe or a device it is kept in a file of our own and copied through at the
// end.
using CoreOutputStart = bool (*)(const std::string& path, std::string& removed_stale, std::string& error);

bool start_core_output(const std::string& path, const std::string& own_name, CoreOutputStart start,
                       WholeOutput& output, std::string& error) {
    output = whole_output(path, own_name);
    std::string removed_stale;
    const bool started = start(output.through ? output.made_path : output.path, removed_stale, error);
    if (!removed_stale.empty()) tell_removed_stale(removed_stale);
    if (started) return true;
    error = "cannot write " + path;
    return false;
}

bool start_track_output(const std::string& path, WholeOutput& track, std::string& error) {
    return start_core_output(path, "track" + fs::path(path).extension().string(), start_track, track, error);
}

// A batch tool's output: the track replaces the file of its name.
bool finish_track_output(const WholeOutput& track) {
    std::string placed_path;
    std::string error;
    if (!finish_track(EarlierTrack::replaced, placed_path, error)) return false;
    return !track.through || put_in_place(track);
}

// The airspace report: on standard output as it goes, or made whole as the track is.
bool start_airspace_report_output(const std::string& path, WholeOutput& report, std::string& error) {
    if (path != standard_output_path) {
        return start_core_output(path, "airspace" + fs::path(path).extension().string(), start_airspace_report, report,
                                 error);
    }
    files::write_standard_output_in_binary();
    std::string removed_stale;
    return start_airspace_report(path, removed_stale, error);
}

bool finish_airspace_report_output(const WholeOutput& report) {
    std::string error;
    if (!finish_airspace_report(error)) return false;
    return !report.through || put_in_place(report);
}

// The animation, made in a file beside its place (or of our own, for a link, a pipe or a device)
// as the run goes, and the ticks it shows.
struct AnimationOutput {
    WholeOutput file;
    raster::Animation animation;
    int32_t every = default_animation_every;
};

// The largest client area of the run, each way: the dialog's, or the one that an event resizes it to.
struct ClientSize {
    int32_t width = dialog_1001::client_width_px;
    int32_t height = dialog_1001::client_height_px;
};

ClientSize largest_client(const std::vector<Event>& events) {
    ClientSize largest;
    for (const Event& event : events) {
        if (event.kind != EventKind::resize) continue;
        largest.width = std::max(largest.width, event.width);
        largest.height = std::max(largest.height, event.height);
    }
    return largest;
}

// The pictures of a scale are no larger than a client area may be made.
bool check_picture_scale(const HeadlessOptions& options, const std::vector<Event>& events, std::string& error) {
    if (!options.png && !options.frames && !options.animation) return true;
    const int32_t scale = options.scale.value_or(1);
    const ClientSize largest = largest_client(events);
    if (int64_t{largest.width} * scale <= largest_client_px && int64_t{largest.height} * scale <= largest_client_px) {
        return true;
    }
    error = "--scale " + std::to_string(scale) + " makes pictures of " + std::to_string(largest.width * scale) + " x " +
            std::to_string(largest.height * scale) + " pixels, more than " + std::to_string(largest_client_px) +
            " a side";
    return false;
}

// The animation's picture holds the largest client area of the run, at the pictures' scale.
bool start_animation_output(const HeadlessOptions& options, const std::vector<Event>& events,
                            AnimationOutput& output, std::string& error) {
    const ClientSize largest = largest_client(events);
    const int32_t scale = options.scale.value_or(1);
    const int32_t width = largest.width * scale;
    const int32_t height = largest.height * scale;
    output.every = options.animation_every.value_or(default_animation_every);
    output.file = whole_output(*options.animation, "animation.gif");
    const int64_t delay_cs = int64_t{output.every} * animation_cs_per_tick;
    std::FILE* file = make_output_file(output.file);
    if (file != nullptr &&
        raster::start_animation(output.animation, file, width, height,
                                static_cast<int32_t>(std::min<int64_t>(delay_cs, raster::longest_frame_delay_cs)))) {
        return true;
    }
    if (file != nullptr) std::remove(output.file.made_path.c_str());
    error = "cannot write " + *options.animation;
    return false;
}

bool finish_animation_output(AnimationOutput& output) {
    if (!raster::finish_animation(output.animation)) {
        std::remove(output.file.made_path.c_str());
        return false;
    }
    return put_in_place(output.file);
}

void tell(const std::string& message) { print_error_line(std::string(headless_program_name) + ": " + message); }

// What the position links told ("nmea: listening on 127.0.0.1:4353"), a line each as it came.
void tell_told_lines() {
    for (const std::string& line : take_told_lines()) print_error_line(line);
}

int fail(const std::string& error) {
    tell(error);
    return failed_status;
}

// The position outputs are closed however the run ends, a run refused at the start too, so that no
// pseudo-terminal's link stays behind; the run's own end closes them first, and takes what it tells.
struct PositionOutputsClosed {
    PositionOutputsClosed() = default;
    ~PositionOutputsClosed() { close_position_outputs(); }
    PositionOutputsClosed(const PositionOutputsClosed&) = delete;
    PositionOutputsClosed& operator=(const PositionOutputsClosed&) = delete;
};

// The followed receiver is closed however the run ends, and an airspace report started for a run
// refused at the start leaves no file; the run's own end finishes the report first.
struct PositionInputEnded {
    PositionInputEnded() = default;
    ~PositionInputEnded() {
        close_followed_receiver();
        abandon_airspace_report();
    }
    PositionInputEnded(const PositionInputEnded&) = delete;
    PositionInputEnded& operator=(const PositionInputEnded&) = delete;
};

// The process goes back to the folder it started in when the run ends, however it ends (unless
// that folder was removed before the run).
class WorkingFolder {
public:
    WorkingFolder() {
        std::error_code failed;
        start_ = fs::current_path(failed);
    }
    ~WorkingFolder() {
        std::error_code ignored;
        if (!start_.empty()) fs::current_path(start_, ignored);
    }
    WorkingFolder(const WorkingFolder&) = delete;
    WorkingFolder& operator=(const WorkingFolder&) = delete;

private:
    fs::path start_;
};

// The flight in real time (--time-factor N) instead of on the virtual clock: tick 1 at once, and
// each tick after it 4 s / N after the one before, counted from the first so that the ticks keep
// their period however long each takes. Between the ticks the fixes of the position outputs go out
// at their times. A stop request ends a wait at once.
class RealTimePace {
public:
    explicit RealTimePace(int32_t time_factor) : fix_spacing_ms_(fix_spacing_ms(time_factor)) {}

    // Returns when the tick is due.
    void wait_for_tick(int32_t tick) {
        if (tick == 1) first_tick_ms_ = steady_now_ms();
        wait_until(first_tick_ms_ + (tick - 1) * tick_period_ms());
    }
    // After a tick has run: its fixes begin.
    void tick_ran() {
        pace_tick_fixes(steady_now_ms(), fix_spacing_ms_);
        ++ticks_run_;
    }
    // After the last tick: the run ends with its period, its fixes sent at their times, the last
    // one with the time to be read before the links close.
    void finish() {
        if (ticks_run_ > 0) wait_until(first_tick_ms_ + ticks_run_ * tick_period_ms());
    }

private:
    // A tick is four simulated seconds, one fix each.
    double tick_period_ms() const { return stream_fixes_per_tick * fix_spacing_ms_; }

    // Sends the fixes as they come due until the time given.
    void wait_until(double due_ms) {
        // A wait is cut into short sleeps, so that a stop request and the links are looked at often.
        constexpr double longest_sleep_ms = 20;
        while (!stop_requested()) {
            const double now = steady_now_ms();
            const std::optional<double> next_fix = send_due_fixes(now);
            tell_told_lines();
            if (now >= due_ms) return;
            double wait = std::min(longest_sleep_ms, due_ms - now);
            if (next_fix) wait = std::min(wait, *next_fix);
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(wait));
        }
    }

    double fix_spacing_ms_;
    double first_tick_ms_ = 0;
    int32_t ticks_run_ = 0;
};

class Run {
public:
    Run(const HeadlessOptions& options, const Outputs& outputs, AnimationOutput* animation, RealTimePace* pace)
        : options_(options), outputs_(outputs), animation_(animation), pace_(pace) {}

    ~Run() { raster::destroy_surface(enlarged_); }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    int32_t fly(const std::vector<Event>& events);
    bool pictures_written() const { return pictures_written_; }

private:
    // The picture of the client area as it stands, at the pictures' scale.
    const platform::Surface* picture();
    int32_t deliver(uint32_t message, uintptr_t word_parameter = 0) {
        return main_dialog_proc(&window_, message, word_parameter, 0);
    }
    void deliver_event(const Event& event);
    void command(uint16_t control_id) {
        if (window_.trace != nullptr) std::fprintf(window_.trace, "command %u\n", unsigned(control_id));
        deliver(message::command, control_id);
    }
    void run_tick(int32_t tick);
    // What the followed receiver has sent, before the tick; what the links and the position source
    // tell, on standard error.
    void read_receiver();
    void tell_position_source();
    // The script went on beyond the end of the run: the user meant something that did not happen.
    void report_undelivered(const Event& first, size_t later, int32_t ticks_run) const;

    const HeadlessOptions& options_;
    const Outputs& outputs_;
    AnimationOutput* animation_;  // null without --animation
    RealTimePace* pace_;          // null on the virtual clock
    platform::Window window_;
    platform::Surface* enlarged_ = nullptr;  // the picture at a scale above 1
    bool pictures_written_ = true;
    // A frame could not be written in full (a full disk): the run ends after its tick.
    bool frame_failed_ = false;
    std::string told_position_source_;
};

const platform::Surface* Run::picture() {
    const int32_t scale = options_.scale.value_or(1);
    if (scale == 1) return window_.surface;
    if (enlarged_ == nullptr) enlarged_ = raster::create_surface(0, 0);
    raster::enlarge_into(window_.surface, scale, enlarged_);
    return enlarged_;
}

void Run::read_receiver() {
    links::Told told;
    read_followed_receiver(told);
    for (const std::string& line : told) print_error_line(line);
}

// As a window's title would change: a receiver whose fixes stop and start again, a command that
// takes over.
void Run::tell_position_source() {
    std::string part = position_source_part();
    if (part == told_position_source_) return;
    told_position_source_ = std::move(part);
    if (!told_position_source_.empty()) print_error_line(std::string(position_source_told_prefix) + told_position_source_);
}

void Run::deliver_event(const Event& event) {
    switch (event.kind) {
        case EventKind::command:
            // Only a command that asks for a file asks for it, and this is the answer.
            window_.open_file_answer = event.answer;
            command(event.control_id);
            break;
        case EventKind::close: deliver(message::close); break;
        case EventKind::resize:
            window_.client_width = event.width;
            window_.client_height = event.height;
            raster::resize_surface(window_.surface, event.width, event.height);
            deliver(message::size);
            break;
    }
}

void Run::report_undelivered(const Event& first, size_t later, int32_t ticks_run) const {
    const std::string which = later == 0 ? "this event was"
                                         : "this event and " + std::to_string(later) +
                                               (later == 1 ? " later one were" : " later ones were");
    tell(*options_.events + ":" + std::to_string(first.line) + ": " + which + " never delivered: the run ended after " +
         std::to_string(ticks_run) + " ticks");
}

void Run::run_tick(int32_t tick) {
    if (window_.trace != nullptr) std::fprintf(window_.trace, "tick %d\n", tick);
    if (window_.posted_timer_messages > 0) --window_.posted_timer_messages;
    read_receiver();
    deliver(message::timer, tick_timer_id);
    if (pace_ != nullptr) {
        pace_->tick_ran();
    } else {
        send_tick_fixes();
    }
    tell_told_lines();
    tell_position_source();
    if (outputs_.state.file != nullptr) write_state_line(outputs_.state.file, tick);
    const bool animated = animation_ != nullptr && (tick - 1) % animation_->every == 0;
    const platform::Surface* shown = options_.frames || animated ? picture() : nullptr;
    if (options_.frames) {
        const std::string path = frame_path(*options_.frames, tick);
        if (!write_picture(shown, path)) {
            tell("cannot write " + path + ": the run ends after tick " + std::to_string(tick));
            pictures_written_ = false;
            frame_failed_ = true;
        }
    }
    if (animated) raster::add_animation_frame(animation_->animation, shown);
}

int32_t Run::fly(const std::vector<Event>& events) {
    window_.client_width = dialog_1001::client_width_px;
    window_.client_height = dialog_1001::client_height_px;
    window_.surface = raster::create_surface(window_.client_width, window_.client_height);
    window_.trace = outputs_.trace.file;
    window_.real_time = pace_ != nullptr;
    platform::set_message_window(&window_);
    raster::set_trace(window_.surface, outputs_.trace.file);

    prepare_program_entry();
    deliver(message::init_dialog);
    remember_initial_state();

    size_t next_event = 0;
    int32_t ticks_run = 0;
    for (int32_t tick = 1; !window_.dialog_result && !frame_failed_; ++tick) {
        if (options_.ticks && tick > *options_.ticks) break;
        if (pace_ != nullptr) pace_->wait_for_tick(tick);
        // A signal, or the console's close, is the window's close request.
        if (stop_requested()) deliver(message::close);
        while (next_event < events.size() && events[next_event].tick <= tick && !window_.dialog_result) {
            deliver_event(events[next_event++]);
        }
        // Without the timer and a posted message no further tick would come; a replay ends with the
        // tick after its last, which draws nothing.
        if (window_.dialog_result || (!window_.timer_running && window_.posted_timer_messages == 0)) break;
        if (replay_is_over()) break;
        run_tick(tick);
        ticks_run = tick;
    }
    if (pace_ != nullptr) pace_->finish();
    if (next_event < events.size()) report_undelivered(events[next_event], events.size() - next_event - 1, ticks_run);

    // A run of no tick shows the picture as it stands, as --png does.
    if (animation_ != nullptr && animation_->animation.frames == 0) {
        raster::add_animation_frame(animation_->animation, picture());
    }
    if (options_.png && !write_picture(picture(), *options_.png)) {
        tell("cannot write " + *options_.png);
        pictures_written_ = false;
    }
    if (outputs_.tables.file != nullptr) write_tables_document(outputs_.tables.file);
    platform::set_message_window(nullptr);
    raster::destroy_surface(window_.surface);
    return window_.dialog_result.value_or(0);
}

}  // namespace

int run_headless(const HeadlessOptions& given) {
    HeadlessOptions options = given;
    std::string error;
    std::vector<Event> events;
    if (options.events && !read_events(*options.events, events, error)) return fail(error);
    if (!check_picture_scale(options, events, error)) return fail(error);

    // Output paths are taken relative to where the program was started, before it enters --dir.
    for (auto* path : {&options.png, &options.frames, &options.trace, &options.state, &options.dump_tables,
                       &options.track, &options.animation}) {
        if (!place_from_working_folder(*path, error)) return fail(error);
    }
    if (!place_output_paths(options.position_outputs, error)) return fail(error);
    std::vector<std::string> problems;
    links::Told told;
    bool replay_failed = false;
    const bool positions_started = start_position_input(options.positions, problems, told, replay_failed, error);
    for (const std::string& line : problems) print_error_line(line);
    for (const std::string& line : told) print_error_line(line);
    if (!positions_started) return fail(error);
    const PositionInputEnded position_input_ended;
    const WorkingFolder start_folder;
    if (options.dir) {
        std::error_code failed;
        fs::current_path(*options.dir, failed);
        if (failed) return fail("cannot work in " + *options.dir + ": " + failed.message());
    }
    if (!check_outputs(options, error)) return fail(error);
    // Paced in real time, a stream file is written fix by fix, for others to follow.
    const links::FileWriting writing = options.time_factor ? links::FileWriting::each_fix : links::FileWriting::in_blocks;
    if (!open_position_outputs(options.position_outputs, writing, error)) return fail(error);
    const PositionOutputsClosed outputs_closed;
    tell_told_lines();

    Outputs outputs(options);
    if (!outputs.open(error)) return fail(error);
    WholeOutput track;
    if (options.track && !start_track_output(*options.track, track, error)) return fail(error);
    WholeOutput report;
    if (options.positions.airspace_report &&
        !start_airspace_report_output(*options.positions.airspace_report, report, error)) {
        return fail(error);
    }
    choose_logbook(options.positions);
    AnimationOutput animation;
    if (options.animation && !start_animation_output(options, events, animation, error)) return fail(error);
    std::optional<RealTimePace> pace;
    if (options.time_factor) pace.emplace(*options.time_factor);
    Run run(options, outputs, options.animation ? &animation : nullptr, pace ? &*pace : nullptr);
    int32_t status = run.fly(events);
    bool all_written = run.pictures_written();
    close_followed_receiver();
    // A stream file that could not take the whole flight was told when it happened.
    if (!close_position_outputs()) all_written = false;
    tell_told_lines();
    if (options.track && !finish_track_output(track)) {
        tell("cannot write " + *options.track);
        all_written = false;
    }
    if (options.positions.airspace_report && !finish_airspace_report_output(report)) {
        tell("cannot write " + *options.positions.airspace_report);
        all_written = false;
    }
    if (options.animation && !finish_animation_output(animation)) {
        tell("cannot write " + *options.animation);
        all_written = false;
    }
    for (const std::string& path : outputs.close()) {
        tell("cannot write " + path);
        all_written = false;
    }
    // What the run made is not all there: a failure, though the flight ran.
    if (!all_written) status = failed_status;
    // However the run ended, the entries still kept are tried once more; those that still cannot
    // be written are told, with the lines themselves, so that nothing is lost without a word.
    const std::string unwritten = unwritten_logbook_report();
    if (unwritten.empty()) return status;
    for (size_t start = 0, end; (end = unwritten.find('\n', start)) != std::string::npos; start = end + 1) {
        print_error_line(std::string_view(unwritten).substr(start, end - start));
    }
    return unwritten_logbook_status;
}

int headless_main(int argc, char** argv) {
    HeadlessOptions options;
    ProgramRequest request = ProgramRequest::run;
    std::string error;
    if (!parse_command_line(std::vector<std::string>(argv + 1, argv + argc), options, request, error)) {
        return fail(error);
    }
    switch (request) {
        case ProgramRequest::help: std::fputs(usage_text().c_str(), stdout); return 0;
        case ProgramRequest::version: std::fputs(version_text().c_str(), stdout); return 0;
        case ProgramRequest::run: break;
    }
    return run_headless(options);
}
