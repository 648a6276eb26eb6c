/*
 * Serves one client connection: run() reads a request, answer() carries it out and the frame in
 * out_ goes back, until an exception ends the loop. Objects given to the client stay alive in
 * exported_ under handles that count up. Objects from the client are represented by ClientObject,
 * whose destructor puts its handle into the DropBox for a later create or call answer to report.
 * Creating, calling, releasing and the final cleanup hold the apartment's mutex; waiting for the
 * client and sending to it do not.
 */
#include "session.h"

#include <unistd.h>

#include <algorithm>

#include "automation/convert.h"

namespace automation::channel {

namespace {

// An object of the client: the server may keep it and hand it back, not call it.
class ClientObject final : public Object {
public:
    ClientObject(std::shared_ptr<DropBox> box, uint64_t handle) : box_(std::move(box)), handle_(handle) {}
    // Runs wherever the last reference is let go. Sharing ownership of the box keeps it valid for
    // objects that outlive the session.
    ~ClientObject() override { box_->add(handle_); }
    Variant invoke(std::string_view member, CallKind, Args&) override {
        raise(errAutomation, "An object of the client cannot be called from the server (" + std::string(member) + ")");
    }
    std::string typeName() const override { return "ClientObject"; }
    const DropBox* box() const noexcept { return box_.get(); }
    uint64_t handle() const noexcept { return handle_; }

private:
    std::shared_ptr<DropBox> box_;
    uint64_t handle_;
};

// The exception in flight as the error the client will see.
ComError currentError() {
    try {
        // With no exception in flight this ends the process, so call it only from within a catch
        // block.
        throw;
    } catch (const ComError& e) {
        return e;
    } catch (const std::exception& e) {
        return ComError(errAutomation, e.what());
    } catch (...) {
        return ComError(errAutomation, standardDescription(errAutomation));
    }
}

const ClassOffer* findOffer(const std::vector<ClassOffer>& offers, std::string_view clsid) {
    const std::string key = toUpperText(clsid);
    auto it = std::find_if(offers.begin(), offers.end(), [&](const ClassOffer& o) { return toUpperText(o.clsid) == key; });
    return it == offers.end() ? nullptr : &*it;
}

}  // namespace

void DropBox::add(uint64_t handle) {
    std::lock_guard lock(mutex_);
    // After close() there is no client left to tell, so late drops are ignored instead of piling
    // up.
    if (open_) handles_.push_back(handle);
}

std::vector<uint64_t> DropBox::take() {
    std::lock_guard lock(mutex_);
    return std::exchange(handles_, {});
}

void DropBox::close() {
    std::lock_guard lock(mutex_);
    open_ = false;
    handles_.clear();
}

Session::Session(UniqueFd fd, Apartment& apartment) : fd_(std::move(fd)), apartment_(apartment) {}

Session::~Session() { releaseAll(); }

void Session::run() noexcept {
    try {
        const auto rest = callTimeout();
        for (;;) {
            const auto payload = reader_.next(fd_.get(), Deadline::never(), rest);
            // The request's texts point into the reader's buffer, so it must be fully answered
            // before next() runs again. A release returns false and sends nothing.
            if (answer(parseRequest(payload, *this, args_))) sendAll(fd_.get(), out_.bytes(), Deadline::never());
        }
    } catch (...) {
        // The client went, timed out on our answer, or broke the protocol: the connection ends here.
    }
    releaseAll();
}

bool Session::answer(const Request& request) {
    switch (request.op) {
        case Op::Hello: hello(); return true;
        case Op::Create: create(request.clsid); return true;
        case Op::Call: call(request); return true;
        case Op::Release: release(request.handle); return false;
    }
    return false;
}

void Session::hello() {
    AnswerWriter answer(out_);
    answer.value(Variant(static_cast<int32_t>(::getpid())), *this);
    answer.finish({});
}

void Session::create(std::string_view clsid) {
    std::lock_guard lock(apartment_.mutex);
    AnswerWriter answer(out_);
    try {
        const ClassOffer* offer = findOffer(apartment_.offers, clsid);
        // An unknown class, an offer without a factory and a factory that returns null all end in
        // the same error.
        ObjectRef made = offer && offer->factory ? offer->factory() : nullptr;
        if (!made) raise(errCantCreate, "ActiveX component can't create object: " + std::string(clsid));
        answer.value(Variant(std::move(made)), *this);
    } catch (...) {
        answer.error(currentError());
    }
    answer.finish(drops_->take());
}

void Session::call(const Request& request) {
    std::lock_guard lock(apartment_.mutex);
    auto found = exported_.find(request.handle);
    // An unknown handle breaks the protocol rather than failing the call: the throw lies outside
    // the try, so it ends the connection without an answer.
    if (found == exported_.end()) malformed("unknown object");
    // A reference of its own keeps the target alive through the call, whatever becomes of the
    // table entry.
    const ObjectRef target = found->second;
    AnswerWriter answer(out_);
    // Only a member that may write its arguments back needs them as they were, to tell what changed.
    std::optional<Args> given;
    if (writesArguments(*target, request)) given.emplace(args_);
    try {
        const Variant result = target->invoke(request.member, request.kind, args_);
        answer.value(result, *this);
    } catch (...) {
        answer.error(currentError());
    }
    // Runs after a failed call too, so arguments changed before the error still reach the client.
    if (given) answer.outputs(args_, *given, *this);
    given.reset();
    args_.clear();
    // After the arguments are gone, so client objects the call did not keep are reported at once.
    answer.finish(drops_->take());
}

bool Session::writesArguments(const Object& target, const Request& request) {
    LastMember& last = lastMember_;
    // Repeated calls to the same member reuse the last reply instead of asking the object again.
    // Handles count up and are not given out twice, so an entry left after a release cannot match
    // another object.
    if (last.handle != request.handle || last.kind != request.kind || last.name != request.member) {
        last.handle = 0;  // names no object until the rest is in
        last.writes = target.writesArguments(request.member, request.kind);
        last.kind = request.kind;
        last.name.assign(request.member);
        last.handle = request.handle;
    }
    return last.writes;
}

void Session::release(uint64_t handle) {
    std::lock_guard lock(apartment_.mutex);
    exported_.erase(handle);  // an unknown handle was released already: nothing to do
}

// Reached at the end of run() and again from the destructor, where the second pass finds nothing
// left to release.
void Session::releaseAll() noexcept {
    std::lock_guard lock(apartment_.mutex);
    args_.clear();  // what a broken request had decoded so far
    // Closed before the exported objects go, because destroying them may also destroy client
    // objects they kept, whose handles no longer need reporting.
    drops_->close();
    // Moved out first, so exported_ no longer holds the objects while their destructors run.
    auto objects = std::move(exported_);
    exported_.clear();
    objects.clear();
}

ObjectToken Session::exportObject(const ObjectRef& object) {
    if (const auto* mine = dynamic_cast<const ClientObject*>(object.get())) {
        // The box identifies the connection: a handle means something only to the client that
        // issued it.
        if (mine->box() != drops_.get()) raise(errAutomation, "An object of another client cannot be handed to this one");
        return {Owner::Client, mine->handle(), {}};
    }
    // An object exported twice gets two handles, each keeping it alive until that handle is
    // released.
    const uint64_t handle = nextHandle_++;
    exported_.emplace(handle, object);
    return {Owner::Server, handle, object->typeName()};
}

ObjectRef Session::importObject(const ObjectToken& token) {
    // Each arrival makes a new ClientObject, so a handle received twice is also reported as
    // dropped twice.
    if (token.owner == Owner::Client) return std::make_shared<ClientObject>(drops_, token.handle);
    auto found = exported_.find(token.handle);
    if (found == exported_.end()) malformed("unknown object");
    return found->second;
}

}  // namespace automation::channel
