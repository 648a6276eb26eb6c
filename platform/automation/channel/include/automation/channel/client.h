#pragma once
// The client side of the local-server channel: objects of "local" registry entries live in a server
// process of their own and are driven here through proxies.
//
// One server process per program (its socket is $XDG_RUNTIME_DIR/lumarck/<program file name>.sock)
// serves every client process of the user; each client process keeps one connection to it, shared
// by all its proxies and closed with the last of them. Calls are synchronous. Objects the server
// returns arrive as proxies; objects handed to the server stay here, and come back as themselves.
#include <sys/types.h>

#include "automation/registry.h"

namespace automation::channel {

// Makes automation::createObject activate "local" entries through this channel. Call once at start.
void installLocalActivator();

// Connects to the server program of the entry, starting it when none answers (under a lock file,
// so concurrent clients start one), and creates the entry's class there. Starting, connecting and
// every call are bounded by LUMARCK_CALL_TIMEOUT_MS. Failures raise ComError with the numbers of
// automation/channel/errors.h; a call that times out also ends the server, which its clients would
// otherwise all wait on, so the next create starts a fresh one.
ObjectRef activate(const RegistryEntry& entry);

// The process serving a proxy; 0 for an object of this process.
pid_t serverProcessOf(const ObjectRef& object);

}  // namespace automation::channel
