// The value codec and the messages on their own: every kind through CBOR, the writer against
// nlohmann's, and the shapes the reader refuses.
#include <cmath>
#include <limits>
#include <map>

#include <gtest/gtest.h>

#include "codec.h"
#include "protocol.h"

namespace {

using namespace automation;
using namespace automation::channel;

// Objects become numbered handles of one table, as a connection's side would keep them.
class TableMarshal final : public ObjectMarshal {
public:
    ObjectToken exportObject(const ObjectRef& object) override {
        objects_[next_] = object;
        return {Owner::Server, next_++, object->typeName()};
    }
    ObjectRef importObject(const ObjectToken& token) override {
        auto it = objects_.find(token.handle);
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
    ObjectToken exportObject(const ObjectRef&) override { raise(errAutomation, "not this object"); }
    ObjectRef importObject(const ObjectToken&) override { return nullptr; }
};

class Plain : public Dispatchable<Plain> {
public:
    static const MemberTable<Plain>& members() {
        static const MemberTable<Plain> table;
        return table;
    }
};

Json written(const Variant& value, ObjectMarshal& marshal) {
    OutFrame frame;
    CborWriter out(frame.buffer());
    writeVariant(out, value, marshal);
    frame.seal();
    return fromFrame(frame.bytes().subspan(kFrameHeader));
}

Json payloadOf(const OutFrame& frame) { return fromFrame(frame.bytes().subspan(kFrameHeader)); }

// Writes a document through CborWriter, for comparison with nlohmann's own bytes.
void writeDocument(CborWriter& out, const Json& j) {
    switch (j.type()) {
        case Json::value_t::array:
            out.array(j.size());
            for (const auto& item : j) writeDocument(out, item);
            break;
        case Json::value_t::number_unsigned: out.natural(j.get<uint64_t>()); break;
        case Json::value_t::number_integer: out.integer(j.get<int64_t>()); break;
        case Json::value_t::number_float: out.number(j.get<double>()); break;
        case Json::value_t::string: out.text(j.get<std::string>()); break;
        case Json::value_t::boolean: out.boolean(j.get<bool>()); break;
        default: FAIL() << "not written by the channel: " << j.type_name();
    }
}

TEST(ChannelCodec, TheWriterWritesWhatNlohmannWrites) {
    const double inf = std::numeric_limits<double>::infinity();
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
        EXPECT_EQ(back.type(), v.type());
    }
    EXPECT_TRUE(std::signbit(*decodeVariant(written(Variant(-0.0), marshal), marshal).get_if<double>()));
}

TEST(ChannelCodec, ObjectsTravelAsHandles) {
    TableMarshal marshal;
    ObjectRef object = std::make_shared<Plain>();
    const Json encoded = written(Variant(object), marshal);
    EXPECT_EQ(encoded, Json::array({9, 0, 1, "Object"}));
    EXPECT_EQ(decodeVariant(encoded, marshal).asObject().get(), object.get());
}

TEST(ChannelCodec, RefusesWrongShapes) {
    TableMarshal marshal;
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
        try {
            decodeVariant(j, marshal);
            ADD_FAILURE() << "accepted";
        } catch (const ChannelBroken& e) {
            EXPECT_EQ(e.kind(), Breakage::Malformed);
        }
    }
}

TEST(ChannelCodec, RefusesDeepNestingBeforeParsingIt) {
    std::vector<uint8_t> deep(200000, 0x81);  // arrays of one element, never closed by a value
    try {
        fromFrame(deep);
        FAIL() << "accepted";
    } catch (const ChannelBroken& e) {
        EXPECT_EQ(e.kind(), Breakage::Malformed);
    }
    std::vector<uint8_t> fine(50, 0x81);
    fine.push_back(0xf6);  // null
    EXPECT_NO_THROW(fromFrame(fine));
}

TEST(ChannelCodec, RefusesTruncatedCbor) {
    const OutFrame frame = helloFrame();
    const auto payload = frame.bytes().subspan(kFrameHeader);
    EXPECT_THROW(fromFrame(payload.first(payload.size() - 1)), ChannelBroken);
    EXPECT_THROW(fromFrame(std::vector<uint8_t>{0xc1, 0x00}), ChannelBroken);  // a tag
}

