// Framing over a socket pair: lengths, reassembly, timeouts and a peer that goes.
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include <gtest/gtest.h>

#include "frame.h"
#include "socket.h"
#include "unique_fd.h"

namespace {

using namespace automation::channel;
using namespace std::chrono_literals;

// Owns both ends of a connected stream. A stream keeps no message boundaries, so frames may arrive
// split or joined, which is what the reader has to cope with. If the call fails, both ends stay
// empty.
struct SocketPair {
    UniqueFd a, b;
    SocketPair() {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0) {
            a.reset(fds[0]);
            b.reset(fds[1]);
        }
    }
};

// The payload goes behind the header space already in the buffer. Sealing comes last because it
// records the final size.
OutFrame frameOf(std::size_t size, uint8_t fill) {
    OutFrame frame;
    frame.buffer().insert(frame.buffer().end(), size, fill);
    frame.seal();
    return frame;
}

// Reading a frame is itself the failure here; the kind returned afterwards only satisfies the
// return type.
Breakage breakageOf(FrameReader& reader, int fd, Deadline deadline) {
    try {
        reader.next(fd, deadline);
    } catch (const ChannelBroken& e) {
        return e.kind();
    }
    ADD_FAILURE() << "a frame was read";
    return Breakage::Malformed;
}

TEST(ChannelFrame, HeaderIsTheBigEndianLength) {
    // The size has three different bytes, so a wrong byte order would show.
    const OutFrame frame = frameOf(0x010203, 7);
    EXPECT_EQ(frame.bytes()[0], 0x00);
    EXPECT_EQ(frame.bytes()[1], 0x01);
    EXPECT_EQ(frame.bytes()[2], 0x02);
    EXPECT_EQ(frame.bytes()[3], 0x03);
    OutFrame empty;
    // A frame without payload cannot be sealed.
    EXPECT_THROW(empty.seal(), ChannelBroken);
}

TEST(ChannelFrame, FramesBackToBackAndInPiecesAreReassembled) {
    SocketPair pair;
    const OutFrame small = frameOf(3, 1);
    const OutFrame large = frameOf(300000, 2);  // larger than the socket buffer: written while read
    // The writer needs a thread of its own: with nobody reading, it would block once the socket
    // buffer is full.
    std::thread writer([&] {
        sendAll(pair.a.get(), small.bytes(), Deadline::never());
        // Pieces of 999 bytes match no boundary of the frame. Its 300,004 bytes make 300 full
        // pieces and a last one of 304, the first carrying the header and the start of the
        // payload.
        for (std::size_t at = 0; at < large.bytes().size(); at += 999)
            sendAll(pair.a.get(), large.bytes().subspan(at, std::min<std::size_t>(999, large.bytes().size() - at)),
                    Deadline::never());
        sendAll(pair.a.get(), small.bytes(), Deadline::never());
    });
    FrameReader reader;
    const Deadline deadline = Deadline::after(10s);
    EXPECT_EQ(reader.next(pair.b.get(), deadline).size(), 3u);
    const auto big = reader.next(pair.b.get(), deadline);
    ASSERT_EQ(big.size(), 300000u);
    EXPECT_TRUE(std::all_of(big.begin(), big.end(), [](uint8_t b) { return b == 2; }));
    const auto last = reader.next(pair.b.get(), deadline);
    ASSERT_EQ(last.size(), 3u);
    EXPECT_EQ(last[0], 1);
    writer.join();
}

TEST(ChannelFrame, AbsurdLengthsAreRefusedBeforeReading) {
    SocketPair pair;
    // Claims 2,147,483,647 bytes and sends none. Malformed instead of TimedOut shows that the
    // header alone was enough to refuse.
    const uint8_t header[] = {0x7f, 0xff, 0xff, 0xff};
    sendAll(pair.a.get(), header, Deadline::never());
    FrameReader reader;
    EXPECT_EQ(breakageOf(reader, pair.b.get(), Deadline::after(5s)), Breakage::Malformed);
}

TEST(ChannelFrame, APeerThatGoesIsClosedNotMalformed) {
    SocketPair pair;
    // Eight bytes are promised and one is sent, so the close falls in the middle of a frame.
    const uint8_t partial[] = {0x00, 0x00, 0x00, 0x08, 0x01};
    sendAll(pair.a.get(), partial, Deadline::never());
    pair.a.reset();
    FrameReader reader;
    EXPECT_EQ(breakageOf(reader, pair.b.get(), Deadline::after(5s)), Breakage::Closed);
}

