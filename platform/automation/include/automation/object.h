/*
 * Lets C++ objects be called by member name with Variant arguments. A call reaches Object::invoke,
 * which for a Dispatchable class asks the class's MemberTable for the slot matching name and call
 * kind, then runs its thunk. Thunks built from member functions convert the arguments, call the
 * function and copy by-reference values back into the argument vector; raw thunks work on the
 * vector itself. Each slot also records whether it may write back, which writesArguments reports
 * without making a call. Events go the other way, from an object's EventSource to the connected
 * handlers.
 */
#pragma once
// Late-bound objects: counted references, calls by member name, events.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "automation/com_error.h"
#include "automation/convert.h"
#include "automation/variant.h"

namespace automation {

// Let assigns a value and Set an object reference, as the parameter types of let and set below
// show.
enum class CallKind { Method, Get, Let, Set };
// Arguments in order; the callee writes by-reference arguments back into the vector.
using Args = std::vector<Variant>;

// RAII handle of an event connection; disconnects when destroyed.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
    // A moved-from std::function has no guaranteed state, so the exchange empties it explicitly;
    // otherwise the source's destructor might disconnect a second time.
    Connection(Connection&& other) noexcept : disconnect_(std::exchange(other.disconnect_, {})) {}
    Connection& operator=(Connection&& other) noexcept;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { disconnect(); }
    void disconnect();
    bool connected() const { return static_cast<bool>(disconnect_); }

private:
    std::function<void()> disconnect_;
};

// Named events with by-reference arguments, raised to every connected handler in order.
class EventSource {
public:
    using Handler = std::function<void(std::string_view event, Args& args)>;
    EventSource();
    ~EventSource();
    [[nodiscard]] Connection connect(Handler handler);
    void raise(std::string_view event, Args& args);
    template <class... A>
    void raise(std::string_view event, A&&... a) {
        // The arguments live in a local vector, so whatever handlers write back is lost here. A
        // caller that needs those values builds an Args itself and uses the overload above.
        Args args{Variant(std::forward<A>(a))...};
        // Not a recursion: for an Args lvalue the non-template overload wins.
        raise(event, args);
    }
    bool hasHandlers() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

// shared_from_this works only once a shared_ptr owns the object, so not inside a constructor.
class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    // Member "" is the default member. An unknown member raises 438.
    virtual Variant invoke(std::string_view member, CallKind kind, Args& args) = 0;
    virtual std::string typeName() const { return "Object"; }
    // Whether a call of the member may write its arguments back (by-reference parameters). Where
    // it cannot, a caller in another process neither copies nor compares them; unknown means it may.
    virtual bool writesArguments(std::string_view /*member*/, CallKind /*kind*/) const { return true; }
    EventSource& events() { return events_; }

private:
    EventSource events_;
};

Variant call(const ObjectRef& object, std::string_view member, Args& args);
// Packs the arguments into a temporary vector, so by-reference results are dropped; pass an Args
// variable to the overload above to keep them.
template <class... A>
Variant call(const ObjectRef& object, std::string_view member, A&&... a) {
    Args args{Variant(std::forward<A>(a))...};
    return call(object, member, args);
}
Variant get(const ObjectRef& object, std::string_view member, Args& args);
template <class... A>
Variant get(const ObjectRef& object, std::string_view member, A&&... a) {
    Args args{Variant(std::forward<A>(a))...};
    return get(object, member, args);
}
void let(const ObjectRef& object, std::string_view member, Variant value);
void set(const ObjectRef& object, std::string_view member, ObjectRef value);

// Case-insensitive (ASCII) hashing for member names, usable for heterogeneous lookup.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept;
};
// Names equal here must also hash alike in NameHash, or lookups would miss them. Both are
// transparent, so a string_view can be looked up without building a std::string.
struct NameEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept;
};

[[noreturn]] void raiseMemberNotFound(std::string_view typeName, std::string_view member);
[[noreturn]] void raiseWrongArguments(std::string_view member);

