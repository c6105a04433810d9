/*
 * Runs script files one statement at a time through the executor given to the constructor, and
 * writes each step to the Log callback. Run reads each entry's file and passes its lines to
 * RunLines. RunLines either splits them at separator lines itself, with an SqlLineScanner so that
 * separators inside literals or comments are ignored, or, when Terminator is set, passes them to
 * RunTerminated and its ClpStatementSplitter. Both paths give each finished statement to
 * RunBuffered, which sends it or logs the failure. The summary and a failed flag are passed down
 * the whole chain; a false return from RunBuffered unwinds every level and sets Stopped.
 */
#include "sql/scriptrun.h"

#include "db/dberror.h"
#include "db/scriptsplit.h"
#include "sql/sqltext.h"
#include "sql/textfile.h"

// The error mark is always written with errorMark set. The interrupt mark has it set only when a
// file cannot be read.
const QString ScriptOkMark = QStringLiteral("《正常終了》");
const QString ScriptErrorMark = QStringLiteral("《エラー》");
const QString ScriptInterruptMark = QStringLiteral("《中断》");

TzoScriptRunner::TzoScriptRunner(Executor execute) : m_execute(std::move(execute)) {}

void TzoScriptRunner::Write(const QString &line, bool errorMark)
{
    if (Log)
        Log(line, errorMark);
}

// Without an InTransaction callback nothing is written. At the start it reports either an open
// unit of work, which is left alone, or auto-commit mode. At the end it writes only when a unit of
// work is still open.
void TzoScriptRunner::WriteTransactionState(bool atEnd)
{
    if (!InTransaction)
        return;
    if (InTransaction())
        Write(atEnd ? QStringLiteral("-- トランザクションが確定していません。コミットまたはロールバックしてください。")
                    : QStringLiteral("-- トランザクション中です (コミットもロールバックもしません)"));
    else if (!atEnd)
        Write(QStringLiteral("-- 自動コミット モードで実行します"));
}

QStringList TzoScriptRunner::AbbreviatedStatement(const QStringList &lines)
{
    QStringList shown = lines.size() <= 4 ? lines
                                          : QStringList{lines[0], lines[1], lines[2], QStringLiteral("  -- (中略) --"),
                                                        lines.last()};
    // A huge statement is not copied into the log: its first few KB and its length.
    qsizetype room = LoggedStatementChars, total = 0;
    bool cut = false;
    for (QString &line : shown) {
        if (line.size() > room) {
            line = line.left(room);
            cut = true;
        }
        room -= line.size();
    }
    if (!cut)
        return shown;
    // The length counts every original line joined by newlines, not only the shown ones; the -1
    // drops the newline after the last line. Lines of 3000 and 2000 characters give 5001.
    for (const QString &line : lines)
        total += line.size() + 1;
    shown << QStringLiteral("  -- (%1 文字の文の先頭 %2 文字までを表示しています) --").arg(total - 1).arg(LoggedStatementChars);
    return shown;
}

// INSERT, UPDATE, DELETE or MERGE, leading comments aside.
static bool IsDataChange(const QStringList &lines)
{
    // Only the first 32 lines, each cut to 1000 characters, are cleaned and searched. A first word
    // lying beyond that window is not recognised, and no row count is logged for it.
    QStringList head;
    for (qsizetype i = 0; i < lines.size() && i < 32; ++i)
        head << lines[i].left(1000); // the first word is near the start: no copy of a huge line
    CleanSqlLines(head, false);
    const QString word = AsciiUpper(FirstSqlWord(head.join(u' ').trimmed(), QString()));
    return word == QLatin1String("INSERT") || word == QLatin1String("UPDATE") || word == QLatin1String("DELETE")
           || word == QLatin1String("MERGE");
}

