/*
 * Creates objects by ProgID or CLSID. Classes registered in the process are tried first; otherwise
 * the JSON registry names either a library to load, whose entry function registers its classes, or
 * a local server reached through the activator. One process-wide registry holds all this behind a
 * single mutex, which is released before a factory or activator runs. Overrides replace a class
 * for their lifetime and put the earlier factory back.
 */
#include "automation/registry.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>

#include <nlohmann/json.hpp>

namespace automation {

namespace {

struct ClassInfo {
    std::string clsid;
    std::string progid;
    Factory factory;
};

// Takes no lock itself: the free functions and ClassOverride hold the mutex around each use.
class Registry : public ClassRegistrar {
public:
    void add(std::string clsid, std::string progid, Factory factory) override {
        ClassInfo info{clsid, progid, std::move(factory)};
        // Stored under both names in upper case, so either one finds the class whatever its case;
        // an empty name is left out.
        if (!clsid.empty()) classes_[toUpperText(clsid)] = info;
        if (!progid.empty()) classes_[toUpperText(progid)] = std::move(info);
    }

    std::optional<ClassInfo> take(std::string_view name) {
        auto it = classes_.find(toUpperText(name));
        if (it == classes_.end()) return std::nullopt;
        ClassInfo info = std::move(it->second);
        classes_.erase(it);
        return info;
    }

    // Passing no info erases the name.
    void put(std::string_view name, std::optional<ClassInfo> info) {
        if (info)
            classes_[toUpperText(name)] = std::move(*info);
        else
            classes_.erase(toUpperText(name));
    }

    // The pointer leads into the map and holds only until that entry is replaced or erased, so
    // callers copy what they need under the lock.
    const ClassInfo* findLoaded(std::string_view name) const {
        auto it = classes_.find(toUpperText(name));
        return it == classes_.end() ? nullptr : &it->second;
    }

    const RegistryEntry* findEntry(std::string_view name) {
        readFile();
        const std::string key = toUpperText(name);
        for (const auto& e : entries_)
            if (toUpperText(e.clsid) == key || toUpperText(e.progid) == key) return &e;
        return nullptr;
    }

    void loadLibrary(const RegistryEntry& entry) {
        // The key joins path and symbol: one library may offer several entry functions, and each
        // runs once.
        if (loaded_.count(entry.path + "#" + entry.symbol)) return;
        // RTLD_NOW makes unresolved symbols fail here rather than at some later call. The handle
        // is never closed, because the registered factories are code inside the library.
        void* handle = dlopen(entry.path.c_str(), RTLD_NOW | RTLD_GLOBAL);
        if (!handle) raise(errCantCreate, "ActiveX component can't create object: " + std::string(dlerror()));
        auto fn = reinterpret_cast<RegisterEntry>(dlsym(handle, entry.symbol.c_str()));
        if (!fn)
            raise(errCantCreate,
                  "ActiveX component can't create object: " + entry.path + " has no entry " + entry.symbol);
        // Recorded before the entry function runs, so a nested creation that reaches the same
        // entry doesn't run it again.
        loaded_.insert({entry.path + "#" + entry.symbol, handle});
        fn(*this);
    }

    // Only the file's entries are forgotten; registered classes and loaded libraries stay.
    void reload() {
        fileRead_ = false;
        entries_.clear();
    }

    std::function<ObjectRef(const RegistryEntry&)> localActivator;
    // Recursive, because a library's entry function runs with the lock held and may call
    // registerClass on the same thread.
    std::recursive_mutex mutex;

private:
    void readFile() {
        if (fileRead_) return;
        // Set before the file is opened, so a missing or unreadable file isn't tried again until
        // reload.
        fileRead_ = true;
        std::ifstream in(registryPath());
        if (!in) return;
        try {
            auto json = nlohmann::json::parse(in);
            for (const auto& c : json.at("classes")) {
                entries_.push_back({c.value("clsid", ""), c.value("progid", ""), c.value("kind", "inproc"),
                                    c.value("path", ""), c.value("symbol", "lumarck_register_classes")});
            }
        } catch (const std::exception&) {
            // Also drops entries read before the error, so a half-read file is never used.
            entries_.clear();  // an unreadable registry lists nothing: every creation answers 429
        }
    }

