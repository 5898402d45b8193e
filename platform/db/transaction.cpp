/*
 * Ties a database transaction, or a savepoint within one, to the lifetime of a scope object. The
 * constructor records in opened_ or savepoint_ what it started, and Commit() and Rollback() use
 * those flags with the mode to decide what they may end. Once done_ is set, the destructor does
 * nothing more.
 */
#include "transaction.h"

#include "database.h"

#include <core/exceptions.h>

#include <libpq-fe.h>

namespace {
void ExecutaControle(TDatabase *database, const char *sql)
{
    PQclear(database->executePlain(sql, false));
}
}   // namespace

TTransactionScope::TTransactionScope(TDatabase *database, Mode mode) : database_(database), mode_(mode)
{
    if (!database_)
        throw EDatabaseError(QStringLiteral("A transação não tem banco de dados"));
    if (!database_->InTransaction()) {
        database_->StartTransaction();
        // Set only after StartTransaction() has returned, so the flag stands for a transaction
        // that was really started.
        opened_ = true;
    } else if (mode_ == Nested) {
        ExecutaControle(database_, "SAVEPOINT escopo_transacao");
        savepoint_ = true;
    }
}

TTransactionScope::~TTransactionScope()
{
    if (done_)
        return;
    try {
        Rollback();
    } catch (...) {
        // The failure that brought us here is the one the caller must see.
    }
}

bool TTransactionScope::mayEnd() const
{
    // An Own or Nested scope that joined a running transaction gets false here and leaves it to
    // its owner.
    return (opened_ || mode_ == Session) && database_->InTransaction();
}

void TTransactionScope::Commit()
{
    // The transaction went with the connection: nothing was committed.
    if (database_->ConnectionLost()) {
        // Marked done before the throw, so the destructor attempts no roll-back on the lost
        // connection.
        done_ = true;
        throw EConnectionLost();
    }
    if (savepoint_) {
        if (database_->InTransaction())
            ExecutaControle(database_, "RELEASE SAVEPOINT escopo_transacao");
        done_ = true;
        return;
    }
    // If the commit throws, done_ is still false and the destructor rolls back.
    if (mayEnd())
        database_->Commit();
    done_ = true;
}

void TTransactionScope::Rollback()
{
    // Set first, so a roll-back that throws is not tried again by the destructor.
    done_ = true;
    if (savepoint_) {
        if (database_->InTransaction()) {
            // Rolling back to a savepoint keeps it in place, so it is released as well. Nested
            // scopes share the name and PostgreSQL takes the newest one, so inner scopes must end
            // before outer ones.
            ExecutaControle(database_, "ROLLBACK TO SAVEPOINT escopo_transacao");
            ExecutaControle(database_, "RELEASE SAVEPOINT escopo_transacao");
        }
        return;
    }
    if (mayEnd())
        database_->Rollback();
}
