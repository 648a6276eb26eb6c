#pragma once
// Variants as CBOR. The common kinds are plain CBOR values (String: text, Long: integer, Double:
// float, Boolean: true/false); every other kind is an array [VarType, ...]. Objects travel as handles.
#include <cstdint>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "automation/object.h"
#include "cbor_writer.h"
#include "frame.h"

namespace automation::channel {

using Json = nlohmann::json;

// Whose table a handle indexes: objects live where they were made.
enum class Owner : int { Server = 0, Client = 1 };

struct ObjectToken {
    Owner owner = Owner::Server;
    uint64_t handle = 0;
    std::string typeName;  // set for server objects, so a proxy answers the same TypeName
};

// How one side of a connection turns objects into handles and back.
class ObjectMarshal {
public:
    virtual ObjectToken exportObject(const ObjectRef& object) = 0;
    virtual ObjectRef importObject(const ObjectToken& token) = 0;

protected:
    ~ObjectMarshal() = default;
};

// Writing raises ComError for a value that cannot cross (the caller drops what was written).
void writeVariant(CborWriter& out, const Variant& value, ObjectMarshal& marshal);
void writeArgs(CborWriter& out, const Args& args, ObjectMarshal& marshal);
// Reading throws ChannelBroken(Malformed) for anything but a value written as above.
Variant decodeVariant(const Json& value, ObjectMarshal& marshal);
Args decodeArgs(const Json& args, ObjectMarshal& marshal);

// A frame's payload as a document; malformed CBOR, or nesting deeper than any message has, throws.
Json fromFrame(std::span<const uint8_t> payload);

}  // namespace automation::channel
