// A frame's payload as either side reads it: a request with its arguments, an answer with its
// values, and a value on its own.
#include <cstdint>
#include <span>

#include "automation/com_error.h"
#include "codec.h"
#include "frame.h"
#include "protocol.h"

namespace {

// Handles name no object: importing one answers none, exporting is never asked for.
class NoObjects : public automation::channel::ObjectMarshal {
public:
    automation::channel::ObjectToken exportObject(const automation::ObjectRef&) override { return {}; }
    automation::ObjectRef importObject(const automation::channel::ObjectToken&) override { return {}; }
};

template <class Read>
void refusedOrRead(Read read) {
    try {
        read();
    } catch (const automation::channel::ChannelBroken&) {
    } catch (const automation::ComError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace channel = automation::channel;
    NoObjects marshal;
    const std::span<const uint8_t> payload(data, size);
    automation::Args args;
    refusedOrRead([&] { channel::parseRequest(payload, marshal, args); });
    refusedOrRead([&] { channel::parseAnswer(payload, marshal); });
    refusedOrRead([&] { channel::decodeVariant(payload, marshal); });
    return 0;
}
