/*
 * Collects what a raster surface draws as lines of text. The surface writes its trace to a
 * temporary file, which is read back on request, so a test draws, compares the lines, and clears
 * before the next step. The free functions build expected lines in the trace's format and put the
 * shared state back before a test.
 */
#include "support/drawing.h"

#include "app/main_dialog.h"
#include "sim/aircraft.h"
#include "state/records.h"
#include "support/fake_window_services.h"
#include "surface/raster_surface.h"
#include "view/canvas.h"

#include <filesystem>
#include <string>

#ifdef _WIN32
#include <process.h>
#endif

namespace {

// A trace file that is gone once closed. The tmpfile() of Windows' C library makes its files
// under names that test programs started at the same time share, and then fails.
std::FILE* open_trace_file() {
#ifdef _WIN32
    // The process id separates programs running at once, the counter the files within one program.
    static int opened = 0;
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
        ("simpc-trace-" + std::to_string(_getpid()) + "-" + std::to_string(++opened));
    return std::fopen(path.string().c_str(), "w+bD");  // D: deleted when closed
#else
    return std::tmpfile();
#endif
}

}  // namespace

TraceCapture::TraceCapture(int32_t width, int32_t height)
    : surface_(raster::create_surface(width, height)), trace_(open_trace_file()) {
    raster::set_trace(surface_, trace_);
}

TraceCapture::~TraceCapture() {
    // The surface goes first because it holds the trace file until then.
    raster::destroy_surface(surface_);
    std::fclose(trace_);
}

std::vector<std::string> TraceCapture::lines() const {
    // Buffered output must reach the file before it is read from the start. Text after the last
    // newline is left out.
    std::fflush(trace_);
    std::rewind(trace_);
    std::vector<std::string> lines;
    std::string line;
    for (int c; (c = std::fgetc(trace_)) != EOF;) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    // Back to the end, so that later drawing appends instead of overwriting lines.
    std::fseek(trace_, 0, SEEK_END);
    return lines;
}

void TraceCapture::clear() {
    std::fclose(trace_);
    trace_ = open_trace_file();
    // Without this the surface would keep writing to the closed file.
    raster::set_trace(surface_, trace_);
}

std::string traced_text(const TextPlace& place, std::string_view text) {
    return "text " + std::to_string(place.x) + " " + std::to_string(place.y) + " " + raster::trace_quoted(text);
}

std::string traced_colour(const Colour& colour) {
    return std::to_string(colour.red) + " " + std::to_string(colour.green) + " " + std::to_string(colour.blue);
}

void reset_core(platform::Surface* surface) {
    reset_records();
    tick_period_ms = 4000;
    dialog_surface = surface;
    reset_fake_window();
    // Must follow reset_fake_window, which replaces the whole record and so clears the surface.
    fake_window.surface = surface;
    setup_canvas(surface, nullptr);
}
