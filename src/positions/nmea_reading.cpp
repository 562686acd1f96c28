/*
 * Turns a line of NMEA text into values in two steps: read_sentence compares the checksum and cuts
 * the body at its commas, then read_rmc or read_gga reads fields by their index. The fields are
 * views into the line, so its bytes must outlive them. An output argument is written only once its
 * reading has succeeded; a refused line leaves it as it was.
 */
#include "positions/nmea_reading.h"

#include "positions/dates.h"
#include "positions/nmea_sentences.h"
#include "positions/number_reading.h"
#include "positions/places.h"

namespace positions::nmea {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// ddmm.mmmm (or dddmm.mmmm) and its hemisphere: the digits before the minutes' two are the
// degrees; degrees + minutes / 60, negative to the south and west.
std::optional<double> read_angle(std::string_view value, std::string_view hemisphere, char positive, char negative,
                                 double limit) {
    const size_t point = value.find('.');
    const size_t minutes_start = (point == std::string_view::npos ? value.size() : point);
    // At least one digit of degrees must stand before the two of the minutes, which also keeps
    // minutes_start - 2 from wrapping round. In 4807.038 the point is at 4, so 48 and 07.038 give
    // 48.1173.
    if (minutes_start < 3 || hemisphere.size() != 1 || (hemisphere[0] != positive && hemisphere[0] != negative)) {
        return std::nullopt;
    }
    const std::optional<int64_t> degrees = whole_number(value.substr(0, minutes_start - 2), 3);
    const std::optional<double> minutes = unsigned_decimal(value.substr(minutes_start - 2));
    if (!degrees || !minutes || *minutes >= 60) return std::nullopt;
    const double angle = double(*degrees) + *minutes / 60;
    if (angle > limit) return std::nullopt;
    return hemisphere[0] == negative ? -angle : angle;
}

}  // namespace

LineReading read_sentence(std::string_view line, Fields& fields) {
    if (line.empty() || (line[0] != '$' && line[0] != '!')) return LineReading::not_a_sentence;
    const size_t star = line.rfind('*');
    // Exactly two characters must follow the star, so a line that still has its CR is refused
    // here.
    if (star == std::string_view::npos || star + 3 != line.size()) return LineReading::not_a_sentence;
    const int high = hex_digit(line[star + 1]);
    const int low = hex_digit(line[star + 2]);
    if (high < 0 || low < 0) return LineReading::not_a_sentence;
    const std::string_view body = line.substr(1, star - 1);
    if (nmea_checksum_byte(body) != high * 16 + low) return LineReading::broken_checksum;

    fields.count = 0;
    size_t start = 0;
    // Empty fields are kept, so that each index holds its meaning: GPGGA,,5 gives GPGGA, an empty
    // field and 5.
    while (fields.count < Fields::most) {
        const size_t comma = body.find(',', start);
        fields.field[fields.count++] = body.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return LineReading::sentence;
}

bool is_sentence_of_type(std::string_view address, std::string_view type) {
    // The size comes first because the indexing relies on it. The test for P refuses an address
    // such as PGRMZ.
    return address.size() == 5 && address[0] >= 'A' && address[0] <= 'Z' && address[0] != 'P' &&
           address[1] >= 'A' && address[1] <= 'Z' && address.substr(2) == type;
}

RmcReading read_rmc(const Fields& fields, RmcFix& fix) {
    // $GPRMC,time,status,latitude,N,longitude,E,speed,track,date,...
    if (fields[2] == "V") return RmcReading::no_fix;
    if (fields[2] != "A") return RmcReading::does_not_read;
    const std::optional<TimeOfDay> time = time_of_day_of_hhmmss(fields[1]);
    const std::optional<double> latitude = read_angle(fields[3], fields[4], 'N', 'S', 90);
    const std::optional<double> longitude = read_angle(fields[5], fields[6], 'E', 'W', 180);
    const std::optional<int64_t> day = fields[9].empty() ? std::nullopt : day_of_ddmmyy(fields[9]);
    // day is nullopt both for an empty date and for one that does not read; only the second is
    // refused.
    if (!time || !latitude || !longitude || (!fields[9].empty() && !day)) return RmcReading::does_not_read;
    fix = RmcFix{*time, day, *latitude, *longitude};
    return RmcReading::fix;
}

GgaReading read_gga(const Fields& fields, GgaAltitude& altitude) {
    // $GPGGA,time,latitude,N,longitude,E,quality,satellites,dilution,altitude,M,...
    if (fields[6].empty() || fields[6] == "0" || fields[9].empty()) return GgaReading::no_altitude;
    const std::optional<TimeOfDay> time = time_of_day_of_hhmmss(fields[1]);
    const std::optional<double> metres = signed_decimal(fields[9]);
    if (!time || !metres || fields[10] != "M") return GgaReading::does_not_read;
    altitude = GgaAltitude{*time, *metres / metres_per_foot};
    return GgaReading::altitude;
}

}  // namespace positions::nmea
