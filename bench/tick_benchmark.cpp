// The tick at the largest tables, and the readers on files that fill them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/main_dialog.h"
#include "app/tick_cycle.h"
#include "data/route.h"
#include "data/waypoints.h"
#include "data/zones.h"
#include "platform/dialog_1001.h"
#include "platform/messages.h"
#include "surface/raster_surface.h"
#include "sim/aircraft.h"

namespace fs = std::filesystem;

namespace {

// A working folder with 1000 waypoints and 200 zones of 25 vertices around 57.81 N 12.46 E,
// and a route of 100 entries.
void write_full_tables(const fs::path& dir) {
    fs::create_directories(dir);
    std::FILE* waypoints = std::fopen((dir / "waypoints.txt").string().c_str(), "wb");
    for (int i = 0; i < max_waypoints; ++i) {
        std::fprintf(waypoints, "WP%d %.4f %.4f %s\n", i, 57.81 + (i % 40) * 0.01 - 0.1, 12.46 + (i / 40) * 0.02 - 0.25,
                     i % 10 == 0 ? "O 1400" : "A");
    }
    std::fclose(waypoints);
    std::FILE* zones = std::fopen((dir / "zones.txt").string().c_str(), "wb");
    for (int i = 0; i < max_zones; ++i) {
        std::fprintf(zones, "Z%d T2 T3 T4 D 0 %d", i, 1000 + 10 * i);
        for (int v = 0; v < max_zone_vertices; ++v) {
            std::fprintf(zones, " %.4f %.4f", 57.7 + (i % 20) * 0.02 + (v % 5) * 0.01, 12.3 + (i / 20) * 0.04 + (v / 5) * 0.01);
        }
        std::fputc('\n', zones);
    }
    std::fclose(zones);
    std::FILE* simul = std::fopen((dir / "simul.txt").string().c_str(), "wb");
    std::fputs("a\n57.81\nb\n12.46\nc\n1500\nd\n30\ne\n120\nf\n36000\n", simul);
    std::fclose(simul);
    std::FILE* route_file = std::fopen((dir / "Bfull.txt").string().c_str(), "wb");
    for (int i = 0; i < max_route_entries; ++i) std::fprintf(route_file, "WP%d\n", (i * 37) % max_waypoints);
    std::fclose(route_file);
}

struct FullTables {
    FullTables() {
        dir = fs::temp_directory_path() / "simpc-benchmark";
        write_full_tables(dir);
        fs::current_path(dir);
    }
    fs::path dir;
};

const FullTables& full_tables() {
    static const FullTables tables;
    return tables;
}

void BM_ReadWaypoints(benchmark::State& state) {
    full_tables();
    for (auto _ : state) benchmark::DoNotOptimize(load_waypoints());
    state.SetItemsProcessed(state.iterations() * max_waypoints);
}
BENCHMARK(BM_ReadWaypoints);

void BM_ReadZones(benchmark::State& state) {
    full_tables();
    for (auto _ : state) load_zones();
    state.SetItemsProcessed(state.iterations() * max_zones);
}
BENCHMARK(BM_ReadZones);

// One whole tick with every table full and a route of 100 entries loaded, drawn on the software surface.
void BM_TickAtFullTables(benchmark::State& state) {
    full_tables();
    platform::Surface* surface = raster::create_surface(dialog_1001::client_width_px, dialog_1001::client_height_px);
    prepare_program_entry();
    main_dialog_proc(nullptr, message::init_dialog, 0, 0);
    dialog_surface = surface;
    route.count = max_route_entries;
    for (int32_t i = 0; i < route.count; ++i) {
        route.entry_name[i] = waypoint_table.entries[(i * 37) % max_waypoints].name;
        route.waypoint_index[i] = (i * 37) % max_waypoints;
        route.leg_length_nm[i] = 1;
    }
    route.active_entry = 1;
    route.loaded = true;
    for (auto _ : state) {
        tick_count = 0;  // never reach the automatic quit
        aircraft.latitude = 57.81f;
        aircraft.longitude = 12.46f;
        route.active_entry = 1;
        main_dialog_proc(nullptr, message::timer, tick_timer_id, 0);
    }
    raster::destroy_surface(surface);
}
BENCHMARK(BM_TickAtFullTables);

}  // namespace
