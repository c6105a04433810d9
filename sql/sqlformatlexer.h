#pragma once
#include <QString>
#include <QStringView>
#include <vector>

// The units the SQL formatter works on. Comments, string literals and quoted
// names are single units so that nothing inside them is ever taken for a
// keyword, an operator or a quote, and they can be copied unchanged.
enum class FormatTokenKind : unsigned char {
    Word,         // a run of word characters (also a name with quoted parts: S."Tab")
    Blank,        // a run of blanks and TABs
    LineBreak,    // CR LF, LF or a lone CR
    Delim,        // one of ( ) * , - / ; < = >
    LineComment,  // "--" up to the end of the line (the line break not included)
    BlockComment, // "/*" through "*/" (or the end of the text)
    Literal,      // '...' or "..." with doubled quotes inside, prefix such as X'..' included
};

struct FormatToken {
    FormatTokenKind Kind;
    int Start;
    int Length;
};

// The formatter's delimiters besides blank, TAB, CR and LF.
bool IsFmtDelimiter(QChar c);
inline bool IsFmtBlank(QChar c) { return c == ' ' || c == '\t'; }
inline bool IsFmtLineChar(QChar c) { return c == '\r' || c == '\n'; }
// A character that belongs to a word: anything that is no delimiter or white space.
inline bool IsFmtWordChar(QChar c) { return !IsFmtDelimiter(c) && !IsFmtBlank(c) && !IsFmtLineChar(c); }

// openFrom receives where an unterminated comment or quote starts (it runs to
// the end of the text), or -1.
std::vector<FormatToken> LexSql(QStringView text, int *openFrom = nullptr);
