/*
 * Checks late-bound objects: members called by name, arguments converted on the way in and written
 * back on the way out, events, and variants that hold records and arrays. The class Conta
 * publishes its C++ members through a table, and call, get and let reach them through that table
 * from an ObjectRef. The signature of a bound member decides how its arguments are converted and
 * whether the caller's values may change. Failures arrive as numbered errors.
 */
#include <gtest/gtest.h>

#include "automation/object.h"
#include "testsupport/com_error.h"

using namespace automation;

namespace {

// Test object with one member of each sort: a method with plain parameters, one with reference
// parameters, one with an optional parameter, a property with getter and setter, and a public
// field.
class Conta : public Dispatchable<Conta> {
public:
    static const MemberTable<Conta>& members() {
        // The table is built on the first call and then shared by all instances, so it holds
        // member pointers and no object state.
        static const MemberTable<Conta> table = [] {
            MemberTable<Conta> t;
            t.method("Somar", &Conta::somar)
                .method("Dobrar", &Conta::dobrar)
                .method("Descrever", &Conta::descrever)
                .property("Nome", &Conta::nome, &Conta::setNome)
                .field("Total", &Conta::total)
                .defaultMember("Nome");
            return t;
        }();
        return table;
    }
    std::string typeName() const override { return "Conta"; }

    // Adds to the running total and returns it, so results depend on earlier calls on the same
    // object.
    int32_t somar(int32_t a, int32_t b) { return total += a + b; }
    // The non-const references are what make the table treat this method as writing its arguments
    // back.
    void dobrar(int32_t& value, std::string& text) {
        value *= 2;
        text += text;
    }
    // A trailing Variant parameter may be left out by the caller and then arrives as the missing
    // marker, which is not the same as an empty value.
    std::string descrever(std::string prefix, Variant optional) {
        return prefix + (optional.isMissing() ? "-" : CStr(optional));
    }
    std::string nome() const { return nome_; }
    void setNome(std::string n) { nome_ = std::move(n); }

    int32_t total = 0;

private:
    std::string nome_;
};

using testsupport::errorOf;

}  // namespace

TEST(ObjectTest, MembersAreFoundWithoutRegardToCase) {
    ObjectRef conta = std::make_shared<Conta>();
    // The total starts at 0: 2 + 3 gives 5, and the next call adds 2 + 1 to reach 8. The text "3"
    // is converted to the integer the parameter asks for.
    EXPECT_EQ(CLng(call(conta, "SOMAR", 2, Variant("3"))), 5);
    EXPECT_EQ(CLng(call(conta, "somar", 1.5, 1)), 8);  // 1.5 rounds to 2
    let(conta, "nome", "Caixilharia");
    EXPECT_EQ(CStr(get(conta, "Nome")), "Caixilharia");
    EXPECT_EQ(CStr(get(conta, "")), "Caixilharia");  // default member
    let(conta, "Total", 40);
    EXPECT_EQ(CLng(get(conta, "total")), 40);
}

TEST(ObjectTest, ByReferenceArgumentsAreWrittenBack) {
    ObjectRef conta = std::make_shared<Conta>();
    // The arguments are held in a named Args so the changed values can be read after the call.
    Args args{Variant(21), Variant("ab")};
    call(conta, "Dobrar", args);
    EXPECT_EQ(CLng(args[0]), 42);
    EXPECT_EQ(CStr(args[1]), "abab");
}

