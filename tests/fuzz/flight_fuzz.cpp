// Whole flights of the headless program from arbitrary bytes: the input becomes the data files,
// a route file, an events file and a number of ticks, and is flown through the same run as the
// program's, with every output written, the NMEA stream of --nmea file: among them, whose every
// sentence must be whole, checksummed and within its 82 characters. The input is text:
//
//   120                  the number of ticks, 0 to 300 (more flies 300; no digits fly none)
//   --- simul.txt        each further line "--- NAME" starts a file of that name, to the next
//   ...                  such line; NAME is simul.txt, waypoints.txt, zones.txt, Broute.txt or
//   --- events.txt       events.txt, or recorded (a recorded flight, IGC, GPX or an NMEA log,
//   1 route Broute.txt   which the flight then replays), and a file not given is absent
//
// Every flight keeps its airspace report.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "files/files.h"
#include "fuzz_scratch.h"
#include "hosts/common/position_outputs.h"
#include "hosts/headless/events.h"
#include "hosts/headless/headless_program.h"
#include "positions/nmea_sentences.h"
#include "state/records.h"

namespace fs = std::filesystem;

namespace {

// A few hundred ticks reach a take-off, the sequencing of route legs and a landing, and keep a
// flight short enough for many flights a second.
constexpr int32_t most_ticks = 300;
// The program takes client areas up to 10000 x 10000 pixels; one that large costs 400 MB and a
// second a picture, far too much for many flights a second. Flights keep to this many pixels,
// which still lets either side reach 10000.
constexpr int64_t largest_fuzzed_client_area_px = 4'000'000;

constexpr std::string_view file_mark = "--- ";
constexpr const char* file_names[] = {"simul.txt", "waypoints.txt", "zones.txt", "Broute.txt", "events.txt",
                                      "recorded"};
// What a flight writes: the logbook in its folder, the picture, the track, the animation, the
// position stream and the airspace report, each made in a temporary file of the process's own
// beside it first; the other outputs go nowhere.
constexpr const char* written_names[] = {"logbook.txt", "map.png",     "track.igc",
                                         "flight.gif",  "stream.nmea", "airspace.csv"};
// A frame of the animation every so many ticks: a few frames a flight, which keeps flights many a
// second.
constexpr int32_t ticks_per_animation_frame = 50;

bool is_file_name(std::string_view name) {
    for (const char* known : file_names) {
        if (name == known) return true;
    }
    return false;
}

struct Flight {
    int32_t ticks = 0;
    bool has_events = false;
    bool replays = false;
};

// Writes the input's files into the scratch folder, each file of an earlier flight removed first.
Flight write_flight_files(std::string_view input) {
    for (const char* name : file_names) fs::remove(scratch_folder() / name);
    for (const char* name : written_names) {
        fs::remove(scratch_folder() / name);
        fs::remove(files::own_temporary_path((scratch_folder() / name).string()));
    }

    Flight flight;
    size_t line_end = input.find('\n');
    // The leading digits of the first line.
    for (size_t i = 0; i < input.size() && i != line_end && input[i] >= '0' && input[i] <= '9'; ++i) {
        flight.ticks = std::min(flight.ticks * 10 + (input[i] - '0'), most_ticks);
    }

    std::string name;
    std::string content;
    auto finish_file = [&] {
        if (is_file_name(name)) {
            write_scratch_file(name, content);
            if (name == "events.txt") flight.has_events = true;
            if (name == "recorded") flight.replays = true;
        }
        content.clear();
    };
    while (line_end != std::string_view::npos) {
        const size_t start = line_end + 1;
        line_end = input.find('\n', start);
        const size_t length = line_end == std::string_view::npos ? line_end : line_end - start + 1;
        const std::string_view line = input.substr(start, length);
        if (line.substr(0, file_mark.size()) == file_mark) {
            finish_file();
            name = std::string(line.substr(file_mark.size()));
            if (!name.empty() && name.back() == '\n') name.pop_back();
        } else {
            content.append(line);
        }
    }
    finish_file();
    return flight;
}

// The stream of a flight, whatever its state (beyond a pole, not a number, faster than any aircraft,
// its route's names of any bytes): every sentence $...*hh CR LF, of at most 82 characters with its
// checksum right, each fix its RMC, GGA, PGRMZ and perhaps RMB.
void check_stream(const fs::path& path) {
    std::string stream;
    if (std::FILE* file = std::fopen(path.string().c_str(), "rb")) {
        char buffer[65536];
        for (size_t read; (read = std::fread(buffer, 1, sizeof buffer, file)) > 0;) stream.append(buffer, read);
        std::fclose(file);
    }
    std::vector<std::string_view> kinds;
    for (size_t start = 0; start < stream.size();) {
        const size_t end = stream.find("\r\n", start);
        if (end == std::string::npos || end + 2 - start > positions::longest_nmea_sentence) __builtin_trap();
        const std::string_view sentence = std::string_view(stream).substr(start, end - start);
        if (sentence.size() < 10 || sentence[0] != '$' || sentence[sentence.size() - 3] != '*') __builtin_trap();
        const std::string_view body = sentence.substr(1, sentence.size() - 4);
        if (body.find_first_of("$*\r\n") != std::string_view::npos) __builtin_trap();
        if (sentence.substr(sentence.size() - 2) != positions::nmea_checksum(body)) __builtin_trap();
        kinds.push_back(sentence.substr(0, 7));
        start = end + 2;
    }
    for (size_t i = 0; i < kinds.size();) {
        if (i + 3 > kinds.size() || kinds[i] != "$GPRMC," || kinds[i + 1] != "$GPGGA," || kinds[i + 2] != "$PGRMZ,") {
            __builtin_trap();
        }
        i += 3;
        if (i < kinds.size() && kinds[i] == "$GPRMB,") ++i;
    }
}

bool has_large_client_area(const fs::path& events_file) {
    std::vector<Event> events;
    std::string error;
    if (!read_events(events_file.string(), events, error)) return false;
    for (const Event& event : events) {
        if (event.kind == EventKind::resize && int64_t{event.width} * event.height > largest_fuzzed_client_area_px) {
            return true;
        }
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Flight flight = write_flight_files(input_text(data, size));
    const fs::path events = scratch_folder() / "events.txt";
    if (flight.has_events && has_large_client_area(events)) return -1;  // not kept in the corpus

    HeadlessOptions options;
    options.dir = scratch_folder().string();
    options.ticks = flight.ticks;
    if (flight.has_events) options.events = events.string();
    options.trace = "/dev/null";
    options.state = "/dev/null";
    options.dump_tables = "/dev/null";
    options.png = (scratch_folder() / "map.png").string();
    options.track = (scratch_folder() / "track.igc").string();
    options.animation = (scratch_folder() / "flight.gif").string();
    options.animation_every = ticks_per_animation_frame;
    std::string error;
    const fs::path stream = scratch_folder() / "stream.nmea";
    if (!read_output_target("--nmea", "file:" + stream.string(), options.position_outputs, error)) __builtin_trap();
    options.positions.airspace_report = (scratch_folder() / "airspace.csv").string();
    if (flight.replays) options.positions.replay = (scratch_folder() / "recorded").string();
    // Each flight starts from the core as at program start, as the program's one flight does.
    reset_records();
    run_headless(options);
    if (fs::current_path() != start_folder()) __builtin_trap();  // the run must come back
    check_stream(stream);
    // The core keeps its pen and brush until the next flight resets it; released now, the flight
    // frees all it took, and libFuzzer need not fly it again to look for a leak.
    reset_records();
    return 0;
}
