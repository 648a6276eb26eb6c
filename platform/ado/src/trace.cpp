#include "ado/trace.h"

#include <mutex>

namespace ado {
namespace {

std::mutex& hookMutex() {
    static std::mutex m;
    return m;
}

TraceHook& currentHook() {
    static TraceHook hook;
    return hook;
}

}  // namespace

TraceHook setTraceHook(TraceHook hook) {
    std::lock_guard lock(hookMutex());
    std::swap(currentHook(), hook);
    return hook;
}

void traceSql(std::string_view sql) {
    TraceHook hook;
    {
        std::lock_guard lock(hookMutex());
        hook = currentHook();
    }
    // Called outside the lock: a hook may itself run SQL or replace the hook.
    if (hook) hook(sql);
}

}  // namespace ado
