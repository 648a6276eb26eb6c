// Only the user's own processes reach a server: the folder, the socket and the peer check.
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <gtest/gtest.h>

#include "automation/channel/client.h"
#include "automation/channel/errors.h"
#include "automation/object.h"
#include "codec.h"
#include "frame.h"
#include "peer.h"
#include "protocol.h"
#include "process_watch.h"
#include "runtime_folder.h"
#include "testsupport/temp_dir.h"

namespace {

using namespace automation;
using namespace std::chrono_literals;
using channel::serverProcessOf;
using channeltest::ChannelTest;
using channeltest::inChild;

// Serves as both user and group id for the children that give up root; the tests need only that it
// differs from the id they run under themselves.
constexpr uid_t kNobody = 65534;

// The ucred values are written by hand in the order pid, uid, gid, so the rule is exercised
// without a second account. Only the uid varies between the cases.
TEST(ChannelPeer, OnlyTheSameUserIsAllowed) {
    const uid_t self = ::geteuid();
    EXPECT_TRUE(channel::peerAllowed(ucred{1, self, 0}, self));
    EXPECT_FALSE(channel::peerAllowed(ucred{1, self + 1, 0}, self));
    // Root gets no exemption: a peer with uid 0 is refused when the owner is 1000.
    EXPECT_FALSE(channel::peerAllowed(ucred{1, 0, 0}, 1000));
}

TEST(ChannelPeer, ASocketOfThisProcessIsOfTheSameUser) {
    int fds[2];
    // Both ends are created by this process, so the credentials the kernel reports for the peer
    // are its own.
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    EXPECT_TRUE(channel::peerIsSameUser(fds[0]));
    ::close(fds[0]);
    ::close(fds[1]);
    // A descriptor whose credentials cannot be read counts as a refused peer.
    EXPECT_FALSE(channel::peerIsSameUser(-1));
}

// Starts from a stat that passes and then spoils one property at a time: the owner, the group
// bits, the bits of others, the file type. Nothing on disk is touched.
TEST(ChannelFolder, OnlyAPrivateFolderOfTheUserIsAccepted) {
    struct stat info {};
    info.st_mode = S_IFDIR | 0700;
    info.st_uid = 1000;
    EXPECT_TRUE(channel::folderIsPrivate(info, 1000));
    EXPECT_FALSE(channel::folderIsPrivate(info, 1001));
    info.st_mode = S_IFDIR | 0750;
    EXPECT_FALSE(channel::folderIsPrivate(info, 1000));
    // Search permission alone, without read or write, is already too much for others.
    info.st_mode = S_IFDIR | 0701;
    EXPECT_FALSE(channel::folderIsPrivate(info, 1000));
    info.st_mode = S_IFREG | 0700;
    EXPECT_FALSE(channel::folderIsPrivate(info, 1000));
}

TEST(ChannelFolder, IsCreatedPrivate) {
    const auto folder = channel::channelFolder();
    struct stat info {};
    // lstat looks at the entry itself, so a symbolic link standing in for the folder would show
    // the link's own mode and not that of its target.
    ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(folder.filename(), "lumarck");
}

TEST(ChannelFolder, ASharedFolderRefusesActivation) {
    channel::installLocalActivator();
    const auto folder = channel::channelFolder();
    // The real channel folder is changed here, so its mode must be put back at the end. The checks
    // in between are non-fatal ones, which lets the test run on to that line.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    try {
        createObject("ChannelTest.Echo");
        ADD_FAILURE() << "activated through a shared folder";
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), errCantCreate);
        // The error number alone would not show that the folder was the reason.
        EXPECT_NE(e.description().find("not private"), std::string::npos);
    }
    ::chmod(folder.c_str(), 0700);
}

TEST(ChannelFolder, NamesCannotLeaveTheFolder) {
    EXPECT_EQ(channel::channelName("/opt/lumarck/bin/tarvel"), "tarvel");
    EXPECT_FALSE(channel::validChannelName(".."));
    EXPECT_FALSE(channel::validChannelName("a/b"));
    EXPECT_FALSE(channel::validChannelName(""));
    // A path ending in a slash has no last component, so there is no name to derive.
    EXPECT_THROW(channel::channelName("/bin/"), ComError);
}

