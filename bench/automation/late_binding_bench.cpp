// A late-bound in-process member call (name lookup + Variant arguments) against a direct virtual call
// doing the same work. The ratio counter is late-bound time over direct time.
#include <benchmark/benchmark.h>

#include <chrono>

#include "automation/object.h"

namespace {

struct Direct {
    virtual ~Direct() = default;
    virtual int32_t medir(const std::string& text, int32_t extra) = 0;
};

class Medidor : public automation::Dispatchable<Medidor>, public Direct {
public:
    static const automation::MemberTable<Medidor>& members() {
        static const automation::MemberTable<Medidor> table = [] {
            automation::MemberTable<Medidor> t;
            t.method("Medir", &Medidor::medirValor);
            return t;
        }();
        return table;
    }
    int32_t medir(const std::string& text, int32_t extra) override {
        return static_cast<int32_t>(text.size()) + extra;
    }
    int32_t medirValor(std::string text, int32_t extra) { return medir(text, extra); }
};


void BM_DirectVirtualCall(benchmark::State& state) {
    auto m = std::make_shared<Medidor>();
    Direct* direct = m.get();
    const std::string text = "ENC|1|2024";
    for (auto _ : state) {
        std::string copy = text;  // the late-bound call carries the text in a Variant too
        benchmark::DoNotOptimize(direct->medir(copy, 7));
    }
}

void BM_LateBoundCall(benchmark::State& state) {
    automation::ObjectRef m = std::make_shared<Medidor>();
    const std::string text = "ENC|1|2024";
    for (auto _ : state) {
        automation::Args args{automation::Variant(text), automation::Variant(7)};
        benchmark::DoNotOptimize(automation::call(m, "medir", args));
    }
}

// Measures both loops here so the ratio appears in one run's output.
void BM_Ratio(benchmark::State& state) {
    auto m = std::make_shared<Medidor>();
    automation::ObjectRef late = m;
    Direct* direct = m.get();
    const std::string text = "ENC|1|2024";
    constexpr int kCalls = 200000;
    double ratio = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kCalls; ++i) {
            std::string copy = text;
            benchmark::DoNotOptimize(direct->medir(copy, i));
        }
        auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < kCalls; ++i) {
            automation::Args args{automation::Variant(text), automation::Variant(i)};
            benchmark::DoNotOptimize(automation::call(late, "Medir", args));
        }
        auto t2 = std::chrono::steady_clock::now();
        const double d = std::chrono::duration<double, std::nano>(t1 - t0).count() / kCalls;
        const double l = std::chrono::duration<double, std::nano>(t2 - t1).count() / kCalls;
        ratio = l / d;
        state.counters["direct_ns"] = d;
        state.counters["late_bound_ns"] = l;
    }
    state.counters["ratio"] = ratio;
}

}  // namespace

BENCHMARK(BM_DirectVirtualCall);
BENCHMARK(BM_LateBoundCall);
BENCHMARK(BM_Ratio)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
