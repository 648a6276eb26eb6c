// The channel tests' server program: classes whose members exercise every path of a call.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "automation/channel/server.h"
#include "automation/object.h"

namespace {

using automation::Args;
using automation::MemberTable;
using automation::ObjectRef;
using automation::Variant;

// Counts Child objects alone, apart from the total below, so a client can read LiveChildren and
// see whether dropping a reference really destroyed the child in the server.
std::atomic<int> liveChildren{0};
// Every object of the program: a server that exits with some still alive leaked them.
std::atomic<int> liveObjects{0};

// Ties the total to construction and destruction, so a class takes part merely by inheriting it.
// Copying is deleted because an implicit copy would skip the increment yet still run the
// decrement, and the total would drift below the true number.
struct Counted {
    Counted() { ++liveObjects; }
    Counted(const Counted&) = delete;
    ~Counted() { --liveObjects; }
};

class Child : public automation::Dispatchable<Child>, private Counted {
public:
    explicit Child(std::string name) : name_(std::move(name)) { ++liveChildren; }
    ~Child() override { --liveChildren; }
    std::string typeName() const override { return "ChannelChild"; }
    // The table is a function-local static: the lambda fills it on the first call, and later calls
    // return the same table.
    static const MemberTable<Child>& members() {
        static const MemberTable<Child> table = [] {
            MemberTable<Child> t;
            t.get("Name", &Child::name);
            return t;
        }();
        return table;
    }
    std::string name() const { return name_; }

private:
    std::string name_;
};

class Echo : public automation::Dispatchable<Echo>, private Counted {
public:
    std::string typeName() const override { return "ChannelEcho"; }
    static const MemberTable<Echo>& members() {
        static const MemberTable<Echo> table = [] {
            MemberTable<Echo> t;
            t.method("Echo", &Echo::echo);
            t.method("TypeOf", &Echo::typeOf);
            t.method("Swap", &Echo::swap);
            t.method("Bump", &Echo::bump);
            t.method("Fail", &Echo::fail);
            t.method("MakeChild", &Echo::makeChild);
            t.get("LiveChildren", &Echo::children);
            t.method("Keep", &Echo::keep);
            t.get("Kept", &Echo::kept);
            t.method("CallKept", &Echo::callKept);
            t.method("KindOf", &Echo::kindOf);
            t.method("Crash", &Echo::crash);
            t.method("Sleep", &Echo::sleep);
            t.get("Pid", &Echo::pid);
            t.property("Value", &Echo::value, &Echo::setValue);
            return t;
        }();
        return table;
    }

    Variant echo(Variant v) { return v; }
    // Answers with the type number of the value as it arrived, which shows whether a type survived
    // the trip.
    int32_t typeOf(Variant v) { return static_cast<int32_t>(v.type()); }
    // Both arguments are references, so the exchanged values must travel back to the caller along
    // with the reply.
    void swap(Variant& a, Variant& b) { std::swap(a, b); }
    // Gives the new number twice, as the result and in the argument: n = 4 returns 5 and leaves n
    // at 5.
    int32_t bump(int32_t& n) { return ++n; }
    void fail(int32_t number, std::string description, std::string source) {
        automation::raise(number, std::move(description), std::move(source));
    }
    ObjectRef makeChild(std::string name) { return std::make_shared<Child>(std::move(name)); }
    int32_t children() { return liveChildren.load(); }
    // The reference stays held until another Keep replaces it or this Echo is destroyed, and
    // counts as a live object if it belongs to this program.
    void keep(ObjectRef object) { kept_ = std::move(object); }
    ObjectRef kept() { return kept_; }
    Variant callKept() { return automation::call(kept_, "Anything"); }
    // An empty reference is valid input here and has its own answer, so it is tested before the
    // object is used.
    std::string kindOf(ObjectRef object) { return object ? object->typeName() : "Nothing"; }
    // SIGKILL cannot be caught, so no reply is sent, no destructor runs and the exit code check in
    // main is never reached.
    void crash() { ::kill(::getpid(), SIGKILL); }
    void sleep(int32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    int32_t pid() { return static_cast<int32_t>(::getpid()); }
    Variant value() { return value_; }
    void setValue(Variant v) { value_ = std::move(v); }

private:
    ObjectRef kept_;
    Variant value_;
};

// A second class of the same program: it is served by the same process.
class Counter : public automation::Dispatchable<Counter>, private Counted {
public:
    static const MemberTable<Counter>& members() {
        static const MemberTable<Counter> table = [] {
            MemberTable<Counter> t;
            t.method("Next", &Counter::next);
            t.get("Pid", &Counter::pid);
            return t;
        }();
        return table;
    }
    // The count belongs to the object, not the process: each new Counter answers 1 first, then 2.
    int32_t next() { return ++count_; }
    int32_t pid() { return static_cast<int32_t>(::getpid()); }

private:
    int32_t count_ = 0;
};

}  // namespace

// Exit code 3 tells the tests that objects outlived their clients.
int main(int argc, char** argv) {
    // Each factory makes a fresh object, so two creates of one class share no state.
    const int code = automation::channel::serveLocalClasses(
        argc, argv,
        {{"{3D6A0C51-7B2E-4F8A-9C41-5E2B7A9D0C11}", [] { return std::make_shared<Echo>(); }},
         {"{3D6A0C51-7B2E-4F8A-9C41-5E2B7A9D0C12}", [] { return std::make_shared<Counter>(); }}});
    // Live objects change the code only after a clean end, so they never hide another failure:
    // code 0 with two objects left gives 3, while code 1 with two left stays 1.
    return code == 0 && liveObjects.load() != 0 ? 3 : code;
}
