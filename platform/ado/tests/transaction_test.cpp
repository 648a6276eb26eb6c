#include "ado/transaction.h"

#include <automation/com_error.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ado/trace.h"
#include "test_db.h"

namespace {

using TransactionTest = adotest::CompanyDb;

// Collects what the trace hook sees while alive.
class TraceLog {
public:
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
        EXPECT_EQ(sqlite3_exec(other, insert, nullptr, nullptr, nullptr), SQLITE_BUSY);
        transaction.commit();
    }
    EXPECT_EQ(sqlite3_exec(other, insert, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
}

// A transaction inside another (the batch save inside the caller's) joins it: the outer one decides.
TEST_F(TransactionTest, AnInnerTransactionJoinsTheOuterOne) {
    const struct {
        const char* texto;
        bool innerCommits;
        bool outerCommits;
        const char* kept;
    } cases[] = {
        {"both", true, true, "both"},
        {"outer-undone", true, false, ""},
        {"inner-undone", false, true, ""},
    };
    for (const auto& c : cases) {
        TraceLog log;
        bool outerCommitFailed = false;
        {
            ado::Transaction outer(*connection_, ado::Transaction::Trace::Shown);
            connection_->execute(std::string("INSERT INTO NOTAS VALUES (N'") + c.texto + "', 20)");
            {
                ado::Transaction inner(*connection_, ado::Transaction::Trace::Shown);
                auto rs = query("SELECT * FROM NOTAS WHERE N = -1");
                rs->addNew();
                rs->setValue("TEXTO", c.texto);
                rs->setValue("N", 21);
                rs->update();
                rs->updateBatch();  // its own transaction joins too
                if (c.innerCommits) inner.commit();
            }
            if (c.outerCommits) {
                try {
                    outer.commit();
                } catch (const automation::ComError&) {
                    outerCommitFailed = true;
                }
            }
        }
        EXPECT_EQ(outerCommitFailed, c.outerCommits && !c.innerCommits) << c.texto;
        EXPECT_EQ(scalar(std::string("SELECT ifnull(group_concat(DISTINCT TEXTO), '') FROM NOTAS WHERE N IN "
                                     "(20, 21) AND TEXTO = '") +
                         c.texto + "'"),
                  c.kept)
            << c.texto;
        EXPECT_EQ(scalar(std::string("SELECT COUNT(*) FROM NOTAS WHERE TEXTO = '") + c.texto + "'"),
                  std::string(c.kept).empty() ? "0" : "2")
            << c.texto;
        // Only the outermost reaches the database.
        EXPECT_EQ(log.texts.front(), "BEGIN TRANSACTION") << c.texto;
        EXPECT_EQ(std::count(log.texts.begin(), log.texts.end(), "BEGIN TRANSACTION"), 1) << c.texto;
    }
    // Once the outer one is over, a new one begins on its own again.
    ado::Transaction next(*connection_);
    connection_->execute("INSERT INTO NOTAS VALUES (N'next', 22)");
    next.commit();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM NOTAS WHERE N = 22"), "1");
}

TEST_F(TransactionTest, AClosedConnectionCannotBeginOne) {
    connection_->close();
    EXPECT_THROW(ado::Transaction{*connection_}, automation::ComError);
}

}  // namespace
