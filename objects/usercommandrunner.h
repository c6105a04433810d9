#pragma once
#include "objects/usercommand.h"

#include <functional>

// Runs a user command over the selected rows of an object list, free of
// widgets: the window gives the rows one by one and the hooks for what it
// shows. Errors of a run reach the runner (direct mode and SQL-window mode
// alike): without "エラーを無視する" the error is shown and the run stops;
// with it the row counts as failed and the final message says how many did.
class UserCommandRunner
{
public:
    struct Hooks {
        // Yes/No question; without it the answer is yes.
        std::function<bool(const QString &question)> confirm;
        // Direct mode: the statement as it stands, no parameter parsing.
        std::function<void(const QString &sql)> execute;
        // SQL-window mode: a new SQL window on the database runs the text.
        std::function<void(const QString &sql)> openInSqlWindow;
        std::function<void(const QString &text)> showError;
        std::function<void(const QString &text)> showInformation;
    };

    UserCommandRunner(const TzoUserCommand &command, Hooks hooks);

    // The DIALOG question: false when the user said No.
    bool Confirm();
    // Whether the text holds placeholders: run per row, else once.
    bool PerRow() const;
    // One run without placeholders. False when it failed.
    bool RunOnce();
    // The run for one row. False when the run must stop (an error without
    // "エラーを無視する"); a failed row with it returns true.
    bool RunRow(const TzoCommandRow &row);
    // The closing message of direct mode (none after a stop on error).
    void Finish();

    int RowsRun() const { return m_rows; }
    int RowsFailed() const { return m_failed; }
    bool Stopped() const { return m_stopped; }
    QString LastSql() const { return m_lastSql; }

    static QString DoneText() { return QStringLiteral("コマンドを実行しました。"); }
    static QString FailedText(int failed, int rows);

private:
    bool Run(const QString &sql);

    TzoUserCommand m_command;
    Hooks m_hooks;
    int m_rows = 0, m_failed = 0;
    bool m_stopped = false;
    QString m_lastSql;
};
