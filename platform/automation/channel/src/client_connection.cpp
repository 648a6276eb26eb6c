/*
 * Carries calls from a client to its server over a socket, one request and one answer at a time
 * under mutex_. create() and call() check the connection, write a frame into out_, send it and
 * wait in exchange(), then decode the answer, with the connection itself turning objects into
 * handles and back. Objects passed out stay in lent_ until an answer lists their handles as
 * dropped. A ChannelBroken during the exchange or the decoding closes the connection for good and
 * surfaces as a raised error.
 */
#include "client_connection.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <optional>

#include "automation/channel/errors.h"
#include "protocol.h"
#include "socket.h"

namespace automation::channel {

namespace {

std::atomic<unsigned> forkGeneration{0};

// Counts forks in the child, so a connection can tell it was inherited without a system call.
unsigned currentGeneration() {
    // Registered once, at the first call; the constructor makes such a call, so the handler is in
    // place before a connection can be inherited.
    static const bool watching = [] {
        ::pthread_atfork(nullptr, nullptr, [] { forkGeneration.fetch_add(1, std::memory_order_relaxed); });
        return true;
    }();
    static_cast<void>(watching);
    return forkGeneration.load(std::memory_order_relaxed);
}

[[noreturn]] void raiseFor(Breakage kind) {
    if (kind == Breakage::Closed) raise(errServerUnavailable, "The RPC server is unavailable.");
    raise(errCallFailed, "The remote procedure call failed.");
}

}  // namespace

ClientConnection::ClientConnection(UniqueFd fd, pid_t server, std::chrono::milliseconds timeout)
    : fd_(std::move(fd)),
      timeout_(timeout),
      generation_(currentGeneration()),
      serverPid_(server),
      serverProcess_(static_cast<int>(::syscall(SYS_pidfd_open, server, 0))) {}

ClientConnection::~ClientConnection() = default;

std::shared_ptr<ClientConnection> ClientConnection::open(UniqueFd fd, pid_t server,
                                                         std::chrono::milliseconds timeout) {
    setSendTimeout(fd.get(), timeout);
    std::shared_ptr<ClientConnection> connection(new ClientConnection(std::move(fd), server, timeout));
    std::lock_guard lock(connection->mutex_);
    helloFrame(connection->out_);
    // exchange() turns its own channel errors into raised ones, so the try need cover only the
    // decoding. The greeting's answer must be the pid given to open().
    const auto reply = connection->exchange();
    try {
        const Answer answer = parseAnswer(reply, *connection);
        if (answer.error || !(answer.value == Variant(static_cast<int32_t>(server)))) malformed("bad greeting");
    } catch (const ChannelBroken& broken) {
        connection->fail(broken);
    }
    return connection;
}

bool ClientConnection::usable() {
    // Tested before locking: in a forked child, mutex_ may be held forever by a thread that exists
    // only in the parent.
    if (generation_ != currentGeneration()) return false;
    std::lock_guard lock(mutex_);
    if (broken_) return false;
    // Between calls nothing may be waiting to be read: readable means the server hung up.
    pollfd p{fd_.get(), POLLIN | POLLRDHUP, 0};
    if (::poll(&p, 1, 0) != 0) breakOff();
    return !broken_;
}

void ClientConnection::requireUsable() const {
    if (broken_ || generation_ != currentGeneration())
        raise(errDisconnected, "The object invoked has disconnected from its clients.");
}

std::span<const uint8_t> ClientConnection::exchange() {
    try {
        // One deadline spans both sending and reading, so a slow send shortens the wait for the
        // answer.
        const Deadline deadline = Deadline::after(timeout_);
        sendAll(fd_.get(), out_.bytes(), deadline);
        return reader_.next(fd_.get(), deadline);
    } catch (const ChannelBroken& broken) {
        fail(broken);
    }
}

void ClientConnection::writeCall(uint64_t handle, std::string_view name, CallKind kind, const Args& args) {
    try {
        callFrame(out_, handle, name, kind, args, *this);
    } catch (const ChannelBroken&) {
        // Nothing has been sent yet, so the connection is kept, unlike after fail().
        raise(errCallFailed, "The remote procedure call failed: the arguments are too large");
    }
}

void ClientConnection::fail(const ChannelBroken& broken) {
    if (broken.kind() == Breakage::TimedOut) endHungServer();
    breakOff();
    raiseFor(broken.kind());
}

// A server that misses the timeout holds its apartment, so every client of it would wait as well;
// ended, it lets the next create start a fresh one.
void ClientConnection::endHungServer() noexcept {
    if (serverProcess_) ::syscall(SYS_pidfd_send_signal, serverProcess_.get(), SIGKILL, nullptr, 0);
}

void ClientConnection::breakOff() noexcept {
    broken_ = true;
    fd_.reset();
    // Destroying lent objects can re-enter this connection. By then broken_ is set and lent_ is
    // empty, since the objects die with the local at the end of the function.
    auto lent = std::move(lent_);
    lent_.clear();
}

void ClientConnection::applyDrops(const std::vector<uint64_t>& drops) {
    for (uint64_t handle : drops) lent_.erase(handle);
}

ObjectRef ClientConnection::create(const std::string& clsid) {
    std::lock_guard lock(mutex_);
    requireUsable();
    createFrame(out_, clsid);
    const auto reply = exchange();
    try {
        const Answer answer = parseAnswer(reply, *this);
        // Drops count even when the answer is an error, so they are applied before it is thrown.
        applyDrops(answer.drops);
        if (answer.error) throw *answer.error;
        const Variant& made = answer.value;
        if (!made.isObject() || made.isNothing()) malformed("object expected");
        return made.asObject();
    } catch (const ChannelBroken& broken) {
        fail(broken);
    }
}

Variant ClientConnection::call(uint64_t handle, std::string_view name, CallKind kind, Args& args) {
    std::unique_lock lock(mutex_);
    requireUsable();
    writeCall(handle, name, kind, args);
    const auto reply = exchange();
    Answer answer;
    try {
        answer = parseAnswer(reply, *this);
        applyDrops(answer.drops);  // after decoding: a dropped handle may still be among the values
    } catch (const ChannelBroken& broken) {
        fail(broken);
    }
    // Assigning the outs may destroy the caller's old values, which can run other code, so the
    // lock goes first; `reply` isn't touched after this.
    lock.unlock();
    // Outs are stored even if the call failed, and an index beyond args is ignored.
    for (auto& [index, value] : answer.outs)
        if (index < args.size()) args[index] = std::move(value);
    if (answer.error) throw *answer.error;
    return std::move(answer.value);
}

void ClientConnection::release(uint64_t handle) noexcept {
    if (generation_ != currentGeneration()) return;  // a forked copy must not speak on the parent's socket
    std::lock_guard lock(mutex_);
    if (broken_) return;
    try {
        sendAll(fd_.get(), releaseFrame(handle).bytes(), Deadline::after(timeout_));
    } catch (...) {
        // A release that failed may be partly sent, which would garble the next frame.
        breakOff();
    }
}

ObjectToken ClientConnection::exportObject(const ObjectRef& object) {
    // A proxy of this same connection goes back as the server's own handle; a proxy of another
    // connection is lent like an object of ours.
    if (const auto* proxy = dynamic_cast<const Proxy*>(object.get()); proxy && proxy->connection() == this)
        return {Owner::Server, proxy->handle(), {}};
    // One object passed twice gets two handles, such as 1 and 2, and each is dropped on its own.
    const uint64_t handle = nextLent_++;
    lent_.emplace(handle, object);
    return {Owner::Client, handle, {}};
}

ObjectRef ClientConnection::importObject(const ObjectToken& token) {
    // Each import makes a new Proxy, which keeps the connection alive and asks for one release
    // when it dies.
    if (token.owner == Owner::Server) return std::make_shared<Proxy>(shared_from_this(), token.handle, token.typeName);
    auto it = lent_.find(token.handle);
    if (it == lent_.end()) malformed("unknown object of the client");
    return it->second;
}

Proxy::Proxy(std::shared_ptr<ClientConnection> connection, uint64_t handle, std::string typeName)
    : connection_(std::move(connection)), handle_(handle), typeName_(std::move(typeName)) {}

Proxy::~Proxy() { connection_->release(handle_); }

Variant Proxy::invoke(std::string_view member, CallKind kind, Args& args) {
    return connection_->call(handle_, member, kind, args);
}

std::string Proxy::typeName() const { return typeName_.empty() ? "Object" : typeName_; }

}  // namespace automation::channel
