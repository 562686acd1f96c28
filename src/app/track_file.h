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
    std::string temporary_path;  // beside it, until then
    int64_t fixes = 0;
    bool write_failed = false;
};
extern TrackLog track_log;

// Starts keeping the track for the file at path, first in a temporary file beside it, so that a
// run that stops halfway leaves no track that looks whole. False with the reason when the name
// asks for no known format or the file cannot be written.
bool start_track(const std::string& path, std::string& error);

// One fix of the aircraft as the tick has moved it; nothing while no track is kept.
void add_track_fix();

// Ends the track and puts it in place. False with the reason when it could not be written.
bool finish_track(std::string& error);
