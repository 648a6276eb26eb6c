#pragma once
// Variants as CBOR. The common kinds are plain CBOR values (String: text, Long: integer, Double:
// float, Boolean: true/false); every other kind is an array [VarType, ...]. Objects travel as handles.
#include <cstdint>
#include <span>
#include <string>

#include "automation/object.h"
#include "cbor_reader.h"
#include "cbor_writer.h"
#include "frame.h"

namespace automation::channel {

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
Variant readVariant(CborReader& in, ObjectMarshal& marshal);
// Replaces what `args` held, keeping its room.
void readArgs(CborReader& in, ObjectMarshal& marshal, Args& args);
// A payload of one value and nothing after it.
Variant decodeVariant(std::span<const uint8_t> payload, ObjectMarshal& marshal);

// The parts of one CBOR array read in turn: a part beyond its length is refused, parts after the
// last one read are skipped.
class Parts {
public:
    explicit Parts(CborReader& in) : in_(in), size_(in.array()) {}
    std::size_t size() const { return size_; }
    CborReader& next() {
        if (read_ == size_) malformed("value too short");
        ++read_;
        return in_;
    }
    void end() {
        for (; read_ < size_; ++read_) in_.skip();
        in_.leave();
    }

private:
    CborReader& in_;
    std::size_t size_;
    std::size_t read_ = 0;
};

}  // namespace automation::channel
