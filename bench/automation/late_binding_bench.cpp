// A late-bound in-process member call (name lookup + Variant arguments) against a direct virtual call
// doing the same work. The direct call goes through a pointer whose target the compiler cannot see
// (medidor.cpp, laundered through DoNotOptimize), so it is a real indirect call, not inlined away.
// BM_Ratio's counters are over all its iterations.
#include <benchmark/benchmark.h>

#include <chrono>

#include "automation/object.h"
#include "medidor.h"

namespace {

// The pointer as the compiler must take it: any object, any implementation.
Direct* opaque(Direct* direct) {
    benchmark::DoNotOptimize(direct);
    return direct;
}

void BM_DirectVirtualCall(benchmark::State& state) {
    const BenchMedidor m = makeMedidor();
    Direct* direct = opaque(m.direct);
    const std::string text = "ENC|1|2024";
    for (auto _ : state) {
        std::string copy = text;  // the late-bound call carries the text in a Variant too
        benchmark::DoNotOptimize(direct->medir(copy, 7));
    }
}

void BM_LateBoundCall(benchmark::State& state) {
    const BenchMedidor m = makeMedidor();
    const std::string text = "ENC|1|2024";
    for (auto _ : state) {
        automation::Args args{automation::Variant(text), automation::Variant(7)};
        benchmark::DoNotOptimize(automation::call(m.late, "medir", args));
    }
}

// Measures both loops here so the ratio appears in one run's output.
void BM_Ratio(benchmark::State& state) {
    const BenchMedidor m = makeMedidor();
    Direct* direct = opaque(m.direct);
    const std::string text = "ENC|1|2024";
    constexpr int kCalls = 200000;
    std::chrono::duration<double, std::nano> directTime{}, lateTime{};
    int64_t calls = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kCalls; ++i) {
            std::string copy = text;
            benchmark::DoNotOptimize(direct->medir(copy, i));
        }
        const auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < kCalls; ++i) {
            automation::Args args{automation::Variant(text), automation::Variant(i)};
            benchmark::DoNotOptimize(automation::call(m.late, "Medir", args));
        }
        lateTime += std::chrono::steady_clock::now() - t1;
        directTime += t1 - t0;
        calls += kCalls;
    }
    state.counters["direct_ns"] = directTime.count() / static_cast<double>(calls);
    state.counters["late_bound_ns"] = lateTime.count() / static_cast<double>(calls);
    state.counters["ratio"] = lateTime / directTime;
}

}  // namespace

BENCHMARK(BM_DirectVirtualCall);
BENCHMARK(BM_LateBoundCall);
BENCHMARK(BM_Ratio)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
