// Fitting each text to its slot, telling the user of every change beyond blanks made "_", and
// laying the outline down to a zone's vertices.
#include "convert/written_lines.h"

#include <algorithm>
#include <vector>

#include "convert/data_file_lines.h"
#include "convert/names.h"
#include "convert/outline_reduction.h"
#include "convert/source_text.h"
#include "data/waypoints.h"
#include "data/zones.h"

namespace {

// Turns one waypoint or one airspace of the model into the finished line of its file, along with
// the findings that tell the user what was altered. Waypoints share the caller's set of taken
// names, so the same set has to be passed for all waypoints whose names must differ. For an
// airspace, the helpers append remarks to two lists, changes and warnings, and each list that is
// not empty becomes a single finding once all fields are settled.
constexpr std::string_view unnamed_waypoint = "WPT";

// The text written for a field and what is worth saying about it: a change beyond blanks made "_".
std::string zone_field(std::string_view source_text, size_t slot, const std::string& label, std::vector<std::string>& changes) {
    const std::string written = field_text_or_placeholder(source_text, slot);
    std::string plain(trimmed(source_text));
    std::replace(plain.begin(), plain.end(), ' ', '_');
    // The comparison is with the trimmed text whose blanks are already "_", so "CTR A" written as
    // "CTR_A" is not mentioned, while a cut or replaced character is. An empty source text is
    // passed over, whatever was written for it.
    if (!plain.empty() && written != plain) changes.push_back(label + " " + in_quotes(source_text) + " is written as " + written);
    return written;
}

// The ground itself is 0 ft, a change only worth knowing; a height above the ground is written as
// that height above sea level, which a pilot must know.
void limit_changes(const AltitudeLimit& limit, const std::string& label, std::vector<std::string>& changes,
                   std::vector<std::string>& warnings, std::vector<std::string>& above_ground) {
    if (!limit.above_ground) return;
    if (limit.feet == 0) {
        changes.push_back(label + " " + in_quotes(limit.text) + " (the ground) is written as 0 ft");
    } else {
        warnings.push_back(label + " " + in_quotes(limit.text) + " is a height above the ground: written as " +
                           std::to_string(limit.feet) + " ft above sea level");
        // Only the first word of the label is kept: "lower limit" with 1000 ft gives "lower 1000
        // ft". A label without a space would be kept whole.
        above_ground.push_back(label.substr(0, label.find(' ')) + " " + std::to_string(limit.feet) + " ft");
    }
}

// "LABEL: one; two".
std::string changes_text(const std::string& label, const std::vector<std::string>& changes) {
    std::string text = label + ":";
    for (size_t i = 0; i < changes.size(); ++i) text += (i == 0 ? " " : "; ") + changes[i];
    return text;
}

}  // namespace

WrittenWaypoint written_waypoint(const SourceWaypoint& waypoint, std::set<std::string>& taken) {
    WrittenWaypoint written;
    std::string name = field_text(waypoint.name, waypoint_name_length);
    if (name.empty()) name = unnamed_waypoint;
    written.name = unique_name(name, taken, waypoint_name_length);
    // Taken at once, so that the next call with this set sees the name and cannot be given it
    // again.
    taken.insert(written.name);
    written.renamed = written.name != waypoint.name;
    if (written.renamed) {
        add_note(written.findings, waypoint.line, in_quotes(waypoint.name) + " is written as " + written.name);
    }
    written.line = waypoint_file_line(written.name, waypoint.position, waypoint.kind, waypoint.elevation_ft);
    return written;
}

WrittenZone written_zone(const Airspace& airspace) {
    WrittenZone written;
    std::vector<std::string> changes;
    std::vector<std::string> warnings;
    ZoneFields fields;
    fields.name = field_text_or_placeholder(airspace.name, zone_name_length);
    // Stricter than zone_field: any difference from the source name counts, even a blank made "_".
    written.renamed = fields.name != airspace.name;
    if (written.renamed) changes.push_back("written as " + fields.name);
    fields.type = zone_field(airspace.type, zone_text_2_length, "type", changes);
    fields.frequency = zone_field(airspace.frequency, zone_text_3_length, "frequency", changes);
    fields.station = zone_field(airspace.station, zone_text_4_length, "station", changes);
    fields.class_letter = airspace.zone_class;
    fields.lower_ft = airspace.lower.feet;
    fields.upper_ft = airspace.upper.feet;
    limit_changes(airspace.lower, "lower limit", changes, warnings, written.limits_above_ground);
    limit_changes(airspace.upper, "upper limit", changes, warnings, written.limits_above_ground);
    if (airspace.closed_here) changes.push_back("its outline did not come back to its first point: closed");
    const ReducedOutline reduced = reduce_outline(airspace.outline, static_cast<size_t>(max_zone_vertices));
    // Judged by the number of vertices: an outline that keeps them all leaves moved_nm at 0 and
    // adds no remark.
    written.reduced = reduced.vertices.size() < airspace.outline.size();
    if (written.reduced) {
        // A departure of exactly 0.5 NM is still listed among the changes; only a larger one joins
        // the warnings.
        written.moved_nm = reduced.departure_nm;
        (reduced.departure_nm > moved_far_nm ? warnings : changes)
            .push_back("reduced from " + std::to_string(airspace.outline.size()) + " to " +
                       std::to_string(reduced.vertices.size()) + " vertices, departing from the outline by at most " +
                       fixed_decimals(reduced.departure_nm, departure_decimals) + " NM");
    }
    fields.vertices = reduced.vertices;
    // Findings quote the name as the source gives it, so the user can find it there.
    const std::string label = airspace.name.empty() ? std::string("the airspace without a name") : in_quotes(airspace.name);
    // Equal limits pass. The feet are compared as they stand, even when one limit is above the
    // ground: lower 1000 and upper 800 give the warning, and both numbers are written unchanged.
    if (fields.lower_ft > fields.upper_ft) {
        add_warning(written.findings, airspace.line,
                    label + ": its lower limit (" + std::to_string(fields.lower_ft) + " ft) is above its upper limit (" +
                        std::to_string(fields.upper_ft) + " ft): kept as the file gives them");
    }
    if (!warnings.empty()) add_warning(written.findings, airspace.line, changes_text(label, warnings));
    if (!changes.empty()) add_note(written.findings, airspace.line, changes_text(label, changes));
    written.line = zone_file_line(fields);
    written.name = fields.name;
    written.vertices = fields.vertices.size();
    return written;
}