TEST(ChannelProtocol, ParsesRequests) {
    TableMarshal marshal;
    const Json call = payloadOf(callFrame(5, "Medir", CallKind::Let, {Variant(int32_t{1})}, marshal));
    const Request r = parseRequest(call);
    EXPECT_EQ(r.op, Op::Call);
    EXPECT_EQ(r.handle, 5u);
    EXPECT_EQ(r.member, "Medir");
    EXPECT_EQ(r.kind, CallKind::Let);
    ASSERT_TRUE(r.args);
    EXPECT_EQ(decodeArgs(*r.args, marshal), Args{Variant(int32_t{1})});
    EXPECT_EQ(parseRequest(payloadOf(createFrame("{X}"))).clsid, "{X}");
    EXPECT_EQ(parseRequest(payloadOf(releaseFrame(9))).handle, 9u);
    EXPECT_EQ(parseRequest(payloadOf(helloFrame())).op, Op::Hello);
    EXPECT_THROW(parseRequest(Json::array({"release"})), ChannelBroken);
    EXPECT_THROW(parseRequest(Json::array({"release", -1})), ChannelBroken);
    EXPECT_THROW(parseRequest(Json::array({"release", 1, 2})), ChannelBroken);
    EXPECT_THROW(parseRequest(Json::array({"launch"})), ChannelBroken);
    EXPECT_THROW(parseRequest(Json{{"op", "hello"}}), ChannelBroken);
}

TEST(ChannelProtocol, AnswersCarryOutputsAndDrops) {
    TableMarshal marshal;
    AnswerWriter answer;
    answer.value(Variant(int32_t{5}), marshal);
    answer.outputs({Variant(int32_t{1}), Variant("novo")}, {Variant(int32_t{1}), Variant("velho")}, marshal);
    const Json received = payloadOf(answer.finish({7, 8}));
    const Answer a = parseAnswer(received);
    ASSERT_TRUE(a.value);
    EXPECT_EQ(*a.value, 5);
    ASSERT_EQ(a.outs.size(), 1u);
    EXPECT_EQ(a.outs[0].first, 1u);
    EXPECT_EQ(*a.outs[0].second, "novo");
    EXPECT_EQ(a.drops, (std::vector<uint64_t>{7, 8}));
    EXPECT_THROW(parseAnswer(Json::array({2, 0})), ChannelBroken);
    EXPECT_THROW(parseAnswer(Json::array({0})), ChannelBroken);
}

TEST(ChannelProtocol, AnErrorReplacesTheValueAndKeepsTheDrops) {
    TableMarshal marshal;
    AnswerWriter answer;
    answer.value(Variant("partial"), marshal);
    answer.error(ComError(13, "Type mismatch", "X"));
    const Json received = payloadOf(answer.finish({3}));
    const Answer a = parseAnswer(received);
    EXPECT_FALSE(a.value);
    ASSERT_TRUE(a.error);
    EXPECT_EQ(a.error->number(), 13);
    EXPECT_EQ(a.error->description(), "Type mismatch");
    EXPECT_EQ(a.error->source(), "X");
    EXPECT_TRUE(a.outs.empty());
    EXPECT_EQ(a.drops, (std::vector<uint64_t>{3}));
}

TEST(ChannelProtocol, AValueThatCannotCrossBecomesItsError) {
    RefusingMarshal refusing;
    const Array withObject(VarType::Variant, 0, {Variant("a"), Variant(ObjectRef(std::make_shared<Plain>()))});
    AnswerWriter answer;
    answer.value(Variant(withObject), refusing);
    answer.outputs({Variant(ObjectRef(std::make_shared<Plain>()))}, {Variant()}, refusing);
    const Json received = payloadOf(answer.finish({}));
    const Answer a = parseAnswer(received);
    ASSERT_TRUE(a.error);
    EXPECT_EQ(a.error->number(), errAutomation);
    EXPECT_EQ(a.error->description(), "not this object");
}

TEST(ChannelProtocol, ErrorsKeepTheirThreeParts) {
    EXPECT_THROW(errorFrom(Json::array({1, "only two"})), ChannelBroken);
    EXPECT_THROW(errorFrom(Json::array({5000000000LL, "a", "b"})), ChannelBroken);
    const ComError e = errorFrom(Json::array({-2147467259, "Falha", "Origem"}));
    EXPECT_EQ(e.number(), -2147467259);
    EXPECT_EQ(e.source(), "Origem");
}

}  // namespace
