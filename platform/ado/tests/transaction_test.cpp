/*
 * Checks ado::Transaction by its effects: rows that reach the file, texts that reach the trace
 * hook and locks that a second SQLite handle runs into. A transaction that saw neither commit()
 * nor rollback() is undone by its destructor, so the inner braces in these tests decide when it
 * ends.
 */
#include "ado/transaction.h"

#include <automation/com_error.h>

#include <string>
#include <vector>

#include "ado/trace.h"
#include "test_db.h"

namespace {

using TransactionTest = adotest::CompanyDb;

// Collects what the trace hook sees while alive.
class TraceLog {
public:
    // The hook writes to texts, which is declared before previous_ and so already exists when the
    // hook is set.
    TraceLog() : previous_(ado::setTraceHook([this](std::string_view sql) { texts.emplace_back(sql); })) {}
    ~TraceLog() { ado::setTraceHook(previous_); }
    std::vector<std::string> texts;

private:
    ado::TraceHook previous_;
};

TEST_F(TransactionTest, CommittedWorkStaysAndUncommittedWorkIsUndone) {
    {
        ado::Transaction kept(*connection_);
        connection_->execute("INSERT INTO NOTAS VALUES (N'kept', 10)");
        kept.commit();
        EXPECT_FALSE(kept.active());
    }
    {
        ado::Transaction dropped(*connection_);
        connection_->execute("INSERT INTO NOTAS VALUES (N'dropped', 11)");
    }
    {
        ado::Transaction undone(*connection_);
        connection_->execute("INSERT INTO NOTAS VALUES (N'undone', 12)");
        undone.rollback();
        EXPECT_FALSE(undone.active());
        undone.commit();  // nothing left to commit
    }
    // The rows from the schema have N of 1 or 2, so the filter leaves just those written here.
    EXPECT_EQ(scalar("SELECT group_concat(TEXTO) FROM NOTAS WHERE N >= 10"), "kept");
}

TEST_F(TransactionTest, AShownTransactionIsTracedAsTheTextsItStandsFor) {
    const struct {
        ado::Transaction::Trace trace;
        bool commit;
        std::vector<std::string> expected;
    } cases[] = {
        {ado::Transaction::Trace::Shown, true, {"BEGIN TRANSACTION", "COMMIT TRANSACTION"}},
        {ado::Transaction::Trace::Shown, false, {"BEGIN TRANSACTION", "ROLLBACK TRANSACTION"}},
        {ado::Transaction::Trace::Hidden, true, {}},
        {ado::Transaction::Trace::Hidden, false, {}},
    };
    for (const auto& c : cases) {
        // Lives outside the inner block, so it still hears the ROLLBACK sent when the transaction
        // is destroyed.
        TraceLog log;
        {
            ado::Transaction transaction(*connection_, c.trace);
            if (c.commit) transaction.commit();
        }
        EXPECT_EQ(log.texts, c.expected) << c.commit;
    }
}

TEST_F(TransactionTest, TheWriteLockIsTakenAtTheStart) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
    const char* insert = "INSERT INTO NOTAS VALUES ('x', 1)";
    {
        ado::Transaction transaction(*connection_);
        // A plain BEGIN in SQLite takes no lock until the first statement, and this insert would
        // get through. The handle has no busy timeout, so it fails at once instead of waiting.
        EXPECT_EQ(sqlite3_exec(other, insert, nullptr, nullptr, nullptr), SQLITE_BUSY);
        transaction.commit();
    }
    EXPECT_EQ(sqlite3_exec(other, insert, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
}

TEST_F(TransactionTest, AClosedConnectionCannotBeginOne) {
    connection_->close();
    EXPECT_THROW(ado::Transaction{*connection_}, automation::ComError);
}

}  // namespace
