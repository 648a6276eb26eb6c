/*
 * Carries late-bound member calls and events between objects. The call, get, let and set helpers
 * check the reference, pack the arguments and go through the object's invoke with the matching
 * call kind. An event source keeps its handlers in a shared state, and each connection holds only
 * a weak link to that state and the id of its own handler. The name hash and comparison must stay
 * in step, as both ignore ASCII case.
 */
#include "automation/object.h"

#include <algorithm>

namespace automation {

Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        // The handler held so far is detached first; otherwise it would stay connected with
        // nothing left to remove it.
        disconnect();
        disconnect_ = std::exchange(other.disconnect_, {});
    }
    return *this;
}

void Connection::disconnect() {
    // Emptied before the call, so a second disconnect, even one made from inside the first, does
    // nothing.
    if (auto d = std::exchange(disconnect_, {})) d();
}

struct EventSource::State {
    struct Slot {
        uint64_t id;
        // Shared, so the copy taken in raise keeps a handler alive while it runs, even after it
        // has disconnected itself.
        std::shared_ptr<Handler> handler;
    };
    std::vector<Slot> slots;
    // Ids only count up, so an old connection can't remove a newer handler.
    uint64_t next = 1;
};

// Most objects never have a handler: the state comes with the first connection.
EventSource::EventSource() = default;
EventSource::~EventSource() = default;

Connection EventSource::connect(Handler handler) {
    if (!state_) state_ = std::make_shared<State>();
    const uint64_t id = state_->next++;
    state_->slots.push_back({id, std::make_shared<Handler>(std::move(handler))});
    // A weak link: a connection that outlives its source finds nothing to lock and does nothing,
    // and it doesn't keep the state alive.
    std::weak_ptr<State> weak = state_;
    return Connection([weak, id] {
        if (auto state = weak.lock())
            std::erase_if(state->slots, [id](const State::Slot& s) { return s.id == id; });
    });
}

void EventSource::raise(std::string_view event, Args& args) {
    if (!state_) return;
    // A copy, so a handler may disconnect itself (or another) while the event is raised.
    auto slots = state_->slots;
    // A handler removed during the event may still be called this once; one added during it waits
    // for the next. All share the same args, so each sees what earlier ones changed.
    for (const auto& slot : slots) (*slot.handler)(event, args);
}

bool EventSource::hasHandlers() const { return state_ && !state_->slots.empty(); }

namespace {

// Turns an empty reference into the "object not set" error instead of a null dereference.
const ObjectRef& require(const ObjectRef& object) {
    if (!object) raise(errObjectNotSet);
    return object;
}

// Moved in, not copied from an initializer list: a long text is not copied once more per call.
Args oneArgument(Variant value) {
    Args args;
    args.reserve(1);
    args.push_back(std::move(value));
    return args;
}

}  // namespace

Variant call(const ObjectRef& object, std::string_view member, Args& args) {
    return require(object)->invoke(member, CallKind::Method, args);
}

Variant get(const ObjectRef& object, std::string_view member, Args& args) {
    return require(object)->invoke(member, CallKind::Get, args);
}

void let(const ObjectRef& object, std::string_view member, Variant value) {
    Args args = oneArgument(std::move(value));
    require(object)->invoke(member, CallKind::Let, args);
}

void set(const ObjectRef& object, std::string_view member, ObjectRef value) {
    Args args = oneArgument(Variant(std::move(value)));
    require(object)->invoke(member, CallKind::Set, args);
}

// Folds A-Z to lower case before mixing in each byte, so names that NameEqual finds equal also
// hash alike, as a hash table needs.
std::size_t NameHash::operator()(std::string_view s) const noexcept {
    std::size_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
        h = (h ^ c) * 1099511628211ull;
    }
    return h;
}

// Only ASCII letters are folded: "Name" equals "NAME", but accented letters must match byte for
// byte.
bool NameEqual::operator()(std::string_view a, std::string_view b) const noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

void raiseMemberNotFound(std::string_view typeName, std::string_view member) {
    raise(errMemberNotFound,
          "Object doesn't support this property or method: " + std::string(typeName) + "." + std::string(member));
}

void raiseWrongArguments(std::string_view member) {
    raise(errWrongArguments,
          "Wrong number of arguments or invalid property assignment: " + std::string(member));
}

}  // namespace automation
