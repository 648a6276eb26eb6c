#pragma once
// The server's side of one client connection: its handle tables and its requests.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "automation/channel/server.h"
#include "codec.h"
#include "frame.h"
#include "protocol.h"
#include "unique_fd.h"

namespace automation::channel {

// What all sessions of a server share. The mutex is held around everything that touches an object
// (creation, calls, releases, destruction), so the classes run as if single-threaded.
struct Apartment {
    std::mutex mutex;
    const std::vector<ClassOffer>& offers;
};

// Client handles the server let go, reported to the client with the next answer.
class DropBox {
public:
    void add(uint64_t handle);
    std::vector<uint64_t> take();
    void close();

private:
    std::mutex mutex_;
    std::vector<uint64_t> handles_;
    bool open_ = true;
};

class Session final : private ObjectMarshal {
public:
    Session(UniqueFd fd, Apartment& apartment);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Serves requests until the client goes or sends something malformed.
    void run() noexcept;

private:
    // Writes the answer into out_; false for a request without one.
    bool answer(const Request& request);
    void hello();
    void create(std::string_view clsid);
    void call(const Request& request);
    void release(uint64_t handle);
    void releaseAll() noexcept;
    bool writesArguments(const Object& target, const Request& request);

    ObjectToken exportObject(const ObjectRef& object) override;
    ObjectRef importObject(const ObjectToken& token) override;

    UniqueFd fd_;
    FrameReader reader_;
    OutFrame out_;
    Args args_;  // of the call being served; emptied after it, its room kept
    // The member called last and whether it writes its arguments back: a client mostly calls one
    // member over and over, and a handle never names another object.
    struct LastMember {
        uint64_t handle = 0;
        CallKind kind = CallKind::Method;
        std::string name;
        bool writes = true;
    } lastMember_;
    Apartment& apartment_;
    std::unordered_map<uint64_t, ObjectRef> exported_;
    uint64_t nextHandle_ = 1;
    std::shared_ptr<DropBox> drops_ = std::make_shared<DropBox>();
};

}  // namespace automation::channel
