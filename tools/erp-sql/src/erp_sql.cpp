/*
 * Runs one SQL text against a company's database and writes the answer as JSON lines. The
 * arguments are parsed first, so a wrong command line never reaches the database; then the company
 * is opened, the text run, the answer written and the connection closed. Standard exceptions and
 * database errors from that path end in runTool, which turns them into a line on err and an exit
 * status.
 */
#include "erp_sql.h"

#include <automation/com_error.h>

#include <string_view>

#include "company.h"
#include "json_lines.h"

namespace erpsql {
namespace {

constexpr std::string_view kUsage = "usage: erp-sql --settings FILE \"SQL\"\n";
// The caller's name a database error carries, as each of the extension's modules gives its own.
constexpr const char* kOrigin = "erp-sql";

}  // namespace

std::optional<Request> parseArguments(std::span<const char* const> args) {
    Request request;
    bool settings = false, sql = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A second --settings, or one with no value after it, fails this test and the next and is
        // refused.
        if (arg == "--settings" && !settings && i + 1 < args.size()) {
            request.settings = args[++i];
            settings = true;
        } else if (!arg.starts_with("--") && !sql) {
            request.sql = arg;
            sql = true;
        } else {
            return std::nullopt;
        }
    }
    if (!settings || !sql || request.sql.empty()) return std::nullopt;
    return request;
}

void run(const Request& request, std::ostream& out) {
    const auto dataAccess = openCompany(request.settings);
    std::shared_ptr<ado::Recordset> rs;
    bool ok = false;
    dataAccess->AbrirRecordset(kOrigin, request.sql, rs, -1, 0, ok);
    // A command leaves no recordset or one that is not open; it is answered with a line of its own
    // instead of rows.
    if (rs && rs->state() == ado::adStateOpen)
        writeRecordset(*rs, out);
    else
        writeCommandDone(out);
    dataAccess->FecharLigacao(ok);
}

int runTool(std::span<const char* const> args, std::ostream& out, std::ostream& err) {
    const auto request = parseArguments(args);
    if (!request) {
        err << kUsage;
        return kMisused;
    }
    try {
        run(*request, out);
        return kDone;
    } catch (const automation::ComError& e) {
        err << "erp-sql: " << e.description() << " (" << e.number() << ")\n";
    } catch (const std::exception& e) {
        err << "erp-sql: " << e.what() << "\n";
    }
    return kFailed;
}

}  // namespace erpsql
