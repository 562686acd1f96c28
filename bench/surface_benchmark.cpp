// The software surface: text lines, the line walk with its clipping, and one picture of the map.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <limits>

#include "bench/flight.h"
#include "platform/dialog_1001.h"
#include "surface/raster_surface.h"

namespace {

// The readouts and labels of a demo tick.
constexpr const char* map_texts[] = {"LA 58 24", "LO 15 32  ", "ROXA D  4.5", "TT 60     ", "8",
                                     "GS 109     ", "ALT 1500", "ROXA 10 3", "BRUNN 10 9", "Route",
                                     " -- ", " + ", " < ", " > "};

void BM_DrawText(benchmark::State& state) {
    platform::Surface* surface = raster::create_surface(dialog_1001::client_width_px, dialog_1001::client_height_px);
    int32_t row = 0;
    for (auto _ : state) {
        for (const char* text : map_texts) {
            platform::draw_text(surface, (row * 37) % 200, row % 260, text);
            row += 7;
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(std::size(map_texts)));
    raster::destroy_surface(surface);
}
BENCHMARK(BM_DrawText);

// Zone outlines and route legs across the map, corridor lines that leave it, and lines from far
// off the surface, in both raster modes.
void BM_LineWalk(benchmark::State& state) {
    platform::Surface* surface = raster::create_surface(dialog_1001::client_width_px, dialog_1001::client_height_px);
    platform::Pen* pen = platform::create_pen(2, 0x0000FF);
    platform::select_pen(surface, pen);
    constexpr int32_t far = std::numeric_limits<int32_t>::max();
    struct Line {
        int32_t x0, y0, x1, y1;
    };
    constexpr Line lines[] = {{122, 212, 129, 204}, {129, 204, 137, 198}, {10, 260, 230, 30},  {120, 239, 120, 261},
                              {-500, 100, 900, 140}, {118, 223, 4000, -9000}, {-far, -far, far, far},
                              {60, far, 61, -far}};
    for (auto _ : state) {
        for (const platform::RasterMode mode : {platform::RasterMode::copy, platform::RasterMode::mask}) {
            platform::set_raster_mode(surface, mode);
            for (const Line& line : lines) {
                platform::move_to(surface, line.x0, line.y0);
                platform::line_to(surface, line.x1, line.y1);
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * 2 * static_cast<int64_t>(std::size(lines)));
    platform::delete_pen(pen);
    raster::destroy_surface(surface);
}
BENCHMARK(BM_LineWalk);

// The demo's map a minute into the flight, written as one picture.
void BM_WritePng(benchmark::State& state) {
    Flight flight(SIMPC_DEMO_DIR, "B_tour.txt");
    for (int tick = 0; tick < 15; ++tick) flight.tick();
    const std::string path = (std::filesystem::temp_directory_path() / "simpc-benchmark-map.png").string();
    for (auto _ : state) {
        if (!raster::write_png(flight.surface(), path)) state.SkipWithError("the picture cannot be written");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_WritePng);

}  // namespace
