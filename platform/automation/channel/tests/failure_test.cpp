// What a client sees when the server crashes, hangs, cannot start or is sent garbage.
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "automation/channel/client.h"
#include "automation/channel/errors.h"
#include "automation/object.h"
#include "codec.h"
#include "deadline.h"
#include "document_frame.h"
#include "frame.h"
#include "process_watch.h"
#include "protocol.h"
#include "runtime_folder.h"
#include "socket.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace automation;
using namespace std::chrono_literals;
using channel::serverProcessOf;
using channeltest::ChannelTest;
using channeltest::timedFailure;
using channeltest::waitForExit;

// Sets an environment variable for one test.
class ScopedEnv {
public:
    // Only the pointer to the name is kept, so the name must outlive this object; string literals
    // do.
    ScopedEnv(const char* name, const std::string& value) : name_(name) { setenv(name, value.c_str(), 1); }
    // The variable is removed, not set back to a value it may have had before.
    ~ScopedEnv() { unsetenv(name_); }

private:
    const char* name_;
};

// A registry file of the test's own, listing local entries for programs that misbehave.
class ScopedRegistry {
public:
    explicit ScopedRegistry(const std::string& classesJson)
        : file_(dir_ / "registry.json"), env_("LUMARCK_REGISTRY", file_.string()) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the registry is read again.
        std::ofstream(file_) << "{\"classes\": [" << classesJson << "]}";
        reloadRegistry();
    }
    ~ScopedRegistry() { reloadRegistry(); }
    const testsupport::TempDir& dir() const { return dir_; }

private:
    // The order of these members matters: the file path is built from the folder and the variable
    // from the path. Destruction runs the other way, so the variable is gone before the folder is.
    testsupport::TempDir dir_{"lumarck-registry"};
    std::filesystem::path file_;
    ScopedEnv env_;
};

// The arguments go into the JSON unescaped, so they must hold no quotes or backslashes. The
// default class id serves entries whose program never gets as far as being asked for a class.
std::string localEntry(const std::string& progId, const std::string& path, const std::string& clsid = "{0}") {
    return "{\"clsid\": \"" + clsid + "\", \"progid\": \"" + progId + "\", \"kind\": \"local\", \"path\": \"" + path +
           "\"}";
}

// Two different errors are expected: the call under way when the server dies reports it
// unavailable, and a later call on the same object reports it disconnected.
TEST_F(ChannelTest, ACrashedServerGivesAnErrorAndALaterCreateStartsAnother) {
    auto echo = create();
    const pid_t first = serverProcessOf(echo);
    // Registered before the crash, so that TearDown does not demand exit code 0 from a process
    // ended by a signal.
    expectKilled(first);
    const auto took = timedFailure([&] { call(echo, "Crash"); },
                                   [](const ComError& e) { EXPECT_EQ(e.number(), channel::errServerUnavailable); });
    // Five seconds is far below the default call timeout of 30, so passing means the lost
    // connection was noticed and not merely waited out.
    EXPECT_LT(took, 5s);
    EXPECT_TRUE(waitForExit(first, 5s));
    timedFailure([&] { get(echo, "Pid"); },
                 [](const ComError& e) { EXPECT_EQ(e.number(), channel::errDisconnected); });

    // The old object stays dead; only a new create brings a new process, which the differing pid
    // proves.
    auto again = create();
    EXPECT_NE(serverProcessOf(again), first);
    EXPECT_EQ(call(again, "Echo", "alive").asString(), "alive");
}

TEST_F(ChannelTest, AServerKilledBetweenCallsIsNoticedByTheNextCreate) {
    auto echo = create();
    const pid_t first = serverProcessOf(echo);
    expectKilled(first);
    ASSERT_EQ(::kill(first, SIGKILL), 0);
    // The signal is delivered asynchronously. Without this wait the next create could still meet
    // the dying server.
    ASSERT_TRUE(waitForExit(first, 5s));
    auto again = create();
    EXPECT_NE(serverProcessOf(again), first);
}

