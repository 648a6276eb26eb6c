/*
 * Opens, shares and closes one database connection, and runs commands, queries and batch saves on
 * it. Calls by name come in through the member table, whose raw entries unpack the argument list,
 * call the typed method and write its results back into the same slots. AbrirLigacao has to
 * succeed first, since the other operations test the shared connection_ through isOpen and leave
 * early without it. Database work runs inside withSource, so that an error passing through it
 * carries a source name.
 */
#include "ostrelim/data_access.h"

#include <automation/com_error.h>
#include <automation/convert.h>

namespace maker {
namespace {

// The same text as kDataAccessProgId in classes.h but a separate constant, so changing one leaves
// the other as it was.
constexpr std::string_view kOwnSource = "Ostrelim.DataAccess";

std::string sourceFor(const std::string& origem) { return origem.empty() ? std::string(kOwnSource) : origem; }

// Empty, missing and Nothing all give a null pointer, so a caller may pass a variable that was
// never set; an object of another class raises a type mismatch instead of passing as null.
template <class Object>
std::shared_ptr<Object> objectArg(const automation::Variant& value) {
    if (value.isEmpty() || value.isMissing() || value.isNothing()) return nullptr;
    auto typed = std::dynamic_pointer_cast<Object>(value.asObject());
    if (!typed) automation::raise(automation::errTypeMismatch);
    return typed;
}

// Has to run before a raw member indexes args, because those members read fixed positions.
void checkArgCount(const automation::Args& args, std::size_t count, std::string_view member) {
    if (args.size() != count) automation::raiseWrongArguments(member);
}

}  // namespace

const automation::MemberTable<OstrelimDataAccess>& OstrelimDataAccess::members() {
    using T = OstrelimDataAccess;
    using automation::Args;
    using automation::CallKind;
    using automation::Variant;
    // The object arguments go by reference, so these members take their arguments as they come.
    static const auto table =
        automation::MemberTable<T>()
            .method("FecharLigacao", &T::FecharLigacao)
            .method("ExecutarComando", &T::ExecutarComando)
            .method("AbrirLigacao", &T::AbrirLigacao)
            .raw("AbrirRecordset", CallKind::Method,
                 [](T& self, Args& args) {
                     checkArgCount(args, 6, "AbrirRecordset");
                     auto recordset = objectArg<ado::Recordset>(args[2]);
                     bool ok = false;
                     self.AbrirRecordset(automation::CStr(args[0]), automation::CStr(args[1]), recordset,
                                         automation::CLng(args[3]), automation::CLng(args[4]), ok);
                     // The results go back by position. With ok false this slot gets back the
                     // recordset that was passed in; when the call raises, these lines are not
                     // reached and the slots keep what they had.
                     args[2] = Variant(recordset);
                     args[5] = Variant(ok);
                     return Variant();
                 })
            .raw("GravarRecordset", CallKind::Method,
                 [](T& self, Args& args) {
                     checkArgCount(args, 3, "GravarRecordset");
                     auto recordset = objectArg<ado::Recordset>(args[1]);
                     bool ok = false;
                     self.GravarRecordset(automation::CStr(args[0]), recordset, ok);
                     args[1] = Variant(recordset);
                     args[2] = Variant(ok);
                     return Variant();
                 })
            .raw("ObterLigacao", CallKind::Method, [](T& self, Args& args) {
                checkArgCount(args, 2, "ObterLigacao");
                auto connection = objectArg<ado::Connection>(args[0]);
                bool ok = false;
                self.ObterLigacao(connection, ok);
                args[0] = Variant(connection);
                args[1] = Variant(ok);
                return Variant();
            });
    return table;
}

// Asks the connection for its state as well as testing the pointer, because ObterLigacao hands out
// the same object and its holder can close it from outside.
bool OstrelimDataAccess::isOpen() const { return connection_ && connection_->state() == ado::adStateOpen; }

void OstrelimDataAccess::FecharLigacao(bool& ok) {
    ok = false;
    if (!isOpen()) return;
    // Closing comes before the reset so that other holders of the connection see it closed too. If
    // close raises, connection_ is kept and ok stays false.
    automation::withSource(kOwnSource, [&] { connection_->close(); });
    connection_.reset();
    ok = true;
}

void OstrelimDataAccess::ExecutarComando(const std::string& origem, const std::string& sql, bool& ok) {
    ok = false;
    if (!isOpen()) return;
    automation::withSource(sourceFor(origem), [&] { connection_->execute(sql); });
    ok = true;
}

void OstrelimDataAccess::AbrirRecordset(const std::string& origem, const std::string& sql,
                                        RecordsetRef& recordset, std::int32_t /*tipoCursor*/,
                                        std::int32_t /*opcoes*/, bool& ok) {
    ok = false;
    if (!isOpen()) return;
    // The assignment happens only after open has returned, so a failing query leaves the caller's
    // recordset untouched.
    recordset = automation::withSource(sourceFor(origem), [&] {
        auto opened = ado::Recordset::create();
        opened->open(sql, connection_);
        return opened;
    });
    ok = true;
}

void OstrelimDataAccess::AbrirLigacao(const std::string& ligacao, bool& ok) {
    ok = false;
    if (ligacao.empty()) return;
    auto opened = automation::withSource(kOwnSource, [&] {
        auto connection = ado::Connection::create();
        connection->open(ligacao);
        return connection;
    });
    // The new connection is already open here, so a failed open has left the old one in use. The
    // close reports into its own variable, and if it raises, connection_ is not replaced.
    if (isOpen()) {
        bool closed = false;
        FecharLigacao(closed);
    }
    connection_ = std::move(opened);
    ok = true;
}

void OstrelimDataAccess::GravarRecordset(const std::string& origem, RecordsetRef& recordset, bool& ok) {
    ok = false;
    if (!isOpen()) return;
    automation::withSource(sourceFor(origem), [&] {
        // Raised inside withSource so that this error also carries the caller's name. The
        // connection is tested earlier, so a null recordset without an open connection gives ok
        // false and no error.
        if (!recordset) automation::raise(automation::errObjectNotSet);
        recordset->updateBatch();
    });
    ok = true;
}

void OstrelimDataAccess::ObterLigacao(ConnectionRef& ligacao, bool& ok) {
    ok = false;
    if (!isOpen()) return;
    ligacao = connection_;
    ok = true;
}

}  // namespace maker
