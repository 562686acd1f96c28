// IGC files: the B records (a fix a record) and the date of the header (HFDTE); every other record
// is passed over.
#include <optional>

#include "positions/flight_building.h"
#include "positions/number_reading.h"
#include "positions/places.h"

namespace positions {

namespace {

// B HHMMSS DDMMmmmN DDDMMmmmE V PPPPP GGGGG: time, latitude, longitude, validity, pressure
// altitude and GNSS altitude (metres), then extensions.
constexpr size_t shortest_b_record = 35;
// A fix more than this much earlier than the one before is on the next day: IGC times carry no date.
constexpr int64_t half_a_day_s = 43200;

struct BRecord {
    TimeOfDay time;
    double latitude = 0;
    double longitude = 0;
    bool valid = false;  // A: a three-dimensional fix; V: no GNSS altitude
    double pressure_altitude_m = 0;
    double gnss_altitude_m = 0;
    bool gnss_altitude_written = false;  // other than 00000, which loggers without one write
};

// DDMMmmm (or DDDMMmmm) and the hemisphere: the thousandths of a minute counted whole, divided by
// 60000 once.
std::optional<double> read_angle(std::string_view text, size_t degree_digits, char positive, char negative,
                                 int64_t limit_degrees) {
    const std::optional<int64_t> degrees = fixed_digits(text.substr(0, degree_digits), degree_digits);
    const std::optional<int64_t> thousandths = fixed_digits(text.substr(degree_digits, 5), 5);
    const char hemisphere = text[degree_digits + 5];
    if (!degrees || !thousandths || *thousandths >= 60000 || (hemisphere != positive && hemisphere != negative)) {
        return std::nullopt;
    }
    const int64_t in_thousandths = *degrees * 60000 + *thousandths;
    if (in_thousandths > limit_degrees * 60000) return std::nullopt;
    const double angle = double(in_thousandths) / 60000;
    return hemisphere == negative ? -angle : angle;
}

// Five characters: digits, or a minus sign and four digits.
std::optional<double> read_altitude(std::string_view text) {
    if (text[0] == '-') {
        const std::optional<int64_t> below = fixed_digits(text.substr(1), 4);
        return below ? std::optional<double>(-double(*below)) : std::nullopt;
    }
    const std::optional<int64_t> above = fixed_digits(text, 5);
    return above ? std::optional<double>(double(*above)) : std::nullopt;
}

std::optional<BRecord> read_b_record(std::string_view line) {
    if (line.size() < shortest_b_record) return std::nullopt;
    const std::optional<TimeOfDay> time = time_of_day_of_hhmmss(line.substr(1, 6));
    const std::optional<double> latitude = read_angle(line.substr(7, 8), 2, 'N', 'S', 90);
    const std::optional<double> longitude = read_angle(line.substr(15, 9), 3, 'E', 'W', 180);
    const char validity = line[24];
    const std::optional<double> pressure = read_altitude(line.substr(25, 5));
    const std::optional<double> gnss = read_altitude(line.substr(30, 5));
    if (!time || !latitude || !longitude || (validity != 'A' && validity != 'V') || !pressure || !gnss) {
        return std::nullopt;
    }
    return BRecord{*time, *latitude, *longitude, validity == 'A', *pressure, *gnss, line.substr(30, 5) != "00000"};
}

// HFDTEddmmyy, or HFDTEDATE:ddmmyy,NN with the flight's number of the day.
std::optional<int64_t> read_date_record(std::string_view line) {
    std::string_view date = line.substr(5);
    if (date.substr(0, 5) == "DATE:") date.remove_prefix(5);
    const size_t comma = date.find(',');
    if (comma != std::string_view::npos) date = date.substr(0, comma);
    while (!date.empty() && (date.back() == ' ' || date.back() == '\t')) date.remove_suffix(1);
    return day_of_ddmmyy(date);
}

bool is_date_record(std::string_view line) { return line.substr(0, 5) == "HFDTE"; }

}  // namespace

RecordedFlight read_igc(std::string_view content, std::string_view shown_name) {
    FlightBuilder builder = flight_builder(shown_name, FlightFileFormat::igc);

    // The date and the altitude are chosen once for the whole file: the first date that reads, and
    // the GNSS altitude when a fix has one.
    std::optional<int64_t> date;
    bool gnss_altitudes = false;
    LineWalk walk{content};
    std::string_view line;
    while (next_line(walk, line)) {
        if (!date && is_date_record(line)) date = read_date_record(line);
        if (!gnss_altitudes && !line.empty() && line[0] == 'B') {
            const std::optional<BRecord> record = read_b_record(line);
            gnss_altitudes = record && record->valid && record->gnss_altitude_written;
        }
    }

    int64_t day = date.value_or(0);
    walk = LineWalk{content};
    while (next_line(walk, line)) {
        if (is_date_record(line) && !read_date_record(line)) tell_problem(builder, walk.number, "a date that does not read");
        if (line.empty() || line[0] != 'B') continue;
        const std::optional<BRecord> record = read_b_record(line);
        if (!record) {
            tell_problem(builder, walk.number, "a B record that does not read");
            continue;
        }
        Moment moment = moment_of(day, record->time);
        const std::optional<Moment> last = last_fix_moment(builder);
        if (last && moment.whole_s < last->whole_s - half_a_day_s) {
            ++day;
            moment = moment_of(day, record->time);
        }
        std::optional<double> altitude_m;
        if (!gnss_altitudes) {
            altitude_m = record->pressure_altitude_m;
        } else if (record->valid) {
            altitude_m = record->gnss_altitude_m;
        }
        add_fix(builder, walk.number, moment, record->latitude, record->longitude,
                altitude_m ? std::optional<double>(*altitude_m / metres_per_foot) : std::nullopt);
    }
    return finished_flight(builder, "B record that reads");
}

}  // namespace positions
