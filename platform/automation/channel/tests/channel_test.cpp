// Calls through the channel against the test server program: values, by-reference arguments,
// errors, objects both ways, sharing and the server's lifetime.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "automation/channel/client.h"
#include "automation/object.h"
#include "process_watch.h"

namespace {

using namespace automation;
using channel::serverProcessOf;
using channeltest::ChannelTest;
using channeltest::inChild;
using channeltest::waitForExit;

// An object of the client, to hand to the server.
class Note : public Dispatchable<Note> {
public:
    static const MemberTable<Note>& members() {
        // Built by the lambda on first use and then shared by every Note.
        static const MemberTable<Note> table = [] {
            MemberTable<Note> t;
            t.get("Text", &Note::text);
            return t;
        }();
        return table;
    }
    std::string text() const { return "note"; }
};

Record sampleRecord() {
    Record key("utNxtDocKey");
    key.add("Tipo", "ENC").add("Numero", int32_t{42}).add("Ano", int16_t{2024}).add("Nada", Variant::null());
    key.add("Linhas", Array(VarType::Long, -3, {int32_t{1}, int32_t{2}, int32_t{3}}));
    return key;
}

std::string awkwardText() {
    const char raw[] = "Olá, \xff\xfe e um\0zero";  // UTF-8, bytes that are not UTF-8, a NUL
    // The explicit length keeps the NUL inside the text and leaves out the literal's own
    // terminator; built from the pointer alone, the string would end before "zero".
    return std::string(raw, sizeof raw - 1);
}

std::vector<Variant> everyKind() {
    // Puts a record, a text, an Empty and a default Array inside one Variant Array, so the codec
    // has to recurse into containers and not only handle them at the top.
    Array nested(VarType::Variant, 1, {Variant(sampleRecord()), Variant("x"), Variant(), Variant(Array())});
    return {
        Variant(),
        Variant::null(),
        Variant::missing(),
        Variant(true),
        Variant(false),
        Variant(int16_t{-32768}),
        Variant(int32_t{std::numeric_limits<int32_t>::min()}),
        Variant(1.5f),
        Variant(0.1),
        Variant(-std::numeric_limits<double>::infinity()),
        Variant(Currency{-922337203685477580}),
        Variant(makeDate(2024, 2, 29, 23, 59, 58)),
        Variant(awkwardText()),
        Variant(""),
        Variant(sampleRecord()),
        Variant(nested),
        Variant::nothing(),
    };
}

TEST_F(ChannelTest, EveryVariantKindCrossesBothWays) {
    auto echo = create();
    for (const Variant& value : everyKind()) {
        SCOPED_TRACE(static_cast<int>(value.type()));
        EXPECT_EQ(call(echo, "Echo", value), value);
        // The server names the type it received, so a value that changed kind on the way in and
        // back again on the way out would still be noticed.
        EXPECT_EQ(CLng(call(echo, "TypeOf", value)), static_cast<int32_t>(value.type()));
    }
    // NaN is unequal to itself, so it cannot go through the EXPECT_EQ loop and is checked by type
    // and isnan instead.
    const Variant nan = call(echo, "Echo", std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(nan.get_if<double>() && std::isnan(*nan.get_if<double>()));
}

TEST_F(ChannelTest, ALargeValueCrossesInManyReads) {
    auto echo = create();
    // 3 << 20 is 3145728 bytes, more than a stream socket is likely to hand over in one read, so
    // the receiver has to put the message together from pieces.
    const std::string big(3 << 20, 'z');
    EXPECT_EQ(call(echo, "Echo", big).asString(), big);
}

TEST_F(ChannelTest, PropertiesUseTheirCallKinds) {
    auto echo = create();
    // The same member name is used for writing and reading; only the call kind tells the two
    // apart.
    let(echo, "Value", "set");
    EXPECT_EQ(get(echo, "Value").asString(), "set");
}

TEST_F(ChannelTest, ByReferenceArgumentsAreWrittenBack) {
    auto echo = create();
    // A named Args is passed because the call changes it in place; the checks below read the
    // results from the same vector.
    Args swap{Variant("left"), Variant(int32_t{7})};
    call(echo, "Swap", swap);
    EXPECT_EQ(swap[0], Variant(int32_t{7}));
    EXPECT_EQ(swap[1], Variant("left"));

    // Bump answers in two ways at once: 41 comes back as 42 in the return value and as 42 in the
    // argument.
    Args bump{Variant(int32_t{41})};
    EXPECT_EQ(CLng(call(echo, "Bump", bump)), 42);
    EXPECT_EQ(bump[0], Variant(int32_t{42}));
}

TEST_F(ChannelTest, UnchangedArgumentsKeepTheirOwnObjects) {
    auto echo = create();
    ObjectRef mine = std::make_shared<Note>();
    Args args{Variant(mine), Variant(int32_t{1})};
    call(echo, "Swap", args);
    call(echo, "Swap", args);
    EXPECT_EQ(args[0].asObject().get(), mine.get());
}

TEST_F(ChannelTest, ErrorsKeepNumberDescriptionAndSource) {
    auto echo = create();
    try {
        call(echo, "Fail", int32_t{1234}, "Documento inexistente", "cNextDocComercial::Inserir");
        // FAIL leaves the test function at once, so a call that wrongly succeeds never gets as far
        // as the next block.
        FAIL() << "no error";
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), 1234);
        EXPECT_EQ(e.description(), "Documento inexistente");
        EXPECT_EQ(e.source(), "cNextDocComercial::Inserir");
    }
    try {
        call(echo, "NoSuchMember");
        FAIL() << "no error";
    } catch (const ComError& e) {
        EXPECT_EQ(e.number(), errMemberNotFound);
    }
    EXPECT_EQ(CLng(get(echo, "Pid")), serverProcessOf(echo));  // the connection survives errors
}

