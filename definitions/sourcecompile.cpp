#include "definitions/sourcecompile.h"
#include "db/dbcontext.h"
#include "db/dberror.h"

#include <exception>

namespace {
// Ends the open unit of work and, when one was open, starts the next, as the
// execution log does at the end of a run; errors of that are ignored.
void CommitOpenWork(TzoDBContext &db, bool restart)
{
    try {
        if (db.InTransaction())
            db.Commit();
        if (restart && !db.InTransaction())
            db.StartTransaction();
    } catch (const std::exception &) {
    }
}
} // namespace

void TzoSourceCompileRunner::Execute(TzoDBContext &db, const TzoStatementList &statements)
{
    const bool wasInTransaction = db.InTransaction();
    if (statements.Groups().isEmpty()) {
        // Statements before a failing one stay done.
        try {
            db.ExecScript(statements.Lines(), false, statements.Separator());
        } catch (...) {
            CommitOpenWork(db, wasInTransaction);
            throw;
        }
        CommitOpenWork(db, wasInTransaction);
        return;
    }
    // Work done before stays done; the replacement gets a unit of work of its
    // own. Without one a failing CREATE would leave the object dropped, so
    // nothing runs when it cannot be started.
    if (wasInTransaction)
        db.Commit();
    db.StartTransaction();
    try {
        db.ExecScript(statements.Lines(), false, statements.Separator());
    } catch (...) {
        try {
            db.Rollback();
        } catch (const std::exception &) {
        }
        if (wasInTransaction)
            CommitOpenWork(db, true);
        throw;
    }
    db.Commit();
    if (wasInTransaction)
        CommitOpenWork(db, true);
}

TzoSourceCompileResult TzoSourceCompileRunner::Run(const TzoStatementList &statements, const TzoObjectId &id,
                                                   bool existing)
{
    TzoSourceCompileResult r;
    try {
        if (existing)
            m_host.SaveSource(false, id);
        Execute(m_db, statements);
    } catch (const DbError &e) {
        r.status = TzoSourceCompileResult::DbFailed;
        r.message = e.Text();
        return r;
    } catch (const std::exception &e) {
        r.status = TzoSourceCompileResult::Failed;
        r.message = QString::fromUtf8(e.what());
        return r;
    }
    m_host.Succeeded();
    try {
        m_host.SaveSource(true, id);
        m_host.Finished(id);
    } catch (const std::exception &e) {
        r.status = TzoSourceCompileResult::Failed;
        r.message = QString::fromUtf8(e.what());
    }
    return r;
}
