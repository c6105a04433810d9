/*
 * Table-driven checks of the shared helpers that quote SQL names and literals, parse server
 * version strings, format type sizes, build file names, slice and search text, measure display
 * width and convert QVariant values with defaults. They also check the object kind name and code
 * table. Each test feeds fixed inputs and compares exact outputs. Only the unique-file-name test
 * touches the disk, and only inside a temporary folder.
 */
#include "db/objectkind.h"
#include "db/sharedfuncs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "tests/qtprinters.h"
#include <gtest/gtest.h>

// The cases show the rule. An upper-case name made of letters, digits, _ and # that doesn't start
// with a digit stays bare. Anything else is wrapped in double quotes with inner quotes doubled.
// With lower set, even EMP is quoted.
TEST(SharedFuncs, QuoteName)
{
    struct Case {
        const char *name;
        bool lower;
        const char *expected;
    } cases[] = {
        {"EMP", false, "EMP"},
        {"Emp", false, "\"Emp\""},
        {"MY-TAB", false, "\"MY-TAB\""},
        {"A.B", false, "\"A.B\""},
        {"EMP", true, "\"EMP\""},
        {"\"Emp\"", false, "\"\"\"Emp\"\"\""},   // quotes are part of a stored name
        {"\"A(B)\"", false, "\"\"\"A(B)\"\"\""}, // quoted with parenthesis: quoted again
        {"TAB(1)", false, "\"TAB(1)\""},
        {"TAB（1）", false, "\"TAB（1）\""},
        {"ORDER LINES", false, "\"ORDER LINES\""}, // a blank needs quotes
        {"A\"B", false, "\"A\"\"B\""},
        {"社員", false, "\"社員\""},
        {"EMP_2#", false, "EMP_2#"},
        {"1ABC", false, "\"1ABC\""},
        {"\"A\" OR 1=1 --", false, "\"\"\"A\"\" OR 1=1 --\""}, // not a delimited name: quoted whole
    };
    for (const auto &c : cases)
        EXPECT_EQ(QuoteName(QString::fromUtf8(c.name), c.lower), QString::fromUtf8(c.expected)) << c.name;
}

TEST(SharedFuncs, QuoteStrAndHex)
{
    // Single quotes inside the text are doubled, and empty text still gives a pair of quotes.
    EXPECT_EQ(QuoteStr("O'Brien"), "'O''Brien'");
    EXPECT_EQ(QuoteStr(""), "''");
    // Each byte becomes two upper-case hex digits, leading zeros kept.
    EXPECT_EQ(BytesToHex(QByteArray("\x00\x1f\xab", 3)), "001FAB");
}

TEST(SharedFuncs, ServerVersion)
{
    struct Case {
        const char *text;
        int expected;
    } cases[] = {
        {"DB2 v9.7.0.441", 970441}, {"DB2 v9.5.0.808", 950808}, {"DB2 v8.1.0.64", 81064},
        {"unknown", UnknownServerVersion}, {"", UnknownServerVersion}, {"DB2 vX.1", UnknownServerVersion},
        // Releases 10 and later: major * 10^7 + minor * 10^5 + modification * 1000 + fix pack.
        {"DB2 v10.5.0.1", 100500001}, {"DB2 v11.1.1010.99", 110199099}, {"Db2 v11.5.8.0", 110508000},
        {"db2 v11.5.8.0", 110508000}, {"DB2 V9.7.0.441", 970441},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ParseServerVersion(c.text), c.expected) << c.text;

    // Releases 10 and later sort above every 9.x number and among themselves.
    const int v105 = ParseServerVersion("DB2 v10.5.0.5");
    const int v1051 = ParseServerVersion("DB2 v10.5.0.11");
    const int v111 = ParseServerVersion("DB2 v11.1.4.4");
    const int v115 = ParseServerVersion("DB2 v11.5.8.0");
    // A 10.x value exceeds 999999, so it sorts above the joined-digit 9.x numbers.
    // UnknownServerVersion sorts above every known version.
    EXPECT_GT(v105, 999999);
    EXPECT_LT(v105, v1051);
    EXPECT_LT(v1051, v111);
    EXPECT_LT(v111, v115);
    EXPECT_LT(v115, UnknownServerVersion);
}

