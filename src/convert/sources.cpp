// The formats the import reads, in one table: what each looks like and which option gives its
// kind. A file is taken for what its option says unless it looks like a format of the other kind
// and not like its own, so that no real file of either kind is ever refused; a file that looks
// like neither goes to the reader its option names, which tells what it could not read.
#include "convert/sources.h"

#include <vector>

#include "convert/cup.h"
#include "convert/openair.h"
#include "convert/outcome.h"
#include "convert/source_text.h"

namespace {

enum class SourceKind { waypoints, airspace };

struct SourceFormat {
    SourceKind kind;
    std::string_view what;    // what a file of it is, in a message
    std::string_view option;  // the option its kind is given with
    bool (*looks_like)(const std::vector<std::string>& lines);
};

bool looks_like_openair(const std::vector<std::string>& lines) {
    OpenAirSigns signs;
    for (const std::string& line : lines) look_for_openair(line, signs);
    return signs.seen();
}

constexpr SourceFormat formats[] = {
    {SourceKind::waypoints, "CUP waypoints", "--waypoints", looks_like_cup},
    {SourceKind::airspace, "an OpenAir airspace file", "--zones", looks_like_openair},
};

const SourceFormat& format_of(SourceKind kind) {
    for (const SourceFormat& format : formats) {
        if (format.kind == kind) return format;
    }
    return formats[0];
}

// The format of the other kind that the lines look like, when they look like none of their own.
const SourceFormat* other_kind_looked_like(SourceKind kind, const std::vector<std::string>& lines) {
    for (const SourceFormat& format : formats) {
        if (format.kind == kind && format.looks_like(lines)) return nullptr;
    }
    for (const SourceFormat& format : formats) {
        if (format.kind != kind && format.looks_like(lines)) return &format;
    }
    return nullptr;
}

std::string wrong_kind_text(const SourceFile& file, const SourceFormat& looks, SourceKind given) {
    return file.shown_name + ": error: this looks like " + std::string(looks.what) + ", not " +
           std::string(format_of(given).what) + " (give it with " + std::string(looks.option) + ")";
}

std::string unreadable_text(const SourceFile& file, const ReadResult& read) {
    return std::string(program_name) + ": " + read_problem_text(file.shown_name, read) + ": nothing was written";
}

}  // namespace

bool read_waypoint_source(SourceFile& file, WaypointSource& source, std::string& error) {
    const SourceText text = read_source_text(file.path);
    if (text.read.outcome != ReadOutcome::read) {
        error = unreadable_text(file, text.read);
        return false;
    }
    if (const SourceFormat* looks = other_kind_looked_like(SourceKind::waypoints, text.lines)) {
        error = wrong_kind_text(file, *looks, SourceKind::waypoints);
        return false;
    }
    file.windows_1252 = text.windows_1252;
    source = parse_cup(text.lines);
    return true;
}

bool open_airspace_source(SourceFile& file, std::string& error) {
    OpenAirSigns signs;
    const SourceEncoding encoding = scan_source_text(file.path, [&signs](std::string_view line) { look_for_openair(line, signs); });
    if (encoding.read.outcome != ReadOutcome::read) {
        error = unreadable_text(file, encoding.read);
        return false;
    }
    file.windows_1252 = encoding.windows_1252;
    if (signs.seen()) return true;
    // Only a file that is not OpenAir is held whole, to see what else it may be.
    const SourceText text = read_source_text(file.path);
    if (const SourceFormat* looks = other_kind_looked_like(SourceKind::airspace, text.lines)) {
        error = wrong_kind_text(file, *looks, SourceKind::airspace);
        return false;
    }
    return true;
}

bool read_airspace_source(const SourceFile& file, const AirspaceHandler& take, AirspaceFindings& findings,
                          std::string& error) {
    OpenAirReader reader(take);
    const ReadResult read = read_source_lines(file.path, file.windows_1252, [&reader](std::string_view line) { reader.read_line(line); });
    findings = reader.finish();
    if (read.outcome != ReadOutcome::read) {
        error = unreadable_text(file, read);
        return false;
    }
    return true;
}