bool TzoScriptRunner::RunBuffered(QStringList &buffer, int nulLine, TzoScriptRunSummary &summary, bool &failed)
{
    // Remark lines at both ends are dropped. A buffer holding only remarks counts as success:
    // nothing is sent or counted.
    while (!buffer.isEmpty() && IsRemarkLine(buffer.first()))
        buffer.removeFirst();
    while (!buffer.isEmpty() && IsRemarkLine(buffer.last()))
        buffer.removeLast();
    if (buffer.isEmpty())
        return true;
    // The lines are copied out and the caller's buffer is cleared before anything runs, so the
    // next statement starts empty whether this one succeeds, is refused or throws.
    const QStringList lines = buffer;
    buffer.clear();
    QString message;
    // nulLine is a 1-based line number, with 0 meaning none. A refused statement is not added to
    // Statements but is counted in Errors.
    if (nulLine > 0) {
        // A NUL outside a literal would end the statement early at the driver
        // and run a shorter one than the script holds: it is never sent.
        message = NulRefusedText(nulLine);
    } else {
        ++summary.Statements;
        try {
            const QString sql = lines.join(u'\n');
            m_execute(sql);
            Write(ScriptOkMark);
            // The row count is asked for only after success and only for INSERT, UPDATE, DELETE or
            // MERGE. A negative count (unknown) writes nothing.
            if (RowsChanged && IsDataChange(lines)) {
                const qint64 rows = RowsChanged();
                if (rows >= 0)
                    Write(RowsChangedText(rows));
            }
            return true;
        } catch (const DbError &error) {
            message = error.Report();
        } catch (const std::exception &error) {
            message = QString::fromLocal8Bit(error.what());
        }
    }
    // failed stays set for the rest of the script even when the run continues. The return value
    // only decides whether to go on, so with StopOnError off the next statement still runs.
    failed = true;
    ++summary.Errors;
    Write(ScriptErrorMark, true);
    for (const QString &line : AbbreviatedStatement(lines))
        Write(line);
    for (const QString &line : SplitTextLines(message))
        Write(line);
    return !StopOnError;
}

QString TzoScriptRunner::RowsChangedText(qint64 rows)
{
    // DB2's own command processor warns SQL0100W when no row was found.
    if (rows == 0)
        return QStringLiteral("-- SQL0100W 該当する行がありません。変更された行はありません。");
    return QStringLiteral("-- %1 行が変更されました。").arg(rows);
}

QString TzoScriptRunner::NulRefusedText(int line)
{
    return QStringLiteral("%1 行目に NUL 文字 (文字コード 0) があります。この文は実行しません。").arg(line);
}

QString TzoScriptRunner::RuleText() const
{
    if (!Terminator.isEmpty())
        return QStringLiteral("-- 文の終わり: 終端文字「%1」(--#SET TERMINATOR で切り替え)").arg(Terminator);
    return QStringLiteral("-- 文の区切り: 「%1」だけの行").arg(Separator);
}

bool TzoScriptRunner::RunTerminated(const QStringList &lines, TzoScriptRunSummary &summary, bool &failed)
{
    // One fed line may finish several statements, which are collected in done. The splitter's
    // NulLine gets +1 to match RunBuffered's 1-based convention, where 0 means none. Statements
    // without code are skipped as successes.
    ClpStatementSplitter splitter(Terminator);
    QList<ClpStatement> done;
    const auto run = [&](ClpStatement &statement) {
        return !statement.HasCode || RunBuffered(statement.Lines, statement.NulLine + 1, summary, failed);
    };
    for (int i = 0; i < lines.size(); ++i) {
        if (Escape && Escape()) {
            summary.Escaped = summary.Stopped = true;
            return false;
        }
        // The terminator is saved before each line, so a switch made by that line is logged with
        // its 1-based number.
        const QString before = splitter.Terminator();
        splitter.Feed(lines[i], i, done);
        for (ClpStatement &statement : done) {
            if (!run(statement)) {
                summary.Stopped = true;
                return false;
            }
        }
        done.clear();
        if (splitter.Terminator() != before)
            Write(QStringLiteral("-- %1 行目: 終端文字を「%2」に切り替えます").arg(i + 1).arg(splitter.Terminator()));
    }
    // Finish returns any statement still unterminated after the last line, and that statement is
    // run too.
    ClpStatement last;
    if (splitter.Finish(last) && !run(last)) {
        summary.Stopped = true;
        return false;
    }
    return !failed;
}