    std::map<std::string, ClassInfo> classes_;
    std::vector<RegistryEntry> entries_;
    std::map<std::string, void*> loaded_;
    bool fileRead_ = false;
};

Registry& registry() {
    static Registry r;
    return r;
}

std::filesystem::path runningBinaryFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Falls back to the working folder when the link can't be read.
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

}  // namespace

std::string registryPath() {
    const char* env = std::getenv("LUMARCK_REGISTRY");
    if (env && *env) return env;
    return (runningBinaryFolder() / "registry.json").string();
}

void reloadRegistry() {
    std::lock_guard lock(registry().mutex);
    registry().reload();
}

// The result points into the entry list and is valid only until reloadRegistry clears it.
const RegistryEntry* findEntry(std::string_view progIdOrClsid) {
    std::lock_guard lock(registry().mutex);
    return registry().findEntry(progIdOrClsid);
}

void registerClass(std::string clsid, std::string progid, Factory factory) {
    std::lock_guard lock(registry().mutex);
    registry().add(std::move(clsid), std::move(progid), std::move(factory));
}

ClassOverride::ClassOverride(std::string clsid, std::string progid, Factory factory) {
    std::lock_guard lock(registry().mutex);
    for (const std::string* name : {&clsid, &progid}) {
        if (name->empty()) continue;
        const ClassInfo* was = registry().findLoaded(*name);
        // An empty optional records that the name was not registered, so the destructor knows to
        // remove it rather than restore it.
        before_[*name] = was ? std::optional<Factory>(was->factory) : std::nullopt;
    }
    registry().add(std::move(clsid), std::move(progid), std::move(factory));
}

ClassOverride::~ClassOverride() {
    std::lock_guard lock(registry().mutex);
    for (auto& [name, factory] : before_) {
        // The override goes first; the earlier factory returns only where there was one.
        registry().take(name);
        if (factory) registry().put(name, ClassInfo{name, name, std::move(*factory)});
    }
}

void setLocalActivator(std::function<ObjectRef(const RegistryEntry&)> activator) {
    std::lock_guard lock(registry().mutex);
    registry().localActivator = std::move(activator);
}

// Looks everything up under the lock, copies what it needs, and creates the object after releasing
// it. Every failure to find or create ends in errCantCreate.
ObjectRef createObject(std::string_view name) {
    Factory factory;
    std::optional<RegistryEntry> local;
    std::function<ObjectRef(const RegistryEntry&)> activator;
    {
        std::lock_guard lock(registry().mutex);
        Registry& r = registry();
        const ClassInfo* info = r.findLoaded(name);
        if (!info) {
            const RegistryEntry* entry = r.findEntry(name);
            if (!entry) raise(errCantCreate, "ActiveX component can't create object: " + std::string(name));
            if (entry->kind == "local") {
                if (!r.localActivator)
                    raise(errCantCreate, "ActiveX component can't create object: " + std::string(name));
                // A copy, since a reload on another thread could clear the entries once the lock
                // is gone.
                local = *entry;
                activator = r.localActivator;
            } else {
                r.loadLibrary(*entry);
                // Loading alone is not enough: the library must have registered the very name
                // asked for.
                info = r.findLoaded(name);
                if (!info)
                    raise(errCantCreate, "ActiveX component can't create object: " + entry->path +
                                             " does not register " + std::string(name));
            }
        }
        if (info) factory = info->factory;
    }
    // A server may take a while to start: other threads may create objects meanwhile.
    if (local) return activator(*local);
    ObjectRef object = factory();
    if (!object) raise(errCantCreate, "ActiveX component can't create object: " + std::string(name));
    return object;
}

}  // namespace automation
