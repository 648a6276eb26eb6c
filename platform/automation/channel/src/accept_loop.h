#pragma once
// A server's clients: one thread each, serving until no client has been connected for a while.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <sys/types.h>
#include <thread>
#include <vector>

#include "automation/channel/server.h"
#include "deadline.h"
#include "session.h"
#include "unique_fd.h"

namespace automation::channel {

class AcceptLoop {
public:
    AcceptLoop(UniqueFd listener, std::filesystem::path socket, std::filesystem::path lock,
               const std::vector<ClassOffer>& offers);
    ~AcceptLoop();
    AcceptLoop(const AcceptLoop&) = delete;
    AcceptLoop& operator=(const AcceptLoop&) = delete;

    // Returns once idle past the grace period, with the socket removed.
    void run();

private:
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
        pid_t peer;
    };

    void waitForWork();
    void acceptOne();
    void reapFinished();
    bool tryExit();

    UniqueFd listener_;
    UniqueFd wake_;  // an eventfd each worker signals when it ends
    std::filesystem::path socket_;
    std::filesystem::path lock_;
    Apartment apartment_;
    std::list<Worker> workers_;
    std::optional<Clock::time_point> idleSince_;
    std::optional<Clock::time_point> acceptPausedUntil_;
};

}  // namespace automation::channel
