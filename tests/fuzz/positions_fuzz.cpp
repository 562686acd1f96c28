// Feeds arbitrary bytes to the readers of recorded flights, as an IGC file, a GPX file and an NMEA
// 0183 log each, with the position asked at clocks of the flight, and to the reading of a live NMEA
// stream, in pieces cut where the input's first bytes say. Built with clang's libFuzzer
// (-DSIMPC_FUZZ=ON).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz_scratch.h"
#include "positions/nmea_sentences.h"
#include "positions/nmea_stream.h"
#include "positions/recorded_flight.h"

namespace {

// What every reading promises, whatever it was given: fixes in the order of time, on the map, and
// no more problems told than the limit and its count.
void check(const positions::RecordedFlight& flight) {
    if (flight.problems.size() > positions::most_told_problems + 1) std::abort();
    for (size_t i = 0; i < flight.fixes.size(); ++i) {
        const positions::RecordedFix& fix = flight.fixes[i];
        if (!(fix.latitude >= -90 && fix.latitude <= 90) || !(fix.altitude_ft == fix.altitude_ft)) std::abort();
        if (i > 0 && !(flight.fixes[i - 1].time_s < fix.time_s)) std::abort();
    }
    if (flight.fixes.empty()) return;
    const double first = flight.fixes.front().time_s;
    const double last = flight.fixes.back().time_s;
    for (const double clock : {first - 1, first, (first + last) / 2, last, last + 4}) {
        const positions::RecordedPosition position = positions::recorded_position_at(flight, clock);
        if (!(position.latitude >= -90 && position.latitude <= 90)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = input_text(data, size);
    for (const positions::FlightFileFormat format :
         {positions::FlightFileFormat::igc, positions::FlightFileFormat::gpx, positions::FlightFileFormat::nmea}) {
        check(positions::read_recorded_flight(text, "fuzz", format));
    }
    (void)positions::flight_file_format(text);

    // The stream in pieces: each of the first bytes gives the length of a piece.
    positions::NmeaStreamReading reading;
    size_t position = 0;
    for (size_t piece = 0; position < size; ++piece) {
        const size_t length = piece < size ? size_t{data[piece]} * 41 + 1 : size;
        (void)positions::read_nmea_stream(reading, text.substr(position, length));
        if (reading.incomplete_line.size() > positions::longest_nmea_sentence) std::abort();
        position += length;
    }
    return 0;
}
