/*
 * Builds and parses the channel's CBOR messages. A request is written into a frame and sealed; on
 * the other side parseRequest picks the operation by name, checks the number of parts and decodes
 * them in order. AnswerWriter leaves its frame unsealed while a call runs, so a late failure can
 * still cut back to the start of the body and put an error there; finish() adds the drops and
 * seals. parseAnswer turns such a payload back into a value or error with its lists.
 */
#include "protocol.h"

#include <algorithm>
#include <limits>

namespace automation::channel {

namespace {

constexpr uint64_t kValue = 0;
constexpr uint64_t kError = 1;

struct OpName {
    std::string_view name;
    Op op;
    // Counts the name itself, so "release" with its one handle has 2.
    std::size_t parts;
};
constexpr OpName kOps[] = {{"call", Op::Call, 5}, {"release", Op::Release, 2}, {"create", Op::Create, 2}, {"hello", Op::Hello, 1}};

const OpName& opFrom(CborReader& in) {
    if (in.peek() != CborReader::Kind::Text) malformed("request name expected");
    const std::string_view name = in.text();
    for (const auto& op : kOps)
        if (op.name == name) return op;
    malformed("unknown request");
}

uint64_t handleFrom(CborReader& in) {
    if (in.peek() != CborReader::Kind::Natural) malformed("handle expected");
    const uint64_t handle = in.natural();
    // Zero is refused, which leaves it free to mean no object.
    if (handle == 0) malformed("handle expected");
    return handle;
}

CallKind kindFrom(CborReader& in) {
    if (in.peek() != CborReader::Kind::Natural) malformed("call kind out of range");
    const uint64_t kind = in.natural();
    // Checked before the cast, with Set taken as the highest kind: one numbered above it would be
    // refused here.
    if (kind > static_cast<uint64_t>(CallKind::Set)) malformed("call kind out of range");
    return static_cast<CallKind>(kind);
}

ComError errorFrom(CborReader& in) {
    Parts parts(in);
    if (parts.size() != 3) malformed("error expected");
    const auto number = static_cast<int32_t>(
        parts.next().integer(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    const std::string_view description = parts.next().text();
    const std::string_view source = parts.next().text();
    parts.end();
    // The two texts are views into the received frame, so the error takes copies that outlive it.
    return ComError(number, std::string(description), std::string(source));
}

void outsFrom(CborReader& in, ObjectMarshal& marshal, std::vector<std::pair<std::size_t, Variant>>& outs) {
    Parts list(in);
    for (std::size_t i = 0; i < list.size(); ++i) {
        Parts pair(list.next());
        if (pair.size() != 2 || pair.next().peek() != CborReader::Kind::Natural) malformed("output expected");
        // The pair has only peeked at the index; it is read from `in`, the one reader that both
        // the list and the pair walk over.
        const auto index = static_cast<std::size_t>(in.natural());
        outs.emplace_back(index, readVariant(pair.next(), marshal));
        pair.end();
    }
    list.end();
}

void handlesFrom(CborReader& in, std::vector<uint64_t>& handles) {
    Parts list(in);
    for (std::size_t i = 0; i < list.size(); ++i) handles.push_back(handleFrom(list.next()));
    list.end();
}

}  // namespace

void helloFrame(OutFrame& frame) {
    frame.reset();
    CborWriter out(frame.buffer());
    out.array(1);
    out.text("hello");
    frame.seal();
}

void createFrame(OutFrame& frame, std::string_view clsid) {
    frame.reset();
    CborWriter out(frame.buffer());
    out.array(2);
    out.text("create");
    out.text(clsid);
    frame.seal();
}

void callFrame(OutFrame& frame, uint64_t handle, std::string_view member, CallKind kind, const Args& args,
               ObjectMarshal& marshal) {
    frame.reset();
    CborWriter out(frame.buffer());
    out.array(5);
    out.text("call");
    out.natural(handle);
    out.text(member);
    out.natural(static_cast<uint64_t>(kind));
    writeArgs(out, args, marshal);
    frame.seal();
}

OutFrame helloFrame() {
    OutFrame frame;
    helloFrame(frame);
    return frame;
}

OutFrame createFrame(std::string_view clsid) {
    OutFrame frame;
    createFrame(frame, clsid);
    return frame;
}

OutFrame callFrame(uint64_t handle, std::string_view member, CallKind kind, const Args& args, ObjectMarshal& marshal) {
    OutFrame frame;
    callFrame(frame, handle, member, kind, args, marshal);
    return frame;
}

OutFrame releaseFrame(uint64_t handle) {
    OutFrame frame;
    CborWriter out(frame.buffer());
    out.array(2);
    out.text("release");
    out.natural(handle);
    frame.seal();
    return frame;
}

Request parseRequest(std::span<const uint8_t> payload, ObjectMarshal& marshal, Args& args) {
    CborReader in(payload);
    if (in.peek() != CborReader::Kind::Array) malformed("request expected");
    Parts parts(in);
    if (parts.size() == 0) malformed("request expected");
    const OpName& op = opFrom(parts.next());
    // Compared before the operation's own parts are read, so a "call" with four elements is
    // refused before its handle is decoded.
    if (parts.size() != op.parts) malformed("wrong number of parts");
    Request r;
    r.op = op.op;
    switch (r.op) {
        case Op::Hello: break;
        case Op::Create: r.clsid = parts.next().text(); break;
        case Op::Release: r.handle = handleFrom(parts.next()); break;
        case Op::Call:
            r.handle = handleFrom(parts.next());
            r.member = parts.next().text();
            r.kind = kindFrom(parts.next());
            if (parts.next().peek() != CborReader::Kind::Array) malformed("arguments expected");
            // Arguments go into the caller's `args` rather than the Request, whose texts remain
            // views into `payload` and must not outlive it.
            readArgs(in, marshal, args);
            break;
    }
    parts.end();
    in.finish();
    return r;
}

// own_ must be declared before frame_ and out_, which bind to it during construction. body_ marks
// the spot right behind the array header, the point error() cuts back to.
AnswerWriter::AnswerWriter() : own_(std::in_place), frame_(*own_), out_(frame_.buffer()) {
    out_.array(4);
    body_ = frame_.buffer().size();
}

AnswerWriter::AnswerWriter(OutFrame& frame) : frame_(frame), out_(frame_.buffer()) {
    frame_.reset();
    // Promises four elements before any is known: status, value or error, outputs, drops. The
    // later steps have to add up to exactly that.
    out_.array(4);
    body_ = frame_.buffer().size();
}

void AnswerWriter::value(const Variant& value, ObjectMarshal& marshal) {
    try {
        out_.natural(kValue);
        writeVariant(out_, value, marshal);
    } catch (const ComError& e) {
        // Part of the value may already be in the buffer; error() cuts it away before writing its
        // own status.
        error(e);
    }
}

void AnswerWriter::error(const ComError& error) {
    frame_.buffer().resize(body_);
    // The cut removed any outputs too, so writeDrops has to supply the empty list again.
    outputsWritten_ = false;
    out_.natural(kError);
    out_.array(3);
    out_.integer(error.number());
    out_.text(error.description());
    out_.text(error.source());
}

void AnswerWriter::outputs(const Args& after, const Args& before, ObjectMarshal& marshal) {
    const std::size_t common = std::min(after.size(), before.size());
    const auto changed = [&](std::size_t i) { return !(after[i] == before[i]); };
    // Counted in a first pass because the array header states its length ahead of the elements.
    // Arguments 1, 2, 3 that became 1, 5, 3 give a count of one and the single pair [1, 5].
    std::size_t count = 0;
    for (std::size_t i = 0; i < common; ++i) count += changed(i) ? 1 : 0;
    try {
        out_.array(count);
        for (std::size_t i = 0; i < common; ++i) {
            if (!changed(i)) continue;
            out_.array(2);
            out_.natural(i);
            writeVariant(out_, after[i], marshal);
        }
        // Set only when the whole list is in. If a value fails halfway, error() discards the list
        // and leaves the flag false.
        outputsWritten_ = true;
    } catch (const ComError& e) {
        error(e);
    }
}

void AnswerWriter::writeDrops(const std::vector<uint64_t>& drops) {
    // Without outputs, an empty list takes the third place, so that the drops stay the fourth
    // element.
    if (!outputsWritten_) out_.array(0);
    out_.array(drops.size());
    for (uint64_t handle : drops) out_.natural(handle);
}

const OutFrame& AnswerWriter::finish(const std::vector<uint64_t>& drops) {
    writeDrops(drops);
    if (frame_.buffer().size() - kFrameHeader > kMaxFramePayload) {
        error(ComError(errAutomation, "The answer is too large to cross"));
        // error() cut away the first drops list along with the value, so it is written again.
        // Drops too long on their own still make seal() throw.
        writeDrops(drops);
    }
    frame_.seal();
    return frame_;
}

Answer parseAnswer(std::span<const uint8_t> payload, ObjectMarshal& marshal) {
    CborReader in(payload);
    if (in.peek() != CborReader::Kind::Array) malformed("answer expected");
    Parts parts(in);
    // Two to four elements are accepted; when outputs or drops are absent, their lists stay empty.
    if (parts.size() < 2 || parts.size() > 4 || parts.next().peek() != CborReader::Kind::Natural)
        malformed("answer expected");
    Answer a;
    const uint64_t status = in.natural();
    if (status == kValue) a.value = readVariant(parts.next(), marshal);
    else if (status == kError) a.error = errorFrom(parts.next());
    else malformed("unknown answer");
    if (parts.size() > 2) outsFrom(parts.next(), marshal, a.outs);
    if (parts.size() > 3) handlesFrom(parts.next(), a.drops);
    parts.end();
    in.finish();
    return a;
}

}  // namespace automation::channel
