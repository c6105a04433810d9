#pragma once
#include "definitions/defmodel.h"
#include "definitions/statementlist.h"

#include <QString>

class TzoDBContext;

// What a window that runs its own source (trigger, procedure, function)
// supplies to the source compile: the object list's source saving and the
// reload after success.
class TzoSourceCompileHost
{
public:
    virtual ~TzoSourceCompileHost() = default;
    // The object list's source saving before (after = false) and after the change.
    virtual void SaveSource(bool after, const TzoObjectId &id) = 0;
    // The statements ran: the window collapses its error list and says so,
    // before the source is saved and the window reloads.
    virtual void Succeeded() {}
    // The object exists now (IsNew := false) and the window reloads.
    virtual void Finished(const TzoObjectId &id) = 0;
};

struct TzoSourceCompileResult {
    enum Status {
        Done,     // "コンパイルは正常に終了しました。"
        DbFailed, // a database error: message is its text for the error list
        Failed,   // any other error: message for the standard error display
    };
    Status status = Done;
    QString message;
};

// The source compile, free of widgets: save the source before the change
// (existing objects), run the statements through the script service
// (statements end at a line whose trimmed text is the separator; the first
// error stops the run), save the source after the change and reload. The
// groups of the list (a DROP and the CREATE that replaces it) run in one
// unit of work that a failure rolls back, so the object is never lost.
class TzoSourceCompileRunner
{
public:
    TzoSourceCompileRunner(TzoDBContext &db, TzoSourceCompileHost &host) : m_db(db), m_host(host) {}
    TzoSourceCompileResult Run(const TzoStatementList &statements, const TzoObjectId &id, bool existing);

    // The execution step alone; DbError and other errors propagate.
    static void Execute(TzoDBContext &db, const TzoStatementList &statements);

    static inline const QString DoneText = QStringLiteral("コンパイルは正常に終了しました。");
    static inline const QString ErrorText = QStringLiteral("コンパイルエラーが発生しました。");

private:
    TzoDBContext &m_db;
    TzoSourceCompileHost &m_host;
};