TEST(ChannelFrame, SilenceEndsAtTheDeadline) {
    SocketPair pair;
    FrameReader reader;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(breakageOf(reader, pair.b.get(), Deadline::after(100ms)), Breakage::TimedOut);
    // The lower bound shows that the reader waited its full time and did not give up early.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
}

TEST(ChannelFrame, ARestOfAFrameThatNeverComesEndsAtTheDeadline) {
    SocketPair pair;
    // The same cut frame as above, but the sender stays open, so only the deadline can end the
    // read.
    const uint8_t partial[] = {0x00, 0x00, 0x00, 0x08, 0x01};
    sendAll(pair.a.get(), partial, Deadline::never());
    FrameReader reader;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(breakageOf(reader, pair.b.get(), Deadline::after(100ms)), Breakage::TimedOut);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(ChannelFrame, AClaimedLengthCostsMemoryOnlyAsItsBytesArrive) {
    SocketPair pair;
    const uint8_t header[] = {0x03, 0xc0, 0x00, 0x00, 0x01, 0x02};  // 60 MiB claimed, 2 bytes sent
    sendAll(pair.a.get(), header, Deadline::never());
    FrameReader reader;
    // TimedOut shows that 60 MiB is an accepted length. The reader really waits for the rest, with
    // a buffer that must stay within 128 KiB.
    EXPECT_EQ(breakageOf(reader, pair.b.get(), Deadline::after(50ms)), Breakage::TimedOut);
    EXPECT_LE(reader.bufferSize(), 128u * 1024);
}

TEST(ChannelFrame, AStartedFrameMustEndInTimeEvenWhenTheWaitForItHasNoLimit) {
    SocketPair pair;
    // Two of the four header bytes already count as a started frame, so the 100 ms limit applies
    // although the wait for a first byte has none.
    const uint8_t partial[] = {0x00, 0x00};
    sendAll(pair.a.get(), partial, Deadline::never());
    FrameReader reader;
    const auto start = std::chrono::steady_clock::now();
    try {
        reader.next(pair.b.get(), Deadline::never(), 100ms);
        ADD_FAILURE() << "a frame was read";
    } catch (const ChannelBroken& e) {
        EXPECT_EQ(e.kind(), Breakage::TimedOut);
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
}

TEST(ChannelFrame, TheBufferShrinksBackAfterALargeFrame) {
    SocketPair pair;
    FrameReader reader;
    // Sent from a thread because 4 MiB does not fit the socket buffers. The temporary frame lives
    // until the call returns, so its bytes stay valid.
    std::thread sender([&] { sendAll(pair.a.get(), frameOf(4u << 20, 7).bytes(), Deadline::never()); });
    EXPECT_EQ(reader.next(pair.b.get(), Deadline::after(10s)).size(), 4u << 20);
    sender.join();
    EXPECT_GE(reader.bufferSize(), 4u << 20);
    // It takes another frame for the buffer to shrink: it is still large after the big one and
    // small once this one has been read.
    sendAll(pair.a.get(), frameOf(10, 1).bytes(), Deadline::never());
    EXPECT_EQ(reader.next(pair.b.get(), Deadline::after(5s)).size(), 10u);
    EXPECT_LE(reader.bufferSize(), 128u * 1024);
}

TEST(ChannelFrame, ABlockedSendEndsAtTheSocketsTimeout) {
    SocketPair pair;
    // The socket's own limit of 100 ms has to end the send, long before the 10 seconds passed to
    // it.
    setSendTimeout(pair.a.get(), 100ms);
    const OutFrame big = frameOf(8u << 20, 0);  // more than the socket buffers hold, never read
    try {
        sendAll(pair.a.get(), big.bytes(), Deadline::after(10s));
        FAIL() << "sent";
    } catch (const ChannelBroken& e) {
        EXPECT_EQ(e.kind(), Breakage::TimedOut);
    }
}

TEST(ChannelFrame, SendingToAPeerThatWentFails) {
    SocketPair pair;
    pair.b.reset();
    const OutFrame frame = frameOf(10, 0);
    try {
        // Must end in an exception: a SIGPIPE left unsuppressed would kill the whole test program.
        sendAll(pair.a.get(), frame.bytes(), Deadline::never());
        FAIL() << "sent";
    } catch (const ChannelBroken& e) {
        EXPECT_EQ(e.kind(), Breakage::Closed);
    }
}

}  // namespace
