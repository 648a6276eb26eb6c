#include "ado/transaction.h"

#include "ado/connection.h"
#include "ado/trace.h"
#include "driver.h"

namespace ado {

Transaction::Transaction(Connection& connection, Trace trace) : connection_(connection), trace_(trace) {
    driver::Session& session = connection_.session();
    if (trace_ == Trace::Shown) traceSql("BEGIN TRANSACTION");
    session.begin();
    active_ = true;
}

Transaction::~Transaction() { rollback(); }

void Transaction::commit() {
    if (!active_) return;
    if (trace_ == Trace::Shown) traceSql("COMMIT TRANSACTION");
    connection_.session().commit();
    active_ = false;
}

void Transaction::rollback() noexcept {
    if (!active_) return;
    active_ = false;
    try {
        if (trace_ == Trace::Shown) traceSql("ROLLBACK TRANSACTION");
    } catch (...) {
        // A failing trace hook must not keep the rollback from happening.
    }
    try {
        connection_.session().rollback();
    } catch (...) {
        // The connection is closed: the database dropped the transaction with it.
    }
}

}  // namespace ado
