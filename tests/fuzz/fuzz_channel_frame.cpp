// A frame's payload as the server reads it: the CBOR document, then its arguments as Variants.
#include <cstdint>
#include <span>

#include "automation/com_error.h"
#include "codec.h"
#include "frame.h"

namespace {

// Handles name no object: importing one answers none, exporting is never asked for.
class NoObjects : public automation::channel::ObjectMarshal {
public:
    automation::channel::ObjectToken exportObject(const automation::ObjectRef&) override { return {}; }
    automation::ObjectRef importObject(const automation::channel::ObjectToken&) override { return {}; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NoObjects marshal;
    try {
        const auto document = automation::channel::fromFrame(std::span<const uint8_t>(data, size));
        automation::channel::decodeVariant(document, marshal);
        if (document.is_array()) automation::channel::decodeArgs(document, marshal);
    } catch (const automation::channel::ChannelBroken&) {
    } catch (const automation::ComError&) {
    }
    return 0;
}
