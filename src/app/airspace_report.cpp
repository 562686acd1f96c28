// The airspace report, inside by the zones' own geometry (positions/airspace.h) at the state's
// position and altitude; its numbers written the same way on every system.
#include "app/airspace_report.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "files/files.h"
#include "positions/airspace.h"
#include "positions/number_text.h"
#include "sim/aircraft.h"

namespace {

// The digits that read back to the state's float.
constexpr int float_digits = 9;

bool to_standard_output() { return airspace_report.path == standard_output_path; }

// A short write is only remembered here: the flag stays set for the rest of the report, and
// finish_airspace_report turns it into the failure.
void put(const std::string& text) {
    if (std::fwrite(text.data(), 1, text.size(), airspace_report.file) != text.size()) {
        airspace_report.write_failed = true;
    }
}

void append_number(std::string& line, double value) {
    positions::append_significant(line, value, float_digits);
}

void put_event(std::string_view event, const Zone& zone) {
    const AircraftState& a = aircraft;
    std::string line = std::to_string(a.clock_s);
    line.append(",").append(event).append(",").append(csv_field(zone.name)).append(",");
    // The sign is tested before the cast, since a negative class would become a huge index. A
    // class outside the letters is written with the first letter.
    const size_t class_index = zone.zone_class >= 0 && size_t(zone.zone_class) < zone_class_letters.size()
                                   ? size_t(zone.zone_class)
                                   : 0;
    line += zone_class_letters[class_index];
    line.append(",").append(std::to_string(zone.lower_limit_ft));
    line.append(",").append(std::to_string(zone.upper_limit_ft)).append(",");
    append_number(line, a.latitude);
    line += ',';
    append_number(line, a.longitude);
    line += ',';
    append_number(line, a.altitude_ft);
    line += '\n';
    put(line);
}

// The count is held within the size of the inside arrays, which the loops index with it.
int32_t zones_of_table() { return std::clamp(zone_table.count, 0, max_zones); }

}  // namespace

void abandon_airspace_report() {
    // Standard output is not this report's to close. The path decides which case it is, so the
    // state is reset only at the end.
    if (airspace_report.file != nullptr && !to_standard_output()) {
        std::fclose(airspace_report.file);
        std::error_code failed;
        std::filesystem::remove(airspace_report.temporary_path, failed);
    }
    airspace_report = {};
}

// A text without special characters comes back as it is; a"b,c becomes "a""b,c".
std::string csv_field(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

bool start_airspace_report(const std::string& path, std::string& removed_stale, std::string& error) {
    removed_stale.clear();
    airspace_report = {};
    // Set before to_standard_output is asked, which compares this path.
    airspace_report.path = path;
    if (to_standard_output()) {
        airspace_report.file = stdout;
    } else {
        airspace_report.temporary_path = files::own_temporary_path(path);
        bool removed = false;
        std::string reason;
        airspace_report.file = files::create_own(airspace_report.temporary_path, removed, reason);
        if (removed) removed_stale = airspace_report.temporary_path;
        if (airspace_report.file == nullptr) {
            error = "cannot write " + path;
            // With the file null again, the later calls see no report and do nothing.
            airspace_report = {};
            return false;
        }
    }
    // A header that cannot be written does not fail the start; it shows when the report is
    // finished.
    put(std::string(airspace_report_header));
    return true;
}

void report_airspace() {
    if (airspace_report.file == nullptr) return;
    const AircraftState& a = aircraft;
    const positions::PlaneOrigin origin{a.latitude, a.longitude, a.cos_lat};
    // Begins all false, so entries past the table's count stay outside.
    std::array<bool, max_zones> inside{};
    const int32_t zones = zones_of_table();
    for (int32_t i = 0; i < zones; ++i) inside[i] = positions::is_inside_zone(zone_table.zones[i], origin, a.altitude_ft);
    // Two passes keep the leaves ahead of the enters: with zone 3 left and zone 0 entered in one
    // tick, zone 3 is written first. As the report starts with every zone outside, a zone around
    // the first position is written as entered.
    for (int32_t i = 0; i < zones; ++i) {
        if (airspace_report.inside[i] && !inside[i]) put_event("leave", zone_table.zones[i]);
    }
    for (int32_t i = 0; i < zones; ++i) {
        if (!airspace_report.inside[i] && inside[i]) put_event("enter", zone_table.zones[i]);
    }
    airspace_report.inside = inside;
}

bool finish_airspace_report(std::string& error) {
    if (airspace_report.file == nullptr) return true;
    const int32_t zones = zones_of_table();
    for (int32_t i = 0; i < zones; ++i) {
        if (airspace_report.inside[i]) put_event("end", zone_table.zones[i]);
    }
    bool written = !airspace_report.write_failed;
    if (to_standard_output()) {
        // The flush stands first in the condition, so it is done even after a failed write.
        written = std::fflush(stdout) == 0 && written;
    } else {
        // The report is on the disk before it takes its name: a report that counts is never found cut short.
        const bool flushed = files::flush_to_disk(airspace_report.file);
        // Closed whatever the flush gave, so the file handle is released on failure too.
        const bool closed = std::fclose(airspace_report.file) == 0;
        std::error_code failed;
        written = written && flushed && closed;
        if (written) std::filesystem::rename(airspace_report.temporary_path, airspace_report.path, failed);
        if (!written || failed) {
            // This call overwrites the error of the rename, so the failure is recorded in written
            // instead.
            std::filesystem::remove(airspace_report.temporary_path, failed);
            written = false;
        }
    }
    // The message needs the path, so it is made before the reset.
    if (!written) error = "cannot write " + airspace_report.path;
    airspace_report = {};
    return written;
}
