// One tick of the whole program, drawn on the software surface: at the demo data with its route,
// and at the largest tables (1000 waypoints, 200 zones of 25 vertices, a route of 100 entries);
// and the readers on files that fill the tables.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "bench/flight.h"
#include "data/route.h"
#include "data/waypoints.h"
#include "data/zones.h"

namespace fs = std::filesystem;

namespace {

void BM_TickAtDemo(benchmark::State& state) {
    Flight flight(SIMPC_DEMO_DIR, "B_tour.txt");
    for (auto _ : state) flight.tick_from_start();
}
BENCHMARK(BM_TickAtDemo);

void BM_TickAtLargestTables(benchmark::State& state) {
    Flight flight(SIMPC_LARGEST_TABLES, "Blargest.txt");
    if (waypoint_table.count != max_waypoints || zone_table.count != max_zones || route.count != max_route_entries) {
        state.SkipWithError("the largest tables did not fill the tables");
    }
    for (auto _ : state) flight.tick_from_start();
}
BENCHMARK(BM_TickAtLargestTables);

void BM_ReadWaypoints(benchmark::State& state) {
    fs::current_path(SIMPC_LARGEST_TABLES);
    for (auto _ : state) benchmark::DoNotOptimize(load_waypoints());
    state.SetItemsProcessed(state.iterations() * max_waypoints);
}
BENCHMARK(BM_ReadWaypoints);

void BM_ReadZones(benchmark::State& state) {
    fs::current_path(SIMPC_LARGEST_TABLES);
    for (auto _ : state) load_zones();
    state.SetItemsProcessed(state.iterations() * max_zones);
}
BENCHMARK(BM_ReadZones);

}  // namespace