TEST(SharedFuncs, TypeSizeText)
{
    // Types without a length give empty text. DECIMAL gives precision and scale, and the type name
    // matches regardless of case.
    EXPECT_EQ(TypeSizeText("VARCHAR", 20, 0), "20");
    EXPECT_EQ(TypeSizeText("DECIMAL", 31, 10), "31, 10");
    EXPECT_EQ(TypeSizeText("INTEGER", 4, 0), "");
    EXPECT_EQ(TypeSizeText("clob", 1048576, 0), "1048576");
}

TEST(SharedFuncs, UniqueFileNameNeverReturnsAnExistingFile)
{
    QTemporaryDir dir;
    const QString a = dir.filePath("a.sql");
    auto touch = [](const QString &path) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    // A free name is returned unchanged. Otherwise a two-digit counter goes before the extension,
    // starting at 01 and skipping taken numbers. With 01 to 100 taken, the result is 101.
    EXPECT_EQ(UniqueFileName(a), a);
    touch(a);
    touch(dir.filePath("a01.sql"));
    EXPECT_EQ(UniqueFileName(a), dir.filePath("a02.sql"));
    for (int i = 2; i <= 100; ++i)
        touch(dir.filePath(QStringLiteral("a%1.sql").arg(i, 2, 10, QChar('0'))));
    EXPECT_EQ(UniqueFileName(a), dir.filePath("a101.sql"));
    EXPECT_EQ(UniqueFileName(dir.filePath("noext")), dir.filePath("noext"));
    touch(dir.filePath("noext"));
    // A name without an extension gets the counter at its end.
    EXPECT_EQ(UniqueFileName(dir.filePath("noext")), dir.filePath("noext01"));
}

TEST(SharedFuncs, TextHelpers)
{
    // Characters not allowed in file names are removed rather than replaced, and the dot before
    // the extension stays.
    EXPECT_EQ(SafeFileName("a/b*c?d\\e:f<g>h\"i|j.sql"), "abcdefghij.sql");
    EXPECT_EQ(TrimBlanks("\t\r\n a b \n"), "a b");
    // Positions are 1-based and inclusive, so 2 to 4 of ABCDEF is BCD. A reversed range gives
    // empty text.
    EXPECT_EQ(CopyRange("ABCDEF", 2, 4), "BCD");
    EXPECT_EQ(CopyRange("ABCDEF", 4, 2), "");
    // PosFrom searches from a 1-based start and returns 0 when nothing is found or the start is
    // past the end.
    EXPECT_EQ(PosFrom("B", "ABAB", 1), 2);
    EXPECT_EQ(PosFrom("B", "ABAB", 3), 4);
    EXPECT_EQ(PosFrom("B", "ABAB", 5), 0);
    EXPECT_EQ(PosFrom("X", "ABAB", 1), 0);
    // InList matches whole entries with case. InListEx with false finds a listed word inside the
    // text, and with true that inner match no longer counts.
    EXPECT_TRUE(InList("A", {"B", "A"}));
    EXPECT_FALSE(InList("a", {"B", "A"}));
    EXPECT_TRUE(InListEx("XXAYY", {"A"}, false));
    EXPECT_FALSE(InListEx("XXAYY", {"A"}, true));

    QStringList lines{"a", "", "b", ""};
    // With false the blank lines stay; with true they are removed.
    RemoveBlankLines(lines, false);
    EXPECT_EQ(lines.size(), 4);
    RemoveBlankLines(lines, true);
    EXPECT_EQ(lines, QStringList({"a", "b"}));
}

