/*
 * Carries the position options from the command line to the core. Values are stored one by one,
 * checked together, then start_position_input settles the paths and reads the recorded flight or
 * opens the receiver. From then on followed_receiver links the calls: read_followed_receiver
 * drains it before a tick, the title asks for its state, and null means that no receiver is open.
 */
#include "hosts/common/position_input.h"

#include <chrono>
#include <utility>

#include "app/airspace_report.h"
#include "app/main_dialog.h"
#include "app/position_source.h"
#include "hosts/common/command_line.h"
#include "hosts/common/window_title.h"

namespace {

// The receiver followed, while it is open.
links::Source* followed_receiver = nullptr;

// Reads of a source in one go before a tick, each of at most links::most_read_at_once: a receiver
// that sent more than this since the last tick (a pause held the ticks) gives its newest fixes at
// the end of it, and the stream reader keeps only its newest bytes anyway.
constexpr int most_reads_before_a_tick = 8;

// Steady rather than wall-clock time, so setting the computer's clock cannot make it jump; only
// differences between two values mean anything.
int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// False once the receiver has been closed, since the pointer is then null: a source closed on
// purpose does not count as gone.
bool receiver_gone() {
    return followed_receiver != nullptr &&
           links::source_state(followed_receiver).condition != links::SourceCondition::connected;
}

}  // namespace

bool take_position_option(PositionOption option, const std::string& value, PositionOptions& positions,
                          std::string& error) {
    switch (option) {
        case PositionOption::replay: positions.replay = value; return true;
        case PositionOption::follow:
            // emplace fills positions.follow before the value is parsed, so it is set even after a
            // failure; go on only when this returns true.
            return links::parse_follow_source(value, links::system_links(), positions.follow.emplace(), error);
        case PositionOption::report: positions.airspace_report = value; return true;
        case PositionOption::logbook: positions.logbook = value; return true;
    }
    return false;
}

bool check_position_options(const PositionOptions& positions, int32_t time_factor, std::string& error) {
    if (positions.replay && positions.follow) {
        error = "--replay and --follow cannot both be given: the positions come from one of them";
        return false;
    }
    if (positions.follow && time_factor != 1) {
        error = "--time-factor cannot be " + std::to_string(time_factor) +
                " with --follow: a live receiver is followed as it flies, at 4 s a tick";
        return false;
    }
    return true;
}

bool start_position_input(PositionOptions& positions, std::vector<std::string>& problems, links::Told& told,
                          bool& replay_failed, std::string& error) {
    replay_failed = false;
    // The recorded flight is told by its name as given; standard output and no logbook are no files.
    std::optional<std::string> replay_path = positions.replay;
    // The chain stops at the first path that fails, which leaves that path's message in error. The
    // report and logbook paths are replaced in positions itself, while the replay's is placed in a
    // copy.
    const bool placed = place_from_working_folder(replay_path, error) &&
                        (positions.airspace_report == std::string(standard_output_path) ||
                         place_from_working_folder(positions.airspace_report, error)) &&
                        (positions.logbook == std::string(no_logbook) ||
                         place_from_working_folder(positions.logbook, error));
    if (!placed) return false;
    // Only this failure sets replay_failed, so the caller can tell it from a path that could not
    // be placed or a receiver that did not open.
    if (positions.replay && !replay_flight_file(*replay_path, *positions.replay, problems, error)) {
        replay_failed = true;
        return false;
    }
    if (positions.follow) {
        followed_receiver = links::open_source(*positions.follow, told, error);
        if (followed_receiver == nullptr) return false;
        follow_receiver(positions.follow->written);
    }
    return true;
}

void choose_logbook(const PositionOptions& positions) {
    if (!positions.logbook) return;
    if (*positions.logbook == no_logbook) {
        keep_no_logbook_entries();
    } else {
        use_logbook_file(*positions.logbook);
    }
}

void read_followed_receiver(links::Told& told) {
    if (followed_receiver == nullptr) return;
    // Checked before reading, so bytes that arrive after the pilot has taken over are not handed
    // to the core.
    if (!following_receiver()) {
        close_followed_receiver();
        return;
    }
    std::string arrived;
    for (int read = 0; read < most_reads_before_a_tick; ++read) {
        const size_t before = arrived.size();
        links::read_source(followed_receiver, now_ms(), arrived, told);
        // Reads append to arrived, so its growth is the size of this read. Less than the limit
        // means that the source is drained for now; a full read may have more behind it, so the
        // loop goes on, up to eight times.
        if (arrived.size() - before < links::most_read_at_once) break;
    }
    hand_arrived_stream(arrived);
}

void close_followed_receiver() {
    if (followed_receiver == nullptr) return;
    // The pointer is cleared as the source is passed on, so a second call, at the end of a run
    // after a takeover, returns early instead of closing it twice.
    links::close_source(std::exchange(followed_receiver, nullptr));
}

std::string position_source_part() { return position_source_notice(receiver_gone()); }

bool update_position_source_title() {
    std::string part = position_source_part();
    if (part == title_parts.position_source) return false;
    title_parts.position_source = std::move(part);
    return true;
}

// A pause is taken even while a receiver is followed; the other steps need a flight without one.
bool takes_time_step(TimeStep step) { return step == TimeStep::pause || !following_receiver(); }
