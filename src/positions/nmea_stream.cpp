#include "positions/nmea_stream.h"

#include "positions/nmea_sentences.h"

namespace positions {

namespace {

bool is_line_end(char c) { return c == '\n' || c == '\r'; }

struct NewestFix {
    std::optional<LiveFix> fix;
    std::optional<nmea::GgaAltitude> last_altitude;
};

// One whole line: a sentence of the two that a fix needs, or nothing.
void read_line(std::string_view line, NewestFix& newest) {
    if (line.empty() || line.size() > longest_nmea_sentence) return;
    nmea::Fields fields;
    if (nmea::read_sentence(line, fields) != nmea::LineReading::sentence) return;
    if (nmea::is_sentence_of_type(fields[0], "GGA")) {
        nmea::GgaAltitude altitude;
        if (nmea::read_gga(fields, altitude) != nmea::GgaReading::altitude) return;
        if (newest.fix && newest.fix->time == altitude.time) newest.fix->altitude_ft = altitude.altitude_ft;
        newest.last_altitude = altitude;
    } else if (nmea::is_sentence_of_type(fields[0], "RMC")) {
        nmea::RmcFix rmc;
        if (nmea::read_rmc(fields, rmc) != nmea::RmcReading::fix) return;
        newest.fix = LiveFix{rmc.latitude, rmc.longitude, std::nullopt, rmc.time, rmc.day};
        if (newest.last_altitude && newest.last_altitude->time == rmc.time) {
            newest.fix->altitude_ft = newest.last_altitude->altitude_ft;
        }
    }
}

}  // namespace

std::optional<LiveFix> read_nmea_stream(NmeaStreamReading& reading, std::string_view arrived) {
    // The stream goes on from the line kept at the last read; of it, the newest bytes are read. A
    // line only is read from its beginning: the rest of one whose beginning is cut off is passed over.
    std::string stream;
    std::string_view text;
    bool at_line_start = false;
    if (arrived.size() >= newest_stream_bytes) {
        const size_t cut = arrived.size() - newest_stream_bytes;
        text = arrived.substr(cut);
        at_line_start = cut > 0 ? is_line_end(arrived[cut - 1])
                                : reading.incomplete_line.empty() && !reading.passing_long_line;
    } else {
        stream = reading.incomplete_line;
        stream.append(arrived);
        const size_t cut = stream.size() > newest_stream_bytes ? stream.size() - newest_stream_bytes : 0;
        text = std::string_view(stream).substr(cut);
        at_line_start = cut == 0 && !reading.passing_long_line;
    }
    reading.incomplete_line.clear();
    reading.passing_long_line = false;

    NewestFix newest{std::nullopt, reading.last_altitude};
    size_t position = 0;
    bool whole_line = at_line_start;
    while (position < text.size()) {
        size_t end = position;
        while (end < text.size() && !is_line_end(text[end])) ++end;
        if (end == text.size()) {
            // The last line waits for the rest of it, unless it is already too long to be a sentence.
            if (!whole_line || end - position > longest_nmea_sentence) {
                reading.passing_long_line = true;
            } else {
                reading.incomplete_line.assign(text.substr(position));
            }
            break;
        }
        if (whole_line) read_line(text.substr(position, end - position), newest);
        whole_line = true;
        position = end + 1;
    }
    reading.last_altitude = newest.last_altitude;
    return newest.fix;
}

}  // namespace positions
