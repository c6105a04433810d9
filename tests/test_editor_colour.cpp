// SQL colouring: the rules line by line and across lines in the editor.
#include "app/core/reservedwords.h"
#include "editor/sqlcolorizer.h"
#include "editor/ui/memo.h"

#include <gtest/gtest.h>

namespace {
// One letter per character: '.' plain, 'c' comment, 's' string, 'R' reserved.
char Letter(SqlTextClass cls)
{
    // Any class other than the three listed reads as '.', plain.
    switch (cls) {
    case SqlTextClass::Comment: return 'c';
    case SqlTextClass::String: return 's';
    case SqlTextClass::Reserved: return 'R';
    default: return '.';
    }
}

// The classes of a line, one letter per QString character.
QString Classes(const TzoSqlColorizer &colorizer, const QString &line, bool &open)
{
    // ClassifyLine classifies UTF-8 bytes, one class per byte. The loop takes the class of each
    // character's first byte and steps b by that character's UTF-8 length, for example 3 bytes for
    // 社. The returned bool says whether a block comment is still open and is fed into the next
    // line.
    const QByteArray bytes = line.toUtf8();
    std::vector<unsigned char> classes(size_t(bytes.size()));
    open = colorizer.ClassifyLine(bytes.constData(), int(bytes.size()), open, classes.data());
    QString out;
    int b = 0;
    for (int i = 0; i < line.size(); ++i) {
        out += QLatin1Char(Letter(SqlTextClass(classes[size_t(b)])));
        b += QStringView(line).mid(i, 1).toUtf8().size();
    }
    return out;
}

TzoSqlColorizer Colorizer()
{
    TzoSqlColorizer c;
    QStringList words;
    // The colorizer gets the full built-in reserved word list.
    AddReservedWords(words);
    c.SetReservedWords(words);
    return c;
}

struct LineCase {
    const char *line;
    const char *classes;
};
} // namespace

TEST(EditorColour, LinesFollowTheRules)
{
    const LineCase cases[] = {
        {"SELECT a FROM t", "RRRRRR...RRRR.."},
        {"select x -- note", "RRRRRR...ccccccc"},
        {"FrOm where WHERE", "RRRR.RRRRR.RRRRR"},
        {"'It''s' and \"q\"", "sssssss.RRR.sss"},
        {"'a\"b' x", "sss.sss"},               // a string ends at a mark of either kind
        {"x 'never closed", "..sssssssssssss"},
        {"'-- no' -- yes", "sssssss.cccccc"},
        {"'/* no' x", "sssssss.."},
        {"a/*b*/c FROM", ".ccccc..RRRR"},
        {"selection fromage", "................."}, // reserved words only as whole words
        {"社員.SELECT 'テスト'", "...RRRRRR.sssss"},
        {"\"\"\"\" AS", "ssss.RR"},
    };
    const TzoSqlColorizer colorizer = Colorizer();
    for (const LineCase &c : cases) {
        // open is reset for each case, so every line starts outside a comment, and none may leave
        // one open.
        bool open = false;
        EXPECT_EQ(Classes(colorizer, QString::fromUtf8(c.line), open), QString::fromLatin1(c.classes)) << c.line;
        EXPECT_FALSE(open) << c.line;
    }
}

TEST(EditorColour, CommentOpenOverThreeLines)
{
    const TzoSqlColorizer colorizer = Colorizer();
    const LineCase lines[] = {
        {"select /* open", "RRRRRR.ccccccc"},
        {"from 'not a string'", "ccccccccccccccccccc"},
        {"-- still inside", "ccccccccccccccc"},
        {"end */ from t", "cccccc.RRRR.."},
    };
    bool open = false;
    for (const LineCase &l : lines)
        EXPECT_EQ(Classes(colorizer, QString::fromUtf8(l.line), open), QString::fromLatin1(l.classes)) << l.line;
    EXPECT_FALSE(open);
}

TEST(EditorColour, UserWordsAnyCase)
{
    TzoSqlColorizer colorizer;
    // Only the given words are reserved, matched in any case; "select" stays plain because it is
    // not in this list.
    colorizer.SetReservedWords({"mergeinto", "Upsert"});
    bool open = false;
    EXPECT_EQ(Classes(colorizer, "MERGEINTO upsert select", open), "RRRRRRRRR.RRRRRR.......");
}

namespace {
QString EditorClasses(TzoMemo &memo, int line)
{
    const QString text = memo.LineText(line);
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        // The Scintilla style at each character's position is read back and treated as a
        // SqlTextClass value.
        const int style = int(memo.SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, memo.PositionOf(line, i)));
        out += QLatin1Char(Letter(SqlTextClass(style)));
    }
    return out;
}
} // namespace

TEST(EditorColour, EditorStylesAndRestylesAfterAnEdit)
{
    TzoMemo memo;
    memo.ApplySettings(DefaultEditorOptions(), BuiltInReservedWords());
    memo.setText("select 1\nfrom t\nwhere x = 'a'\norder by x");
    // SCI_COLOURISE from 0 to -1 styles the whole document now instead of waiting for a paint.
    memo.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    EXPECT_EQ(EditorClasses(memo, 1), "RRRR..");
    EXPECT_EQ(EditorClasses(memo, 2), "RRRRR.....sss");

    // Opening a comment on the first line colours everything after it.
    memo.SetCaret(0, 6);
    memo.insert(" /*");
    memo.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    EXPECT_EQ(EditorClasses(memo, 0), "RRRRRR.cccc");
    EXPECT_EQ(EditorClasses(memo, 1), "cccccc");
    EXPECT_EQ(EditorClasses(memo, 3), "cccccccccc");

    // Closing it three lines later gives the rest back.
    memo.SetCaret(2, 0);
    memo.insert("*/");
    memo.SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0UL, -1L);
    EXPECT_EQ(EditorClasses(memo, 2), "ccRRRRR.....sss");
    EXPECT_EQ(EditorClasses(memo, 3), "RRRRR.RR..");
}
