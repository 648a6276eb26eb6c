#pragma once
// The messages of the channel, each a CBOR array.
// Requests: ["hello"], ["create", clsid], ["call", handle, member, kind, [arguments]],
// ["release", handle] (the only one without an answer).
// Answers: [0, value, outputs, drops] or [1, [number, description, source], outputs, drops]:
// outputs are the by-reference arguments the callee changed, as [index, value] pairs; drops are
// the client handles the server let go. The answer to hello carries the server's process id.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "codec.h"

namespace automation::channel {

enum class Op { Hello, Create, Call, Release };

// Texts are views into the frame the request was read from.
struct Request {
    Op op = Op::Hello;
    std::string_view clsid;   // create
    uint64_t handle = 0;      // call, release
    std::string_view member;  // call
    CallKind kind = CallKind::Method;
};

// Sealed request frames, written into `frame` (a connection's own, reused) or into a new one;
// a call throws ChannelBroken(Malformed) when the arguments are too large.
void helloFrame(OutFrame& frame);
void createFrame(OutFrame& frame, std::string_view clsid);
void callFrame(OutFrame& frame, uint64_t handle, std::string_view member, CallKind kind, const Args& args,
               ObjectMarshal& marshal);
OutFrame helloFrame();
OutFrame createFrame(std::string_view clsid);
OutFrame callFrame(uint64_t handle, std::string_view member, CallKind kind, const Args& args, ObjectMarshal& marshal);
OutFrame releaseFrame(uint64_t handle);
// A whole request payload; a call's arguments are decoded into `args` (against the server's
// tables, hence the marshal). Throws ChannelBroken(Malformed) for anything but a well-formed request.
Request parseRequest(std::span<const uint8_t> payload, ObjectMarshal& marshal, Args& args);

// An answer written in the order a call produces it: value or error, outputs, drops.
class AnswerWriter {
public:
    AnswerWriter();
    // Writes into `frame`, replacing what it held.
    explicit AnswerWriter(OutFrame& frame);
    AnswerWriter(const AnswerWriter&) = delete;
    AnswerWriter& operator=(const AnswerWriter&) = delete;
    // A value that cannot be written becomes the error it raised.
    void value(const Variant& value, ObjectMarshal& marshal);
    // Replaces whatever status, value and outputs came before.
    void error(const ComError& error);
    // The arguments that differ from before the call; one that cannot be written becomes the error.
    void outputs(const Args& after, const Args& before, ObjectMarshal& marshal);
    // Seals the frame; an answer too large for one becomes an error, keeping the drops.
    const OutFrame& finish(const std::vector<uint64_t>& drops);

private:
    void writeDrops(const std::vector<uint64_t>& drops);

    std::optional<OutFrame> own_;
    OutFrame& frame_;
    CborWriter out_;
    std::size_t body_;
    bool outputsWritten_ = false;
};

struct Answer {
    Variant value;  // when the call succeeded
    std::optional<ComError> error;
    std::vector<std::pair<std::size_t, Variant>> outs;
    std::vector<uint64_t> drops;
};
// A whole answer payload, its values decoded. Throws ChannelBroken(Malformed) on a wrong shape.
Answer parseAnswer(std::span<const uint8_t> payload, ObjectMarshal& marshal);

}  // namespace automation::channel