TEST_F(ChannelTest, AServerObjectIsHandedOutCalledAndReleased) {
    auto echo = create();
    {
        // The inner scope bounds the client's only reference to the child, which the count after
        // it depends on.
        ObjectRef child = call(echo, "MakeChild", "filho").asObject();
        ASSERT_TRUE(child);
        EXPECT_EQ(get(child, "Name").asString(), "filho");
        EXPECT_EQ(child->typeName(), "ChannelChild");
        EXPECT_EQ(serverProcessOf(child), serverProcessOf(echo));
        EXPECT_EQ(CLng(get(echo, "LiveChildren")), 1);
        // Handed back, the server finds its own object, not a client's.
        EXPECT_EQ(call(echo, "KindOf", child).asString(), "ChannelChild");
    }
    // There is no waiting here: the release caused by the end of the scope has to take effect
    // before the server answers this get, so the count falls from 1 to 0 without a race.
    EXPECT_EQ(CLng(get(echo, "LiveChildren")), 0);
}

TEST_F(ChannelTest, AClientObjectIsKeptHandedBackAndNotCalled) {
    auto echo = create();
    // A weak_ptr sees whether the Note is alive without keeping it alive, so what it reports
    // depends on the other holders alone.
    std::weak_ptr<Object> watch;
    {
        ObjectRef mine = std::make_shared<Note>();
        watch = mine;
        call(echo, "Keep", mine);
        // The server sees a client's object under the name ClientObject, in contrast to its own
        // child, which it recognises as ChannelChild. Handed back, it must be the very same Note
        // again.
        EXPECT_EQ(call(echo, "KindOf", mine).asString(), "ClientObject");
        EXPECT_EQ(get(echo, "Kept").asObject().get(), mine.get());
        try {
            // The server can hold and return a client's object but not call into it; the attempt
            // comes back to the client as errAutomation.
            call(echo, "CallKept");
            FAIL() << "no error";
        } catch (const ComError& e) {
            EXPECT_EQ(e.number(), errAutomation);
        }
    }
    EXPECT_FALSE(watch.expired()) << "the server still holds it";
    // Keeping Nothing displaces the Note on the server. The drop has to arrive with the answer to
    // this same call, since the next line expects the Note gone without another request.
    call(echo, "Keep", Variant::nothing());
    EXPECT_TRUE(watch.expired()) << "let go by the server, so let go here";
}

TEST_F(ChannelTest, TwoClassesOfOneProgramShareItsProcess) {
    auto echo = create();
    auto counter = create("ChannelTest.Counter");
    EXPECT_EQ(CLng(call(counter, "Next")), 1);
    // Equal process ids show that the second class was served by the running process and did not
    // start another.
    EXPECT_EQ(CLng(get(counter, "Pid")), CLng(get(echo, "Pid")));
}

TEST_F(ChannelTest, TwoClientProcessesShareOneServer) {
    // Held until the end of the test, so the server is still in use when the other process
    // connects.
    auto echo = create();
    const auto child = inChild(
        [] {
            auto theirs = createObject("ChannelTest.Echo");
            return std::to_string(CLng(get(theirs, "Pid"))) + " " + call(theirs, "Echo", "ok").asString();
        },
        std::chrono::seconds(20));
    ASSERT_EQ(child.exitCode, 0) << child.output;
    EXPECT_EQ(child.output, std::to_string(serverProcessOf(echo)) + " ok");
}

TEST_F(ChannelTest, ReleasingEverythingEndsTheServer) {
    pid_t server = 0;
    {
        auto echo = create();
        ObjectRef child = call(echo, "MakeChild", "x").asObject();
        // The pid is read while echo is still connected, because afterwards there is nothing left
        // to ask. The zero wait then checks that the server is running before the release.
        server = serverProcessOf(echo);
        EXPECT_FALSE(waitForExit(server, std::chrono::milliseconds(0)));
    }
    // The server exits on its own time after the last release, hence a wait of up to five seconds
    // instead of an immediate check.
    EXPECT_TRUE(waitForExit(server, std::chrono::seconds(5)));
}

TEST_F(ChannelTest, AClientThatDiesReleasesItsObjects) {
    const auto child = inChild(
        [] {
            // Held past _exit, so only the connection's end can release them.
            static std::vector<ObjectRef> held;
            auto echo = createObject("ChannelTest.Echo");
            // Three kinds of reference are left open: the created object, a child the server
            // handed out, and a client object the server keeps.
            held.push_back(echo);
            held.push_back(call(echo, "MakeChild", "orphan").asObject());
            call(echo, "Keep", std::make_shared<Note>());
            return std::to_string(CLng(get(echo, "Pid")));
        },
        std::chrono::seconds(20));
    // Checked before the conversion: after a failed child the output may be no number, and stoi
    // would throw.
    ASSERT_EQ(child.exitCode, 0) << child.output;
    const pid_t server = std::stoi(child.output);
    remember(server);
    EXPECT_TRUE(waitForExit(server, std::chrono::seconds(5)));
}

}  // namespace
