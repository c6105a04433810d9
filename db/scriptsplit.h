#pragma once
#include <QList>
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
    // Moves over one line without the remark rule; code(i) is called for every
    // character outside literals, quoted names and comments (their opening
    // quotes and comment marks excluded), nul(i) for every NUL outside literals.
    template <class Code, class Nul> void Walk(QStringView line, Code &&code, Nul &&nul);

private:
    bool m_inLiteral = false;
    bool m_inName = false;
    int m_commentDepth = 0; // bracketed comments nest
};

template <class Code, class Nul> void SqlLineScanner::Walk(QStringView line, Code &&code, Nul &&nul)
{
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = line[i];
        const QChar next = i + 1 < n ? line[i + 1] : QChar();
        if (c == QChar(0) && !m_inLiteral)
            nul(i);
        if (m_inLiteral) {
            if (c == u'\'')
                m_inLiteral = false; // a doubled quote reopens it at once
        } else if (m_inName) {
            if (c == u'"')
                m_inName = false;
        } else if (m_commentDepth > 0) {
            if (c == u'*' && next == u'/') {
                --m_commentDepth;
                ++i;
            } else if (c == u'/' && next == u'*') {
                ++m_commentDepth;
                ++i;
            }
        } else if (c == u'\'') {
            m_inLiteral = true;
        } else if (c == u'"') {
            m_inName = true;
        } else if (c == u'-' && next == u'-') {
            // The rest of the line is a comment; NULs in it are still refused.
            for (qsizetype j = i + 2; j < n; ++j)
                if (line[j] == QChar(0))
                    nul(j);
            break;
        } else if (c == u'/' && next == u'*') {
            ++m_commentDepth;
            ++i;
        } else {
            code(i);
        }
    }
}

// A line that reads REM or REMARK, alone or followed by a blank.
bool IsRemarkText(QStringView line);

// The statements of a script: a line whose trimmed text is exactly the
// separator ends a statement (and belongs to none) unless it stands inside a
// literal, quoted name or comment; each statement is its lines joined with
// line breaks and trimmed; empty ones are left out.
QStringList SplitScript(const QStringList &lines, const QString &separator);

// One statement cut by the command-line processor's convention.
struct ClpStatement {
    QStringList Lines;    // its text, the terminator left out
    int FirstLine = -1;   // 0-based script lines it spans
    int LastLine = -1;
    int NulLine = -1;     // the first line with a NUL outside a literal, or -1
    bool HasCode = false; // more than blanks, comments and remark lines
};

// Splits a script the way DB2's command-line processor does with a statement
// terminator: the terminator ends a statement wherever it stands outside
// literals, quoted names and comments (the rest of the line starts the next
// one); a line "--#SET TERMINATOR x" switches it from there on; inside a
// compound statement (BEGIN ... END of CREATE PROCEDURE, FUNCTION, TRIGGER or
// a statement starting with BEGIN) the terminator is part of the body.
class ClpStatementSplitter
{
public:
    explicit ClpStatementSplitter(const QString &terminator = QStringLiteral(";"));
    const QString &Terminator() const { return m_terminator; }
    // Reads one line (number: its 0-based index) and appends the statements it ends.
    void Feed(QStringView line, int number, QList<ClpStatement> &done);
    // The statement left open at the end: the last one need not be terminated.
    bool Finish(ClpStatement &last);
    // A usable terminator: one or two characters, none a letter, digit, blank or quote.
    static bool IsValidTerminator(const QString &terminator);
    // The new terminator of a "--#SET TERMINATOR x" line, or an empty string.
    static QString SetTerminatorOf(QStringView line);

private:
    void Word(QStringView word);
    void EndOfEnd(); // an END not followed by IF, LOOP, ... closes a block
    void Close(int number, QList<ClpStatement> &done);
    void AddPiece(QStringView piece, int number);

    QString m_terminator;
    SqlLineScanner m_scanner;
    ClpStatement m_current;
    int m_words = 0;          // words of the current statement seen so far
    bool m_compound = false;  // the statement may hold compound blocks
    int m_depth = 0;          // open BEGIN and CASE blocks
    bool m_afterEnd = false;  // the last word was END
};

// The statements of a whole script under the terminator rule.
QList<ClpStatement> SplitClpScript(const QStringList &lines, const QString &terminator);