// A caller in another process copies and compares the arguments only where this says they may change.
TEST(ObjectTest, MembersTellWhetherTheyWriteTheirArgumentsBack) {
    MemberTable<Conta> table;
    table.method("Somar", &Conta::somar)
        .method("Dobrar", &Conta::dobrar)
        .property("Nome", &Conta::nome, &Conta::setNome)
        .field("Total", &Conta::total)
        .raw("Cru", CallKind::Method, [](Conta&, Args&) { return Variant(); })
        .get("Lido", &Conta::nome)
        .defaultMember("Dobrar");
    const struct {
        const char* member;
        CallKind kind;
        bool writes;
    } cases[] = {
        {"Somar", CallKind::Method, false},
        {"dobrar", CallKind::Method, true},
        {"", CallKind::Method, true},  // the default member
        {"Nome", CallKind::Get, false},
        {"Nome", CallKind::Let, false},
        {"Total", CallKind::Let, false},
        {"Cru", CallKind::Method, true},   // raw: it sees the arguments as they come
        {"Lido", CallKind::Method, false},  // a read written as a call
        {"Desconhecido", CallKind::Method, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ(table.writesArguments(c.member, c.kind), c.writes);
    }
    const Conta conta;
    // Asks through the Object base, the way a caller that does not know the concrete class would.
    EXPECT_TRUE(static_cast<const Object&>(conta).writesArguments("Dobrar", CallKind::Method));
    EXPECT_FALSE(static_cast<const Object&>(conta).writesArguments("Somar", CallKind::Method));
}

TEST(ObjectTest, OmittedOptionalArgumentsArriveAsMissing) {
    ObjectRef conta = std::make_shared<Conta>();
    EXPECT_EQ(CStr(call(conta, "Descrever", "x")), "x-");
    EXPECT_EQ(CStr(call(conta, "Descrever", "x", 3)), "x3");
    EXPECT_EQ(CStr(call(conta, "Descrever", "x", Variant::missing())), "x-");
}

// Somar takes two integers and neither is optional, so one or three arguments are refused. An
// argument that cannot be converted is a type mismatch, and a call on an empty reference raises
// the object-not-set error.
TEST(ObjectTest, BadCallsRaiseTheVbErrors) {
    ObjectRef conta = std::make_shared<Conta>();
    EXPECT_EQ(errorOf([&] { call(conta, "Subtrair", 1); }), errMemberNotFound);
    EXPECT_EQ(errorOf([&] { call(conta, "Somar", 1); }), errWrongArguments);
    EXPECT_EQ(errorOf([&] { call(conta, "Somar", 1, 2, 3); }), errWrongArguments);
    EXPECT_EQ(errorOf([&] { call(conta, "Somar", "um", 2); }), errTypeMismatch);
    EXPECT_EQ(errorOf([] { call(ObjectRef(), "Somar", 1, 2); }), errObjectNotSet);
}

TEST(ObjectTest, EventsReachHandlersWithByReferenceArguments) {
    Conta conta;
    std::vector<std::string> seen;
    auto first = conta.events().connect([&](std::string_view name, Args& args) {
        seen.push_back(std::string(name));
        args[0] = true;  // Cancel
    });
    // Declared before it is assigned so that the handler can capture it by reference and
    // disconnect itself.
    Connection second;
    second = conta.events().connect([&](std::string_view, Args&) {
        seen.push_back("second");
        second.disconnect();  // a handler may leave while the event is raised
    });
    Args args{false};
    conta.events().raise("Fechar", args);
    conta.events().raise("Fechar", args);
    EXPECT_TRUE(CBool(args[0]));
    // The first raise reaches both handlers in the order they were connected. The second reaches
    // just the first one, because the other left during the first raise.
    EXPECT_EQ(seen, (std::vector<std::string>{"Fechar", "second", "Fechar"}));
    first.disconnect();
    EXPECT_FALSE(conta.events().hasHandlers());
}

// Changing a copy must leave the original alone, for records and for arrays. Record fields are
// found without regard to case, and an unknown field raises an error.
TEST(VariantTest, RecordsAndArraysAreCopiedByValue) {
    Record key("utNxtDocKey");
    key.add("TipoDoc", "ENC").add("Numero", 7);
    Variant a(key);
    Variant b = a;
    b.asRecord().field("numero") = 8;
    EXPECT_EQ(CLng(a.asRecord().field("Numero")), 7);
    EXPECT_EQ(CLng(b.asRecord().field("Numero")), 8);
    EXPECT_THROW(a.asRecord().field("Serie"), ComError);

    // The second argument is the lower bound, so two elements give indexes 1 and 2, and index 0 is
    // out of range.
    Variant arr(Array(VarType::String, 1, {Variant("a"), Variant("b")}));
    Variant copy = arr;
    copy.asArray().at(1) = "z";
    EXPECT_EQ(CStr(arr.asArray().at(1)), "a");
    EXPECT_EQ(arr.asArray().ubound(), 2);
    EXPECT_EQ(errorOf([&] { arr.asArray().at(0); }), errSubscript);
    // The argument is the new upper bound. Existing elements stay, and the added one starts as an
    // empty variant.
    copy.asArray().redimPreserve(3);
    EXPECT_EQ(CStr(copy.asArray().at(2)), "b");
    EXPECT_TRUE(copy.asArray().at(3).isEmpty());
    // An array's type is the array flag 8192 plus the element type, 8 for String.
    EXPECT_EQ(static_cast<int32_t>(arr.type()), 8192 + 8);
}
