#pragma once
// The one way to take a transaction on a connection: begun on construction through the driver,
// rolled back on destruction unless committed.
namespace ado {

class Connection;

class Transaction {
public:
    // Shown: a transaction the system takes, which the trace hook sees as the T-SQL it stands for
    // ("BEGIN TRANSACTION", "COMMIT TRANSACTION", "ROLLBACK TRANSACTION"). Hidden: the data
    // layer's own (the batch save), housekeeping the trace does not see.
    enum class Trace { Hidden, Shown };

    // Raises with the driver's message when the transaction cannot begin.
    explicit Transaction(Connection& connection, Trace trace = Trace::Hidden);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // Raises with the driver's message; the transaction is then rolled back by the destructor.
    void commit();
    // Nothing happens to a committed or rolled-back transaction.
    void rollback() noexcept;
    bool active() const { return active_; }

private:
    Connection& connection_;
    Trace trace_;
    bool active_ = false;
};

}  // namespace ado
