/*
 * Turns a registry entry into a proxy: activate() takes the cached connection to the entry's
 * program or makes one, then creates the class over it. Making one means taking the start lock,
 * trying the socket, starting the program if nothing answers, and checking which process serves it
 * before the connection is opened.
 */
#include <unistd.h>

#include <map>
#include <mutex>

#include "automation/channel/client.h"
#include "automation/channel/errors.h"
#include "client_connection.h"
#include "deadline.h"
#include "automation/file_lock.h"
#include "peer.h"
#include "runtime_folder.h"
#include "socket.h"
#include "spawn.h"

namespace automation::channel {

namespace {

// One connection per server program and client process, shared by all its proxies.
struct ConnectionCache {
    std::mutex mutex;
    // Weak, so the cache by itself keeps no connection open; a slot whose connection is gone is
    // filled anew on the next use.
    std::map<std::string, std::weak_ptr<ClientConnection>> byProgram;
};

ConnectionCache& cache() {
    static ConnectionCache instance;
    return instance;
}

// Under the start lock, so two clients never start two servers and a server never exits between
// our connect and its greeting.
std::shared_ptr<ClientConnection> connectOrStart(const RegistryEntry& entry) {
    const std::string name = channelName(entry.path);
    const auto socket = socketPath(name);
    const auto timeout = callTimeout();
    const Deadline deadline = Deadline::after(timeout);
    const auto lock = automation::FileLock::acquireUntil(lockPath(name), automation::FileLock::Clock::now() + timeout,
                                                         automation::FileLock::Access::Private);
    if (!lock) raise(errServerExecFailure, "Server execution failed: the start of " + name + " stayed locked");
    UniqueFd fd = connectTo(socket);
    if (!fd) {
        startServer(entry.path, name, deadline);
        fd = connectTo(socket);
    }
    if (!fd) raise(errServerUnavailable, "The RPC server is unavailable.");
    const auto server = peerOf(fd.get());
    if (!server || !peerAllowed(*server, ::geteuid())) raise(errAccessDenied, "Access is denied.");
    return ClientConnection::open(std::move(fd), server->pid, timeout);
}

std::shared_ptr<ClientConnection> connectionFor(const RegistryEntry& entry) {
    // Held while connecting too, so two threads cannot open two connections to one program. In
    // return, a slow start also holds up activations of other programs.
    std::lock_guard lock(cache().mutex);
    auto& slot = cache().byProgram[entry.path];
    // A connection still held elsewhere may no longer be usable; the slot then moves on to a new
    // one.
    if (auto existing = slot.lock(); existing && existing->usable()) return existing;
    auto fresh = connectOrStart(entry);
    slot = fresh;
    return fresh;
}

}  // namespace

ObjectRef activate(const RegistryEntry& entry) { return connectionFor(entry)->create(entry.clsid); }

void installLocalActivator() { setLocalActivator(&activate); }

pid_t serverProcessOf(const ObjectRef& object) {
    const auto* proxy = dynamic_cast<const Proxy*>(object.get());
    return proxy ? proxy->serverPid() : 0;
}

}  // namespace automation::channel
