#pragma once
// Internal to the SQL formatter (sqlformatter.cpp, sqlformatclauses.cpp).
#include "app/core/options.h"
#include "sql/sqlformatlexer.h"

#include <QString>
#include <vector>

namespace sqlformat {

enum Clause { cNone = 0, cSelect, cSet, cInsert, cValues, cFrom, cWhere, cGroup, cHaving, cOrder };

// What taking over a trailing comment did.
enum class FormatTakeOver { None, Inline, EndedLine };

// One formatting run: a single left-to-right pass over the units of the text.
class SqlFormatEngine {
public:
    SqlFormatEngine(QStringView text, const TFormatOption &option, const QString &lineBreak);
    QString Run();

private:
    // --- input
    QStringView Text(int k) const { return t.mid(tk[size_t(k)].Start, tk[size_t(k)].Length); }
    FormatTokenKind Kind(int k) const { return k >= 0 && k < n ? tk[size_t(k)].Kind : FormatTokenKind::Blank; }
    bool IsDelim(int k, char c) const;
    bool IsComment(int k) const;
    int NextSolid(int k) const { return k < 0 ? n : k >= n ? n : nextSolid[size_t(k)]; }
    int NextNonBlank(int k) const { return k < 0 ? n : k >= n ? n : nextNonBlank[size_t(k)]; }
    bool IsClauseWordAt(int k);
    bool IsCommaAt(int k) const { return IsDelim(NextSolid(k), ','); }
    bool IsCommentAt(int k) const { return IsComment(NextSolid(k)); }
    bool AtEnd(int k) const { return NextSolid(k) >= n; }
    bool NextWordIs(int k, const char *word) const;
    int NextWordTokenIs(int k, const char *word) const; // its index, or -1
    bool AtLineEndAt(int k) const;
    bool IsLoneSlash(int k) const;

    // --- text operations
    QString ReserveCase(QStringView s) const;
    QString WordCase(QStringView s) const;
    QString IndentText() const { return QString(qMax(0, indent), ' '); }
    QString AlignKeyword(const QString &k) const;
    QString ContinuationPrefix(int c) const;
    QString CommentContinuation() const;

    // --- output: the formatted text so far is out followed by pending
    void Put(QStringView s, bool toPending = false);
    void Pend(QStringView s) { Put(s, true); }
    void PutUnit(int k, bool toPending = false); // a comment or literal, copied unchanged
    void Append(QString &dst, QStringView s);
    void Flush();
    QChar Tail() const;
    bool TailIs(char c) const { return Tail() == QLatin1Char(c); }
    bool PendingEndsWithAny(const char *chars) const;
    bool StreamEmpty() const { return out.isEmpty() && pending.isEmpty(); }
    bool AtLineStart() const { return !lineHasContent; }
    bool StreamEndsWithWord(const char *word) const;
    void TrimBlankLine();
    void EmitBreak();
    void StartLine();
    void WriteIndent();
    void NewLineUnlessAtStart();
    void NewLineUnlessAtEnd(int k);
    bool Fuses(QChar a, QChar b) const;
    bool NeedsOperatorBlank(int k) const;

    // --- the scan
    int Process(int w, int c, int after);
    void BlockStructure(const QString &up, QStringView word, bool &consumed, int c, int after,
                        int &next, bool &cDone);
    void StatementClause(const QString &up, QStringView word, int w, bool &consumed);
    void KeywordLine(const QString &text, int newClause);
    void Item(QStringView word, bool consumed, int c, int after, int &next);
    void ItemComma(int after, int &next);
    void Condition(const QString &up, QStringView word, bool consumed, int c, int after, int &next);
    bool AndOr(QStringView word, int c, int after, int &next);
    void AddWordToPending(const QString &w);
    void AddUnitToPending(int k);
    FormatTakeOver TakeOver(int k, int &next);
    FormatTakeOver TakeOverTrailing(int from, int &next);
    bool PlainCopy(QStringView word, bool consumed, int c);
    void StateUpdate(int c);

    QStringView t;
    int openFrom = -1; // an unterminated comment or quote runs from here to the end
    std::vector<FormatToken> tk;
    int n = 0;
    std::vector<int> nextSolid, nextNonBlank;
    const TFormatOption &o;
    const QString br;

    QString out, pending;
    bool lineHasContent = false; // something other than blanks on the current output line
    bool commentOpen = false;    // the current output line ends in a line comment
    bool indented = false;       // the indentation is the last thing written
    qsizetype keepUpTo = 0;      // out is never trimmed below this (end of the last comment or literal)
    qsizetype pendingKeep = 0;   // the same within pending

    int indent = 0;
    int clause = cNone;
    int statement = 0;
    int skipWord = -1; // the BY of GROUP BY / ORDER BY, the INTO of INSERT INTO
    bool joinFlag = false, inParens = false, inInsertParens = false, betweenSeen = false;
    bool inException = false, afterDeclare = false, beforeFirstBegin = true, firstWhen = true,
         forSeen = false, whileSeen = false, cursorSeen = false;
};

} // namespace sqlformat
