#include "sql/scriptrun.h"

#include "db/dberror.h"
#include "sql/sqltext.h"
#include "sql/textfile.h"

const QString ScriptOkMark = QStringLiteral("《正常終了》");
const QString ScriptErrorMark = QStringLiteral("《エラー》");
const QString ScriptInterruptMark = QStringLiteral("《中断》");

TzoScriptRunner::TzoScriptRunner(Executor execute) : m_execute(std::move(execute)) {}

void TzoScriptRunner::Write(const QString &line, bool errorMark)
{
    if (Log)
        Log(line, errorMark);
}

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
    if (lines.size() <= 4)
        return lines;
    return {lines[0], lines[1], lines[2], QStringLiteral("  -- (中略) --"), lines.last()};
}

bool TzoScriptRunner::RunBuffered(QStringList &buffer, TzoScriptRunSummary &summary, bool &failed)
{
    while (!buffer.isEmpty() && IsRemarkLine(buffer.first()))
        buffer.removeFirst();
    while (!buffer.isEmpty() && IsRemarkLine(buffer.last()))
        buffer.removeLast();
    if (buffer.isEmpty())
        return true;
    const QStringList lines = buffer;
    buffer.clear();
    ++summary.Statements;
    QString message;
    try {
        m_execute(lines.join(u'\n'));
        Write(ScriptOkMark);
        return true;
    } catch (const DbError &error) {
        message = error.Report();
    } catch (const std::exception &error) {
        message = QString::fromLocal8Bit(error.what());
    }
    failed = true;
    ++summary.Errors;
    Write(ScriptErrorMark, true);
    for (const QString &line : AbbreviatedStatement(lines))
        Write(line);
    for (const QString &line : SplitTextLines(message))
        Write(line);
    return !StopOnError;
}

bool TzoScriptRunner::RunLines(const QStringList &lines, TzoScriptRunSummary &summary)
{
    QStringList buffer;
    bool failed = false;
    for (const QString &line : lines) {
        if (Escape && Escape()) {
            summary.Escaped = summary.Stopped = true;
            return false;
        }
        if (IsSeparatorLine(line, Separator, SeparatorRule::Script)) {
            if (!RunBuffered(buffer, summary, failed)) {
                summary.Stopped = true;
                return false;
            }
        } else {
            buffer << line;
        }
    }
    if (!RunBuffered(buffer, summary, failed)) {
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
        if (!ReadTextLines(entry.Path, lines, &error)) {
            entry.LastRun = TzoScriptEntry::Unreadable;
            summary.FileError = error;
            summary.Stopped = true;
            Write(ScriptInterruptMark, true);
            for (const QString &line : SplitTextLines(error))
                Write(line);
            break;
        }
        const int errorsBefore = summary.Errors;
        const bool ok = RunLines(lines, summary);
        if (summary.Stopped) {
            entry.LastRun = summary.Errors > errorsBefore && !summary.Escaped ? TzoScriptEntry::Failed
                                                                                : TzoScriptEntry::Interrupted;
            Write(ScriptInterruptMark);
            break;
        }
        entry.LastRun = ok ? TzoScriptEntry::Completed : TzoScriptEntry::Failed;
    }
    summary.InTransaction = InTransaction && InTransaction();
    WriteTransactionState(true);
    return summary;
}

QList<int> CompletedEntries(const QList<TzoScriptEntry> &entries)
{
    QList<int> indexes;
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
