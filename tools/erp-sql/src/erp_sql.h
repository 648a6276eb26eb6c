#pragma once
// erp-sql --settings FILE "SQL": one SQL text on a company's database, run as the extension
// runs it, answered as JSON lines.
#include <filesystem>
#include <optional>
#include <ostream>
#include <span>
#include <string>

namespace erpsql {

struct Request {
    std::filesystem::path settings;
    std::string sql;
};

// Nothing when the arguments are not `--settings FILE "SQL"` (in either order).
std::optional<Request> parseArguments(std::span<const char* const> args);

// A query's columns and rows, or {"ok":true} for a command; database errors are raised.
void run(const Request& request, std::ostream& out);

inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;  // the settings or the database refused
inline constexpr int kMisused = 2;

// The tool: errors go to `err` with the driver's message.
int runTool(std::span<const char* const> args, std::ostream& out, std::ostream& err);

}  // namespace erpsql
