#include "protocol.h"

#include <algorithm>
#include <limits>

namespace automation::channel {

namespace {

constexpr int kValue = 0;
constexpr int kError = 1;

// A non-negative integer: CBOR decodes it unsigned, a document built in memory may hold it signed.
std::optional<uint64_t> natural(const Json& j) {
    if (j.is_number_unsigned()) return j.get<uint64_t>();
    if (j.is_number_integer() && j.get<int64_t>() >= 0) return static_cast<uint64_t>(j.get<int64_t>());
    return std::nullopt;
}

Op opFrom(const Json& name) {
    if (!name.is_string()) malformed("request name expected");
    const auto& text = name.get_ref<const std::string&>();
    if (text == "call") return Op::Call;
    if (text == "release") return Op::Release;
    if (text == "create") return Op::Create;
    if (text == "hello") return Op::Hello;
    malformed("unknown request");
}

const std::string& textOf(const Json& j) {
    if (!j.is_string()) malformed("text expected");
    return j.get_ref<const std::string&>();
}

void requireSize(const Json& message, std::size_t size) {
    if (message.size() != size) malformed("wrong number of parts");
}

CallKind kindFrom(const Json& j) {
    const auto kind = natural(j);
    if (!kind || *kind > static_cast<uint64_t>(CallKind::Set)) malformed("call kind out of range");
    return static_cast<CallKind>(*kind);
}

std::vector<std::pair<std::size_t, const Json*>> outsFrom(const Json& outs) {
    if (!outs.is_array()) malformed("outputs expected");
    std::vector<std::pair<std::size_t, const Json*>> result;
    for (const auto& pair : outs) {
        const auto index = pair.is_array() && pair.size() == 2 ? natural(pair[0]) : std::nullopt;
        if (!index) malformed("output expected");
        result.emplace_back(static_cast<std::size_t>(*index), &pair[1]);
    }
    return result;
}

std::vector<uint64_t> handlesFrom(const Json& handles) {
    if (!handles.is_array()) malformed("handles expected");
    std::vector<uint64_t> result;
    for (const auto& h : handles) result.push_back(handleFrom(h));
    return result;
}

}  // namespace

OutFrame helloFrame() {
    OutFrame frame;
    CborWriter out(frame.buffer());
    out.array(1);
    out.text("hello");
    frame.seal();
    return frame;
}

OutFrame createFrame(std::string_view clsid) {
    OutFrame frame;
    CborWriter out(frame.buffer());
    out.array(2);
    out.text("create");
    out.text(clsid);
    frame.seal();
    return frame;
}

OutFrame callFrame(uint64_t handle, std::string_view member, CallKind kind, const Args& args, ObjectMarshal& marshal) {
    OutFrame frame;
    CborWriter out(frame.buffer());
    out.array(5);
    out.text("call");
    out.natural(handle);
    out.text(member);
    out.natural(static_cast<uint64_t>(kind));
    writeArgs(out, args, marshal);
    frame.seal();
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

uint64_t handleFrom(const Json& value) {
    const auto handle = natural(value);
    if (!handle || *handle == 0) malformed("handle expected");
    return *handle;
}

Request parseRequest(const Json& message) {
    if (!message.is_array() || message.empty()) malformed("request expected");
    Request r;
    r.op = opFrom(message[0]);
    switch (r.op) {
        case Op::Hello: requireSize(message, 1); break;
        case Op::Create:
            requireSize(message, 2);
            r.clsid = textOf(message[1]);
            break;
        case Op::Release:
            requireSize(message, 2);
            r.handle = handleFrom(message[1]);
            break;
        case Op::Call:
            requireSize(message, 5);
            r.handle = handleFrom(message[1]);
            r.member = textOf(message[2]);
            r.kind = kindFrom(message[3]);
            r.args = &message[4];
            if (!r.args->is_array()) malformed("arguments expected");
            break;
    }
    return r;
}

AnswerWriter::AnswerWriter() : out_(frame_.buffer()) {
    out_.array(4);
    body_ = frame_.buffer().size();
}

void AnswerWriter::value(const Variant& value, ObjectMarshal& marshal) {
    try {
        out_.natural(kValue);
        writeVariant(out_, value, marshal);
    } catch (const ComError& e) {
        error(e);
    }
}

void AnswerWriter::error(const ComError& error) {
    frame_.buffer().resize(body_);
    outputsWritten_ = false;
    out_.natural(kError);
    out_.array(3);
    out_.integer(error.number());
    out_.text(error.description());
    out_.text(error.source());
}

void AnswerWriter::outputs(const Args& after, const Args& before, ObjectMarshal& marshal) {
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < std::min(after.size(), before.size()); ++i)
        if (!(after[i] == before[i])) changed.push_back(i);
    try {
        out_.array(changed.size());
        for (std::size_t i : changed) {
            out_.array(2);
            out_.natural(i);
            writeVariant(out_, after[i], marshal);
        }
        outputsWritten_ = true;
    } catch (const ComError& e) {
        error(e);
    }
}

void AnswerWriter::writeDrops(const std::vector<uint64_t>& drops) {
    if (!outputsWritten_) out_.array(0);
    out_.array(drops.size());
    for (uint64_t handle : drops) out_.natural(handle);
}

OutFrame AnswerWriter::finish(const std::vector<uint64_t>& drops) {
    writeDrops(drops);
    if (frame_.buffer().size() - kFrameHeader > kMaxFramePayload) {
        error(ComError(errAutomation, "The answer is too large to cross"));
        writeDrops(drops);
    }
    frame_.seal();
    return std::move(frame_);
}

Answer parseAnswer(const Json& message) {
    const auto status = message.is_array() && message.size() >= 2 && message.size() <= 4 ? natural(message[0])
                                                                                           : std::nullopt;
    if (!status) malformed("answer expected");
    Answer a;
    if (*status == kValue) a.value = &message[1];
    else if (*status == kError) a.error = errorFrom(message[1]);
    else malformed("unknown answer");
    if (message.size() > 2) a.outs = outsFrom(message[2]);
    if (message.size() > 3) a.drops = handlesFrom(message[3]);
    return a;
}

ComError errorFrom(const Json& error) {
    if (!error.is_array() || error.size() != 3 || !error[0].is_number_integer() || !error[1].is_string() ||
        !error[2].is_string())
        malformed("error expected");
    const auto number = error[0].get<int64_t>();
    if (number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max())
        malformed("error number out of range");
    return ComError(static_cast<int32_t>(number), error[1].get<std::string>(), error[2].get<std::string>());
}

}  // namespace automation::channel
