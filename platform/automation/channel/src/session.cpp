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
        throw;
    } catch (const ComError& e) {
        return e;
    } catch (const std::exception& e) {
        return ComError(errAutomation, e.what());
    } catch (...) {
        return ComError(errAutomation, standardDescription(errAutomation));
    }
}

const ClassOffer* findOffer(const std::vector<ClassOffer>& offers, const std::string& clsid) {
    const std::string key = toUpperText(clsid);
    auto it = std::find_if(offers.begin(), offers.end(), [&](const ClassOffer& o) { return toUpperText(o.clsid) == key; });
    return it == offers.end() ? nullptr : &*it;
}

}  // namespace

void DropBox::add(uint64_t handle) {
    std::lock_guard lock(mutex_);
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
        for (;;) {
            const Json message = fromFrame(reader_.next(fd_.get(), Deadline::never(), callTimeout()));
            if (auto reply = answer(parseRequest(message))) sendAll(fd_.get(), reply->bytes(), Deadline::never());
        }
    } catch (...) {
        // The client went, timed out on our answer, or broke the protocol: the connection ends here.
    }
    releaseAll();
}

std::optional<OutFrame> Session::answer(const Request& request) {
    switch (request.op) {
        case Op::Hello: return hello();
        case Op::Create: return create(request.clsid);
        case Op::Call: return call(request);
        case Op::Release: release(request.handle); return std::nullopt;
    }
    return std::nullopt;
}

OutFrame Session::hello() {
    AnswerWriter answer;
    answer.value(Variant(static_cast<int32_t>(::getpid())), *this);
    return answer.finish({});
}

OutFrame Session::create(const std::string& clsid) {
    std::lock_guard lock(apartment_.mutex);
    AnswerWriter answer;
    try {
        const ClassOffer* offer = findOffer(apartment_.offers, clsid);
        ObjectRef made = offer && offer->factory ? offer->factory() : nullptr;
        if (!made) raise(errCantCreate, "ActiveX component can't create object: " + clsid);
        answer.value(Variant(std::move(made)), *this);
    } catch (...) {
        answer.error(currentError());
    }
    return answer.finish(drops_->take());
}

OutFrame Session::call(const Request& request) {
    std::lock_guard lock(apartment_.mutex);
    auto found = exported_.find(request.handle);
    if (found == exported_.end()) malformed("unknown object");
    const ObjectRef target = found->second;
    AnswerWriter answer;
    {
        Args args = decodeArgs(*request.args, *this);
        const Args given = args;
        try {
            const Variant result = target->invoke(request.member, request.kind, args);
            answer.value(result, *this);
        } catch (...) {
            answer.error(currentError());
        }
        answer.outputs(args, given, *this);
    }
    // After the arguments are gone, so client objects the call did not keep are reported at once.
    return answer.finish(drops_->take());
}

void Session::release(uint64_t handle) {
    std::lock_guard lock(apartment_.mutex);
    exported_.erase(handle);  // an unknown handle was released already: nothing to do
}

void Session::releaseAll() noexcept {
    std::lock_guard lock(apartment_.mutex);
    drops_->close();
    auto objects = std::move(exported_);
    exported_.clear();
    objects.clear();
}

ObjectToken Session::exportObject(const ObjectRef& object) {
    if (const auto* mine = dynamic_cast<const ClientObject*>(object.get())) {
        if (mine->box() != drops_.get()) raise(errAutomation, "An object of another client cannot be handed to this one");
        return {Owner::Client, mine->handle(), {}};
    }
    const uint64_t handle = nextHandle_++;
    exported_.emplace(handle, object);
    return {Owner::Server, handle, object->typeName()};
}

ObjectRef Session::importObject(const ObjectToken& token) {
    if (token.owner == Owner::Client) return std::make_shared<ClientObject>(drops_, token.handle);
    auto found = exported_.find(token.handle);
    if (found == exported_.end()) malformed("unknown object");
    return found->second;
}

}  // namespace automation::channel
