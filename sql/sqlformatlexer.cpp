#include "sql/sqlformatlexer.h"

bool IsFmtDelimiter(QChar c)
{
    switch (c.unicode()) {
    case '"': case '\'': case '(': case ')': case '*': case ',':
    case '-': case '/': case ';': case '<': case '=': case '>':
        return true;
    default:
        return false;
    }
}

namespace {

bool IsDigit(QChar c) { return c >= '0' && c <= '9'; }

// Prefixes that make one literal with the quote that follows them directly:
// hexadecimal, graphic, national and Unicode strings.
bool IsLiteralPrefix(QStringView word, QChar quote)
{
    // A double-quoted unit counts as a literal only after U&; the other prefixes apply to single
    // quotes.
    if (quote == '"')
        return word.compare(QLatin1String("U&"), Qt::CaseInsensitive) == 0;
    static const char *const prefixes[] = {"X", "G", "N", "GX", "BX", "UX", "U&"};
    for (const char *p : prefixes)
        if (word.compare(QLatin1String(p), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A number that ends in its exponent letter, such as 1.5E of 1.5E-3.
bool IsExponentStem(QStringView word)
{
    // Example: "1.5E" has digits and one point, so it is a stem. "E" is too short, ".E" has no
    // digit, and "1.2.3E" has a second point, so none of these is a stem.
    if (word.size() < 2 || (word.back() != 'E' && word.back() != 'e'))
        return false;
    bool digit = false, point = false;
    for (qsizetype i = 0; i + 1 < word.size(); ++i) {
        if (IsDigit(word[i]))
            digit = true;
        else if (word[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

class FormatLexer {
public:
    explicit FormatLexer(QStringView text) : t(text), n(int(text.size())) {}
    std::vector<FormatToken> Run();
    int openFrom = -1;

private:
    int Quoted(int i); // end of the quoted unit starting at i
    int WordRun(int i) const;
    int NameParts(int i);
    int ExponentRun(int start, int end) const;
    void Push(FormatTokenKind kind, int start, int end) { tokens.push_back({kind, start, end - start}); }

    QStringView t;
    int n;
    std::vector<FormatToken> tokens;
};

int FormatLexer::Quoted(int i)
{
    const int start = i;
    const QChar q = t[i];
    ++i;
    while (i < n) {
        if (t[i] == q) {
            // A doubled quote stands for one quote character and stays inside the unit, as in
            // 'it''s'.
            if (i + 1 < n && t[i + 1] == q) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    // An unclosed quote records where it opened and takes the rest of the text.
    openFrom = start;
    return n;
}

// Further parts of a name after a quoted part ending at i: .word, ."quoted", ...
int FormatLexer::NameParts(int i)
{
    while (i < n && t[i] == '.') {
        // '.' is a word character, so WordRun covers ".word" and may end on a period that is
        // directly followed by a quoted part. Example: "A".x."B" is one unit.
        i = ExponentRun(i, WordRun(i));
        if (i < n && t[i - 1] == '.' && t[i] == '"')
            i = Quoted(i);
        else
            break;
    }
    return i;
}

// A word start..end that reads 1.5E followed by -3 runs on over the exponent.
int FormatLexer::ExponentRun(int start, int end) const
{
    // Example: in 1.5E-3, WordRun stops at '-', a delimiter. The stem 1.5E is followed by a digit,
    // so the run continues to the end of 3.
    if (end + 1 < n && t[end] == '-' && IsDigit(t[end + 1]) && IsExponentStem(t.mid(start, end - start)))
        return WordRun(end + 1);
    return end;
}

int FormatLexer::WordRun(int i) const
{
    while (i < n && IsFmtWordChar(t[i]))
        ++i;
    return i;
}

std::vector<FormatToken> FormatLexer::Run()
{
    tokens.reserve(size_t(n / 3 + 16));
    int i = 0;
    while (i < n) {
        const QChar c = t[i];
        const QChar next = i + 1 < n ? t[i + 1] : QChar();
        if (IsFmtBlank(c)) {
            int j = i + 1;
            while (j < n && IsFmtBlank(t[j]))
                ++j;
            Push(FormatTokenKind::Blank, i, j);
            i = j;
        } else if (c == '\r') {
            // CR LF makes one break unit, and a lone CR makes one too.
            const int j = next == '\n' ? i + 2 : i + 1;
            Push(FormatTokenKind::LineBreak, i, j);
            i = j;
        } else if (c == '\n') {
            Push(FormatTokenKind::LineBreak, i, i + 1);
            ++i;
        } else if (c == '-' && next == '-') {
            int j = i + 2;
            // A line comment stops before CR or LF, so its line break is a separate unit.
            while (j < n && !IsFmtLineChar(t[j]))
                ++j;
            Push(FormatTokenKind::LineComment, i, j);
            i = j;
        } else if (c == '/' && next == '*') {
            int j = i + 2;
            while (j < n && !(t[j] == '*' && j + 1 < n && t[j + 1] == '/'))
                ++j;
            if (j < n)
                j += 2;
            else
                openFrom = i;
            Push(FormatTokenKind::BlockComment, i, j);
            i = j;
        } else if (c == '\'' || c == '"') {
            int j = Quoted(i);
            // A quoted name joined to further name parts by periods is one word.
            if (c == '"' && j < n && t[j] == '.') {
                j = NameParts(j);
                Push(FormatTokenKind::Word, i, j);
            } else {
                Push(FormatTokenKind::Literal, i, j);
            }
            i = j;
        } else if (IsFmtDelimiter(c)) {
            Push(FormatTokenKind::Delim, i, i + 1);
            ++i;
        } else {
            int j = WordRun(i);
            // A prefix word directly followed by its quote becomes one literal, prefix included,
            // as in X'..'.
            if (j < n && (t[j] == '\'' || t[j] == '"') && IsLiteralPrefix(t.mid(i, j - i), t[j])) {
                j = Quoted(j);
                Push(FormatTokenKind::Literal, i, j);
                i = j;
                continue;
            }
            j = ExponentRun(i, j);
            // A word that ends in a period directly before a double quote continues as a qualified
            // name, as in S."Tab".
            if (j < n && t[j - 1] == '.' && t[j] == '"')
                j = NameParts(Quoted(j));
            Push(FormatTokenKind::Word, i, j);
            i = j;
        }
    }
    return tokens;
}

} // namespace

std::vector<FormatToken> LexSql(QStringView text, int *openFrom)
{
    FormatLexer lexer(text);
    std::vector<FormatToken> tokens = lexer.Run();
    // openFrom may be null when the caller does not need it.
    if (openFrom)
        *openFrom = lexer.openFrom;
    return tokens;
}
