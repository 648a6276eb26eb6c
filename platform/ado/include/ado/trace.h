#pragma once
// One process-wide hook that sees every SQL text the system sends, as the system wrote it
// (T-SQL, before any rewrite for SQLite), and the statements a batch save writes.
#include <functional>
#include <string_view>

namespace ado {

using TraceHook = std::function<void(std::string_view sql)>;

// Replaces the hook; an empty function removes it. Answers the previous one.
TraceHook setTraceHook(TraceHook hook);

void traceSql(std::string_view sql);

}  // namespace ado
