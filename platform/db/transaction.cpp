#include "transaction.h"

#include "database.h"

#include <core/exceptions.h>

TTransactionScope::TTransactionScope(TDatabase *database, Mode mode) : database_(database), mode_(mode)
{
    if (!database_)
        throw EDatabaseError(QStringLiteral("A transação não tem banco de dados"));
    if (!database_->InTransaction()) {
        database_->StartTransaction();
        opened_ = true;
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
    return (opened_ || mode_ == Session) && database_->InTransaction();
}

void TTransactionScope::Commit()
{
    if (mayEnd())
        database_->Commit();
    done_ = true;
}

void TTransactionScope::Rollback()
{
    done_ = true;
    if (mayEnd())
        database_->Rollback();
}
