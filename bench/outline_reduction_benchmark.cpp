// The import's reduction of an airspace outline to a zone's 25 vertices, on the outlines it meets:
// a circle laid out at a hundredth of a mile, borders of a country of a thousand to a hundred
// thousand points, and a star of irregular radii, the worst case for the search.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "convert/flat_earth.h"
#include "convert/outline_reduction.h"

namespace {

constexpr size_t zone_vertices = 25;

// A border around 46 N 14 E whose distance from the centre wanders a little at each point.
std::vector<GeoPoint> border(size_t count) {
    std::mt19937_64 random(count);
    std::uniform_real_distribution<double> step(-0.025, 0.025);
    std::vector<GeoPoint> outline;
    double radius_nm = 30;
    for (size_t i = 0; i < count; ++i) {
        radius_nm += step(random);
        outline.push_back(point_at({46, 14}, 360.0 * static_cast<double>(i) / static_cast<double>(count), radius_nm));
    }
    return outline;
}

std::vector<GeoPoint> star(size_t count) {
    std::mt19937_64 random(count);
    std::uniform_real_distribution<double> radius(2, 12);
    std::vector<GeoPoint> outline;
    for (size_t i = 0; i < count; ++i) {
        outline.push_back(point_at({46, 14}, 360.0 * static_cast<double>(i) / static_cast<double>(count), radius(random)));
    }
    return outline;
}

void reduce(benchmark::State& state, const std::vector<GeoPoint>& outline) {
    for (auto _ : state) benchmark::DoNotOptimize(reduce_outline(outline, zone_vertices));
    state.SetLabel(std::to_string(outline.size()) + " points");
}

void BM_ReduceCircle(benchmark::State& state) { reduce(state, circle_points({46, 14}, 20, zone_vertices)); }
void BM_ReduceBorder(benchmark::State& state) { reduce(state, border(static_cast<size_t>(state.range(0)))); }
void BM_ReduceStar(benchmark::State& state) { reduce(state, star(static_cast<size_t>(state.range(0)))); }

}  // namespace

BENCHMARK(BM_ReduceCircle)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReduceBorder)->Arg(1000)->Arg(4000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReduceStar)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
