#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// The script execution core, free of widgets: runs script files statement by
// statement (split at separator lines outside literals, quoted names and
// comments; exact comparison) and writes the log.
// The script execution window and talvane-cli exec both drive it.

struct TzoScriptEntry {
    enum State {
        NotRun,      // not reached by the last run
        Completed,   // read and every statement succeeded
        Failed,      // at least one statement failed
        Interrupted, // the run stopped inside it (Escape, stop on error) before its end
        Unreadable,  // the file could not be read
    };
    QString Path;
    State LastRun = NotRun;
};

struct TzoScriptRunSummary {
    int Statements = 0; // statements sent to the database
    int Errors = 0;
    bool Stopped = false; // ended before the last line of the last script
    bool Escaped = false; // by the Escape key
    QString FileError;    // the script that could not be read, in the program's words
    bool InTransaction = false; // a unit of work was left open at the end
};

class TzoScriptRunner
{
public:
    // Runs one statement without a result; errors are thrown (DbError or any
    // std::exception).
    using Executor = std::function<void(const QString &sql)>;
    explicit TzoScriptRunner(Executor execute);

    QString Separator = QStringLiteral(";");
    // Not empty: statements end at this terminator instead of at separator
    // lines, as with DB2's command-line processor (ClpStatementSplitter).
    QString Terminator;
    // Empty: scripts are UTF-8 when they are, else in the legacy encoding of
    // the options; otherwise read in this encoding.
    QString Encoding;
    bool StopOnError = false;

    // Polled before every line; true stops the run.
    std::function<bool()> Escape;
    // The script being run: its 0-based index and the number of scripts.
    std::function<void(int index, int count)> Progress;
    // Every log line as it is written; errorMark for the lines that get a row mark.
    std::function<void(const QString &line, bool errorMark)> Log;
    // The rows the statement just run changed (-1 unknown). When set, INSERT,
    // UPDATE, DELETE and MERGE log their count, and a count of 0 is logged as
    // a warning (null: not shown).
    std::function<qint64()> RowsChanged;
    // The connection's transaction state, for the log (null: not shown).
    std::function<bool()> InTransaction;

    // Runs the entries in order and records each entry's outcome.
    TzoScriptRunSummary Run(QList<TzoScriptEntry> &entries);
    // Runs the lines of one script (for talvane-cli and tests).
    bool RunLines(const QStringList &lines, TzoScriptRunSummary &summary);

    // The lines logged for a failing statement: more than four lines become
    // the first three, "  -- (中略) --" and the last; at most
    // LoggedStatementChars characters of them, then a line with the length.
    static QStringList AbbreviatedStatement(const QStringList &lines);
    static constexpr qsizetype LoggedStatementChars = 4096;
    // The log line naming the rule that splits statements.
    QString RuleText() const;
    // The message for a statement refused for a NUL outside a literal (1-based line).
    static QString NulRefusedText(int line);
    // The log line for rows changed by a data change statement.
    static QString RowsChangedText(qint64 rows);

private:
    // false: stop the run.
    bool RunBuffered(QStringList &buffer, int nulLine, TzoScriptRunSummary &summary, bool &failed);
    bool RunTerminated(const QStringList &lines, TzoScriptRunSummary &summary, bool &failed);
    void Write(const QString &line, bool errorMark = false);
    void WriteTransactionState(bool atEnd);
    Executor m_execute;
};

// Entries to remove after a run with "正常終了したスクリプトをリストから削除する":
// those read and completed without error in it. Returns their indexes, highest first.
QList<int> CompletedEntries(const QList<TzoScriptEntry> &entries);

// The closing message: "スクリプトの実行を終了しました。" (or "中断しました。"
// when the run stopped early), with the error count when there were errors.
QString ScriptSummaryText(const TzoScriptRunSummary &summary);

extern const QString ScriptOkMark;        // "《正常終了》"
extern const QString ScriptErrorMark;     // "《エラー》"
extern const QString ScriptInterruptMark; // "《中断》"
