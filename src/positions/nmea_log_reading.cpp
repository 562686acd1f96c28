// NMEA 0183 logs: a fix for each RMC sentence with a position (status A), dated by its own date,
// its altitude from the GGA sentence of the same time, before or after it. Every line is a sentence
// whose checksum is checked; sentences of other types are passed over.
#include <cstdint>
#include <optional>
#include <string>

#include "positions/flight_building.h"
#include "positions/nmea_reading.h"

namespace positions {

namespace {

// An RMC fix that waits for the GGA of its time, which may follow it.
struct WaitingFix {
    int64_t line = 0;
    nmea::RmcFix fix;
    std::optional<double> altitude_ft;
};

void take(FlightBuilder& builder, const WaitingFix& waiting) {
    add_fix(builder, waiting.line, moment_of(*waiting.fix.day, waiting.fix.time), waiting.fix.latitude,
            waiting.fix.longitude, waiting.altitude_ft);
}

}  // namespace

RecordedFlight read_nmea_log(std::string_view content, std::string_view shown_name) {
    FlightBuilder builder = flight_builder(shown_name, FlightFileFormat::nmea);
    std::optional<WaitingFix> waiting;
    std::optional<nmea::GgaAltitude> last_altitude;
    int64_t without_fix = 0;  // RMC sentences of status V: the receiver had no fix
    nmea::Fields fields;

    LineWalk walk{content};
    std::string_view line;
    while (next_line(walk, line)) {
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string_view::npos) continue;
        line = line.substr(start, line.find_last_not_of(" \t") + 1 - start);
        const nmea::LineReading reading = nmea::read_sentence(line, fields);
        if (reading == nmea::LineReading::not_a_sentence) {
            tell_problem(builder, walk.number, "not an NMEA 0183 sentence with its checksum");
            continue;
        }
        if (reading == nmea::LineReading::broken_checksum) {
            tell_problem(builder, walk.number, "a checksum that does not match the sentence");
            continue;
        }
        if (nmea::is_sentence_of_type(fields[0], "GGA")) {
            nmea::GgaAltitude altitude;
            const nmea::GgaReading gga = nmea::read_gga(fields, altitude);
            if (gga == nmea::GgaReading::does_not_read) tell_problem(builder, walk.number, "a GGA sentence that does not read");
            if (gga != nmea::GgaReading::altitude) continue;
            if (waiting && waiting->fix.time == altitude.time) waiting->altitude_ft = altitude.altitude_ft;
            last_altitude = altitude;
        } else if (nmea::is_sentence_of_type(fields[0], "RMC")) {
            nmea::RmcFix fix;
            const nmea::RmcReading rmc = nmea::read_rmc(fields, fix);
            if (rmc == nmea::RmcReading::no_fix) {
                ++without_fix;
                continue;
            }
            if (rmc == nmea::RmcReading::does_not_read || !fix.day) {
                tell_problem(builder, walk.number, "an RMC sentence that does not read");
                continue;
            }
            if (waiting) take(builder, *waiting);
            waiting = WaitingFix{walk.number, fix, std::nullopt};
            if (last_altitude && last_altitude->time == fix.time) waiting->altitude_ft = last_altitude->altitude_ft;
        }
    }
    if (waiting) take(builder, *waiting);
    RecordedFlight flight = finished_flight(builder, "RMC sentence with a position");
    // A log of void sentences only is what a converter writes for fixes it does not know the kind
    // of: say so, as the sentences themselves read without a fault.
    if (flight.fixes.empty() && without_fix > 0) {
        flight.nothing_to_fly += "; its " + std::to_string(without_fix) + " RMC sentence" +
                                 (without_fix == 1 ? " is" : "s are") + " of status V, without a fix";
    }
    return flight;
}

}  // namespace positions
