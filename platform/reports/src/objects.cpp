// The runtime's smaller objects: collections, tables and their log-on, parameter fields,
// export options and the areas of a report.
#include "automation/convert.h"
#include "list_property.h"
#include "reports/errors.h"
#include "reports/runtime.h"

namespace reports {

using automation::Args;
using automation::CallKind;
using automation::MemberTable;
using automation::Variant;

namespace {

// An argument left out, passed as missing, null or empty gives an empty string, so callers need
// not tell these cases apart.
std::string optionalText(const Args& args, std::size_t i) {
    if (i >= args.size() || args[i].isMissing() || args[i].isNull() || args[i].isEmpty()) return {};
    return automation::CStr(args[i]);
}

// The log-on properties a table starts with; setting any other name is an error.
const char* const logOnProperties[] = {"Provider", "Data Source", "Initial Catalog",
                                       "User ID",  "Password",    "Integrated Security"};

// OLE DB-style values are quoted when they hold what would end them.
std::string quotedValue(const std::string& value) {
    // Spaces at either end also force quotes, because a reader of the string could drop them. A
    // quote inside is doubled: a;b becomes "a;b", and 5"x becomes "5""x".
    if (value.find_first_of(";\"'") == std::string::npos && automation::trim(value) == value) return value;
    std::string out = "\"";
    for (char c : value) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

}  // namespace

// --- ObjectList -----------------------------------------------------------------------------

template <class T>
std::shared_ptr<T> ObjectList<T>::item(const Variant& indexOrName) const {
    // A string is looked up as a name and never converted to a position, so "2" finds an item
    // called 2, not the second one. The first match in list order wins.
    if (indexOrName.isString()) {
        for (const auto& item : items_)
            if (automation::equalsText(item->name(), indexOrName.asString())) return item;
        automation::raise(automation::errSubscript,
                          "There is no " + typeName_ + " item named \"" + indexOrName.asString() + "\"",
                          errorSource);
    }
    // Positions count from 1: with three items, 1 answers items_[0] and 3 answers items_[2], while
    // 0 and 4 raise the subscript error. An empty list refuses every number.
    int32_t index = automation::CLng(indexOrName);
    if (index < 1 || index > count()) automation::raise(automation::errSubscript, {}, errorSource);
    return items_[static_cast<std::size_t>(index - 1)];
}

template <class T>
const MemberTable<ObjectList<T>>& ObjectList<T>::members() {
    // The table is built on the first call and then shared by all lists of this item type. The
    // static keeps it alive, so the returned reference stays valid.
    static const MemberTable<ObjectList<T>> table = [] {
        MemberTable<ObjectList<T>> t;
        t.get("Count", &ObjectList<T>::count);
        auto item = [](ObjectList<T>& self, Args& args) -> Variant {
            // Exactly one argument is needed here, whereas listOrItem answers the whole list when
            // it gets none.
            if (args.size() != 1) automation::raiseWrongArguments("Item");
            return Variant(self.item(args[0]));
        };
        // Item is registered under both call kinds, so a late-bound caller reaches it whether it
        // asks for a method or a property. As the default member it also serves a call that names
        // no member.
        t.raw("Item", CallKind::Method, item);
        t.raw("Item", CallKind::Get, item);
        t.defaultMember("Item");
        return t;
    }();
    return table;
}

// The template bodies stand in this source file, so the other files link against these
// instantiations. A list of a new item type needs its own line here, and that type needs a name()
// for the lookup.
template class ObjectList<ConnectionProperty>;
template class ObjectList<DatabaseTable>;
template class ObjectList<ParameterField>;
template class ObjectList<ReportObject>;
template class ObjectList<Section>;
template class ObjectList<Area>;

// --- ConnectionProperty ---------------------------------------------------------------------

const MemberTable<ConnectionProperty>& ConnectionProperty::members() {
    // Value is the default member, so assigning to the property object itself late-bound sets its
    // value.
    static const MemberTable<ConnectionProperty> table = [] {
        MemberTable<ConnectionProperty> t;
        t.get("Name", &ConnectionProperty::name);
        t.property("Value", &ConnectionProperty::value, &ConnectionProperty::setValue);
        t.defaultMember("Value");
        return t;
    }();
    return table;
}

// --- DatabaseTable --------------------------------------------------------------------------

DatabaseTable::DatabaseTable(TableDef definition)
    : definition_(std::move(definition)),
      properties_(std::make_shared<ConnectionProperties>("ConnectionProperties")) {
    // Each table owns its own set of properties. The order of the names is also the order in which
    // connectionString() writes them, and setLogOnInfo() looks four of them up by these spellings.
    for (const char* name : logOnProperties) properties_->add(std::make_shared<ConnectionProperty>(name));
}

const MemberTable<DatabaseTable>& DatabaseTable::members() {
    static const MemberTable<DatabaseTable> table = [] {
        MemberTable<DatabaseTable> t;
        t.get("Name", &DatabaseTable::name);
        t.method("SetPrivateData", &DatabaseTable::setPrivateData);
        // Only the server is required. The arguments left out reach setLogOnInfo() as empty
        // strings and replace what was set before, so a call with the server alone also clears the
        // database, user and password.
        t.method("SetLogOnInfo", [](DatabaseTable& self, Args& args) {
            if (args.empty()) automation::raiseWrongArguments("SetLogOnInfo");
            self.setLogOnInfo(automation::CStr(args[0]), optionalText(args, 1), optionalText(args, 2),
                              optionalText(args, 3));
            return Variant();
        });
        // Registered raw so that the arguments get through: an index or a name given with the
        // property picks one item from the list.
        t.raw("ConnectionProperties", CallKind::Get,
              [](DatabaseTable& self, Args& args) { return self.connectionPropertiesLateBound(args); });
        t.method("TestConnectivity", &DatabaseTable::testConnectivity);
        return t;
    }();
    return table;
}

Variant DatabaseTable::connectionPropertiesLateBound(Args& args) {
    return listOrItem(properties_, args, "ConnectionProperties");
}

// Takes a recordset as the table's data. Both checks come before the first change, so a refused
// call leaves the earlier recordset or rows in place.
void DatabaseTable::setPrivateData(int32_t tag, const Variant& data) {
    if (tag != kRecordsetData)
        automation::raise(
            automation::errInvalidArgument,
            "SetPrivateData takes the tag 3 and a recordset, not the tag " + std::to_string(tag),
            errorSource);
    if (!data.isObject() || data.isNothing())
        automation::raise(automation::errObjectRequired, "SetPrivateData needs a recordset", errorSource);
    // A table holds either a recordset or ready rows. Setting one drops the other, along with
    // whatever was being read from the earlier source.
    recordset_ = data.asObject();
    rows_.reset();
    reading_.reset();  // a viewer still reading the old recordset goes on with it
}

// The counterpart of setPrivateData() for rows that are already read: the recordset is let go, so
// the two sources never compete. The rows are shared and const, so the table cannot change them.
void DatabaseTable::setRows(std::shared_ptr<const DataSet> rows) {
    rows_ = std::move(rows);
    recordset_.reset();
    reading_.reset();
}

// Writes through the same property objects that scripts see, so the values show up in
// ConnectionProperties at once. Provider and Integrated Security keep what they had.
void DatabaseTable::setLogOnInfo(const std::string& server, const std::string& database,
                                 const std::string& user, const std::string& password) {
    properties_->item(Variant("Data Source"))->setValue(server);
    properties_->item(Variant("Initial Catalog"))->setValue(database);
    properties_->item(Variant("User ID"))->setValue(user);
    properties_->item(Variant("Password"))->setValue(password);
}

// An unknown name raises the subscript error from item(); it does not come back as an empty
// string.
std::string DatabaseTable::property(std::string_view name) const {
    return properties_->item(Variant(std::string(name)))->value();
}

// Joins the properties that have a value and skips the empty ones. With only Data Source set to
// srv and User ID set to u1, the result is Data Source=srv;User ID=u1, with no separator at either
// end.
std::string DatabaseTable::connectionString() const {
    std::string out;
    for (const auto& p : properties_->items())
        if (!p->value().empty()) out += (out.empty() ? "" : ";") + p->name() + "=" + quotedValue(p->value());
    return out;
}

// --- Database -------------------------------------------------------------------------------

const MemberTable<Database>& Database::members() {
    static const MemberTable<Database> table = [] {
        MemberTable<Database> t;
        // One entry covers both forms: Tables alone answers the list, and Tables(1) its first
        // table.
        t.get("Tables", [](Database& self, Args& args) { return listOrItem(self.tables(), args, "Tables"); });
        return t;
    }();
    return table;
}

// --- ParameterField ---------------------------------------------------------------

const MemberTable<ParameterField>& ParameterField::members() {
    static const MemberTable<ParameterField> table = [] {
        using P = ParameterField;
        MemberTable<P> t;
        t.get("Name", &P::name);
        // Prompt is the one property here that can be assigned; the current values change only
        // through the two methods registered last.
        t.property("Prompt", &P::prompt, &P::setPrompt);
        t.get("ValueType", &P::valueType);
        t.get("EnableMultipleValues", &P::enableMultipleValues);
        t.get("NumberOfDefaultValues", &P::numberOfDefaultValues);
        t.method("GetNthDefaultValue", &P::nthDefaultValue);
        t.method("AddCurrentValue", &P::addCurrentValue);
        t.method("ClearCurrentValueAndRange", &P::clearCurrentValueAndRange);
        return t;
    }();
    return table;
}

// Default values count from 1, so n = 1 reads defaults[0]. Zero, a negative number or one past the
// last raises the subscript error.
Variant ParameterField::nthDefaultValue(int16_t n) const {
    if (n < 1 || n > numberOfDefaultValues()) automation::raise(automation::errSubscript, {}, errorSource);
    return definition_.defaults[static_cast<std::size_t>(n - 1)];
}

void ParameterField::addCurrentValue(const Variant& value) {
    // The conversion runs before the list is touched, so if it raises, the current values stay as
    // they were.
    Variant typed = convertParameterValue(definition_, value);
    // A parameter with a single value keeps the latest one: adding 1 and then 2 leaves 2. With
    // multiple values allowed, the same calls leave 1 and 2, in that order.
    if (!definition_.multipleValues) current_.clear();
    current_.push_back(std::move(typed));
}

// --- ExportOptions --------------------------------------------------------------------------

const MemberTable<ExportOptions>& ExportOptions::members() {
    static const MemberTable<ExportOptions> table = [] {
        using E = ExportOptions;
        MemberTable<E> t;
        // These names are bound straight to the data members, so an assignment passes through no
        // setter of this class.
        t.field("FormatType", &E::formatType);
        t.field("DestinationType", &E::destinationType);
        t.field("DiskFileName", &E::diskFileName);
        t.field("PDFExportAllPages", &E::pdfExportAllPages);
        t.field("MailToList", &E::mailToList);
        t.field("MailSubject", &E::mailSubject);
        t.field("MailMessage", &E::mailMessage);
        t.field("ExcelAreaType", &E::excelAreaType);
        t.field("ExcelUseTabularFormat", &E::excelUseTabularFormat);
        t.field("ExcelUseWorksheetFunctions", &E::excelUseWorksheetFunctions);
        t.field("ExcelUseConstantColumnWidth", &E::excelUseConstantColumnWidth);
        t.field("ExcelMaintainColumnAlignment", &E::excelMaintainColumnAlignment);
        t.field("ExcelShowGridlines", &E::excelShowGridlines);
        t.field("ExcelMaintainRelativeObjectPosition", &E::excelMaintainRelativeObjectPosition);
        return t;
    }();
    return table;
}

// --- Areas, sections and report objects -------------------------------------------------------

int32_t ReportObject::kind() const {
    // Any kind without a case of its own is reported as a field object, so a new ItemKind needs a
    // case here if scripts are to tell it apart.
    switch (item_.kind) {
        case ItemKind::Text:
            return kTextObject;
        case ItemKind::Line:
            return kLineObject;
        case ItemKind::Box:
            return kBoxObject;
        case ItemKind::Subreport:
            return kSubreportObject;
        default:
            return kFieldObject;
    }
}

std::shared_ptr<Report> ReportObject::openSubreport() const {
    if (item_.kind != ItemKind::Subreport)
        automation::raise(automation::errInvalidArgument,
                          "The object \"" + item_.name + "\" is not a subreport", errorSource);
    // The object does not keep its report alive, and a script may hold it for longer than the
    // report. Locking gives a shared pointer that holds the report until the call is over, or null
    // when it is gone.
    auto report = report_.lock();
    if (!report)
        automation::raise(automation::errObjectNotSet, "The report of this object is closed", errorSource);
    return report->openSubreport(item_.subreport);
}

const MemberTable<ReportObject>& ReportObject::members() {
    static const MemberTable<ReportObject> table = [] {
        using R = ReportObject;
        MemberTable<R> t;
        t.get("Name", &R::name);
        t.get("Kind", &R::kind);
        t.method("OpenSubreport", &R::openSubreport);
        return t;
    }();
    return table;
}

const MemberTable<Section>& Section::members() {
    static const MemberTable<Section> table = [] {
        MemberTable<Section> t;
        t.get("Name", &Section::name);
        // With an index or a name this answers a single object, so a script can go from a section
        // to an object in one call.
        t.get("ReportObjects", [](Section& self, Args& args) {
            return listOrItem(self.reportObjects(), args, "ReportObjects");
        });
        return t;
    }();
    return table;
}

const MemberTable<Area>& Area::members() {
    static const MemberTable<Area> table = [] {
        MemberTable<Area> t;
        t.get("Name", &Area::name);
        // Works like ReportObjects on a section, so Sections(1) is the first section of the area.
        t.get("Sections",
              [](Area& self, Args& args) { return listOrItem(self.sections(), args, "Sections"); });
        return t;
    }();
    return table;
}

}  // namespace reports
