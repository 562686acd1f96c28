// The position formats: reading the five-hour flight of the tests (a fix a second, as a logger
// writes it) from its file and from memory, its position at every tick of a replay, and the NMEA
// sentences of one fix of the position stream.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

#include "positions/nmea_sentences.h"
#include "positions/recorded_flight.h"

namespace {

const std::string five_hours_path = SIMPC_POSITIONS_FIXTURES "/five_hours.igc";

const std::string& five_hours() {
    static const std::string content = [] {
        std::ifstream file(five_hours_path, std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }();
    return content;
}

void BM_ReadFiveHourFlightFile(benchmark::State& state) {
    std::string error;
    for (auto _ : state) {
        benchmark::DoNotOptimize(positions::read_recorded_flight_file(five_hours_path, "five_hours.igc", error));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(five_hours().size()));
}
BENCHMARK(BM_ReadFiveHourFlightFile)->Unit(benchmark::kMillisecond);

void BM_ReadFiveHourFlightFromMemory(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            positions::read_recorded_flight(five_hours(), "five_hours.igc", positions::FlightFileFormat::igc));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(five_hours().size()));
}
BENCHMARK(BM_ReadFiveHourFlightFromMemory)->Unit(benchmark::kMillisecond);

// The position at each of the replay's 4500 ticks, 4 s apart.
void BM_FiveHourFlightAtEveryTick(benchmark::State& state) {
    const positions::RecordedFlight flight =
        positions::read_recorded_flight(five_hours(), "five_hours.igc", positions::FlightFileFormat::igc);
    const int64_t start = positions::replay_start_clock(flight);
    const double last = flight.fixes.back().time_s;
    int64_t ticks = 0;
    for (auto _ : state) {
        ticks = 0;
        for (int64_t clock = start + 4; double(clock) <= last; clock += 4, ++ticks) {
            benchmark::DoNotOptimize(positions::recorded_position_at(flight, double(clock)));
        }
    }
    state.SetItemsProcessed(state.iterations() * ticks);
}
BENCHMARK(BM_FiveHourFlightAtEveryTick);

// RMC, GGA, PGRMZ and RMB of one fix, as the stream writes four a tick.
void BM_FixSentences(benchmark::State& state) {
    const positions::StreamFix fix{58.4122238, 15.5403976, 1500, 109.964973, 59.98, 0, 36048};
    const positions::LegSteering leg{"FIELD", "ROXA", 58.45, 15.6653, 0.12, 4.53, 61.2, 109.8, false};
    std::string text;
    for (auto _ : state) {
        text.clear();
        positions::append_fix_sentences(text, fix, &leg);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FixSentences);

}  // namespace