TEST(ChannelFolder, TheSocketIsTheOwnersOnly) {
    channel::installLocalActivator();
    auto echo = createObject("ChannelTest.Echo");
    struct stat info {};
    ASSERT_EQ(::stat(channel::socketPath("channel_test_server").c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 077, 0u);
    // The process id has to be read while the reference is still held, since the reset on the next
    // line gives it up.
    const pid_t server = serverProcessOf(echo);
    echo.reset();
    EXPECT_TRUE(channeltest::waitForExit(server, 10s));
}

// Connects to path, greets, and answers "answered" or "refused".
std::string greet(const std::filesystem::path& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The copy stops one byte short of the zeroed array, so the path stays terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    // A third answer keeps a failed connect apart from a refusal, so a path that cannot be reached
    // never passes for a server that turned the client away.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return "unreachable";
    const auto hello = channel::helloFrame();
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would kill the child before it could report.
    if (::send(fd, hello.bytes().data(), hello.bytes().size(), MSG_NOSIGNAL) < 0) return "refused";
    char byte;
    // Blocks until a byte or the end of the stream; a closed connection gives 0 and an error gives
    // -1, and both count as refused.
    return ::recv(fd, &byte, 1, 0) > 0 ? "answered" : "refused";
}

// As root, a process of another user reaches the socket through a hard link in an open folder
// (the private folder would stop it first), so the server's own check is what refuses it.
TEST_F(ChannelTest, APeerOfAnotherUserIsRefusedByTheServer) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a client as another user";
    auto echo = create();
    const auto socket = channel::socketPath("channel_test_server");
    testsupport::TempDir open("lumarck-peer");
    ASSERT_EQ(::chmod(open.path().c_str(), 0755), 0);
    const auto link = open / "s";
    // A hard link works only within one file system, so the temporary folder and the channel
    // folder must share one.
    ASSERT_EQ(::link(socket.c_str(), link.c_str()), 0);
    // The link and the original name share one inode, so this opens the server's real socket as
    // well; the later chmod through the original path closes it again.
    ASSERT_EQ(::chmod(link.c_str(), 0777), 0);

    // The control case: the same link and greeting under the server's own user must be answered,
    // so the other result can be put down to the user alone.
    const auto asOwner = inChild([&] { return greet(link); }, 10s);
    const auto asOther = inChild(
        [&] {
            // Groups and gid go first, because after setuid the process no longer has the right to
            // change them.
            if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) return std::string("no setuid");
            return greet(link);
        },
        10s);
    ::chmod(socket.c_str(), 0600);
    EXPECT_EQ(asOwner.output, "answered");
    EXPECT_EQ(asOther.output, "refused");
    // The refused connection must not disturb a client that was already being served.
    EXPECT_EQ(call(echo, "Echo", "unharmed").asString(), "unharmed");
}

// A listener of another user, started in a forked child; killed and reaped on destruction.
class ForeignListener {
public:
    explicit ForeignListener(const std::filesystem::path& socket) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            // Does not return, so the child never runs on into the rest of the test.
            listenAsNobody(socket, ready[1]);
        }
        ::close(ready[1]);
        char byte = 0;
        // Waits for the child's byte. The parent has closed its own write end, so a child that
        // exits early yields end of file, and listening_ stays false instead of the read hanging.
        listening_ = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
    }
    ~ForeignListener() {
        // After a failed pipe or fork pid_ is -1, and kill with -1 would signal every process the
        // caller may reach.
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    bool listening() const { return listening_; }

private:
    [[noreturn]] static void listenAsNobody(const std::filesystem::path& socket, int ready) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(1);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socket.c_str(), sizeof address.sun_path - 1);
        // The socket is created, bound and listened on after the change of user, so it carries
        // that user's credentials. Connections queue up without an accept, so a client can connect
        // but never gets a greeting.
        if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 8) != 0) ::_exit(1);
        ::chmod(socket.c_str(), 0777);
        [[maybe_unused]] const ssize_t n = ::write(ready, "R", 1);
        for (;;) ::pause();
    }

    pid_t pid_ = -1;
    bool listening_ = false;
};

// The client checks the server too: a socket of another user in our folder is not talked to.
TEST(ChannelPeer, AServerOfAnotherUserIsRefusedByTheClient) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a server as another user";
    channel::installLocalActivator();
    setenv("LUMARCK_CALL_TIMEOUT_MS", "2000", 1);  // a client without the check waits on a greeting
    testsupport::TempDir open("lumarck-foreign");
    // The child has dropped root by the time it binds, so it needs write access to this folder.
    ASSERT_EQ(::chmod(open.path().c_str(), 0777), 0);
    const auto foreign = open / "s";
    ForeignListener listener(foreign);
    ASSERT_TRUE(listener.listening());
    const auto ours = channel::socketPath("channel_test_server");
    // Puts the foreign socket under the test server's name. link fails if the name exists, so no
    // socket of an earlier server may remain there.
    ASSERT_EQ(::link(foreign.c_str(), ours.c_str()), 0);
    try {
        createObject("ChannelTest.Echo");
        ADD_FAILURE() << "talked to another user's server";
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), channel::errAccessDenied);
    }
    ::unlink(ours.c_str());
    unsetenv("LUMARCK_CALL_TIMEOUT_MS");
}

}  // namespace
