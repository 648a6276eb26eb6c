#include "ado/transaction.h"

#include "ado/connection.h"
#include "ado/trace.h"
#include "driver.h"
#include "errors.h"

namespace ado {

Transaction::Transaction(Connection& connection, Trace trace) : connection_(connection), trace_(trace) {
    driver::Session& session = connection_.session();
    session_ = &session;
    joined_ = session.transactionDepth > 0;
    if (!joined_) {
        if (trace_ == Trace::Shown) traceSql("BEGIN TRANSACTION");
        session.begin();
        session.rollbackOnly = false;
    }
    ++session.transactionDepth;
    active_ = true;
}

Transaction::~Transaction() { rollback(); }

void Transaction::commit() {
    if (!active_) return;
    driver::Session& session = connection_.session();
    if (session.rollbackOnly)
        err::raise(err::kProviderFailure, "A transaction inside this one was rolled back; nothing was saved.");
    if (!joined_) {
        if (trace_ == Trace::Shown) traceSql("COMMIT TRANSACTION");
        session.commit();
    }
    active_ = false;
    --session.transactionDepth;
}

void Transaction::rollback() noexcept {
    if (!active_) return;
    active_ = false;
    driver::Session* session = nullptr;
    try {
        session = &connection_.session();
    } catch (...) {
    }
    // The connection was closed (and perhaps opened again): the database dropped the transaction
    // with the session that held it.
    if (session != session_) return;
    --session->transactionDepth;
    if (joined_) {
        // The outermost transaction undoes everything when it ends.
        session->rollbackOnly = true;
        return;
    }
    session->rollbackOnly = false;
    try {
        if (trace_ == Trace::Shown) traceSql("ROLLBACK TRANSACTION");
    } catch (...) {
        // A failing trace hook must not keep the rollback from happening.
    }
    session->rollback();
}

}  // namespace ado