TEST_F(ChannelTest, AHungCallFailsAfterTheTimeoutAndALaterCreateStartsAnother) {
    ScopedEnv timeout("LUMARCK_CALL_TIMEOUT_MS", "300");
    auto echo = create();
    const pid_t hung = serverProcessOf(echo);
    // The client ends a server that misses the timeout, so this one too leaves without a normal
    // exit code.
    expectKilled(hung);
    const auto took = timedFailure([&] { call(echo, "Sleep", int32_t{20000}); },
                                   [](const ComError& e) {
                                       EXPECT_EQ(e.number(), channel::errCallFailed);
                                       EXPECT_EQ(e.description(), "The remote procedure call failed.");
                                   });
    // The lower bound shows that the call waited out its full 300 ms. The upper one is far below
    // the 20 seconds of sleep, so the answer cannot have come from the server.
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 2500ms);
    EXPECT_TRUE(waitForExit(hung, 5s)) << "the hung server was left running";

    auto again = create();
    EXPECT_NE(serverProcessOf(again), hung);
    EXPECT_EQ(call(again, "Echo", "fresh").asString(), "fresh");
}

TEST_F(ChannelTest, AMissingProgramFailsToStart) {
    ScopedRegistry registry(localEntry("ChannelTest.Missing", "/nonexistent/channel_missing_server"));
    timedFailure([] { createObject("ChannelTest.Missing"); },
                 [](const ComError& e) { EXPECT_EQ(e.number(), channel::errServerExecFailure); });
}

TEST_F(ChannelTest, AProgramThatExitsBeforeReadinessFailsToStart) {
    ScopedRegistry registry(localEntry("ChannelTest.False", "/bin/false"));
    // The program exits at once, and the launch must notice that exit: the bound of 5 seconds
    // below is well under the default timeout of 30.
    const auto took = timedFailure([] { createObject("ChannelTest.False"); },
                                   [](const ComError& e) { EXPECT_EQ(e.number(), channel::errServerExecFailure); });
    EXPECT_LT(took, 5s);
}

TEST_F(ChannelTest, AProgramThatNeverGetsReadyIsKilledAtTheTimeout) {
    ScopedEnv timeout("LUMARCK_CALL_TIMEOUT_MS", "300");
    testsupport::TempDir scripts("lumarck-script");
    const auto script = scripts / "never_ready";
    const auto pidFile = scripts / "pid";
    // The shell writes its own pid and then exec replaces it with sleep under that same pid, so
    // the file names the process that has to die. The stream closes at the end of the statement,
    // as a script still open for writing could not be executed.
    std::ofstream(script) << "#!/bin/sh\necho $$ > " << pidFile.string() << "\nexec sleep 30\n";
    ::chmod(script.c_str(), 0700);
    ScopedRegistry registry(localEntry("ChannelTest.Never", script.string()));
    const auto took = timedFailure([] { createObject("ChannelTest.Never"); },
                                   [](const ComError& e) { EXPECT_EQ(e.number(), channel::errServerExecFailure); });
    EXPECT_LT(took, 5s);
    // Stays 0 if the script never ran, which the assertion below turns into a failure.
    pid_t started = 0;
    std::ifstream(pidFile) >> started;
    ASSERT_GT(started, 0);
    EXPECT_TRUE(waitForExit(started, 5s));
    // Only collects the dead process. The create threw, so there was no object from which the
    // fixture could learn this pid, and TearDown will not reap it.
    channeltest::reapedExitCode(started);
}

TEST_F(ChannelTest, AClassTheProgramDoesNotOfferCannotBeCreated) {
    const std::string program = (testsupport::outputDir() / "channel_test_server").string();
    // Both entries name the same program, but their class ids differ in the last two digits and
    // the server offers only the first.
    ScopedRegistry registry(localEntry("ChannelTest.Echo", program, "{3D6A0C51-7B2E-4F8A-9C41-5E2B7A9D0C11}") + "," +
                            localEntry("ChannelTest.Unknown", program, "{3D6A0C51-7B2E-4F8A-9C41-5E2B7A9D0CFF}"));
    // Created first so that the refused class is asked of a server already in use, which must go
    // on serving this object afterwards.
    auto echo = create();
    timedFailure([] { createObject("ChannelTest.Unknown"); },
                 [](const ComError& e) { EXPECT_EQ(e.number(), errCantCreate); });
    EXPECT_EQ(call(echo, "Echo", "served").asString(), "served");
}

