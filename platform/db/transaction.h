// The one way a module opens and ends a transaction on a session.
//
// A scope joins the session's transaction when one is active and opens one otherwise. Commit()
// ends it the way its mode says; a scope left without Commit() (an exception on the way) rolls
// back what its mode says, so a failed save never leaves half-written rows behind.
//
//   TTransactionScope::Own      Commit and the roll-back touch only a transaction the scope
//                               opened; one that was active before is left untouched for its
//                               owner to end (the failed statement itself is undone by its
//                               savepoint).
//   TTransactionScope::Session  Commit commits whatever transaction is active then, also one
//                               that was open before (the record editors' save protocol commits
//                               the session); the roll-back also ends that transaction.
//   TTransactionScope::Nested   Inside an active transaction the scope marks a savepoint:
//                               Commit releases it, the roll-back undoes all the scope wrote
//                               and the transaction goes on for its owner. A transaction the
//                               scope opened is committed or rolled back as with Own.
//
// Example:
//     TTransactionScope transacao(db, TTransactionScope::Own);
//     query->ApplyUpdates();
//     transacao.Commit();
#pragma once

class TDatabase;

class TTransactionScope {
public:
    enum Mode { Own, Session, Nested };

    // Throws EDatabaseError when database is null or not connected.
    TTransactionScope(TDatabase *database, Mode mode);
    ~TTransactionScope();   // rolls back per the mode unless Commit() ran; never throws
    TTransactionScope(const TTransactionScope &) = delete;
    TTransactionScope &operator=(const TTransactionScope &) = delete;

    void Commit();
    // Ends now what the destructor would end (for a caller that must undo before it goes on).
    void Rollback();

    // Whether this scope opened the transaction (otherwise it joined the session's).
    bool Opened() const { return opened_; }
    Mode ScopeMode() const { return mode_; }

private:
    bool mayEnd() const;

    TDatabase *database_;
    Mode mode_;
    bool opened_ = false;
    bool savepoint_ = false;
    bool done_ = false;
};