bool TzoScriptRunner::RunLines(const QStringList &lines, TzoScriptRunSummary &summary)
{
    QStringList buffer;
    bool failed = false;
    if (!Terminator.isEmpty())
        return RunTerminated(lines, summary, failed);
    SqlLineScanner scanner;
    int nulLine = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (Escape && Escape()) {
            summary.Escaped = summary.Stopped = true;
            return false;
        }
        // A separator counts only when the scanner is at code, not inside a literal, quoted name
        // or comment carried over from earlier lines. Separator lines are never added to the
        // buffer.
        if (scanner.AtCode() && IsSeparatorLine(line, Separator, SeparatorRule::Script)) {
            if (!RunBuffered(buffer, nulLine, summary, failed)) {
                summary.Stopped = true;
                return false;
            }
            nulLine = 0;
        } else {
            buffer << line;
            // Only the first NUL of a statement is recorded; nulLine is reset after each
            // separator.
            if (!scanner.FeedFindingNul(line).isEmpty() && nulLine == 0)
                nulLine = i + 1;
        }
    }
    // The lines after the last separator form one final statement.
    if (!RunBuffered(buffer, nulLine, summary, failed)) {
        summary.Stopped = true;
        return false;
    }
    return !failed;
}

TzoScriptRunSummary TzoScriptRunner::Run(QList<TzoScriptEntry> &entries)
{
    TzoScriptRunSummary summary;
    WriteTransactionState(false);
    const int count = int(entries.size());
    if (count > 0)
        Write(RuleText());
    // Every entry is reset first, so entries after a stop still read NotRun.
    for (TzoScriptEntry &entry : entries)
        entry.LastRun = TzoScriptEntry::NotRun;
    for (int i = 0; i < count; ++i) {
        TzoScriptEntry &entry = entries[i];
        if (Progress)
            Progress(i, count);
        Write(QString());
        Write(QStringLiteral("スクリプト実行 [ ") + entry.Path + QStringLiteral(" ]"));
        QStringList lines;
        QString error;
        TextFileFormat format;
        // An unreadable file stops the whole run; the later entries are not tried.
        if (!ReadScriptLines(entry.Path, lines, &error, &format, Encoding)) {
            entry.LastRun = TzoScriptEntry::Unreadable;
            summary.FileError = error;
            summary.Stopped = true;
            Write(ScriptInterruptMark, true);
            for (const QString &line : SplitTextLines(error))
                Write(line);
            break;
        }
        if (!format.IsUtf8())
            Write(QStringLiteral("-- 文字コード: %1").arg(format.Caption()));
        // errorsBefore tells a stop caused by a new failure in this file, which is recorded as
        // Failed, from an Escape, which is always recorded as Interrupted.
        const int errorsBefore = summary.Errors;
        const bool ok = RunLines(lines, summary);
        if (summary.Stopped) {
            entry.LastRun = summary.Errors > errorsBefore && !summary.Escaped ? TzoScriptEntry::Failed
                                                                                : TzoScriptEntry::Interrupted;
            Write(ScriptInterruptMark);
            break;
        }
        // ok is false when any statement failed without stopping the run.
        entry.LastRun = ok ? TzoScriptEntry::Completed : TzoScriptEntry::Failed;
    }
    summary.InTransaction = InTransaction && InTransaction();
    WriteTransactionState(true);
    return summary;
}

QList<int> CompletedEntries(const QList<TzoScriptEntry> &entries)
{
    QList<int> indexes;
    // Indexes are collected from the last entry down. Removing them in this order keeps the
    // indexes still to be removed valid.
    for (int i = int(entries.size()) - 1; i >= 0; --i)
        if (entries[i].LastRun == TzoScriptEntry::Completed)
            indexes << i;
    return indexes;
}

QString ScriptSummaryText(const TzoScriptRunSummary &summary)
{
    QString text = summary.Stopped ? QStringLiteral("スクリプトの実行を中断しました。")
                                   : QStringLiteral("スクリプトの実行を終了しました。");
    if (summary.Errors > 0)
        text += QStringLiteral("\r\n( %1個のエラーが発生しました )").arg(summary.Errors);
    return text;
}
