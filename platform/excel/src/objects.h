#pragma once
// The late-bound objects over the model: each call checks that its book or application still lives.
#include <automation/object.h>

#include <memory>
#include <string>
#include <string_view>

#include "errors.h"
#include "model.h"

namespace excel {

using automation::Args;
using automation::CallKind;
using automation::ObjectRef;
using automation::Variant;

// The calls a sheet's export makes for every cell, answered before the member table is searched;
// any other form of them (other arguments, another kind of call) goes to the table as before.
// Names mostly come spelt as declared: the exact match is tried before the case-blind one.
inline bool isMember(std::string_view member, std::string_view name) {
    return member == name || automation::NameEqual{}(member, name);
}
inline bool oneArgument(const Args& args) { return args.size() == 1 && !args.front().isMissing(); }

// An object of a book answers only while the book is open.
template <class T>
class BookObject : public automation::Dispatchable<T> {
public:
    explicit BookObject(std::shared_ptr<Book> book) : book_(std::move(book)) {}
    Variant invoke(std::string_view member, CallKind kind, Args& args) override {
        if (!book_->open) disconnected();
        return automation::Dispatchable<T>::invoke(member, kind, args);
    }

protected:
    std::shared_ptr<Book> book_;
};

class Application : public automation::Dispatchable<Application> {
public:
    static const automation::MemberTable<Application>& members();
    std::string typeName() const override { return "Application"; }
    Variant invoke(std::string_view member, CallKind kind, Args& args) override;

    ObjectRef workbooks();
    ObjectRef activeWorkbook();  // Nothing when no book is open
    ObjectRef activeSheet();
    void quit();

private:
    std::shared_ptr<Session> session_ = std::make_shared<Session>();
};

class Workbooks : public automation::Dispatchable<Workbooks> {
public:
    explicit Workbooks(std::shared_ptr<Session> session) : session_(std::move(session)) {}
    static const automation::MemberTable<Workbooks>& members();
    std::string typeName() const override { return "Workbooks"; }
    Variant invoke(std::string_view member, CallKind kind, Args& args) override;

    ObjectRef add(const Variant& templateArg);
    int32_t count() const;
    ObjectRef item(const Variant& index);

private:
    std::shared_ptr<Session> session_;
};

class Workbook : public BookObject<Workbook> {
public:
    Workbook(std::shared_ptr<Session> session, std::shared_ptr<Book> book)
        : BookObject(std::move(book)), session_(std::move(session)) {}
    static const automation::MemberTable<Workbook>& members();
    std::string typeName() const override { return "Workbook"; }

    ObjectRef activeSheet();
    void saveAs(const std::string& fileName, const Variant& fileFormat);
    void close(const Variant& saveChanges);

private:
    std::shared_ptr<Session> session_;
};

class Worksheet : public BookObject<Worksheet> {
public:
    Worksheet(std::shared_ptr<Book> book, std::shared_ptr<Sheet> sheet)
        : BookObject(std::move(book)), sheet_(std::move(sheet)) {}
    static const automation::MemberTable<Worksheet>& members();
    std::string typeName() const override { return "Worksheet"; }
    Variant invoke(std::string_view member, CallKind kind, Args& args) override;

    ObjectRef cells(const Variant& row, const Variant& col);
    ObjectRef columns(const Variant& col);
    ObjectRef range(const Variant& address);

private:
    std::shared_ptr<Sheet> sheet_;
};

class Range : public BookObject<Range> {
public:
    // A sheet lives as long as its book, which the object keeps.
    Range(std::shared_ptr<Book> book, Sheet& sheet, Area area) : BookObject(std::move(book)), sheet_(&sheet), area_(area) {}
    static const automation::MemberTable<Range>& members();
    std::string typeName() const override { return "Range"; }
    Variant invoke(std::string_view member, CallKind kind, Args& args) override;

    Variant value();
    void setValue(const Variant& value);
    std::string numberFormat();
    void setNumberFormat(const std::string& format);
    int32_t horizontalAlignment();
    void setHorizontalAlignment(int32_t code);
    ObjectRef font();
    ObjectRef entireColumn();
    void autoFit();
    void select();

private:
    Sheet* sheet_;
    Area area_;
};

class Font : public BookObject<Font> {
public:
    Font(std::shared_ptr<Book> book, Sheet& sheet, Area area) : BookObject(std::move(book)), sheet_(&sheet), area_(area) {}
    static const automation::MemberTable<Font>& members();
    std::string typeName() const override { return "Font"; }

    bool bold();
    void setBold(bool bold);

private:
    Sheet* sheet_;
    Area area_;
};

// One late-bound object per book and per sheet while it lives, so the same book is the same object.
ObjectRef workbookObject(const std::shared_ptr<Session>& session, const std::shared_ptr<Book>& book);
ObjectRef worksheetObject(const std::shared_ptr<Book>& book, const std::shared_ptr<Sheet>& sheet);

}  // namespace excel
