// The value codec and the messages on their own: every kind through CBOR, the writer against
// nlohmann's, and the bytes and shapes the reader refuses.
#include <cmath>
#include <functional>
#include <limits>
#include <map>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "codec.h"
#include "protocol.h"

namespace {

using namespace automation;
using namespace automation::channel;
using Json = nlohmann::json;

// Objects become numbered handles of one table, as a connection's side would keep them.
class TableMarshal final : public ObjectMarshal {
public:
    // Gives out handles from 1 upwards and a new one for each export, even of an object already in
    // the table. The table keeps a strong reference, so a handle stays usable for as long as the
    // marshal exists. The owner is always given as Server.
    ObjectToken exportObject(const ObjectRef& object) override {
        objects_[next_] = object;
        return {Owner::Server, next_++, object->typeName()};
    }
    ObjectRef importObject(const ObjectToken& token) override {
        auto it = objects_.find(token.handle);
        // A handle that was never exported counts as malformed input, which is what the case with
        // handle 77 in RefusesWrongShapes relies on.
        if (it == objects_.end()) malformed("unknown handle");
        return it->second;
    }

private:
    std::map<uint64_t, ObjectRef> objects_;
    uint64_t next_ = 1;
};

// As a server refuses to hand one client's object to another.
class RefusingMarshal final : public ObjectMarshal {
public:
    // Raises a ComError, not a ChannelBroken: the object cannot cross, but the connection itself
    // is in order. AValueThatCannotCrossBecomesItsError checks that the answer carries this number
    // and text.
    ObjectToken exportObject(const ObjectRef&) override { raise(errAutomation, "not this object"); }
    ObjectRef importObject(const ObjectToken&) override { return nullptr; }
};

class Plain : public Dispatchable<Plain> {
public:
    static const MemberTable<Plain>& members() {
        // The table stays empty because the tests only pass the object around and compare its
        // address.
        static const MemberTable<Plain> table;
        return table;
    }
};

// Encodes the bare value without a frame header, so the bytes can go straight into decodeVariant.
std::vector<uint8_t> written(const Variant& value, ObjectMarshal& marshal) {
    std::vector<uint8_t> bytes;
    CborWriter out(bytes);
    writeVariant(out, value, marshal);
    return bytes;
}

// The parsers take the payload without the frame header. The result is a view into the frame's
// buffer: the frame must outlive it and must not be rewritten while it is in use.
std::span<const uint8_t> payloadOf(const OutFrame& frame) { return frame.bytes().subspan(kFrameHeader); }

// A CBOR payload written by nlohmann, independent of the channel's writer.
std::vector<uint8_t> cbor(const Json& document) { return Json::to_cbor(document); }

// Returns the kind of breakage the read ended with. When nothing is thrown it records a failure
// and returns Closed, which also fails the callers' comparison with Malformed. Exceptions of other
// types pass through and fail the test by themselves.
Breakage refusal(const std::function<void()>& read) {
    try {
        read();
    } catch (const ChannelBroken& e) {
        return e.kind();
    }
    ADD_FAILURE() << "accepted";
    return Breakage::Closed;
}

// A Variant Array nested `levels` deep around one Long: two CBOR levels per Variant level.
std::vector<uint8_t> nestedArrays(std::size_t levels) {
    std::vector<uint8_t> bytes;
    CborWriter out(bytes);
    // Each round opens an array of four parts whose last part is an array of one item, and the
    // next round fills that item. Two levels therefore give four nested CBOR arrays. Nothing has
    // to be closed afterwards, because each head already states its length.
    for (std::size_t i = 0; i < levels; ++i) {
        out.array(4);
        out.natural(static_cast<uint64_t>(VarType::Array));
        out.natural(static_cast<uint64_t>(VarType::Variant));
        out.integer(0);
        out.array(1);
    }
    // A bare integer, without a kind in front, is the innermost value.
    out.integer(1);
    return bytes;
}

// A Variant Array of `count` copies of one encoded element.
std::vector<uint8_t> arrayOf(std::size_t count, const std::vector<uint8_t>& element) {
    std::vector<uint8_t> bytes;
    CborWriter out(bytes);
    out.array(4);
    out.natural(static_cast<uint64_t>(VarType::Array));
    out.natural(static_cast<uint64_t>(VarType::Variant));
    out.integer(0);
    out.array(count);
    // The element goes in as raw bytes behind the heads the writer has put into the same vector.
    // It must be exactly one complete encoded value, or the announced count would not match what
    // follows.
    for (std::size_t i = 0; i < count; ++i) bytes.insert(bytes.end(), element.begin(), element.end());
    return bytes;
}

// Writes a document through CborWriter, for comparison with nlohmann's own bytes.
void writeDocument(CborWriter& out, const Json& j) {
    switch (j.type()) {
        case Json::value_t::array:
            out.array(j.size());
            for (const auto& item : j) writeDocument(out, item);
            break;
        // nlohmann keeps signed and unsigned numbers apart: a literal such as 23 is an int and
        // goes to integer(), while 4294967295ULL goes to natural(). Both ways must therefore write
        // the same bytes for values that are not negative.
        case Json::value_t::number_unsigned: out.natural(j.get<uint64_t>()); break;
        case Json::value_t::number_integer: out.integer(j.get<int64_t>()); break;
        case Json::value_t::number_float: out.number(j.get<double>()); break;
        case Json::value_t::string: out.text(j.get<std::string>()); break;
        case Json::value_t::boolean: out.boolean(j.get<bool>()); break;
        // FAIL returns from this call only; for a nested item the outer loop goes on, with the
        // failure recorded.
        default: FAIL() << "not written by the channel: " << j.type_name();
    }
}

TEST(ChannelCodec, TheWriterWritesWhatNlohmannWrites) {
    const double inf = std::numeric_limits<double>::infinity();
    // The numbers lie on both sides of the points where a CBOR head grows: 23 fits the first byte,
    // 24 needs one more, 256 two, 65536 four and 4294967296 eight. A negative n is stored as -1 -
    // n, so -24 still fits the first byte and -25 does not. The text lengths cross the same
    // limits. Of the fractions, 0.5 is exact in single precision and 0.1 is not, which decides the
    // width nlohmann chooses.
    const Json document = Json::array({
        0, 23, 24, 255, 256, 65535, 65536, 4294967295ULL, 4294967296ULL, std::numeric_limits<uint64_t>::max(),
        -1, -24, -25, -256, -257, -65537, std::numeric_limits<int64_t>::min(),
        0.5, 0.1, -2.0, 1e300, 3.4028234663852886e38, 1e-45, std::nan(""), inf, -inf,
        "", std::string(23, 'a'), std::string(24, 'b'), std::string(256, 'c'), std::string(70000, 'd'),
        true, false, Json::array(), Json::array({Json::array({1, Json::array()})}),
    });
    std::vector<uint8_t> ours;
    CborWriter out(ours);
    writeDocument(out, document);
    // Compares bytes and not decoded values, so a number written correctly but in a wider form
    // than needed fails as well.
    EXPECT_EQ(ours, Json::to_cbor(document));
}

TEST(ChannelCodec, KeepsKindAndValue) {
    TableMarshal marshal;
    Record record("utNextError");
    record.add("Numero", int32_t{-1}).add("Descricao", "falhou").add("Quando", Date{45000.5});
    const std::vector<Variant> values = {
        Variant(),
        Variant::null(),
        Variant::missing(),
        Variant(true),
        Variant(int16_t{std::numeric_limits<int16_t>::max()}),
        Variant(int32_t{-7}),
        Variant(std::numeric_limits<float>::denorm_min()),
        Variant(std::numeric_limits<double>::max()),
        Variant(-0.0),
        Variant(Currency{std::numeric_limits<int64_t>::min()}),
        Variant(Currency{std::numeric_limits<int64_t>::max()}),
        Variant(Date{-657434.0}),
        Variant("texto"),
        Variant(record),
        Variant(Array(VarType::String, 5, {Variant("a"), Variant("b")})),
        Variant(Array(VarType::Variant, 0, {Variant(Array(VarType::Integer, 1, {int16_t{3}}))})),
        Variant::nothing(),
    };
    for (const Variant& v : values) {
        SCOPED_TRACE(static_cast<int>(v.type()));
        const Variant back = decodeVariant(written(v, marshal), marshal);
        EXPECT_EQ(back, v);
        // The type is compared separately, so the test does not depend on equality telling the
        // kinds apart.
        EXPECT_EQ(back.type(), v.type());
    }
    // -0.0 equals 0.0, so the loop above would not notice a lost sign; the sign bit has to be
    // looked at directly.
    EXPECT_TRUE(std::signbit(*decodeVariant(written(Variant(-0.0), marshal), marshal).get_if<double>()));
}

TEST(ChannelCodec, ObjectsTravelAsHandles) {
    TableMarshal marshal;
    ObjectRef object = std::make_shared<Plain>();
    const auto encoded = written(Variant(object), marshal);
    // The parts are the object kind 9, the owner 0 for Server, handle 1 as the first one the table
    // gives out, and the type name, which is "Object" for Plain.
    EXPECT_EQ(encoded, cbor(Json::array({9, 0, 1, "Object"})));
    // The same marshal has to decode, because the handle means something only in the table that
    // issued it.
    EXPECT_EQ(decodeVariant(encoded, marshal).asObject().get(), object.get());
}

TEST(ChannelCodec, RefusesWrongShapes) {
    TableMarshal marshal;
    // Valid CBOR whose content does not make a value. Among the cases, 40000 is too large for a
    // 16-bit Integer, whose limit is 32767, and 3000000000 too large for a Long, with or without
    // its kind in front. Handle 77 was never exported, and handle 0 is refused too. The record
    // names two fields but brings one value.
    const std::vector<Json> bad = {
        Json(),
        Json::array(),
        Json::array({"8", "x"}),
        Json::array({2, 40000}),
        Json::array({3, 3000000000LL}),
        Json::array({6, 1.5}),
        Json::array({8}),
        Json::array({8, 5}),
        Json::array({11, 1}),
        Json::array({9, 0, 77}),
        Json::array({9, 2, 1}),
        Json::array({9, 0, 0}),
        Json::array({36, "T", Json::array({"a", "b"}), Json::array({Json::array({0})})}),
        Json::array({8192, 8192, 0, Json::array()}),
        Json::array({8192, 12, 0, "x"}),
        Json::array({12345}),
        Json(3000000000LL),
        Json::object(),
        Json::binary({1, 2}),
    };
    for (const Json& j : bad) {
        SCOPED_TRACE(j.dump());
        EXPECT_EQ(refusal([&] { decodeVariant(cbor(j), marshal); }), Breakage::Malformed);
    }
}

// Bytes no writer of the channel produces, each refused before it is trusted.
TEST(ChannelCodec, RefusesBadCbor) {
    TableMarshal marshal;
    // Written as raw bytes because nlohmann's writer would not produce the broken ones. Each entry
    // is named so that a failure says which rule was missed. The two that announce more than the
    // payload holds matter for memory as well: a length is only a claim until it has been compared
    // with the bytes that are left.
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> bad = {
        {"nothing", {}},
        {"text cut short", {0x65, 'a', 'b'}},
        {"integer head cut short", {0x1a, 0x00, 0x01}},
        {"double cut short", {0xfb, 0x3f, 0xf0}},
        {"array missing its last item", {0x83, 0x02, 0x01}},
        {"byte string", {0x42, 0x01, 0x02}},
        {"map", {0xa1, 0x01, 0x02}},
        {"tag", {0xc1, 0x00}},
        {"null", {0xf6}},
        {"undefined", {0xf7}},
        {"simple value", {0xf0}},
        {"indefinite array", {0x9f, 0x00, 0xff}},
        {"indefinite text", {0x7f, 0x61, 'a', 0xff}},
        {"reserved length", {0x1c}},
        {"array longer than the payload", {0x9a, 0xff, 0xff, 0xff, 0xff, 0x00}},
        {"text longer than the payload", {0x7b, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 'a'}},
        {"Currency below the 64-bit range", {0x82, 0x06, 0x3b, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
        {"bytes after the value", {0x01, 0x01}},
        {"an array's kind as text", {0x82, 0x62, '1', '2', 0x01}},
        {"record names not an array", {0x84, 0x18, 0x24, 0x61, 'T', 0x61, 'a', 0x80}},
    };
    for (const auto& entry : bad) {
        SCOPED_TRACE(entry.first);
        // Checking for Malformed in particular means that a reader which ran out of memory or
        // reported a closed connection would not pass.
        EXPECT_EQ(refusal([&] { decodeVariant(entry.second, marshal); }), Breakage::Malformed);
    }
}

// Parts after those a value has are read over, as before: the kind and value are what counts.
TEST(ChannelCodec, SkipsTrailingParts) {
    TableMarshal marshal;
    // The kind 2 and the value 5 make an Integer, and the array behind them is extra. It still has
    // to be walked item by item, since the reader must find its end before it can tell whether
    // bytes are left over after the value.
    EXPECT_EQ(decodeVariant(cbor(Json::array({2, 5, Json::array({"x", 1.5, true})})), marshal), Variant(int16_t{5}));
    // An array holding only the kind 0 is a complete Empty, with no value part needed.
    EXPECT_EQ(decodeVariant(std::vector<uint8_t>{0x81, 0x00}, marshal), Variant());
}

TEST(ChannelCodec, RefusesNestingBeyondTheDepthBeforeReadingIt) {
    TableMarshal marshal;
    // kMaxDepth counts CBOR levels and each Variant level uses two of them, hence the half. The
    // limit is tested from both sides: this many levels pass and one more is refused.
    const std::size_t deepest = kMaxDepth / 2;  // Variant levels
    EXPECT_NO_THROW(decodeVariant(nestedArrays(deepest), marshal));
    EXPECT_EQ(refusal([&] { decodeVariant(nestedArrays(deepest + 1), marshal); }), Breakage::Malformed);
    // Arrays of one element, never closed by a value: far beyond what a stack could recurse into.
    const std::vector<uint8_t> hostile(200000, 0x81);
    EXPECT_EQ(refusal([&] { decodeVariant(hostile, marshal); }), Breakage::Malformed);
}

// Each value costs one and each array four, within twice the payload's bytes and a fixed ceiling.
TEST(ChannelCodec, BoundsWhatOneFrameMayCost) {
    TableMarshal marshal;
    const std::vector<uint8_t> empty{0x81, 0x00};  // [Empty]: two bytes costing five
    // By the costs above, 300 copies come to about 1500 while twice the payload is only about
    // 1200, so a short payload must be given some room beyond the factor of two. With 3000 copies
    // it is about 15000 against 12000, and the frame is refused.
    EXPECT_NO_THROW(decodeVariant(arrayOf(300, empty), marshal));
    EXPECT_EQ(refusal([&] { decodeVariant(arrayOf(3000, empty), marshal); }), Breakage::Malformed);
    const std::vector<uint8_t> one{0x01};  // one byte costing one: only the ceiling holds it
    // The 16 leaves room for what the enclosing array costs by itself. In the next line the
    // elements alone already exceed the ceiling by one.
    EXPECT_NO_THROW(decodeVariant(arrayOf(kMaxFrameCost - 16, one), marshal));
    EXPECT_EQ(refusal([&] { decodeVariant(arrayOf(kMaxFrameCost + 1, one), marshal); }), Breakage::Malformed);
}

TEST(ChannelCodec, RefusesTruncatedMessages) {
    TableMarshal marshal;
    Args args;
    // The frame is kept in a variable because the payload, and each prefix taken from it, is a
    // view into its buffer.
    const OutFrame call = callFrame(5, "Medir", CallKind::Let, {Variant("texto"), Variant(2.5)}, marshal);
    const auto payload = payloadOf(call);
    // Tries each proper prefix from zero bytes up to one byte short of the whole. A cut that falls
    // exactly between two parts must be refused too, because the array head has announced more
    // parts than follow.
    for (std::size_t size = 0; size < payload.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_EQ(refusal([&] { parseRequest(payload.first(size), marshal, args); }), Breakage::Malformed);
    }
    AnswerWriter answer;
    answer.value(Variant("valor"), marshal);
    // The drop 4 gives the answer its last part, so the cuts reach into the list of drops as well.
    const auto received = payloadOf(answer.finish({4}));
    for (std::size_t size = 0; size < received.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_EQ(refusal([&] { parseAnswer(received.first(size), marshal); }), Breakage::Malformed);
    }
}

TEST(ChannelProtocol, ParsesRequests) {
    TableMarshal marshal;
    const OutFrame call = callFrame(5, "Medir", CallKind::Let, {Variant(int32_t{1})}, marshal);
    // Starts with an old argument to show that parsing replaces the contents of args; appending
    // would leave two entries and fail the comparison below.
    Args args{Variant("left over")};
    const Request r = parseRequest(payloadOf(call), marshal, args);
    EXPECT_EQ(r.op, Op::Call);
    EXPECT_EQ(r.handle, 5u);
    EXPECT_EQ(r.member, "Medir");
    EXPECT_EQ(r.kind, CallKind::Let);
    EXPECT_EQ(args, Args{Variant(int32_t{1})});
    // The payload views a temporary frame that lives until the end of the statement, so parsing
    // and comparing have to happen in one expression.
    EXPECT_EQ(parseRequest(payloadOf(createFrame("{X}")), marshal, args).clsid, "{X}");
    EXPECT_EQ(parseRequest(payloadOf(releaseFrame(9)), marshal, args).handle, 9u);
    EXPECT_EQ(parseRequest(payloadOf(helloFrame()), marshal, args).op, Op::Hello);
    // A release takes exactly one handle above zero, so none, -1, 0 and an extra part are all
    // refused. The others are an unknown operation, an empty request, an object where an array
    // belongs, a class id that is a number, a call kind of 4 and arguments that are not an array.
    const std::vector<Json> bad = {
        Json::array({"release"}),
        Json::array({"release", -1}),
        Json::array({"release", 0}),
        Json::array({"release", 1, 2}),
        Json::array({"launch"}),
        Json::array(),
        Json{{"op", "hello"}},
        Json::array({"create", 12}),
        Json::array({"call", 1, "Echo", 4, Json::array()}),
        Json::array({"call", 1, "Echo", 0, "not arguments"}),
    };
    for (const Json& j : bad) {
        SCOPED_TRACE(j.dump());
        EXPECT_EQ(refusal([&] { parseRequest(cbor(j), marshal, args); }), Breakage::Malformed);
    }
}

// A connection writes every message into its one frame: what came before never shows through.
TEST(ChannelProtocol, AReusedFrameHoldsOnlyTheLastMessage) {
    TableMarshal marshal;
    OutFrame frame;
    // The text of 200000 bytes makes the buffer grow beyond kKeptRoom, which the next line
    // confirms; without that, the later check that the room is given back would prove nothing.
    callFrame(frame, 3, "Grande", CallKind::Method, {Variant(std::string(200000, 'x'))}, marshal);
    EXPECT_GT(frame.buffer().capacity(), kKeptRoom);
    callFrame(frame, 4, "Medir", CallKind::Get, {Variant(int32_t{2})}, marshal);
    EXPECT_LE(frame.buffer().capacity(), kKeptRoom);  // a large message's room given back
    // The same message written into a new frame gives the expected size, so leftover bytes of the
    // large call would show up as a difference.
    EXPECT_EQ(frame.bytes().size(), callFrame(4, "Medir", CallKind::Get, {Variant(int32_t{2})}, marshal).bytes().size());
    Args args;
    const Request r = parseRequest(payloadOf(frame), marshal, args);
    EXPECT_EQ(r.handle, 4u);
    EXPECT_EQ(args, Args{Variant(int32_t{2})});
    // The answer goes into the frame that held the call, so its buffer is rewritten here and
    // payload views taken earlier are no longer to be used.
    AnswerWriter answer(frame);
    answer.value(Variant("ok"), marshal);
    const Answer a = parseAnswer(payloadOf(answer.finish({})), marshal);
    EXPECT_EQ(a.value, Variant("ok"));
}

TEST(ChannelProtocol, AnswersCarryOutputsAndDrops) {
    TableMarshal marshal;
    AnswerWriter answer;
    answer.value(Variant(int32_t{5}), marshal);
    // The first list holds the arguments after the call, the second those before it. Only what
    // changed travels, with its index: position 0 is 1 in both and is left out, while position 1
    // went from "velho" to "novo" and becomes the single output {1, "novo"}.
    answer.outputs({Variant(int32_t{1}), Variant("novo")}, {Variant(int32_t{1}), Variant("velho")}, marshal);
    const Answer a = parseAnswer(payloadOf(answer.finish({7, 8})), marshal);
    EXPECT_FALSE(a.error);
    EXPECT_EQ(a.value, Variant(int32_t{5}));
    ASSERT_EQ(a.outs.size(), 1u);
    EXPECT_EQ(a.outs[0].first, 1u);
    EXPECT_EQ(a.outs[0].second, Variant("novo"));
    EXPECT_EQ(a.drops, (std::vector<uint64_t>{7, 8}));
    // An output needs both an index and a value, and the index must be a number, not the text "0".
    // Drops follow the same rule as releases: handle 0 is refused, and so is a handle given as
    // text.
    const std::vector<Json> bad = {
        Json::array({2, 0}),
        Json::array({0}),
        Json::array({0, 1, 2, 3, 4}),
        Json::array({-1, 0}),
        Json::array({0, 1, Json::array({Json::array({0})})}),
        Json::array({0, 1, Json::array({Json::array({"0", 1})})}),
        Json::array({0, 1, Json::array(), Json::array({0})}),
        Json::array({0, 1, Json::array(), Json::array({"1"})}),
    };
    for (const Json& j : bad) {
        SCOPED_TRACE(j.dump());
        EXPECT_EQ(refusal([&] { parseAnswer(cbor(j), marshal); }), Breakage::Malformed);
    }
}

TEST(ChannelProtocol, AnErrorReplacesTheValueAndKeepsTheDrops) {
    TableMarshal marshal;
    AnswerWriter answer;
    // The value is already in the frame when the error arrives, as when a call fails late. The
    // error must remove it completely, while the drops, which finish adds afterwards, still reach
    // the client.
    answer.value(Variant("partial"), marshal);
    answer.error(ComError(13, "Type mismatch", "X"));
    const Answer a = parseAnswer(payloadOf(answer.finish({3})), marshal);
    EXPECT_EQ(a.value, Variant());
    ASSERT_TRUE(a.error);
    EXPECT_EQ(a.error->number(), 13);
    EXPECT_EQ(a.error->description(), "Type mismatch");
    EXPECT_EQ(a.error->source(), "X");
    EXPECT_TRUE(a.outs.empty());
    EXPECT_EQ(a.drops, (std::vector<uint64_t>{3}));
}

TEST(ChannelProtocol, AValueThatCannotCrossBecomesItsError) {
    RefusingMarshal refusing;
    // The text stands in front of the object, so part of the array may already be written when the
    // export raises. None of it may remain in the answer.
    const Array withObject(VarType::Variant, 0, {Variant("a"), Variant(ObjectRef(std::make_shared<Plain>()))});
    AnswerWriter answer;
    answer.value(Variant(withObject), refusing);
    // Outputs that come after the failed value must neither let the exception out nor displace the
    // error that is already recorded.
    answer.outputs({Variant(ObjectRef(std::make_shared<Plain>()))}, {Variant()}, refusing);
    const Answer a = parseAnswer(payloadOf(answer.finish({})), refusing);
    ASSERT_TRUE(a.error);
    EXPECT_EQ(a.error->number(), errAutomation);
    EXPECT_EQ(a.error->description(), "not this object");
}

TEST(ChannelProtocol, ErrorsKeepTheirThreeParts) {
    TableMarshal marshal;
    // An error is exactly number, description and source. Refused are one with two parts, a number
    // beyond 32 bits (5000000000 against a limit of 2147483647), a fractional number and a source
    // that is not text.
    for (const Json& error : {Json::array({1, "only two"}), Json::array({5000000000LL, "a", "b"}),
                              Json::array({1.5, "a", "b"}), Json::array({1, "a", 2})}) {
        SCOPED_TRACE(error.dump());
        EXPECT_EQ(refusal([&] { parseAnswer(cbor(Json::array({1, error})), marshal); }), Breakage::Malformed);
    }
    // A large negative number that still fits 32 bits must come through with its sign.
    const Answer a = parseAnswer(cbor(Json::array({1, Json::array({-2147467259, "Falha", "Origem"})})), marshal);
    ASSERT_TRUE(a.error);
    EXPECT_EQ(a.error->number(), -2147467259);
    EXPECT_EQ(a.error->description(), "Falha");
    EXPECT_EQ(a.error->source(), "Origem");
}

}  // namespace
