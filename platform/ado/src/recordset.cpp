/*
 * Puts a recordset's two faces over one shared RecordsetCore. C++ callers use the typed methods,
 * which mostly pass straight to the core; scripts go through the member table, whose handlers
 * check and convert Variants and then call those same methods. The Fields object is built on the
 * same core, so a value set through a field and one set by name reach the same rows.
 */
#include "ado/recordset.h"

#include "ado/connection.h"
#include "errors.h"
#include "recordset_core.h"

namespace ado {

using automation::Args;
using automation::Variant;

// fields_ is made from core_, so core_ has to be initialised first.
Recordset::Recordset()
    : core_(std::make_shared<RecordsetCore>()), fields_(std::make_shared<Fields>(core_)) {}

// A null connection falls back to the one the recordset already has.
void Recordset::open(std::string_view sql, const std::shared_ptr<Connection>& connection) {
    core_->openQuery(sql, connection ? connection : core_->connection());
}

void Recordset::open() { core_->openDisconnected(); }

// Takes over rows that were filled elsewhere, moving them so that large results are not copied.
void Recordset::adopt(RecordData rows, std::string_view sql, std::shared_ptr<Connection> connection) {
    core_->adopt(std::move(rows), sql, std::move(connection));
}

void Recordset::close() { core_->close(); }
ObjectStateEnum Recordset::state() const { return core_->isOpen() ? adStateOpen : adStateClosed; }
long Recordset::recordCount() const { return core_->recordCount(); }
bool Recordset::bof() const { return core_->bof(); }
bool Recordset::eof() const { return core_->eof(); }
void Recordset::moveFirst() { core_->moveFirst(); }
void Recordset::moveLast() { core_->moveLast(); }
void Recordset::moveNext() { core_->moveNext(); }
void Recordset::movePrevious() { core_->movePrevious(); }

Variant Recordset::value(std::string_view fieldName) const {
    // Tested before the name is looked up, so a closed recordset is reported as closed and not as
    // lacking the field.
    if (!core_->isOpen()) err::objectClosed();
    return core_->value(core_->fieldIndex(fieldName));
}

void Recordset::setValue(std::string_view fieldName, const Variant& value) {
    if (!core_->isOpen()) err::objectClosed();
    core_->setValue(core_->fieldIndex(fieldName), value);
}

void Recordset::addNew() { core_->addNew(); }
void Recordset::update() { core_->update(); }
void Recordset::cancelUpdate() { core_->cancelUpdate(); }
void Recordset::deleteCurrent() { core_->deleteCurrent(); }
EditModeEnum Recordset::editMode() const { return core_->editMode(); }
void Recordset::updateBatch() { core_->updateBatch(); }
void Recordset::setFilter(std::string_view criteria) { core_->setFilter(criteria); }
std::string Recordset::filter() const { return core_->filter(); }
void Recordset::setSort(std::string_view keys) { core_->setSort(keys); }
std::string Recordset::sort() const { return core_->sort(); }
std::shared_ptr<Connection> Recordset::activeConnection() const { return core_->connection(); }
std::string Recordset::source() const { return core_->source(); }
std::size_t Recordset::memoryUsed() const { return core_->memoryUsed(); }

void Recordset::setActiveConnection(std::shared_ptr<Connection> connection) {
    core_->setConnection(std::move(connection));
}

// Open([Source], [ActiveConnection], [CursorType], [LockType], [Options]): no source is a
// disconnected recordset; the connection may be an object or a connection string.
Variant Recordset::openLateBound(Args& args) {
    // An argument left off the end, one skipped between commas and an Empty value all count as not
    // given.
    auto given = [&](std::size_t i) { return i < args.size() && !args[i].isMissing() && !args[i].isEmpty(); };
    const std::string sql = given(0) ? automation::CStr(args[0]) : std::string();
    // The connection set earlier serves when the call names none.
    std::shared_ptr<Connection> connection = core_->connection();
    if (given(1)) {
        if (args[1].isObject()) {
            // The cast gives null for an object of any other class, which is then refused.
            connection = std::dynamic_pointer_cast<Connection>(args[1].asObject());
            if (!connection) err::badArguments();
        } else {
            // A string makes a new connection that belongs to this recordset's use; it is opened
            // before the query needs it.
            connection = Connection::create();
            connection->open(automation::CStr(args[1]));
        }
    }
    // An empty text as source counts the same as no source.
    if (sql.empty()) {
        open();
    } else {
        // Neither the call nor the recordset has a connection here, so the fallback in open(sql,
        // connection) would find none either.
        if (!connection) err::raise(err::kConnectionUnusable,
                                    "The connection cannot be used to perform this operation. It is either closed or "
                                    "invalid in this context.");
        open(sql, connection);
    }
    return Variant();
}

// rs("NAME") reads and writes the current row's value; rs alone is its Fields.
Variant Recordset::defaultMember(Args& args, bool assign) {
    if (assign) {
        // An assignment carries the index and then the new value: rs("NAME") = 5 arrives as
        // "NAME", 5.
        if (args.size() != 2) automation::raiseWrongArguments("Fields");
        fields_->item(args[0])->setValue(args[1]);
        return Variant();
    }
    if (args.empty()) return Variant(fields_);
    if (args.size() != 1) automation::raiseWrongArguments("Fields");
    // Answers the field's value, whereas the Fields member answers the field object itself.
    return fields_->item(args[0])->value();
}

const automation::MemberTable<Recordset>& Recordset::members() {
    using Table = automation::MemberTable<Recordset>;
    using R = Recordset;
    // Built once, on the first call, and shared by all recordsets. The handlers outlive this
    // lambda, so they capture its locals by value, never by reference.
    static const Table table = [] {
        Table t;
        // Adapts a method without arguments or result; anything the script passes is ignored.
        auto action = [](void (R::*fn)()) {
            return [fn](R& r, Args&) {
                (r.*fn)();
                return Variant();
            };
        };
        auto flag = [](bool (R::*fn)() const) { return [fn](R& r, Args&) { return Variant((r.*fn)()); }; };
        // Narrows enums and long counts to the 32-bit integer that scripts get.
        auto whole = [](auto fn) { return [fn](R& r, Args&) { return Variant(static_cast<int32_t>((r.*fn)())); }; };
        auto text = [](std::string (R::*fn)() const) { return [fn](R& r, Args&) { return Variant((r.*fn)()); }; };
        // The assigned value comes last, after any index. The declared return type keeps it a
        // reference into args, good only while args lives; without it the lambda would return a
        // copy.
        auto last = [](const Args& args, std::string_view member) -> const Variant& {
            if (args.empty()) automation::raiseWrongArguments(member);
            return args.back();
        };

        t.method("Open", [](R& r, Args& args) { return r.openLateBound(args); });
        t.method("Close", action(&R::close));
        t.get("State", whole(&R::state));
        t.get("RecordCount", whole(&R::recordCount));
        t.get("BOF", flag(&R::bof));
        t.get("EOF", flag(&R::eof));
        t.method("MoveFirst", action(&R::moveFirst));
        t.method("MoveLast", action(&R::moveLast));
        t.method("MoveNext", action(&R::moveNext));
        t.method("MovePrevious", action(&R::movePrevious));
        // rs.Fields is the collection and rs.Fields("NAME") one field of it.
        t.get("Fields", [](R& r, Args& args) {
            return args.empty() ? Variant(r.fields_) : Variant(r.fields_->item(args[0]));
        });
        // Reading and assigning share defaultMember; the flag tells it whether the last argument
        // is a new value.
        t.get("", [](R& r, Args& args) { return r.defaultMember(args, false); });
        t.let("", [](R& r, Args& args) { return r.defaultMember(args, true); });
        // Arguments are refused, not ignored, so a script that passes fields and values gets an
        // error instead of a blank row.
        t.method("AddNew", [](R& r, Args& args) {
            if (!args.empty()) automation::raiseWrongArguments("AddNew");
            r.addNew();
            return Variant();
        });
        // Refuses arguments for the same reason as AddNew: values passed here would otherwise be
        // lost unnoticed.
        t.method("Update", [](R& r, Args& args) {
            if (!args.empty()) automation::raiseWrongArguments("Update");
            r.update();
            return Variant();
        });
        t.method("CancelUpdate", action(&R::cancelUpdate));
        t.method("Delete", [](R& r, Args& args) {
            // Only adAffectCurrent (1), the default.
            if (!args.empty() && !args[0].isMissing() && automation::CLng(args[0]) != 1) err::badArguments();
            r.deleteCurrent();
            return Variant();
        });
        t.method("UpdateBatch", [](R& r, Args&) {
            r.updateBatch();
            return Variant();
        });
        t.get("EditMode", whole(&R::editMode));
        // Without criteria the filter reads as the number adFilterNone, which the setter below
        // accepts back, so a script can save and restore it.
        t.get("Filter", [](R& r, Args&) {
            const std::string f = r.filter();
            return f.empty() ? Variant(static_cast<int32_t>(adFilterNone)) : Variant(f);
        });
        t.let("Filter", [last](R& r, Args& args) {
            const Variant& v = last(args, "Filter");
            // Numbers are told apart before CStr, which would turn them into criteria text.
            // adFilterNone is the only number taken.
            if (v.isNumber()) {
                if (automation::CLng(v) != adFilterNone) err::badArguments();
                r.setFilter("");
            } else {
                r.setFilter(automation::CStr(v));
            }
            return Variant();
        });
        t.get("Sort", text(&R::sort));
        t.let("Sort", [last](R& r, Args& args) {
            // CStr lets a script assign any value that converts to text as the sort keys.
            r.setSort(automation::CStr(last(args, "Sort")));
            return Variant();
        });
        t.get("Source", text(&R::source));
        t.get("ActiveConnection", [](R& r, Args&) {
            auto c = r.activeConnection();
            // A missing connection is answered as Nothing, which a script can test for.
            return c ? Variant(c) : Variant::nothing();
        });
        t.set("ActiveConnection", [last](R& r, Args& args) {
            const Variant& v = last(args, "ActiveConnection");
            // Nothing detaches the recordset. It is taken before the cast below, where a null
            // result means an object of the wrong class.
            if (v.isNothing()) {
                r.setActiveConnection(nullptr);
            } else if (v.isObject()) {
                auto c = std::dynamic_pointer_cast<Connection>(v.asObject());
                if (!c) err::badArguments();
                r.setActiveConnection(std::move(c));
            } else {
                // The connection is opened before it is handed over, so if open throws, the
                // recordset keeps the one it had.
                auto c = Connection::create();
                c->open(automation::CStr(v));
                r.setActiveConnection(std::move(c));
            }
            return Variant();
        });
        // One pair of handlers serves three number properties through member pointers, so the
        // three members must share one type. The list holds pointers to string literals, which
        // last as long as the program.
        for (const auto& property : {std::pair{"CursorLocation", &R::cursorLocation_},
                                     std::pair{"CursorType", &R::cursorType_}, std::pair{"LockType", &R::lockType_}}) {
            // Copied out of the loop variable because the handlers stay in the table after the
            // loop ends.
            const char* name = property.first;
            const auto member = property.second;
            t.get(name, [member](R& r, Args&) { return Variant(static_cast<int32_t>(r.*member)); });
            t.let(name, [member, last, name](R& r, Args& args) {
                r.*member = automation::CLng(last(args, name));
                return Variant();
            });
        }
        return t;
    }();
    return table;
}

}  // namespace ado
