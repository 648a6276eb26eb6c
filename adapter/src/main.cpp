// The adapter server: no user interface and no start-up work of its own; it serves SageNextApi
// to the clients of this user until the last one has gone.
#include <automation/channel/server.h>

#include <memory>
#include <string>

#include "tarvel/classes.h"
#include "tarvel/sage_next_api.h"

int main(int argc, char** argv) {
    return automation::channel::serveLocalClasses(
        argc, argv,
        {{std::string(tarvel::kSageNextApiClsid), [] { return std::make_shared<tarvel::SageNextApi>(); }}});
}
