// A late-bound member call to an object in another process, through the channel, against a raw
// socketpair ping-pong with a second process of the same request and answer bytes, waiting and
// reading as the channel does. BM_Ratio measures both in one run and reports microseconds per call
// and channel time over raw time; BM_ChannelCall and BM_RawPingPong also report the heap
// allocations per call of this (the calling) process, and the raw loop its syscalls per call.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <filesystem>
#include <fstream>
#include <vector>

#include "automation/channel/client.h"
#include "automation/object.h"
#include "automation/registry.h"
#include "benchsupport/raw_peer.h"
#include "codec.h"
#include "protocol.h"

// Every heap allocation of this process, counted.
namespace {
std::atomic<uint64_t> allocations{0};

void* allocate(std::size_t size, std::size_t alignment) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    void* p = alignment > alignof(std::max_align_t)
                  ? std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment)
                  : std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

void* operator new(std::size_t size) { return allocate(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return allocate(size, static_cast<std::size_t>(a)); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

using namespace automation;

double perCall(uint64_t count, benchmark::State& state) {
    return static_cast<double>(count) / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

constexpr const char* kClsid = "{8B0E3C7A-51D4-4A2F-B6E9-0C3D7F1A2B01}";

// The date is worked out once: the calendar is not the channel's work.
Args sampleArgs() {
    static const Date when = makeDate(2024, 5, 17);
    return {Variant("ENC|1|2024"), Variant(int32_t{7}), Variant(2.5), Variant(when)};
}

// A private runtime folder and registry, so the benchmark never meets a user's own servers.
class ChannelSetup {
public:
    ChannelSetup() {
        std::string pattern = (std::filesystem::temp_directory_path() / "lumarck-bench-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        ::setenv("XDG_RUNTIME_DIR", root_.c_str(), 1);
        const auto registry = root_ / "registry.json";
        std::ofstream(registry) << R"({"classes": [{"clsid": ")" << kClsid
                                << R"(", "progid": "BenchChannel.Medidor", "kind": "local", "path": ")"
                                << BENCH_CHANNEL_SERVER << "\"}]}";
        ::setenv("LUMARCK_REGISTRY", registry.c_str(), 1);
        reloadRegistry();
        channel::installLocalActivator();
        medidor = createObject("BenchChannel.Medidor");
    }
    ~ChannelSetup() {
        // The server leaves once its last object is released; its folder goes after it.
        const pid_t server = channel::serverProcessOf(medidor);
        const int watch = static_cast<int>(::syscall(SYS_pidfd_open, server, 0));
        medidor.reset();
        if (watch >= 0) {
            pollfd p{watch, POLLIN, 0};
            ::poll(&p, 1, 5000);
            ::close(watch);
        }
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    ObjectRef medidor;

private:
    std::filesystem::path root_;
};

ChannelSetup& channelSetup() {
    static ChannelSetup setup;
    return setup;
}

// The bytes the channel sends for the call and answers to it.
struct Exchange {
    std::vector<uint8_t> request, answer;
};

Exchange sampleExchange() {
    struct NoObjects final : channel::ObjectMarshal {
        channel::ObjectToken exportObject(const ObjectRef&) override { return {}; }
        ObjectRef importObject(const channel::ObjectToken&) override { return nullptr; }
    } none;
    const auto request = channel::callFrame(1, "Medir", CallKind::Method, sampleArgs(), none);
    channel::AnswerWriter writer;
    writer.value(Variant(int32_t{21}), none);
    writer.outputs(sampleArgs(), sampleArgs(), none);
    const auto answer = writer.finish({});
    return {{request.bytes().begin(), request.bytes().end()}, {answer.bytes().begin(), answer.bytes().end()}};
}

// The raw side waits and reads as the channel's frame reader does.
benchsupport::RawPeer& rawPeer() {
    static benchsupport::RawPeer peer = [] {
        Exchange exchange = sampleExchange();
        return benchsupport::RawPeer(std::move(exchange.request), std::move(exchange.answer));
    }();
    return peer;
}

Variant channelCall() {
    Args args = sampleArgs();
    return call(channelSetup().medidor, "Medir", args);
}

void BM_ChannelCall(benchmark::State& state) {
    channelSetup();
    const uint64_t before = allocations.load();
    for (auto _ : state) benchmark::DoNotOptimize(channelCall());
    state.counters["allocs_per_call"] = perCall(allocations.load() - before, state);
}

void BM_RawPingPong(benchmark::State& state) {
    benchsupport::RawPeer& peer = rawPeer();
    const uint64_t before = allocations.load(), syscalls = peer.syscalls();
    for (auto _ : state) benchmark::DoNotOptimize(peer.pingPong());
    state.counters["allocs_per_call"] = perCall(allocations.load() - before, state);
    state.counters["syscalls_per_call"] = perCall(peer.syscalls() - syscalls, state);
    state.counters["request_bytes"] = static_cast<double>(peer.requestBytes());
    state.counters["answer_bytes"] = static_cast<double>(peer.answerBytes());
}

// Blocks of both in turn, so both see the same machine state; the goal is a ratio within 1.2.
void BM_Ratio(benchmark::State& state) {
    channelSetup();
    benchsupport::RawPeer& peer = rawPeer();
    constexpr int kBlocks = 20;
    constexpr int kCalls = 1000;
    std::chrono::duration<double, std::micro> raw{}, channel{};
    int64_t calls = 0;
    for (auto _ : state) {
        for (int block = 0; block < kBlocks; ++block) {
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(peer.pingPong());
            const auto t1 = std::chrono::steady_clock::now();
            for (int i = 0; i < kCalls; ++i) benchmark::DoNotOptimize(channelCall());
            raw += t1 - t0;
            channel += std::chrono::steady_clock::now() - t1;
        }
        calls += kBlocks * kCalls;
    }
    state.counters["raw_us"] = raw.count() / static_cast<double>(calls);
    state.counters["channel_us"] = channel.count() / static_cast<double>(calls);
    state.counters["ratio"] = channel / raw;
}

}  // namespace

// Fork the raw peer before the benchmark library starts any thread.
int main(int argc, char** argv) {
    rawPeer();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RegisterBenchmark("BM_ChannelCall", BM_ChannelCall)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_RawPingPong", BM_RawPingPong)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_Ratio", BM_Ratio)->Iterations(5)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
