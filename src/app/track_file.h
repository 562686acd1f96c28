// The flown track kept as a file that the tools pilots use open: IGC (gliding) or GPX (everything
// else), one fix a tick at the aircraft's position and altitude, timed by the simulated clock.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

enum class TrackFormat { igc, gpx };

// The format that a track file's name asks for: .igc or .gpx in any case; nothing for another.
std::optional<TrackFormat> track_format_for(std::string_view path);

struct TrackLog {
    std::FILE* file = nullptr;  // the temporary file, while a track is kept
    TrackFormat format = TrackFormat::gpx;
    std::string path;            // where the track goes when it is finished
    std::string temporary_path;  // beside it, until then: of this process's own
    int64_t fixes = 0;
    bool write_failed = false;
};
extern TrackLog track_log;

// Starts keeping the track for the file at path, first in a temporary file of this process's own
// beside it (never through a link planted there), so that a run that stops halfway leaves no
// track that looks whole. A temporary file that an earlier run of the same process number left
// is removed first: removed_stale names it then, to be told. False with the reason when the name
// asks for no known format or the file cannot be written.
bool start_track(const std::string& path, std::string& removed_stale, std::string& error);

// One fix of the aircraft as the tick has moved it; nothing while no track is kept.
void add_track_fix();

// What becomes of a file already at the track's name when the track is put in place.
enum class EarlierTrack {
    replaced,  // the new track takes its place
    kept,      // the new track goes beside it: flight-2.igc, flight-3.igc, ..., the first name free
};

// Ends the track, flushes it to the disk and puts it in place; placed_path is where it went.
// False with the reason when it could not be written (nothing is left then).
bool finish_track(EarlierTrack earlier, std::string& placed_path, std::string& error);

// The track's name numbered: flight.igc, 2 gives flight-2.igc.
std::string numbered_track_path(const std::string& path, int number);
