/*
 * Gives automation callers the columns of a recordset as objects that hold no data themselves. A
 * Field keeps the shared core, a column index and the core's generation at its creation; its reads
 * and writes check that generation first and then go to the core. Fields finds a column by ordinal
 * or name and hands out cached Field objects until the generation changes. The two member tables
 * map automation names to these same methods.
 */
#include "ado/field.h"

#include "errors.h"
#include "recordset_core.h"

namespace ado {

using automation::Args;
using automation::Variant;

Field::Field(std::shared_ptr<RecordsetCore> core, std::size_t index, unsigned generation)
    : core_(std::move(core)), index_(index), generation_(generation) {}

// A Field taken before the recordset was closed or reopened no longer stands for a column.
std::size_t Field::checkedIndex() const {
    // A stale Field raises 3704 here, before its old index can reach a column of the new field
    // list.
    if (core_->generation() != generation_) err::objectClosed();
    return index_;
}

std::string Field::name() const { return core_->fields()[checkedIndex()].name; }
DataTypeEnum Field::type() const { return core_->fields()[checkedIndex()].type.type; }
long Field::definedSize() const { return core_->fields()[checkedIndex()].type.definedSize; }
int Field::precision() const { return core_->fields()[checkedIndex()].type.precision; }
int Field::numericScale() const { return core_->fields()[checkedIndex()].type.numericScale; }
Variant Field::value() const { return core_->value(checkedIndex()); }
void Field::setValue(const Variant& value) { core_->setValue(checkedIndex(), value); }
Variant Field::originalValue() const { return core_->originalValue(checkedIndex()); }

const automation::MemberTable<Field>& Field::members() {
    using Table = automation::MemberTable<Field>;
    static const Table table = [] {
        Table t;
        // Wraps a getter that answers an enum, a long or an int, so that these reach the caller as
        // one 32-bit kind of value.
        auto whole = [](auto fn) { return [fn](Field& f, Args&) { return Variant(static_cast<int32_t>((f.*fn)())); }; };
        auto setValue = [](Field& f, Args& args) {
            if (args.empty()) automation::raiseWrongArguments("Value");
            // The assigned value is the last argument; anything before it is ignored.
            f.setValue(args.back());
            return Variant();
        };
        t.get("Value", [](Field& f, Args&) { return f.value(); });
        t.let("Value", setValue);
        // The empty name answers as Value does, for reading and for assigning.
        t.get("", [](Field& f, Args&) { return f.value(); });
        t.let("", setValue);
        t.get("Name", [](Field& f, Args&) { return Variant(f.name()); });
        t.get("Type", whole(&Field::type));
        t.get("DefinedSize", whole(&Field::definedSize));
        t.get("Precision", whole(&Field::precision));
        t.get("NumericScale", whole(&Field::numericScale));
        t.get("OriginalValue", [](Field& f, Args&) { return f.originalValue(); });
        return t;
    }();
    return table;
}

Fields::Fields(std::shared_ptr<RecordsetCore> core) : core_(std::move(core)) {}

long Fields::count() const { return static_cast<long>(core_->fields().size()); }

std::shared_ptr<Field> Fields::item(std::size_t index) {
    // Repeated lookups within one generation answer the same Field object. A new generation drops
    // the cache; Fields still held elsewhere stay alive but fail their own check.
    if (cachedGeneration_ != core_->generation()) {
        cache_.clear();
        cache_.resize(core_->fields().size());
        cachedGeneration_ = core_->generation();
    }
    if (index >= cache_.size()) err::itemNotFound();
    // Built on first use, with the generation that the cache was just matched against.
    if (!cache_[index]) cache_[index] = std::make_shared<Field>(core_, index, core_->generation());
    return cache_[index];
}

std::shared_ptr<Field> Fields::item(std::string_view name) { return item(core_->fieldIndex(name)); }

std::shared_ptr<Field> Fields::item(const Variant& indexOrName) {
    // A string is a name even when it looks like a number: "1" is looked up as a column called 1,
    // not as ordinal 1.
    if (indexOrName.isString()) return item(std::string_view(indexOrName.asString()));
    if (!indexOrName.isNumber()) err::itemNotFound();
    const int32_t index = automation::CLng(indexOrName);
    // Ordinals start at 0; a negative one is refused before the cast would turn it into a huge
    // index.
    if (index < 0) err::itemNotFound();
    return item(static_cast<std::size_t>(index));
}

void Fields::append(const std::string& name, DataTypeEnum type, long definedSize) {
    core_->appendField(name, type, definedSize);
}

const automation::MemberTable<Fields>& Fields::members() {
    using Table = automation::MemberTable<Fields>;
    static const Table table = [] {
        Table t;
        auto item = [](Fields& f, Args& args) {
            if (args.size() != 1) automation::raiseWrongArguments("Item");
            return Variant(f.item(args[0]));
        };
        t.get("Count", [](Fields& f, Args&) { return Variant(static_cast<int32_t>(f.count())); });
        t.get("Item", item);
        t.get("", item);
        // Append(Name, Type, [DefinedSize], [Attrib], [FieldValue]); attributes are not kept.
        t.method("Append", [](Fields& f, Args& args) {
            if (args.size() < 2 || args.size() > 5) automation::raiseWrongArguments("Append");
            // A size left out, or passed as a missing argument, goes on as 0.
            const long size = args.size() > 2 && !args[2].isMissing() ? automation::CLng(args[2]) : 0;
            f.append(automation::CStr(args[0]), static_cast<DataTypeEnum>(automation::CLng(args[1])), size);
            return Variant();
        });
        return t;
    }();
    return table;
}

}  // namespace ado