TEST(SharedFuncs, DisplayWidthCountsWideCharactersTwice)
{
    const struct {
        const char *text;
        int width;
    } cases[] = {
        {"", 0},
        {"PRICE", 5},
        {"単価", 4},                 // CJK ideographs
        {"ｶﾅ", 2},                   // half-width katakana: one each
        {"カナ", 4},                 // full-width katakana
        {"ＡＢ１", 6},               // full-width Latin and digits
        {"\"社員_NO\"", 9},          // quotes and ASCII around a wide name
        {"한글", 4},                 // Hangul
        {"e\u0301", 1},              // a combining accent takes no column
        {"\U0001F600", 2},           // an emoji outside the basic plane
        {"\U00020B9F", 2},           // a CJK extension B ideograph
        {"é°±", 3},                 // Latin-1: one each
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DisplayWidth(QString::fromUtf8(c.text)), c.width);
        // PadToWidth fills to the width, but text already wider is never cut, hence the qMax(12,
        // width).
        const QString padded = PadToWidth(QString::fromUtf8(c.text), 12);
        EXPECT_EQ(DisplayWidth(padded), qMax(12, c.width));
    }
    EXPECT_EQ(PadToWidth(QStringLiteral("単価"), 6), QStringLiteral("単価  "));
    EXPECT_EQ(PadToWidth(QStringLiteral("LONGNAME"), 4), QStringLiteral("LONGNAME")); // never cut
}

TEST(SharedFuncs, VariantConversions)
{
    // A null variant, or text that can't be parsed, falls back to the default, and surrounding
    // blanks are ignored. 4.2 isn't an integer, so the default 7 comes back. A null Int variant
    // also gives its default.
    EXPECT_DOUBLE_EQ(VarToFloatDef(QVariant(), 1.5), 1.5);
    EXPECT_DOUBLE_EQ(VarToFloatDef(" 12.25 ", 0), 12.25);
    EXPECT_DOUBLE_EQ(VarToFloatDef("x", -1), -1);
    EXPECT_EQ(VarToIntDef("42", 0), 42);
    EXPECT_EQ(VarToIntDef("4.2", 7), 7);
    EXPECT_EQ(VarToIntDef(QVariant(QMetaType(QMetaType::Int)), 9), 9);
    const QDateTime def(QDate(2000, 1, 1), QTime(0, 0));
    // DB2-style timestamp text parses, with microseconds 123456 cut to 123 milliseconds. An
    // impossible date such as 30 February returns the default, and a date alone gives midnight.
    EXPECT_EQ(VarToDateDef("2024-01-31-12.34.56.123456", def), QDateTime(QDate(2024, 1, 31), QTime(12, 34, 56, 123)));
    EXPECT_EQ(VarToDateDef("2024-02-30", def), def);
    EXPECT_EQ(VarToDateDef("2024-02-29", def), QDate(2024, 2, 29).startOfDay());
}

TEST(ObjectKinds, NamesAndCodes)
{
    struct Case {
        const char *name;
        int code;
    } cases[] = {
        {"TABLE", 45}, {"INDEX", 46}, {"VIEW", 47}, {"PROCEDURE", 51}, {"FUNCTION", 52},
        {"PACKAGE", 53}, {"TYPE", 55}, {"TRIGGER", 57}, {"SEQUENCE", 58}, {"ALIAS", 60},
        {"MQT", 61}, {"CONSTRAINT", 66}, {"PROFILE", 67}, {"ROLE", 68}, {"TABLESPACE", 69},
        {"TABLE PARTITION", 73}, {"INDEX PARTITION", 74}, {"USER", 3},
    };
    // Each listed name and code must convert in both directions.
    for (const auto &c : cases) {
        EXPECT_EQ(KindOfName(c.name), c.code) << c.name;
        EXPECT_EQ(NameOfKind(c.code), c.name) << c.code;
    }
    // Name lookup trims and ignores case, and accepts the alternate names that map to 55 and 61.
    // Codes 119 and 120 give those long names back. DIRECTORY maps to 72, but 72 has no name.
    // Unknown names give 255 and unknown codes give empty text.
    EXPECT_EQ(KindOfName(" datatype "), 55);
    EXPECT_EQ(KindOfName("Materialized Query Table"), 61);
    EXPECT_EQ(KindOfName("DIRECTORY"), 72);
    EXPECT_EQ(NameOfKind(72), "");
    EXPECT_EQ(NameOfKind(119), "MATERIALIZED QUERY TABLE");
    EXPECT_EQ(NameOfKind(120), "DATATYPE");
    EXPECT_EQ(KindOfName("NOTHING"), 255);
    EXPECT_EQ(NameOfKind(999), "");
}