// Bytes a broken or hostile client might send.
std::vector<std::vector<uint8_t>> badFrames() {
    auto frameOf = [](const nlohmann::json& j) { return channeltest::documentFrame(j); };
    // 4 million nested one-element arrays: far beyond what a thread's stack can recurse into.
    std::vector<uint8_t> deep{0x00, 0x3d, 0x09, 0x00};
    // The header 00 3d 09 00 is 4,000,000 in big-endian order, exactly the number of bytes added
    // here, so the length is true and only the nesting makes the frame bad.
    deep.insert(deep.end(), 4000000, 0x81);
    using Json = nlohmann::json;
    // Handle 1 is the object serverDrops creates beforehand, so these calls reach a real object
    // and member and are bad only in their arguments.
    auto echoCall = [](Json args) { return Json::array({"call", 1, "Echo", 0, std::move(args)}); };
    // The first three frames break the length or the CBOR itself, since 0xff cannot begin a value.
    // After the deep one come well-formed documents of the wrong shape or content: a handle nobody
    // was given, 999, or an integer of 3000000000, above the int32_t maximum of 2147483647.
    return {
        {0xff, 0xff, 0xff, 0xff},
        {0x00, 0x00, 0x00, 0x00},
        {0x00, 0x00, 0x00, 0x05, 0xff, 0xff, 0xff, 0xff, 0xff},
        deep,
        frameOf("not a message"),
        frameOf(Json{{"op", "hello"}}),
        frameOf(Json::array({"launch"})),
        frameOf(Json::array({"hello", "extra"})),
        frameOf(Json::array({"create", 12})),
        frameOf(Json::array({"call", 999, "Echo", 0, Json::array()})),
        frameOf(Json::array({"call", 1, "Echo", 9, Json::array()})),
        frameOf(echoCall(Json::array({Json::array({99, 1})}))),
        frameOf(echoCall(Json::array({"ok", Json::array({2, 70000})}))),
        frameOf(echoCall(Json::array({3000000000LL}))),
        frameOf(echoCall(Json::array({Json::array({9, 0, 12345})}))),
    };
}

// Connects as a raw client, greets and creates (so handle 1 exists), then sends the bad bytes.
// Answers whether the server dropped the connection.
bool serverDrops(const std::vector<uint8_t>& bad) {
    using namespace channel;
    UniqueFd fd = connectTo(socketPath("channel_test_server"));
    // Failing to connect counts as not dropped, so a server that is gone fails the test instead of
    // passing it.
    if (!fd) return false;
    FrameReader reader;
    const Deadline deadline = Deadline::after(5s);
    // Each reply is read before the next request goes out. That leaves nothing pending, so
    // whatever the reader meets after the bad bytes is the server's reaction to them.
    for (const OutFrame& request : {helloFrame(), createFrame("{3D6A0C51-7B2E-4F8A-9C41-5E2B7A9D0C11}")}) {
        sendAll(fd.get(), request.bytes(), deadline);
        reader.next(fd.get(), deadline);
    }
    sendAll(fd.get(), bad, deadline);
    try {
        reader.next(fd.get(), deadline);
        // Any reply, even one reporting an error, means the connection was kept.
        return false;
    } catch (const ChannelBroken& broken) {
        // Running into the deadline does not count: the connection would still be open.
        return broken.kind() == Breakage::Closed;
    }
}

// The object created first keeps its own connection open throughout and is used again at the end,
// to show that other clients are unaffected.
TEST_F(ChannelTest, AMalformedFrameDropsOnlyThatConnection) {
    auto echo = create();
    const pid_t server = serverProcessOf(echo);
    const auto frames = badFrames();
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_TRUE(serverDrops(frames[i])) << "frame " << i;
    {
        // A frame cut short by the client going away.
        channel::UniqueFd fd = channel::connectTo(channel::socketPath("channel_test_server"));
        // The header promises 0x64, that is 100 bytes, and a single one follows before the
        // descriptor closes at the end of the scope.
        const uint8_t partial[] = {0x00, 0x00, 0x00, 0x64, 0xa1};
        ASSERT_EQ(::send(fd.get(), partial, sizeof partial, MSG_NOSIGNAL), static_cast<ssize_t>(sizeof partial));
    }
    // The pid is asked of the server itself, so equality proves that the same process survived
    // every frame.
    EXPECT_EQ(CLng(get(echo, "Pid")), server);
    EXPECT_EQ(call(echo, "Echo", "still here").asString(), "still here");
}

