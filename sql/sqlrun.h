#pragma once
#include "db/dberror.h"

#include <QList>
#include <QString>
#include <QStringList>

// The statement runner of the SQL window, free of widgets: it splits the text
// to run into statements, gathers their bind variables and walks them,
// leaving results, messages and errors to the window through TzoSqlRunHooks.

// One statement of a run. Line numbers are editor lines.
struct TzoSqlStatement {
    int FirstLine = 0;      // its first line (comment-only runs before it included)
    int LastLine = 0;       // its last line, the separator line excluded
    QString Text;           // the cleaned lines joined with line breaks: what is sent
    QStringList ParamNames; // its ":NAME" markers (upper case, first appearance); none for CREATE
    bool Last = false;      // no statement follows it in this run
};

// Splits lines (lines[0] being editor line lineOffset) at separator lines,
// letter case ignored. A run that holds only comments and blank lines is
// sent with the statement after it; one at the end is dropped. With a
// terminator, statements end at it instead (ClpStatementSplitter), and
// comment-only runs are dropped.
QList<TzoSqlStatement> PlanSqlRun(const QStringList &lines, int lineOffset, const QString &separator,
                                  const QString &terminator = QString());

// The statement the SQL window explains: the first one of lines, split as a
// run splits them (the separator rule for explaining, or the terminator),
// its text cleaned of comments and trimmed. False when there is none.
// FirstLine and LastLine count from lines[0].
bool PlanExplain(const QStringList &lines, const QString &separator, const QString &terminator,
                 TzoSqlStatement &statement);

// The statement a caret on this editor line stands in: the one whose lines
// hold it, on a separator line the one the separator ends; -1 when none.
int StatementAtLine(const QList<TzoSqlStatement> &statements, int line);

// The bind variables of a whole run: every statement's names, each once, in
// order of first appearance.
QStringList BindNames(const QList<TzoSqlStatement> &statements);

// The bind-variable grid: names and values, row by row.
struct TzoBindRows {
    QStringList Names;
    QStringList Values;
    QString Value(const QString &name) const;
};
// Makes the grid hold exactly the names wanted, keeping the values of names
// it held already. True when a wanted name was new to it: the run must then
// wait for the user's values before anything is executed.
bool MergeBindRows(TzoBindRows &rows, const QStringList &wanted);
// The values of one statement's markers, from the grid.
QStringList StatementValues(const TzoSqlStatement &statement, const TzoBindRows &rows);

// "結果" for the first result page, "結果2", "結果3" ... after it.
QString ResultPageCaption(int page);
// "処理時間：hh:mm:ss"
QString ElapsedText(qint64 milliseconds);
// Status texts after a statement: the rows fetched so far ("以上" while the
// server has more) and the rows a change touched ("" when the driver cannot tell).
QString FetchedRowsText(qint64 rows, bool more);
QString ChangedRowsText(qint64 rows);

extern const QString SqlExecutedText;    // " SQLを実行しました。"
extern const QString NoMoreResultsText;  // "以降の結果ダイアログを表示しない"
extern const QString ContinueText;       // "処理を続行する"
extern const QString EnterBindValuesText; // "バインド変数値を入力して下さい。"

// What the window does for the runner.
class TzoSqlRunHooks
{
public:
    virtual ~TzoSqlRunHooks() = default;
    // Runs statement number index with its bind values; true when it returned
    // a result set (also an empty one). Errors are thrown (DbError).
    virtual bool Execute(const TzoSqlStatement &statement, const QStringList &values, int index) = 0;
    // The result of statement index gets a page (page 1 is "結果").
    virtual void ShowResult(int index, int page) = 0;
    // A statement without a result set succeeded: the " SQLを実行しました。" box,
    // with the check box "以降の結果ダイアログを表示しない" when offerCheck.
    // Returns the check box's state.
    virtual bool ReportExecuted(const TzoSqlStatement &statement, bool offerCheck) = 0;
    // A statement failed: select it (or the name the error is about) and show
    // the error; with offerContinue the box carries "処理を続行する" starting at
    // continueFlag. Returns the box's final state.
    virtual bool ReportError(const TzoSqlStatement &statement, const DbError &error, bool offerContinue,
                             bool continueFlag) = 0;
    // After every statement that reached the database.
    virtual void ShowElapsed(qint64 milliseconds) = 0;
};

struct TzoSqlRunSummary {
    int Executed = 0;    // statements that reached the database
    int Failed = 0;
    int ResultPages = 0;
    bool Stopped = false; // an error ended the run early
};

// Walks the statements in order. values: the grid after MergeBindRows.
TzoSqlRunSummary RunSqlStatements(const QList<TzoSqlStatement> &statements, const TzoBindRows &values,
                                  TzoSqlRunHooks &hooks);
