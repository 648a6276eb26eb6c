/*
 * Implements the top of the object model: creating and finding the application, its members and
 * its collection of workbooks. Application and Workbooks hold no books themselves; both work on
 * one shared Session, so each sees what the other changes. Every late-bound call passes through
 * invoke, which refuses it once the session has quit.
 */
#include "excel/application.h"

#include <automation/com_error.h>
#include <automation/convert.h>

#include <mutex>

#include "objects.h"

namespace excel {

namespace {

// The process's running application, as a running-object table would name it.
std::mutex runningMutex;
// Weak, so that being the running application does not keep it alive.
std::weak_ptr<Application> running;

void announce(const std::shared_ptr<Application>& app) {
    std::lock_guard lock(runningMutex);
    // A living application keeps its place. One created meanwhile does not move up later, since
    // only creation announces.
    if (running.expired()) running = app;
}

void withdraw(const Application* app) {
    std::lock_guard lock(runningMutex);
    // Compared first, so that quitting another application leaves the running one registered.
    if (running.lock().get() == app) running.reset();
}

}  // namespace

ObjectRef createApplication() {
    auto app = std::make_shared<Application>();
    announce(app);
    return app;
}

ObjectRef runningApplication() {
    std::lock_guard lock(runningMutex);
    if (auto app = running.lock()) return app;
    automation::raise(automation::errCantCreate,
                      "ActiveX component can't create object: " + std::string(progId));
}

const automation::MemberTable<Application>& Application::members() {
    // Built once, on the first call, and shared by all instances.
    static const automation::MemberTable<Application> table = [] {
        automation::MemberTable<Application> t;
        t.get("Workbooks", &Application::workbooks);
        t.get("ActiveWorkbook", &Application::activeWorkbook);
        t.get("ActiveSheet", &Application::activeSheet);
        t.method("Quit", &Application::quit);
        return t;
    }();
    return table;
}

Variant Application::invoke(std::string_view member, CallKind kind, Args& args) {
    if (!session_->running()) disconnected();
    return Dispatchable::invoke(member, kind, args);
}

ObjectRef Application::workbooks() { return std::make_shared<Workbooks>(session_); }

ObjectRef Application::activeWorkbook() {
    // With no book open the answer is a null object, not an error.
    const auto book = session_->activeBook();
    return book ? workbookObject(session_, book) : nullptr;
}

ObjectRef Application::activeSheet() {
    const auto book = session_->activeBook();
    return book ? worksheetObject(book, book->active()) : nullptr;
}

void Application::quit() {
    // From here on the objects sharing this session answer only with the disconnected error, a
    // second Quit included.
    session_->quit();
    withdraw(this);
}

const automation::MemberTable<Workbooks>& Workbooks::members() {
    static const automation::MemberTable<Workbooks> table = [] {
        automation::MemberTable<Workbooks> t;
        t.method("Add", &Workbooks::add);
        t.get("Count", &Workbooks::count);
        t.get("Item", &Workbooks::item);
        t.defaultMember("Item");
        return t;
    }();
    return table;
}

Variant Workbooks::invoke(std::string_view member, CallKind kind, Args& args) {
    if (!session_->running()) disconnected();
    return Dispatchable::invoke(member, kind, args);
}

ObjectRef Workbooks::add(const Variant& templateArg) {
    if (!templateArg.isMissing()) fail("Workbooks.Add: a template is not supported");
    return workbookObject(session_, session_->addBook());
}

int32_t Workbooks::count() const { return static_cast<int32_t>(session_->books().size()); }

// By position from 1 or by name.
ObjectRef Workbooks::item(const Variant& index) {
    const auto& books = session_->books();
    // A string is looked up as a name only: "2" means a book called 2, not the second one.
    if (index.isString()) {
        for (const auto& b : books)
            if (automation::equalsText(b->name, index.asString())) return workbookObject(session_, b);
        automation::raise(automation::errSubscript);
    }
    const int32_t i = automation::CLng(index);
    // Checked before the shift to a zero-based index, so 0 and negative positions do not reach the
    // vector.
    if (i < 1 || i > count()) automation::raise(automation::errSubscript);
    return workbookObject(session_, books[static_cast<std::size_t>(i - 1)]);
}

}  // namespace excel
