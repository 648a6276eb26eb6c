#pragma once
// The class registry: registry.json names each class by CLSID and ProgID and where it lives.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "automation/object.h"

namespace automation {

using Factory = std::function<ObjectRef()>;

// What an in-process library's entry is handed to register its classes.
class ClassRegistrar {
public:
    virtual ~ClassRegistrar() = default;
    virtual void add(std::string clsid, std::string progid, Factory factory) = 0;
};

// The entry an in-process library exports (its name is the entry's "symbol").
using RegisterEntry = void (*)(ClassRegistrar&);

struct RegistryEntry {
    std::string clsid;
    std::string progid;
    std::string kind;  // "inproc" or "local"
    std::string path;
    std::string symbol;
};

// CreateObject by ProgID, or New by CLSID ("{...}"): both without regard to case. 429 when unknown.
ObjectRef createObject(std::string_view progIdOrClsid);
// The entry for a class, from the registry file; nullptr when not listed.
const RegistryEntry* findEntry(std::string_view progIdOrClsid);
// Classes the running binary offers itself; they take precedence over the file.
void registerClass(std::string clsid, std::string progid, Factory factory);

// A class registered for as long as this lives; what the names gave before comes back after
// (tests that stand a failing class in for a real one).
class ClassOverride {
public:
    ClassOverride(std::string clsid, std::string progid, Factory factory);
    ~ClassOverride();
    ClassOverride(const ClassOverride&) = delete;
    ClassOverride& operator=(const ClassOverride&) = delete;

private:
    // Per name, the factory it had; none when it had nothing registered.
    std::map<std::string, std::optional<Factory>> before_;
};

// Activation of "local" entries (a server process); without one, creating them raises 429.
void setLocalActivator(std::function<ObjectRef(const RegistryEntry&)> activator);
// The registry file in use: $LUMARCK_REGISTRY, else registry.json beside the running binary.
std::string registryPath();
// Forget the file read so far (tests that point LUMARCK_REGISTRY elsewhere).
void reloadRegistry();

}  // namespace automation
