#pragma once
#include "definitions/statementlist.h"

#include <QStringList>
#include <exception>
#include <functional>

class TzoDBContext;

// The execution log's run, free of widgets: the statements of a list run one
// by one through the connection context; each is logged with its outcome.
// A run ends when the list is empty or, with StopOnError, after a failing
// statement (the rest stays for Run to go on with). Every run ends with a
// commit and the start of the next transaction, errors of that ignored, so
// statements that succeeded before an error stay done.
//
// Groups of the list (a DROP and the CREATE that replaces it) run in a unit
// of work of their own: when one of their statements fails the group is
// rolled back, so the object is never left dropped, and the group's
// remaining statements are not run.
class TzoDDLRun
{
public:
    TzoDDLRun(TzoDBContext &db, const TzoStatementList &statements);

    bool StopOnError = true;
    // Every log line as it is written.
    std::function<void(const QString &line)> OnLogLine;

    // Runs until the list is empty or an error stops it.
    void Run();
    bool Finished() const { return m_next >= m_items.size(); }
    int Successes() const { return m_successes; }
    int Errors() const { return m_errors; }
    int Remaining() const { return int(m_items.size()) - m_next; }
    QStringList Log() const { return m_log; }

    static inline const QString SuccessText = QStringLiteral("《正常終了》");
    static inline const QString ErrorText = QStringLiteral("《エラー》");
    static inline const QString RollbackText = QStringLiteral("《ロールバック》");
    static inline const QString DoneText = QStringLiteral("スクリプト実行が完了しました。");
    static QString ErrorCountText(int errors);

private:
    struct Item {
        QStringList lines;
        int group = -1;
        bool groupFirst = false;
        bool groupLast = false;
    };
    void Write(const QString &line);
    // "《エラー》", the error's lines and a blank line; counts the error.
    void WriteError(const std::exception &error);
    void EndRun();
    bool BeginGroupOk(int group);
    int SkipGroup(int group);
    void FailGroup(int group);
    TzoDBContext &m_db;
    QVector<Item> m_items;
    int m_next = 0;
    int m_successes = 0, m_errors = 0;
    QStringList m_log;
    bool m_doneWritten = false;
};
