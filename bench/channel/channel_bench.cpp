// A late-bound member call to an object in another process, through the channel, against a raw
// socketpair ping-pong with a second process of the same request and answer bytes. BM_Ratio
// measures both in one run and reports microseconds per call and channel time over raw time.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "automation/channel/client.h"
#include "automation/object.h"
#include "automation/registry.h"
#include "codec.h"
#include "protocol.h"

namespace {

using namespace automation;

constexpr const char* kClsid = "{8B0E3C7A-51D4-4A2F-B6E9-0C3D7F1A2B01}";

Args sampleArgs() { return {Variant("ENC|1|2024"), Variant(int32_t{7}), Variant(2.5), Variant(makeDate(2024, 5, 17))}; }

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

bool readExactly(int fd, uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::read(fd, data, size);
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool writeAll(int fd, const std::vector<uint8_t>& bytes) {
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

// A second process that answers each request with the answer bytes, over a socketpair.
class RawPeer {
public:
    RawPeer() : exchange_(sampleExchange()), buffer_(exchange_.answer.size()) {
        int fds[2];
        ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(fds[0]);
            std::vector<uint8_t> in(exchange_.request.size());
            while (readExactly(fds[1], in.data(), in.size()) && writeAll(fds[1], exchange_.answer)) {
            }
            ::_exit(0);
        }
        ::close(fds[1]);
        fd_ = fds[0];
    }
    ~RawPeer() {
        ::close(fd_);
        ::waitpid(pid_, nullptr, 0);
    }
    bool pingPong() { return writeAll(fd_, exchange_.request) && readExactly(fd_, buffer_.data(), buffer_.size()); }
    std::size_t requestBytes() const { return exchange_.request.size(); }
    std::size_t answerBytes() const { return exchange_.answer.size(); }

private:
    Exchange exchange_;
    std::vector<uint8_t> buffer_;
    pid_t pid_ = -1;
    int fd_ = -1;
};

RawPeer& rawPeer() {
    static RawPeer peer;
    return peer;
}

Variant channelCall() {
    Args args = sampleArgs();
    return call(channelSetup().medidor, "Medir", args);
}

void BM_ChannelCall(benchmark::State& state) {
    channelSetup();
    for (auto _ : state) benchmark::DoNotOptimize(channelCall());
}

void BM_RawPingPong(benchmark::State& state) {
    RawPeer& peer = rawPeer();
    for (auto _ : state) benchmark::DoNotOptimize(peer.pingPong());
    state.counters["request_bytes"] = static_cast<double>(peer.requestBytes());
    state.counters["answer_bytes"] = static_cast<double>(peer.answerBytes());
}

// Blocks of both in turn, so both see the same machine state; the goal is a ratio within 1.5.
void BM_Ratio(benchmark::State& state) {
    channelSetup();
    RawPeer& peer = rawPeer();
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
