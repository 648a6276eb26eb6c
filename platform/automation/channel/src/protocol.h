#pragma once
// The messages of the channel, each a CBOR array.
// Requests: ["hello"], ["create", clsid], ["call", handle, member, kind, [arguments]],
// ["release", handle] (the only one without an answer).
// Answers: [0, value, outputs, drops] or [1, [number, description, source], outputs, drops]:
// outputs are the by-reference arguments the callee changed, as [index, value] pairs; drops are
// the client handles the server let go. The answer to hello carries the server's process id.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codec.h"

namespace automation::channel {

enum class Op { Hello, Create, Call, Release };

struct Request {
    Op op = Op::Hello;
    std::string clsid;         // create
    uint64_t handle = 0;       // call, release
    std::string member;        // call
    CallKind kind = CallKind::Method;
    const Json* args = nullptr;  // call: still encoded, the server decodes them against its tables
};

// Sealed request frames; callFrame throws ChannelBroken(Malformed) when the arguments are too large.
OutFrame helloFrame();
OutFrame createFrame(std::string_view clsid);
OutFrame callFrame(uint64_t handle, std::string_view member, CallKind kind, const Args& args, ObjectMarshal& marshal);
OutFrame releaseFrame(uint64_t handle);
// Throws ChannelBroken(Malformed) for anything but a well-formed request.
Request parseRequest(const Json& message);

// An answer written in the order a call produces it: value or error, outputs, drops.
class AnswerWriter {
public:
    AnswerWriter();
    // A value that cannot be written becomes the error it raised.
    void value(const Variant& value, ObjectMarshal& marshal);
    // Replaces whatever status, value and outputs came before.
    void error(const ComError& error);
    // The arguments that differ from before the call; one that cannot be written becomes the error.
    void outputs(const Args& after, const Args& before, ObjectMarshal& marshal);
    // Seals the frame; an answer too large for one becomes an error, keeping the drops.
    OutFrame finish(const std::vector<uint64_t>& drops);

private:
    void writeDrops(const std::vector<uint64_t>& drops);

    OutFrame frame_;
    CborWriter out_;
    std::size_t body_;
    bool outputsWritten_ = false;
};

struct Answer {
    const Json* value = nullptr;  // set when the call succeeded
    std::optional<ComError> error;
    std::vector<std::pair<std::size_t, const Json*>> outs;
    std::vector<uint64_t> drops;
};
// Throws ChannelBroken(Malformed) on a wrong shape.
Answer parseAnswer(const Json& message);

ComError errorFrom(const Json& error);  // throws ChannelBroken(Malformed)
uint64_t handleFrom(const Json& value);

}  // namespace automation::channel
