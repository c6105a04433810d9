#include "sql/sqlformatter.h"

#include "app/core/reservedwords.h"
#include "db/scriptsplit.h"
#include "sql/clpcommand.h"
#include "sql/sqlformatengine.h"
#include "sql/sqltext.h"

#include <QSet>

namespace sqlformat {

namespace {

const QSet<QString> &ReservedWords()
{
    static const QSet<QString> words = [] {
        QSet<QString> set;
        for (const QString &w : BuiltInReservedWords())
            set.insert(AsciiUpper(w));
        return set;
    }();
    return words;
}

bool IsQuote(QChar c) { return c == '\'' || c == '"'; }

QString CaseConvert(QStringView s, int mode)
{
    return mode == 0 ? AsciiUpper(s) : mode == 1 ? AsciiLower(s) : s.toString();
}

} // namespace

SqlFormatEngine::SqlFormatEngine(QStringView text, const TFormatOption &option, const QString &lineBreak)
    : t(text), tk(LexSql(text, &openFrom)), n(int(tk.size())), o(option), br(lineBreak)
{
    nextSolid.resize(size_t(n));
    nextNonBlank.resize(size_t(n));
    int solid = n, nonBlank = n;
    for (int k = n - 1; k >= 0; --k) {
        const FormatTokenKind kind = tk[size_t(k)].Kind;
        if (kind != FormatTokenKind::Blank) {
            nonBlank = k;
            if (kind != FormatTokenKind::LineBreak)
                solid = k;
        }
        nextSolid[size_t(k)] = solid;
        nextNonBlank[size_t(k)] = nonBlank;
    }
    out.reserve(text.size() + text.size() / 4 + 16);
}

// --- input look-ahead

bool SqlFormatEngine::IsDelim(int k, char c) const
{
    return k >= 0 && k < n && tk[size_t(k)].Kind == FormatTokenKind::Delim && t[tk[size_t(k)].Start] == QLatin1Char(c);
}

bool SqlFormatEngine::IsComment(int k) const
{
    return k >= 0 && k < n
        && (tk[size_t(k)].Kind == FormatTokenKind::LineComment || tk[size_t(k)].Kind == FormatTokenKind::BlockComment);
}

bool SqlFormatEngine::IsClauseWordAt(int k)
{
    static const char *const words[] = {"SELECT", "FROM",   "WHERE",  "GROUP",  "ORDER", "HAVING",
                                        "RIGHT",  "LEFT",   "INNER",  "OUTER",  "JOIN",  "INSERT",
                                        "VALUES", "UPDATE", "SET",    "DELETE", "UNION", "FOR"};
    const int s = NextSolid(k);
    if (s >= n)
        return false;
    bool result = false;
    if (clause == cInsert && IsDelim(s, '(')) {
        result = true;
    } else if (tk[size_t(s)].Kind == FormatTokenKind::Word && tk[size_t(s)].Length <= 6) {
        const QStringView w = Text(s);
        for (const char *word : words)
            if (w.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
                result = true;
        if (o.AndPos == 0 && o.ItemReturn == 0
            && (w.compare(QLatin1String("AND"), Qt::CaseInsensitive) == 0
                || w.compare(QLatin1String("OR"), Qt::CaseInsensitive) == 0))
            result = true;
    }
    if (result)
        joinFlag = false;
    return result;
}

int SqlFormatEngine::NextWordTokenIs(int k, const char *word) const
{
    const int s = NextSolid(k);
    if (s < n && tk[size_t(s)].Kind == FormatTokenKind::Word
        && Text(s).compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
        return s;
    return -1;
}

bool SqlFormatEngine::NextWordIs(int k, const char *word) const
{
    int s = NextSolid(k);
    while (IsDelim(s, ';'))
        s = NextSolid(s + 1);
    return s < n && tk[size_t(s)].Kind == FormatTokenKind::Word
        && Text(s).compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool SqlFormatEngine::AtLineEndAt(int k) const
{
    if (k < 0)
        return false;
    const int s = NextNonBlank(k);
    return s >= n || tk[size_t(s)].Kind == FormatTokenKind::LineBreak;
}

bool SqlFormatEngine::IsLoneSlash(int k) const
{
    return IsDelim(k, '/') && k > 0 && tk[size_t(k - 1)].Kind == FormatTokenKind::LineBreak
        && (k + 1 >= n || tk[size_t(k + 1)].Kind == FormatTokenKind::LineBreak);
}

// --- text operations

QString SqlFormatEngine::ReserveCase(QStringView s) const { return CaseConvert(s, o.ReserveTrans); }

QString SqlFormatEngine::WordCase(QStringView s) const
{
    if (s.contains(QLatin1Char('"'))) {
        // A name with quoted parts: only the parts outside the quotes change.
        QString r;
        qsizetype i = 0;
        while (i < s.size()) {
            if (s[i] == '"') {
                qsizetype j = i + 1;
                while (j < s.size() && !(s[j] == '"' && !(j + 1 < s.size() && s[j + 1] == '"')))
                    j += s[j] == '"' ? 2 : 1;
                j = qMin(j + 1, s.size());
                r += s.mid(i, j - i);
                i = j;
            } else {
                qsizetype j = i;
                while (j < s.size() && s[j] != '"')
                    ++j;
                r += CaseConvert(s.mid(i, j - i), o.ItemTrans);
                i = j;
            }
        }
        return r;
    }
    if (ReservedWords().contains(AsciiUpper(s)))
        return ReserveCase(s);
    return CaseConvert(s, o.ItemTrans);
}

QString SqlFormatEngine::AlignKeyword(const QString &k) const
{
    const bool allBlank = k.count(QLatin1Char(' ')) == k.size();
    QString r = k;
    if (k.size() <= 6)
        r = o.ReservePos == 0 ? k.rightJustified(6) : k.leftJustified(6);
    if ((clause == cGroup || clause == cOrder) && (o.ReservePos == 0 || allBlank))
        r = ' ' + k;
    if (!allBlank)
        r += ' ';
    return r;
}

QString SqlFormatEngine::ContinuationPrefix(int c) const
{
    const bool wide = c == cInsert || c == cValues || c == cGroup || c == cOrder;
    QString r = AlignKeyword(QString(wide ? 7 : 6, ' '));
    if (o.CommaPos == 1 || ((c == cWhere || c == cHaving) && o.AndPos == 1))
        r += ' ';
    if ((c == cGroup || c == cOrder) && o.ReservePos == 0)
        r += ' ';
    return r;
}

// The line that follows a comment inside a statement.
QString SqlFormatEngine::CommentContinuation() const
{
    return IndentText() + (o.CommaPos == 0 ? QStringLiteral(" ") : QString()) + ContinuationPrefix(clause);
}

// --- output

QChar SqlFormatEngine::Tail() const
{
    if (!pending.isEmpty())
        return pending.back();
    return out.isEmpty() ? QChar() : out.back();
}

bool SqlFormatEngine::PendingEndsWithAny(const char *chars) const
{
    if (pending.isEmpty())
        return false;
    const QChar last = pending.back();
    for (const char *c = chars; *c; ++c)
        if (last == QLatin1Char(*c))
            return true;
    return false;
}

// Two pieces that must not touch: they would read as one token, or start a comment.
bool SqlFormatEngine::Fuses(QChar a, QChar b) const
{
    if (a.isNull())
        return false;
    if (IsFmtWordChar(a) && (IsFmtWordChar(b) || IsQuote(b)))
        return true;
    if (IsQuote(a) && (b == a || IsFmtWordChar(b)))
        return true;
    return (a == '-' && b == '-') || (a == '/' && b == '*');
}

// "<", ">" and "=" stay next to a preceding operator character only where
// they stood next to it in the input ("<=" stays, "< =" is not joined).
bool SqlFormatEngine::NeedsOperatorBlank(int k) const
{
    if (k < 0 || k >= n || tk[size_t(k)].Kind != FormatTokenKind::Delim)
        return false;
    const QChar c = t[tk[size_t(k)].Start];
    if (c != '<' && c != '>' && c != '=')
        return false;
    const QChar tail = Tail();
    if (tail != '<' && tail != '>' && tail != '=' && tail != '!' && tail != '^' && tail != QChar(0xAC))
        return false;
    const int start = tk[size_t(k)].Start;
    const bool adjacent = k > 0 && tk[size_t(k - 1)].Start + tk[size_t(k - 1)].Length == start
        && t[start - 1] == tail;
    return !adjacent;
}

void SqlFormatEngine::Append(QString &dst, QStringView s)
{
    if (s.isEmpty())
        return;
    dst += s;
    qsizetype lastBreak = -1;
    for (qsizetype i = s.size() - 1; i >= 0; --i)
        if (IsFmtLineChar(s[i])) {
            lastBreak = i;
            break;
        }
    if (lastBreak >= 0)
        commentOpen = false;
    bool content = false;
    for (qsizetype i = lastBreak + 1; i < s.size() && !content; ++i)
        content = s[i] != ' ';
    lineHasContent = lastBreak >= 0 ? content : (lineHasContent || content);
    indented = false;
}

void SqlFormatEngine::Put(QStringView s, bool toPending)
{
    if (s.isEmpty())
        return;
    if (!toPending)
        Flush();
    QString &dst = toPending ? pending : out;
    if (commentOpen && !IsFmtLineChar(s[0])) {
        // Nothing may follow a line comment on its line.
        TrimBlankLine();
        Append(dst, br);
        Append(dst, statement != 0 ? CommentContinuation() : IndentText());
    }
    if (Fuses(Tail(), s[0]))
        Append(dst, u" ");
    Append(dst, s);
}

void SqlFormatEngine::PutUnit(int k, bool toPending)
{
    Put(Text(k), toPending);
    if (toPending)
        pendingKeep = pending.size();
    else
        keepUpTo = out.size();
    if (tk[size_t(k)].Kind == FormatTokenKind::LineComment)
        commentOpen = true;
}

void SqlFormatEngine::Flush()
{
    if (pending.isEmpty())
        return;
    if (pendingKeep > 0)
        keepUpTo = out.size() + pendingKeep;
    out += pending;
    pending.clear();
    pendingKeep = 0;
}

bool SqlFormatEngine::StreamEndsWithWord(const char *word) const
{
    const qsizetype len = qsizetype(qstrlen(word));
    // Walk back over the logical text (out followed by pending).
    auto at = [this](qsizetype i) { return i < out.size() ? out[i] : pending[i - out.size()]; };
    qsizetype end = out.size() + pending.size();
    while (end > 0 && (IsFmtBlank(at(end - 1)) || IsFmtLineChar(at(end - 1))))
        --end;
    if (end < len)
        return false;
    for (qsizetype i = 0; i < len; ++i)
        if (at(end - len + i).toUpper() != QLatin1Char(word[i]))
            return false;
    return end == len || !IsFmtWordChar(at(end - len - 1));
}

void SqlFormatEngine::TrimBlankLine()
{
    if (lineHasContent)
        return;
    while (pending.size() > pendingKeep && pending.back() == ' ')
        pending.chop(1);
    if (pending.isEmpty())
        while (out.size() > keepUpTo && out.back() == ' ')
            out.chop(1);
    indented = false;
}

void SqlFormatEngine::EmitBreak()
{
    Flush();
    TrimBlankLine();
    Append(out, br);
}

// Starts a fresh line for a keyword: a line holding only blanks is reused.
void SqlFormatEngine::StartLine()
{
    Flush();
    if (StreamEmpty())
        return;
    if (AtLineStart())
        TrimBlankLine();
    else
        EmitBreak();
}

void SqlFormatEngine::WriteIndent()
{
    if (indented || !AtLineStart())
        return;
    Flush();
    TrimBlankLine();
    Append(out, IndentText());
    indented = true;
}

void SqlFormatEngine::NewLineUnlessAtStart()
{
    if (!AtLineStart())
        EmitBreak();
}

void SqlFormatEngine::NewLineUnlessAtEnd(int k)
{
    if (!AtLineEndAt(k))
        EmitBreak();
}

// --- the scan

QString SqlFormatEngine::Run()
{
    int i = 0, w = -1;
    while (i < n) {
        if (tk[size_t(i)].Kind == FormatTokenKind::Word) {
            if (w >= 0)
                Process(w, -1, i);
            w = i++;
            continue;
        }
        i = Process(w, i, i + 1);
        w = -1;
    }
    if (w >= 0)
        Process(w, n, n);
    Flush();
    if (openFrom >= 0) {
        // Whatever was laid out after an unterminated comment or quote would
        // become part of it.
        const QStringView open = t.mid(openFrom);
        while (!out.isEmpty() && !QStringView(out).endsWith(open)
               && (IsFmtBlank(out.back()) || IsFmtLineChar(out.back())))
            out.chop(1);
    }
    return out;
}

// Handles the collected word w (or -1) and the unit c that ends it (n at the
// end of the text, -1 when another word follows directly). Returns the
// index of the next unit to read.
int SqlFormatEngine::Process(int w, int c, int after)
{
    const QStringView word = w >= 0 ? Text(w) : QStringView();
    bool consumed = word.isEmpty();
    const QString up = consumed || word.contains(QLatin1Char('"')) ? QString() : AsciiUpper(word);
    int next = after;
    bool cDone = false;
    if (!consumed && w == skipWord) {
        consumed = true;
        skipWord = -1;
    }
    if (statement == 0 && !consumed)
        BlockStructure(up, word, consumed, c, after, next, cDone);
    if (!consumed)
        StatementClause(up, word, w, consumed);
    if (cDone)
        return next;
    if (statement != 0) {
        if (clause == cSet || clause == cWhere || clause == cHaving)
            Condition(up, word, consumed, c, after, next);
        else
            Item(word, consumed, c, after, next);
    } else if (PlainCopy(word, consumed, c)) {
        return next;
    }
    if (c >= 0 && c < n)
        StateUpdate(c);
    return next;
}

void SqlFormatEngine::BlockStructure(const QString &up, QStringView word, bool &consumed, int c, int after,
                             int &next, bool &cDone)
{
    const int width = o.Indent;
    auto is = [&up](const char *w) { return up == QLatin1String(w); };
    auto writeWord = [&] {
        Put(ReserveCase(word));
        consumed = true;
    };

    if (is("CREATE")) {
        NewLineUnlessAtStart();
        indent = 0;
        inException = afterDeclare = forSeen = whileSeen = cursorSeen = false;
        beforeFirstBegin = firstWhen = true;
    } else if (is("DECLARE")) {
        afterDeclare = true;
        NewLineUnlessAtStart();
        if (!beforeFirstBegin) {
            WriteIndent();
            indent += width;
        }
        writeWord();
        NewLineUnlessAtEnd(c);
    } else if (is("BEGIN") || (is("IS") && indent == 0)) {
        if (is("IS") && cursorSeen) {
            // The IS of a cursor declaration stays on its line.
            cursorSeen = false;
            if (AtLineStart())
                WriteIndent();
            return;
        }
        NewLineUnlessAtStart();
        if (beforeFirstBegin) {
            indent = 0;
            if (is("BEGIN"))
                beforeFirstBegin = false;
        } else if (afterDeclare) {
            indent -= width;
            WriteIndent();
        } else {
            WriteIndent();
        }
        afterDeclare = false;
        writeWord();
        NewLineUnlessAtEnd(c);
        indent += width;
    } else if (is("EXCEPTION")) {
        inException = firstWhen = true;
        NewLineUnlessAtStart();
        indent -= width;
        WriteIndent();
        writeWord();
        NewLineUnlessAtEnd(c);
        indent += width;
    } else if (is("END")) {
        NewLineUnlessAtStart();
        indent -= width;
        const int from = c < 0 ? after : c;
        if (inException && !firstWhen && !NextWordIs(from, "IF") && !NextWordIs(from, "LOOP"))
            indent -= width;
        WriteIndent();
        writeWord();
    } else if (is("IF") || is("LOOP")) {
        if (StreamEndsWithWord("END")) {
            // END IF / END LOOP, with the ";" that follows kept on the line.
            writeWord();
            const int semicolon = c >= 0 && c < n && tk[size_t(c)].Kind == FormatTokenKind::Blank ? NextNonBlank(c) : c;
            if (IsDelim(semicolon, ';')) {
                Put(u";");
                next = semicolon + 1;
                cDone = true;
                NewLineUnlessAtEnd(next);
            } else {
                NewLineUnlessAtEnd(c);
            }
            return;
        }
        if (is("LOOP") && (forSeen || whileSeen)) {
            (forSeen ? forSeen : whileSeen) = false;
            if (AtLineStart())
                WriteIndent();
        } else {
            NewLineUnlessAtStart();
            WriteIndent();
        }
        if (is("LOOP")) {
            indent += width;
            if (!AtLineEndAt(c)) {
                Put(WordCase(word));
                EmitBreak();
                WriteIndent();
                consumed = true;
            }
        }
    } else if (is("ELSE") || is("ELSIF")) {
        NewLineUnlessAtStart();
        indent -= width;
        WriteIndent();
        writeWord();
        if (is("ELSE")) {
            NewLineUnlessAtEnd(c);
            indent += width;
        }
    } else if (is("FOR")) {
        forSeen = true;
    } else if (is("WHILE")) {
        whileSeen = true;
    } else if (is("THEN")) {
        if (AtLineStart())
            WriteIndent();
        writeWord();
        indent += width;
        NewLineUnlessAtEnd(c);
    } else if (is("CURSOR")) {
        cursorSeen = true;
    } else if (is("WHEN") && inException) {
        if (firstWhen)
            firstWhen = false;
        else
            indent -= width;
    }
}

// Text outside statements keeps its own line breaks; each line is indented anew.
// Returns true when the unit is dropped altogether.
bool SqlFormatEngine::PlainCopy(QStringView word, bool consumed, int c)
{
    const FormatTokenKind kind = c >= 0 && c < n ? tk[size_t(c)].Kind : FormatTokenKind::Word;
    const bool atEnd = c >= n || c < 0;
    const bool blank = !atEnd && kind == FormatTokenKind::Blank;
    const bool lineBreak = !atEnd && kind == FormatTokenKind::LineBreak;
    if (StreamEmpty() && consumed && (blank || lineBreak))
        return true;
    if (AtLineStart() && !StreamEmpty()) {
        if (blank && consumed)
            return true;
        if (!(consumed && (lineBreak || atEnd || IsLoneSlash(c))))
            WriteIndent();
    }
    if (!consumed)
        Put(WordCase(word));
    if (atEnd)
        return false;
    switch (kind) {
    case FormatTokenKind::Blank:
        // A keyword written with its blank (WHERE outside a statement) takes no more.
        if (!indented && !TailIs(' '))
            Put(QString(tk[size_t(c)].Length, ' '));
        break;
    case FormatTokenKind::LineBreak:
        EmitBreak();
        break;
    case FormatTokenKind::Delim:
        if (NeedsOperatorBlank(c))
            Put(u" ");
        Put(Text(c));
        break;
    default:
        PutUnit(c);
        break;
    }
    return false;
}

void SqlFormatEngine::StateUpdate(int c)
{
    if (tk[size_t(c)].Kind != FormatTokenKind::Delim)
        return;
    switch (t[tk[size_t(c)].Start].unicode()) {
    case '(':
        if ((clause == cInsert || clause == cValues) && !inInsertParens)
            inInsertParens = true;
        else
            inParens = true;
        break;
    case ')':
        inParens = false;
        break;
    case ';':
        if (statement != 0) {
            Put(u";");
            cursorSeen = false;
            statement = 0;
        }
        break;
    case '/':
        if (statement != 0 && IsLoneSlash(c)) {
            // The statement ends; the "/" stays alone on its line.
            Flush();
            while (out.size() > keepUpTo && (IsFmtBlank(out.back()) || IsFmtLineChar(out.back())))
                out.chop(1);
            lineHasContent = true;
            commentOpen = false;
            Append(out, br);
            Append(out, u"/");
            statement = 0;
        }
        break;
    default:
        break;
    }
}

} // namespace sqlformat

namespace {

// Where a run of blanks from blankFrom that ends a line is cut: after ";"
// one blank stays.
qsizetype KeptBlankEnd(const QChar *d, qsizetype blankFrom)
{
    return blankFrom > 0 && d[blankFrom - 1] == u';' && d[blankFrom] == u' ' ? blankFrom + 1 : blankFrom;
}

// Blanks that end a line go, in place; those inside literals, quoted names
// and comments belong to them and stay, and so does the one blank the layout
// writes after a statement's ";" (the line before END ends in "; "). The
// states follow the formatter's lexer: comments do not nest.
void DropTrailingBlanks(QString &text)
{
    enum { Code, Quote, Line, Block } state = Code;
    QChar quote;
    QChar *d = text.data();
    const qsizetype n = text.size();
    qsizetype to = 0, blankFrom = -1;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = d[i];
        const QChar next = i + 1 < n ? d[i + 1] : QChar();
        if (state == Code) {
            if (c == u' ' || c == u'\t') {
                if (blankFrom < 0)
                    blankFrom = to;
                d[to++] = c;
                continue;
            }
            if ((c == u'\r' || c == u'\n') && blankFrom >= 0)
                to = KeptBlankEnd(d, blankFrom);
            else if (c == u'\'' || c == u'"')
                state = Quote, quote = c;
            else if (c == u'-' && next == u'-')
                state = Line;
            else if (c == u'/' && next == u'*') {
                state = Block;
                d[to++] = c;
                ++i; // "/*/" opens the comment without closing it
            }
        } else if (state == Quote) {
            if (c == quote)
                state = Code; // a doubled quote reopens it at once
        } else if (state == Line) {
            if (c == u'\r' || c == u'\n')
                state = Code;
        } else if (c == u'*' && next == u'/') {
            state = Code;
            d[to++] = c;
            ++i;
        }
        blankFrom = -1;
        d[to++] = d[i];
    }
    if (state == Code && blankFrom >= 0)
        to = KeptBlankEnd(d, blankFrom);
    text.truncate(to);
}

QString WithoutTrailingBlanks(QString text)
{
    DropTrailingBlanks(text);
    return text;
}

// A piece of the text: a command line of the command-line processor, or SQL between them.
struct FormatPiece {
    bool Command = false;
    qsizetype Start = 0, End = 0; // lines Start..End, the last one's line break excluded
};

// True when line leaves no literal, quoted name or comment open: a command
// line that did would make the lines after it read differently.
bool ClosesAll(QStringView line)
{
    SqlLineScanner scanner;
    scanner.Walk(line, [](qsizetype) {}, [](qsizetype) {});
    return scanner.AtCode();
}

// Splits text at command lines that stand where a statement starts: at the
// beginning, after a statement's terminator (";" or "@"), a "/" line or another command.
QList<FormatPiece> CommandPieces(QStringView text)
{
    QList<FormatPiece> pieces;
    SqlLineScanner scanner;
    bool atStart = true;
    qsizetype pos = 0;
    const qsizetype n = text.size();
    while (pos < n) {
        qsizetype end = pos;
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        const QStringView line = text.mid(pos, end - pos);
        const bool atCode = scanner.AtCode();
        if (atCode && atStart && IsClpCommandLine(line) && ClosesAll(line)) {
            pieces << FormatPiece{true, pos, end};
        } else {
            if (pieces.isEmpty() || pieces.last().Command)
                pieces << FormatPiece{false, pos, end};
            pieces.last().End = end;
            const QStringView trimmed = line.trimmed();
            if (atCode && trimmed.size() == 1 && trimmed[0] == u'/') {
                atStart = true; // a separator line
            } else if (!atCode || !IsRemarkText(line)) {
                scanner.Walk(line, [&](qsizetype i) {
                    if (line[i].unicode() > 0x20)
                        atStart = line[i] == u';' || line[i] == u'@';
                }, [](qsizetype) {});
            }
        }
        pos = end;
        if (pos < n)
            pos += text[pos] == u'\r' && pos + 1 < n && text[pos + 1] == u'\n' ? 2 : 1;
    }
    if (!scanner.AtCode())
        pieces = {FormatPiece{false, 0, n}}; // what is left open runs to the end: all of it is formatted as one
    return pieces;
}

// text without its leading and trailing blank lines (and leading blanks).
QStringView TrimLineBreaks(QStringView text)
{
    qsizetype start = 0, end = text.size();
    while (start < end && (IsFmtBlank(text[start]) || IsFmtLineChar(text[start])))
        ++start;
    qsizetype cut = end; // after the last line holding more than blanks
    for (qsizetype i = end; i > start; --i) {
        const QChar c = text[i - 1];
        if (c == u'\r' || c == u'\n')
            cut = i - 1;
        else if (c != u' ' && c != u'\t')
            break;
    }
    return text.mid(start, cut - start);
}

bool IsBlankLine(QStringView line)
{
    for (const QChar c : line)
        if (!IsFmtBlank(c))
            return false;
    return true;
}

// Blank lines at the start (or end) of text.
int BlankLines(QStringView text, bool atEnd)
{
    int count = 0;
    qsizetype lineStart = atEnd ? text.size() : 0;
    if (atEnd) {
        for (qsizetype i = text.size() - 1; i >= 0; --i) {
            if (text[i] == u'\n' || text[i] == u'\r') {
                if (!IsBlankLine(text.mid(i + 1, lineStart - i - 1)))
                    break;
                if (text[i] == u'\n' && i > 0 && text[i - 1] == u'\r')
                    --i;
                ++count;
                lineStart = i;
            }
        }
        return count;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' || text[i] == u'\r') {
            if (!IsBlankLine(text.mid(lineStart, i - lineStart)))
                break;
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            ++count;
            lineStart = i + 1;
        }
    }
    return count;
}


// One pass of the formatter.
QString FormatOnce(const QString &text, const TFormatOption &option, const QString &lineBreak)
{
    const QList<FormatPiece> pieces = CommandPieces(text);
    bool commands = false;
    for (const FormatPiece &piece : pieces)
        commands = commands || piece.Command;
    if (!commands)
        return WithoutTrailingBlanks(sqlformat::SqlFormatEngine(text, option, lineBreak).Run());
    // Command lines stand as written: never re-cased (a password after USING,
    // a file name), never broken. The SQL between them is formatted on its own.
    QString out;
    for (const FormatPiece &piece : pieces) {
        const QStringView part = QStringView(text).mid(piece.Start, piece.End - piece.Start);
        if (piece.Command) {
            // As written; only blanks that end it outside a literal or comment go.
            out += WithoutTrailingBlanks(part.toString());
            out += lineBreak;
            continue;
        }
        // Whole lines: the blanks that end the last one may belong to an open literal.
        const QString sql = TrimLineBreaks(part).toString();
        if (sql.isEmpty()) { // blank lines between commands
            out += lineBreak.repeated(BlankLines(part, false) + 1);
            continue;
        }
        const int before = BlankLines(part, false), after = BlankLines(part, true);
        for (int i = 0; i < before; ++i)
            out += lineBreak;
        out += TrimLineBreaks(WithoutTrailingBlanks(sqlformat::SqlFormatEngine(sql, option, lineBreak).Run()));
        out += lineBreak;
        for (int i = 0; i < after; ++i)
            out += lineBreak;
    }
    const bool finalBreak = text.endsWith(u'\n') || text.endsWith(u'\r');
    if (!finalBreak && out.endsWith(lineBreak))
        out.chop(lineBreak.size());
    return out;
}

} // namespace

QString FormatSql(const QString &text, const TFormatOption &option, const QString &lineBreak)
{
    // Formatting formatted text must change nothing. Some layout decisions
    // still follow the line breaks and blanks of the text read (text outside
    // statements keeps its own lines), so the result is formatted again until
    // it stands still; that is the first repetition for nearly every text.
    QString result = FormatOnce(text, option, lineBreak);
    for (int pass = 0; pass < 8; ++pass) {
        QString again = FormatOnce(result, option, lineBreak);
        if (again == result)
            break;
        result = std::move(again);
    }
    return result;
}

QString FormatSql(const QString &text, const TFormatOption &option)
{
    return FormatSql(text, option, QStringLiteral("\r\n"));
}
