// The airspace report: every zone of the zone table the aircraft enters and leaves, one line of
// comma-separated values at the tick it happens, and the zones still entered at the end of the run.
// Started and finished by a host; a line added by the tick, after the aircraft has moved.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "data/zones.h"

struct AirspaceReport {
    std::FILE* file = nullptr;  // while a report is kept: standard output, or the temporary file
    std::string path;            // where the report goes when it is finished; "-" for standard output
    std::string temporary_path;  // beside it, until then: of this process's own
    std::array<bool, max_zones> inside{};  // each zone of the table, as the last tick found it
    bool write_failed = false;
};
extern AirspaceReport airspace_report;

// The report written to standard output, as it goes.
constexpr std::string_view standard_output_path = "-";

constexpr std::string_view airspace_report_header =
    "clock,event,zone,class,lower_ft,upper_ft,latitude,longitude,altitude_ft\n";

// Starts the report for the file at path, first in a temporary file of this process's own beside
// it (never through a link planted there), or on standard output for "-". A temporary file that an
// earlier run of the same process number left is removed first: removed_stale names it then, to
// be told. False with the reason when the file cannot be written.
bool start_airspace_report(const std::string& path, std::string& removed_stale, std::string& error);

// The zones the tick's position has left, then those it has entered, each in the table's order;
// nothing while no report is kept.
void report_airspace();

// The zones still entered, in the table's order, at the aircraft's position as the run ends; the
// report flushed to the disk and put in place over a file of its name. False with the reason when
// it could not be written in full (a file is then not put in place).
bool finish_airspace_report(std::string& error);

// A report started for a run that does not fly after all: closed, its temporary file removed.
void abandon_airspace_report();

// A field of the report as comma-separated values quote it: within double quotes, each of them
// doubled, when it holds a comma, a double quote, a carriage return or a line feed.
std::string csv_field(std::string_view text);
