#pragma once
// The server side of the local-server channel: what a server program's main hands its classes to.
//
//     int main(int argc, char** argv) {
//         return automation::channel::serveLocalClasses(argc, argv, {{kClsid, [] { return make(); }}});
//     }
#include <string>
#include <vector>

#include "automation/registry.h"

namespace automation::channel {

struct ClassOffer {
    std::string clsid;  // "{...}", compared without regard to case
    Factory factory;
};

// Listens on the program's socket, tells the starting client it is ready, serves every client of
// this user (one thread per connection) and returns the exit code for main once no client has
// been connected for a grace period of 200 ms. Creation, calls and releases run one at a time
// under one lock, so the classes need not be thread-safe. A client that goes releases the objects
// it held; objects it handed over are kept as opaque handles that can be handed back, not called.
// Arguments it reads: --channel=NAME (the socket's name; default the program's file name) and
// --ready-fd=N (the pipe to write one byte to once listening); others are left to the program.
int serveLocalClasses(int argc, char** argv, const std::vector<ClassOffer>& offers);

}  // namespace automation::channel