namespace detail {

// Strips reference and const, so that a const std::string& parameter gets a std::string of its own
// to bind to during the call.
template <class P>
using Plain = std::remove_cvref_t<P>;

// True for int32_t&, false for int32_t and const std::string&: only a non-const lvalue reference
// can carry a value back.
template <class P>
inline constexpr bool isByRef = std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>;

// Whether a member function takes a parameter by reference; any other callable is raw and may write.
template <class F>
inline constexpr bool hasByRef = true;
// Over an empty parameter list the fold gives false, so a member without parameters is recorded as
// not writing.
template <class R, class C, class... P>
inline constexpr bool hasByRef<R (C::*)(P...)> = (isByRef<P> || ...);
template <class R, class C, class... P>
inline constexpr bool hasByRef<R (C::*)(P...) const> = (isByRef<P> || ...);

template <class U>
U fromVariant(const Variant& v) {
    // The static_assert ending this chain depends on U, so it fires only for a type no branch
    // handles and makes an unsupported signature a compile error.
    if constexpr (std::is_same_v<U, Variant>) return v;
    else if constexpr (std::is_same_v<U, bool>) return CBool(v);
    else if constexpr (std::is_same_v<U, int16_t>) return CInt(v);
    else if constexpr (std::is_same_v<U, int32_t>) return CLng(v);
    else if constexpr (std::is_same_v<U, float>) return CSng(v);
    else if constexpr (std::is_same_v<U, double>) return CDbl(v);
    else if constexpr (std::is_same_v<U, Currency>) return CCur(v);
    else if constexpr (std::is_same_v<U, Date>) return CDate(v);
    else if constexpr (std::is_same_v<U, std::string>) return CStr(v);
    else if constexpr (std::is_same_v<U, ObjectRef>) {
        // An omitted or empty argument becomes a null reference instead of going through asObject.
        if (v.isMissing() || v.isEmpty()) return ObjectRef();
        return v.asObject();
    } else if constexpr (std::is_same_v<U, Record>) return v.asRecord();
    else if constexpr (std::is_same_v<U, Array>) return v.asArray();
    else static_assert(sizeof(U) == 0, "parameter type not supported for late binding");
}

// Only a Variant parameter may be omitted. For a member taking (int32_t, Variant) and called with
// one argument, index 1 is past the end and yields Variant::missing(); a typed parameter raises
// instead, whether the vector is too short or the argument is marked missing.
template <class U>
U argAt(Args& args, std::size_t i, std::string_view member) {
    if (i < args.size()) {
        if constexpr (!std::is_same_v<U, Variant>) {
            if (args[i].isMissing()) raiseWrongArguments(member);
        }
        return fromVariant<U>(args[i]);
    }
    if constexpr (std::is_same_v<U, Variant>) return Variant::missing();
    else raiseWrongArguments(member);
}

template <class R>
Variant toVariant(R&& r) {
    return Variant(std::forward<R>(r));
}

template <class T, class R, class... P, std::size_t... I, class Fn>
Variant invokeTyped(T& self, Fn fn, Args& args, std::string_view member, std::index_sequence<I...>) {
    // Only a surplus is caught here; too few arguments are judged one by one in argAt.
    if (args.size() > sizeof...(P)) raiseWrongArguments(member);
    // Everything is converted before the function runs, from left to right because of the braces,
    // so a bad argument raises with no call made and the caller's vector unchanged.
    std::tuple<Plain<P>...> locals{argAt<Plain<P>>(args, I, member)...};
    Variant result;
    if constexpr (std::is_void_v<R>) {
        std::invoke(fn, self, std::get<I>(locals)...);
    } else {
        result = toVariant(std::invoke(fn, self, std::get<I>(locals)...));
    }
    // By-reference parameters hand their final values back to the caller's arguments.
    (
        [&] {
            if constexpr (isByRef<P>) {
                // An omitted argument has no place to write to. For a parameter int32_t& and the
                // text "5", the local starts as 5; if the function makes it 6, the caller's
                // element becomes the number 6, no longer a text. A function that throws skips
                // this step.
                if (I < args.size()) args[I] = Variant(std::get<I>(locals));
            }
        }(),
        ...);
    return result;
}

}  // namespace detail

// The members of a C++ class, declared once for late binding.
template <class T>
class MemberTable {
public:
    using Thunk = std::function<Variant(T&, Args&)>;

    // A raw member sees the arguments as they come (for by-ref Variants, optional trails, paramarrays).
    MemberTable& raw(std::string name, CallKind kind, Thunk thunk) { return put(name, kind, std::move(thunk), true); }
    template <class F>
    MemberTable& method(std::string name, F f) { return put(name, CallKind::Method, bind(name, f), detail::hasByRef<F>); }
    template <class F>
    MemberTable& get(std::string name, F f) { return put(name, CallKind::Get, bind(name, f), detail::hasByRef<F>); }
    template <class F>
    MemberTable& let(std::string name, F f) { return put(name, CallKind::Let, bind(name, f), detail::hasByRef<F>); }
    template <class F>
    MemberTable& set(std::string name, F f) { return put(name, CallKind::Set, bind(name, f), detail::hasByRef<F>); }
    template <class G, class L>
    MemberTable& property(std::string name, G g, L l) {
        get(name, g);
        // The setter is registered under Let only; a Set call still finds it through the fallback
        // in Entry::find.
        return let(name, l);
    }
    // A field exposed as a read-write property.
    template <class V>
    MemberTable& field(std::string name, V T::*member) {
        // Neither thunk of a field changes its arguments, so both are recorded as not writing
        // back.
        put(name, CallKind::Get, [member](T& self, Args&) { return Variant(self.*member); }, false);
        return put(
            name, CallKind::Let,
            [member, name](T& self, Args& args) {
                if (args.empty()) raiseWrongArguments(name);
                // The assigned value is the last argument; any before it are ignored.
                self.*member = detail::fromVariant<V>(args.back());
                return Variant();
            },
            false);
    }
    // Keeps only the name, which is resolved at each call, so the member itself may be registered
    // before or after this.
    MemberTable& defaultMember(std::string name) {
        default_ = std::move(name);
        return *this;
    }

