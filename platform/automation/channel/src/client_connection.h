#pragma once
// One client process's connection to one server process, and the proxies that call through it.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>

#include "codec.h"
#include "frame.h"
#include "unique_fd.h"

namespace automation::channel {

class ClientConnection final : public std::enable_shared_from_this<ClientConnection>, private ObjectMarshal {
public:
    // Greets the server (process `server`) on a connected socket, whose send timeout it sets to the
    // call timeout. Raises ComError when the server does not answer in time.
    static std::shared_ptr<ClientConnection> open(UniqueFd fd, pid_t server, std::chrono::milliseconds timeout);
    ~ClientConnection();

    ObjectRef create(const std::string& clsid);
    Variant call(uint64_t handle, std::string_view member, CallKind kind, Args& args);
    void release(uint64_t handle) noexcept;

    pid_t serverPid() const noexcept { return serverPid_; }
    // Not broken, made in this process (not inherited through fork), and the server has not hung up.
    bool usable();

private:
    ClientConnection(UniqueFd fd, pid_t server, std::chrono::milliseconds timeout);
    void endHungServer() noexcept;
    void requireUsable() const;
    void writeCall(uint64_t handle, std::string_view member, CallKind kind, const Args& args);
    // Sends the request in out_ and reads the answer's payload, valid until the next read.
    std::span<const uint8_t> exchange();
    [[noreturn]] void fail(const ChannelBroken& broken);
    void breakOff() noexcept;
    void applyDrops(const std::vector<uint64_t>& drops);

    ObjectToken exportObject(const ObjectRef& object) override;
    ObjectRef importObject(const ObjectToken& token) override;

    // Recursive: releasing a proxy may happen while this connection decodes or drops values.
    std::recursive_mutex mutex_;
    UniqueFd fd_;
    FrameReader reader_;
    OutFrame out_;
    const std::chrono::milliseconds timeout_;
    const unsigned generation_;  // of forks: a forked child must not use its parent's connection
    const pid_t serverPid_;
    // Taken at connect, so a hung server is ended without the risk of a reused pid.
    UniqueFd serverProcess_;
    bool broken_ = false;
    // Objects of ours the server holds; they stay alive until it lets them go.
    std::unordered_map<uint64_t, ObjectRef> lent_;
    uint64_t nextLent_ = 1;
};

// An object of the server: every call crosses; the last reference releases it there.
class Proxy final : public Object {
public:
    Proxy(std::shared_ptr<ClientConnection> connection, uint64_t handle, std::string typeName);
    ~Proxy() override;
    Variant invoke(std::string_view member, CallKind kind, Args& args) override;
    std::string typeName() const override;

    const ClientConnection* connection() const noexcept { return connection_.get(); }
    pid_t serverPid() const noexcept { return connection_->serverPid(); }
    uint64_t handle() const noexcept { return handle_; }

private:
    std::shared_ptr<ClientConnection> connection_;
    uint64_t handle_;
    std::string typeName_;
};

}  // namespace automation::channel