TEST(ChannelTimeout, ComesFromTheEnvironmentWithADefault) {
    unsetenv("LUMARCK_CALL_TIMEOUT_MS");
    EXPECT_EQ(channel::callTimeout(), 30000ms);
    setenv("LUMARCK_CALL_TIMEOUT_MS", "250", 1);
    EXPECT_EQ(channel::callTimeout(), 250ms);
    // Each of these falls back to the default: the value must be a positive number and nothing
    // else, so "12x" is not read as 12.
    for (const char* bad : {"", "abc", "-5", "0", "12x"}) {
        setenv("LUMARCK_CALL_TIMEOUT_MS", bad, 1);
        EXPECT_EQ(channel::callTimeout(), 30000ms) << bad;
    }
    // Later tests run in this same process and would otherwise inherit the last bad value.
    unsetenv("LUMARCK_CALL_TIMEOUT_MS");
}

}  // namespace

namespace {

// The sanitizers' runtime needs descriptors of its own and memory beside the program's.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang answers through __has_feature while GCC defines the macro tested first. The test is nested
// because a preprocessor without __has_feature could not parse it within the outer condition.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// A raw connection to the test server that has greeted it; none when the server dropped it.
channel::UniqueFd greeted() {
    using namespace channel;
    UniqueFd fd = connectTo(socketPath("channel_test_server"));
    if (!fd) return fd;
    FrameReader reader;
    try {
        const Deadline deadline = Deadline::after(5s);
        sendAll(fd.get(), helloFrame().bytes(), deadline);
        // Connecting proves little, since the kernel completes it as soon as the connection is
        // queued. Only the reply shows that the server has accepted this client and kept it.
        reader.next(fd.get(), deadline);
    } catch (const ChannelBroken&) {
        // A closed connection and a missed deadline both count as refused; the descriptor is
        // closed on the way out.
        return {};
    }
    return fd;
}

// User and system time the process has used, in clock ticks.
long cpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The second field is the program's name in parentheses and may itself hold spaces or
    // parentheses. Splitting therefore starts two characters after the last closing one, at field
    // 3.
    std::istringstream rest(text.substr(text.rfind(')') + 2));
    std::string field;
    long utime = 0, stime = 0;
    // The index follows the numbering of proc's stat fields, where 14 is user time and 15 is
    // system time.
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stol(field);
        if (i == 15) stime = std::stol(field);
    }
    return utime + stime;
}

std::size_t openDescriptors(pid_t pid) {
    const auto folder = "/proc/" + std::to_string(pid) + "/fd";
    // The folder has one entry for each open descriptor. Listing another process's folder opens a
    // descriptor here, not there, so the count is not disturbed.
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

}  // namespace

TEST_F(ChannelTest, APeerHoldsAtMostSixteenConnections) {
    auto echo = create();
    std::vector<channel::UniqueFd> held;
    // The test's own client connection is one of this process's.
    for (int i = 0; i < 15; ++i) {
        held.push_back(greeted());
        ASSERT_TRUE(held.back()) << "connection " << i;
    }
    // One connection of the client and fifteen raw ones make sixteen, so this is the seventeenth.
    EXPECT_FALSE(greeted());
    held.clear();
    EXPECT_EQ(call(echo, "Echo", "still here").asString(), "still here");
    // The server frees a connection's place once it has seen that connection close.
    channel::UniqueFd again;
    // Tries for up to 5 seconds with pauses of 10 ms, as a single attempt could arrive before the
    // closures have been handled.
    for (const auto end = std::chrono::steady_clock::now() + 5s; !again && std::chrono::steady_clock::now() < end;)
        if (!(again = greeted())) std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(again);
}

