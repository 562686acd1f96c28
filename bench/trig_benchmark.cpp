// Our sine, cosine and arc tangent against the C library's, on the arguments the projection
// meets: relative bearings rounded to float, and ratios of east and north components.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "sim/trig.h"

namespace {

constexpr std::size_t argument_count = 4096;

// Built at the first call and then shared, from a fixed seed, so that the implementations compared
// get identical arguments. The range runs from about one turn below zero to two turns above it.
const std::vector<double>& bearings() {
    static const std::vector<double> values = [] {
        std::mt19937_64 random(1);
        std::uniform_real_distribution<double> bearing(-6.3, 12.6);
        std::vector<double> list(argument_count);
        for (double& value : list) value = double(static_cast<float>(bearing(random)));
        return list;
    }();
    return values;
}

const std::vector<double>& ratios() {
    static const std::vector<double> values = [] {
        std::mt19937_64 random(2);
        std::uniform_real_distribution<double> component(-0.2, 0.2);
        std::vector<double> list(argument_count);
        for (double& value : list) {
            const float east = static_cast<float>(component(random));
            const float north = static_cast<float>(component(random));
            // East is widened first, so the division is done in double: 0.1 over -0.2 gives about
            // -0.5. A north close to zero gives a very large ratio, which the arc tangent has to
            // take too.
            value = double(east) / north;
        }
        return list;
    }();
    return values;
}

// One iteration goes through the whole list, so the items processed are iterations times 4096 and
// the rate reported is per argument, not per pass.
template <typename Function>
void run(benchmark::State& state, const std::vector<double>& arguments, Function function) {
    for (auto _ : state) {
        for (const double x : arguments) benchmark::DoNotOptimize(function(x));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(arguments.size()));
}

// Holds both results in one value, so that DoNotOptimize keeps the sine and the cosine alike from
// being dropped.
struct SineCosine {
    double sine, cosine;
};

// One call fills both results here; the two benchmarks below make a separate call for each.
void BM_TrigSinCos(benchmark::State& state) {
    run(state, bearings(), [](double x) {
        SineCosine result{};
        trig::sin_cos(x, result.sine, result.cosine);
        return result;
    });
}
BENCHMARK(BM_TrigSinCos);

void BM_ExactSinCos(benchmark::State& state) {
    run(state, bearings(), [](double x) { return SineCosine{trig::exact::sin(x), trig::exact::cos(x)}; });
}
BENCHMARK(BM_ExactSinCos);

void BM_LibrarySinCos(benchmark::State& state) {
    run(state, bearings(), [](double x) { return SineCosine{std::sin(x), std::cos(x)}; });
}
BENCHMARK(BM_LibrarySinCos);

void BM_TrigAtan(benchmark::State& state) {
    run(state, ratios(), [](double x) { return trig::atan(x); });
}
BENCHMARK(BM_TrigAtan);

void BM_ExactAtan(benchmark::State& state) {
    run(state, ratios(), [](double x) { return trig::exact::atan(x); });
}
BENCHMARK(BM_ExactAtan);

void BM_LibraryAtan(benchmark::State& state) {
    run(state, ratios(), [](double x) { return std::atan(x); });
}
BENCHMARK(BM_LibraryAtan);

}  // namespace
