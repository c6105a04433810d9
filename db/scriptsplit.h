#pragma once
#include <QStringList>
#include <QStringView>

// What a script line leaves open for the next one: a string literal, a quoted
// name or a bracketed comment. A separator line counts as one only when no
// line before left any of them open; inside them it is text, so data cannot
// end a statement early and smuggle in another.
class SqlLineScanner
{
public:
    // True when the next line starts outside literals, quoted names and comments.
    bool AtCode() const { return !m_inLiteral && !m_inName && m_commentDepth == 0; }
    bool InLiteral() const { return m_inLiteral; }
    // Moves over one line (its line break included). A remark line (REM,
    // REMARK) read at code level is skipped whole, as the runners drop it.
    void Feed(QStringView line);
    // Columns (0-based) of NUL characters outside literals in line, scanning
    // from the current state; the state is left as Feed would leave it.
    QList<qsizetype> FeedFindingNul(QStringView line);

private:
    bool m_inLiteral = false;
    bool m_inName = false;
    int m_commentDepth = 0; // bracketed comments nest
};

// A line that reads REM or REMARK, alone or followed by a blank.
bool IsRemarkText(QStringView line);

// The statements of a script: a line whose trimmed text is exactly the
// separator ends a statement (and belongs to none) unless it stands inside a
// literal, quoted name or comment; each statement is its lines joined with
// line breaks and trimmed; empty ones are left out.
QStringList SplitScript(const QStringList &lines, const QString &separator);
