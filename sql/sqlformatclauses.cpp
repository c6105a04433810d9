// The statement part of the SQL formatter: clause keywords, list items,
// SET assignments and conditions, comments inside statements.
#include "sql/sqlformatengine.h"

#include "sql/sqltext.h"

namespace sqlformat {

// Flushing first writes any held-back condition or assignment under the old clause before clause
// changes and the keyword gets a line of its own.
void SqlFormatEngine::KeywordLine(const QString &text, int newClause)
{
    Flush();
    clause = newClause;
    StartLine();
    WriteIndent();
    Put(AlignKeyword(text));
}

// consumed tells the caller whether the word was written here. It starts true and is reset to
// false for words left to the clause handlers, such as AND/OR and every unmatched word. statement
// records the kind of statement: SELECT and UNION set 1, INSERT INTO 2, UPDATE 3, DELETE 4.
void SqlFormatEngine::StatementClause(const QString &up, QStringView word, int w, bool &consumed)
{
    if (up.isEmpty())
        return;
    auto is = [&up](const char *s) { return up == QLatin1String(s); };
    const QString k = ReserveCase(word);
    // The word that follows directly (only white space between).
    const int from = w + 1;
    consumed = true;

    if (is("SELECT")) {
        Flush();
        clause = cSelect;
        // The first SELECT of the text is written without a line break, so the output does not
        // begin with an empty line.
        if (!StreamEmpty()) {
            StartLine();
            WriteIndent();
        }
        Put(AlignKeyword(k));
        inParens = false;
        statement = 1;
    } else if (is("FROM") && (statement == 1 || statement == 4)) {
        KeywordLine(k, cFrom);
    } else if (is("WHERE")) {
        KeywordLine(k, cWhere);
        betweenSeen = false;
    } else if (is("AND") || (is("OR") && (statement == 1 || statement == 3 || statement == 4))) {
        clause = cWhere; // the break is made with the condition
        consumed = false;
    } else if ((is("GROUP") || is("ORDER")) && statement == 1) {
        // GROUP BY / ORDER BY share one keyword line; a lone GROUP stays alone.
        const int by = NextWordTokenIs(from, "BY");
        const int c = is("GROUP") ? cGroup : cOrder;
        if (by >= 0) {
            KeywordLine(k + ' ' + ReserveCase(Text(by)), c);
            // BY is already written as part of the keyword line, so its token index is kept in
            // skipWord.
            skipWord = by;
        } else {
            KeywordLine(k, c);
        }
    } else if (is("HAVING") && statement == 1) {
        KeywordLine(k, cHaving);
    } else if ((is("RIGHT") || is("LEFT") || is("INNER") || is("OUTER")) && statement == 1) {
        Flush();
        // A join qualifier sets joinFlag, so a following qualifier or JOIN is appended to the same
        // line. Example: LEFT starts a line, OUTER and JOIN join it, and JOIN then clears the
        // flag.
        if (joinFlag) {
            if (!TailIs(' '))
                Put(u" ");
            Put(k);
        } else {
            KeywordLine(k, clause);
        }
        joinFlag = true;
    } else if (is("JOIN") && statement == 1) {
        Flush();
        if (joinFlag) {
            if (!TailIs(' '))
                Put(u" ");
            Put(QString(k + ' '));
        } else {
            KeywordLine(k, clause);
        }
        joinFlag = false;
    } else if (is("ON") && joinFlag) {
        KeywordLine(k, cWhere);
    } else if (is("INSERT") && NextWordTokenIs(from, "INTO") >= 0) {
        const int into = NextWordTokenIs(from, "INTO");
        Flush();
        clause = cInsert;
        StartLine();
        WriteIndent();
        Put(AlignKeyword(k + ' ' + ReserveCase(Text(into))));
        skipWord = into;
        inInsertParens = false;
        statement = 2;
    } else if (is("VALUES") && statement == 2) {
        Flush();
        clause = cValues;
        StartLine();
        WriteIndent();
        Put(AlignKeyword(k));
        inInsertParens = false;
    } else if ((is("UPDATE") && !StreamEndsWithWord("FOR")) || (is("SET") && statement == 3)
               || is("DELETE")) {
        Flush();
        // UPDATE and DELETE take cFrom, so the table list after them is laid out like FROM items;
        // only SET takes cSet. A SET leaves statement unchanged.
        clause = is("SET") ? cSet : cFrom;
        StartLine();
        WriteIndent();
        Put(AlignKeyword(k));
        if (!is("SET"))
            statement = is("UPDATE") ? 3 : 4;
    } else if (is("UNION")) {
        KeywordLine(k, cSelect);
        statement = 1;
    } else if (is("FOR") && (statement == 1 || statement == 3)) {
        Flush();
        StartLine();
        WriteIndent();
        Put(AlignKeyword(k));
    } else {
        consumed = false;
    }
}

// --- clauses 1, 3, 4, 5, 7, 9: one item per line

void SqlFormatEngine::Item(QStringView word, bool consumed, int c, int after, int &next)
{
    // A word StatementClause did not write is written here in word case, with a blank first when
    // it directly follows ')'.
    if (!consumed) {
        if (TailIs(')'))
            Put(u" ");
        Put(WordCase(word));
    }
    if (c < 0 || c >= n)
        return;
    const bool anyParens = inParens || inInsertParens;
    switch (tk[size_t(c)].Kind) {
    case FormatTokenKind::Blank:
        if (TailIs(' ') || TailIs(',') || AtLineStart())
            break;
        // A blank is written inside parentheses, or where the next solid unit is neither a clause
        // keyword, a comma nor the end. This keeps out blanks before commas and at the end of a
        // line that a keyword line will end.
        if (anyParens || (!IsClauseWordAt(after) && !IsCommaAt(after) && !AtEnd(after)))
            Put(u" ");
        break;
    case FormatTokenKind::LineBreak:
        // A line break in the input only becomes a blank. Only a comment on the next line forces a
        // break in the output.
        if (IsCommentAt(after) && !AtLineStart()) {
            // A comment on the next line gets a line of its own.
            EmitBreak();
            Put(CommentContinuation());
        } else if (!TailIs(' ') && !TailIs(',') && !AtLineStart() && !IsCommaAt(after)
                   && !AtEnd(after) && !IsClauseWordAt(after)) {
            Put(u" ");
        }
        break;
    case FormatTokenKind::LineComment:
    case FormatTokenKind::BlockComment:
        TakeOver(c, next);
        break;
    case FormatTokenKind::Literal:
        PutUnit(c);
        break;
    case FormatTokenKind::Word:
        break;
    case FormatTokenKind::Delim:
        switch (t[tk[size_t(c)].Start].unicode()) {
        case ',':
            ItemComma(after, next);
            break;
        case '(':
            if (clause == cInsert) {
                StartLine();
                // The column list of INSERT INTO starts a new line, seven blanks past the current
                // indent.
                Put(IndentText() + QString(7, ' '));
            }
            Put(u"(");
            break;
        case ')':
            Put(u")");
            // The column list ends its line whether or not the text read broke it there.
            if (clause == cInsert && TakeOverTrailing(after, next) != FormatTakeOver::EndedLine && !AtEnd(next))
                EmitBreak();
            break;
        // Semicolons and lone slashes are dropped here.
        case ';':
            break;
        case '/':
            if (IsLoneSlash(c))
                break;
            Put(u"/");
            break;
        default:
            if (NeedsOperatorBlank(c))
                Put(u" ");
            Put(Text(c));
            break;
        }
        break;
    }
}

void SqlFormatEngine::ItemComma(int after, int &next)
{
    // A comma inside parentheses stays inline as ", ". In the INSERT and VALUES clauses this only
    // applies while inInsertParens is also set. ItemReturn 1 keeps every item on one line.
    const bool insideParens = inParens && ((clause != cInsert && clause != cValues) || inInsertParens);
    if (insideParens || o.ItemReturn == 1) {
        Put(u", ");
        return;
    }
    // CommaPos 1 puts the comma at the end of the line. Otherwise the next line starts with the
    // continuation prefix and the comma.
    if (o.CommaPos == 1) {
        Put(u",");
        // A comment kept on the comma's line keeps what follows it there too.
        if (TakeOverTrailing(after, next) == FormatTakeOver::None && !IsCommentAt(next) && !AtEnd(next)) {
            EmitBreak();
            Put(IndentText() + ContinuationPrefix(clause));
        }
    } else {
        StartLine();
        Put(IndentText() + ContinuationPrefix(clause) + ',');
        TakeOverTrailing(after, next);
    }
}

// --- clauses 2, 6, 8: an assignment or condition is held back until its end

void SqlFormatEngine::AddWordToPending(const QString &w)
{
    if (!pending.isEmpty()) {
        // pending holds the current assignment or condition until Flush. In SET, no blank goes
        // after a blank, '(', '-', '/', '<' or '>'. In conditions, no blank goes after '(' or ')',
        // except that after BETWEEN a word following ')' does get one.
        const bool blank = clause == cSet ? !PendingEndsWithAny(" (-/<>")
                                          : !PendingEndsWithAny(betweenSeen ? "(" : "()");
        if (blank)
            Pend(u" ");
    }
    Pend(w);
}

void SqlFormatEngine::AddUnitToPending(int k)
{
    const QStringView text = Text(k);
    const bool paren = tk[size_t(k)].Kind == FormatTokenKind::Delim && (text[0] == '(' || text[0] == ')');
    if (!pending.isEmpty() && !paren) {
        const QChar c = text[0];
        const QChar tail = pending.back();
        bool blank;
        // A comparison character directly after another (<>, !=, >=, and the like) is left to
        // NeedsOperatorBlank, so two-character operators can stay joined.
        if ((c == '<' || c == '>' || c == '=')
            && (tail == '<' || tail == '>' || tail == '=' || tail == '!' || tail == '^' || tail == QChar(0xAC)))
            blank = NeedsOperatorBlank(k);
        else if (clause == cSet)
            blank = !PendingEndsWithAny(" ");
        else
            blank = !PendingEndsWithAny(" (-/<>");
        if (blank)
            Pend(u" ");
    }
    // Literals and block comments go into pending through PutUnit, unchanged. Delimiters are
    // appended as plain text.
    if (tk[size_t(k)].Kind == FormatTokenKind::Delim)
        Pend(text);
    else
        PutUnit(k, true);
}

void SqlFormatEngine::Condition(const QString &up, QStringView word, bool consumed, int c, int after, int &next)
{
    if (!consumed) {
        const bool andOr = up == QLatin1String("AND") || up == QLatin1String("OR");
        // The first AND after BETWEEN joins the two bounds, so it stays in the pending condition.
        // Clearing betweenSeen makes the next AND break. Example: in "a BETWEEN 1 AND 2 AND b = 3"
        // only the second AND goes to AndOr.
        if (andOr && clause != cSet && betweenSeen && up == QLatin1String("AND")) {
            betweenSeen = false; // the AND of BETWEEN belongs to the condition
            if (!pending.isEmpty() && !PendingEndsWithAny("();") && !inParens)
                Pend(u" ");
            Pend(WordCase(word));
        } else if (andOr && clause != cSet) {
            // AndOr returns true once it has copied the unit c (a comment) itself, so that unit
            // must not be handled again here.
            if (AndOr(word, c, after, next))
                return;
        } else {
            if (up == QLatin1String("BETWEEN"))
                betweenSeen = true;
            AddWordToPending(WordCase(word));
        }
    }
    if (c < 0 || c >= n)
        return;
    switch (tk[size_t(c)].Kind) {
    case FormatTokenKind::Blank:
    case FormatTokenKind::Word:
        break;
    case FormatTokenKind::LineBreak:
        // Line breaks inside a condition are dropped, except before a comment on the next line.
        // There the break and the comment continuation are added to pending.
        if (IsCommentAt(after) && !AtLineStart()) {
            Pend(br);
            Pend(CommentContinuation());
        }
        break;
    case FormatTokenKind::LineComment:
        // A line comment ends the pending text, because TakeOver flushes. Block comments and
        // literals stay inside the held-back condition.
        TakeOver(c, next);
        break;
    case FormatTokenKind::BlockComment:
    case FormatTokenKind::Literal:
        AddUnitToPending(c);
        break;
    case FormatTokenKind::Delim: {
        const QChar ch = t[tk[size_t(c)].Start];
        if (ch == ';' || IsLoneSlash(c))
            break;
        // In SET a comma closes one assignment, so it is flushed before the comma is laid out like
        // an item comma.
        if (ch == ',' && clause == cSet) {
            Flush();
            ItemComma(after, next);
            break;
        }
        AddUnitToPending(c);
        break;
    }
    }
}

// AND / OR at the top of a condition. Returns true when it took over the unit c.
bool SqlFormatEngine::AndOr(QStringView word, int c, int after, int &next)
{
    // Flushing completes the condition before AND/OR is placed. Inside parentheses or with
    // ItemReturn 1 the word stays inline. AndPos 1 ends the line with the word. Otherwise the word
    // starts an aligned new line.
    Flush();
    const QString w = WordCase(word);
    if (inParens) {
        if (!TailIs(' '))
            Put(u" ");
        Put(QString(w + ' '));
    } else if (o.ItemReturn == 1) {
        Put(TailIs(' ') ? QString(w + ' ') : QString(' ' + w + ' '));
    } else if (o.AndPos == 1) {
        Put(TailIs(' ') || AtLineStart() ? w : QString(' ' + w));
        const bool onComment = IsComment(c);
        // When c is itself a comment it is copied directly and true is returned. Otherwise only a
        // comment after blanks counts as trailing.
        const FormatTakeOver taken = onComment ? TakeOver(c, next) : TakeOverTrailing(c, next);
        if (taken == FormatTakeOver::None && !IsCommentAt(after) && !AtEnd(next)) {
            EmitBreak();
            Put(IndentText() + ContinuationPrefix(clause));
        }
        return onComment;
    } else {
        StartLine();
        Put(IndentText() + AlignKeyword(w));
    }
    return false;
}

// --- comments inside statements

FormatTakeOver SqlFormatEngine::TakeOverTrailing(int from, int &next)
{
    if (from < 0 || from >= n)
        return FormatTakeOver::None;
    // Only blanks are skipped, so a comment on the next line is not trailing.
    const int k = NextNonBlank(from);
    if (!IsComment(k))
        return FormatTakeOver::None;
    return TakeOver(k, next);
}

// Copies the comment k unchanged; a comment that ends its line is followed by
// a new line unless a keyword or a leading comma starts the next one.
FormatTakeOver SqlFormatEngine::TakeOver(int k, int &next)
{
    Flush();
    if (!AtLineStart() && !TailIs(' '))
        Put(u" ");
    PutUnit(k);
    const bool line = tk[size_t(k)].Kind == FormatTokenKind::LineComment;
    int j = k + 1;
    // After a block comment the blanks that follow are skipped. A line comment is directly
    // followed by its line break, because the lexer leaves the break out of it.
    if (!line)
        while (j < n && tk[size_t(j)].Kind == FormatTokenKind::Blank)
            ++j;
    next = j;
    const bool lineEnds = j < n && tk[size_t(j)].Kind == FormatTokenKind::LineBreak;
    if (!line && !lineEnds)
        return FormatTakeOver::Inline;
    // The line break after the comment is consumed here, so the scan resumes on the next line.
    if (lineEnds)
        next = ++j;
    // No break is added at the end of the text, before a clause keyword, or before a leading comma
    // (CommaPos 0 and ItemReturn 0), since each of these starts its own line.
    if (AtEnd(next) || IsClauseWordAt(next)
        || (IsCommaAt(next) && o.CommaPos == 0 && o.ItemReturn == 0))
        return FormatTakeOver::EndedLine;
    EmitBreak();
    Put(CommentContinuation());
    return FormatTakeOver::EndedLine;
}

} // namespace sqlformat