    Variant invoke(T& self, std::string_view member, CallKind kind, Args& args) const {
        const Slot* slot = find(member, kind);
        // For an empty member name the error names the default member, if there is one.
        if (!slot) raiseMemberNotFound(self.typeName(), member.empty() && !default_.empty() ? default_ : member);
        return slot->thunk(self, args);
    }

    bool writesArguments(std::string_view member, CallKind kind) const {
        const Slot* slot = find(member, kind);
        // Without a matching slot the answer is true, the same cautious one the base class gives.
        return !slot || slot->writesBack;
    }

    // Looks at the name alone: it does not say which call kinds exist, and "" is not resolved to
    // the default member.
    bool has(std::string_view member) const { return entries_.find(member) != entries_.end(); }

private:
    struct Slot {
        Thunk thunk;
        bool writesBack = true;  // the thunk may change its arguments
        // An empty thunk marks a kind that was not registered, which the fallbacks in Entry::find
        // rely on.
        explicit operator bool() const { return static_cast<bool>(thunk); }
    };
    struct Entry {
        Slot method, get, let, set;
        const Slot* find(CallKind kind) const {
            // A property read may be written as a call without arguments and the reverse, as VB allows.
            switch (kind) {
                case CallKind::Method: return method ? &method : (get ? &get : nullptr);
                case CallKind::Get: return get ? &get : (method ? &method : nullptr);
                // Assignments fall back too: a member with only a Let slot also takes a Set call,
                // and the reverse.
                case CallKind::Let: return let ? &let : (set ? &set : nullptr);
                case CallKind::Set: return set ? &set : (let ? &let : nullptr);
            }
            // Reached only by a value outside the enumerators.
            return nullptr;
        }
    };

    const Slot* find(std::string_view member, CallKind kind) const {
        // Without a default member the empty name is looked up as it stands.
        if (member.empty() && !default_.empty()) member = default_;
        auto it = entries_.find(member);
        return it == entries_.end() ? nullptr : it->second.find(kind);
    }

    MemberTable& put(const std::string& name, CallKind kind, Thunk thunk, bool writesBack) {
        // Registering the same name and kind again replaces the earlier thunk.
        slot(name, kind) = Slot{std::move(thunk), writesBack};
        return *this;
    }

    Slot& slot(const std::string& name, CallKind kind) {
        // Creates the entry on first use. Names differing only in letter case share one entry, so
        // a getter and a setter meet there even if spelled differently.
        Entry& e = entries_[name];
        switch (kind) {
            case CallKind::Method: return e.method;
            case CallKind::Get: return e.get;
            case CallKind::Let: return e.let;
            case CallKind::Set: return e.set;
        }
        return e.method;
    }

    // C is deduced separately from T, so functions inherited from a base class can be registered
    // too. The name is captured by value because the thunk needs it for argument errors long after
    // registration.
    template <class R, class C, class... P>
    static Thunk bindMember(std::string name, R (C::*fn)(P...)) {
        return [fn, name](T& self, Args& args) {
            return detail::invokeTyped<T, R, P...>(self, fn, args, name, std::index_sequence_for<P...>{});
        };
    }
    template <class R, class C, class... P>
    static Thunk bindMember(std::string name, R (C::*fn)(P...) const) {
        return [fn, name](T& self, Args& args) {
            return detail::invokeTyped<T, R, P...>(self, fn, args, name, std::index_sequence_for<P...>{});
        };
    }
    template <class F>
    static Thunk bind(const std::string& name, F f) {
        // Member function pointers get argument conversion and write-back; anything else must
        // accept (T&, Args&) and handle the vector itself.
        if constexpr (std::is_member_function_pointer_v<F>) {
            return bindMember(name, f);
        } else {
            // A callable taking (T&, Args&) is a raw member.
            return Thunk(std::move(f));
        }
    }

    std::unordered_map<std::string, Entry, NameHash, NameEqual> entries_;
    std::string default_;
};

// Base of the C++ classes offered late-bound: T supplies `static const MemberTable<T>& members()`.
template <class T>
class Dispatchable : public Object {
public:
    // The cast is valid only if T itself derives from Dispatchable<T>. A class derived further
    // from T answers by T's table unless it overrides both this and writesArguments.
    Variant invoke(std::string_view member, CallKind kind, Args& args) override {
        return T::members().invoke(static_cast<T&>(*this), member, kind, args);
    }
    bool writesArguments(std::string_view member, CallKind kind) const override {
        return T::members().writesArguments(member, kind);
    }
};

}  // namespace automation