TEST_F(ChannelTest, AServerOutOfDescriptorsGoesOnServingWithoutSpinning) {
    // Without a free descriptor the sanitizers' own checks fail and report the program.
    if (kSanitized) GTEST_SKIP() << "the sanitizers need descriptors of their own";
    auto echo = create();
    const pid_t server = serverProcessOf(echo);
    rlimit old{};
    ASSERT_EQ(::prlimit(server, RLIMIT_NOFILE, nullptr, &old), 0);
    // Only the soft limit is lowered. The hard limit stays, so the old value can be restored later
    // without privileges.
    rlimit tight = old;
    // A new descriptor takes the lowest free number, which must be below the limit. With nine open
    // as 0 to 8, a limit of 9 leaves none, while those already open go on working.
    tight.rlim_cur = openDescriptors(server);
    ASSERT_EQ(::prlimit(server, RLIMIT_NOFILE, &tight, nullptr), 0);
    // Pending connections the server cannot accept keep its listener readable.
    std::vector<channel::UniqueFd> pending;
    for (int i = 0; i < 3; ++i) pending.push_back(channel::connectTo(channel::socketPath("channel_test_server")));
    const long before = cpuTicks(server);
    std::this_thread::sleep_for(1s);
    const long used = cpuTicks(server) - before;
    // At the usual 100 ticks a second, 20 is a fifth of one processor; a loop retrying accept
    // without pause would use close to 100.
    EXPECT_LT(used, 20) << "clock ticks in one second";
    // This client's connection was accepted earlier and needs no new descriptor.
    EXPECT_EQ(call(echo, "Echo", "served").asString(), "served");
    ASSERT_EQ(::prlimit(server, RLIMIT_NOFILE, &old, nullptr), 0);
    pending.clear();
    // With the limit restored, a new client must be accepted again, so the shortage has done no
    // lasting harm.
    EXPECT_TRUE(greeted());
}

namespace {

// The most memory the process has held, in kilobytes.
long peakKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    // The label is six characters long. The conversion skips the blanks after it and stops at the
    // unit, so "VmHWM:  51200 kB" gives 51200.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}

// A frame of one array holding `count` copies of one CBOR byte.
std::vector<uint8_t> arrayOf(std::size_t count, uint8_t item) {
    // The four zeros hold the place of the frame length. 0x9a opens a CBOR array whose element
    // count follows in four big-endian bytes.
    std::vector<uint8_t> frame{0, 0, 0, 0, 0x9a, uint8_t(count >> 24), uint8_t(count >> 16), uint8_t(count >> 8),
                               uint8_t(count)};
    frame.insert(frame.end(), count, item);
    const std::size_t length = frame.size() - 4;
    // The length leaves out its own four bytes: 8,388,608 items plus the five bytes of array head
    // give 8,388,613.
    for (int i = 0; i < 4; ++i) frame[i] = uint8_t(length >> (24 - 8 * i));
    return frame;
}

}  // namespace

// One byte on the wire can become a far larger value in memory. At 16 bytes each, 8,388,608
// decoded values would alone take 128 MiB, so the server has to refuse before building them all.
TEST_F(ChannelTest, AFrameOfCheapValuesCannotExhaustTheServersMemory) {
    auto echo = create();
    const pid_t server = serverProcessOf(echo);
    // 8 MiB of empty maps, then of empty arrays, then of small integers: each a legal frame.
    for (uint8_t item : {uint8_t{0xa0}, uint8_t{0x80}, uint8_t{0x01}}) {
        EXPECT_TRUE(serverDrops(arrayOf(8u << 20, item))) << int(item);
    }
    const long peak = peakKilobytes(server);
    // A missing process or entry reads as -1, which would otherwise slip under the upper bound.
    EXPECT_GT(peak, 0);
    // The address sanitizer keeps a shadow and red zones beside every allocation.
    EXPECT_LT(peak, (kSanitized ? 300 : 100) * 1024) << "kB";
    std::cout << "server peak: " << peak / 1024 << " MB\n";
    EXPECT_EQ(call(echo, "Echo", "still here").asString(), "still here");
}

