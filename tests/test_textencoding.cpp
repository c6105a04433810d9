// Text files in the encodings users keep their scripts in: UTF-8 (with or
// without a byte order mark) and the legacy Japanese encodings, read without
// ever replacing a byte and written back as they were read.
#include "app/core/options.h"
#include "sql/scriptrun.h"
#include "sql/textfile.h"

#include "tests/qtprinters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// "ソ" and "表" in CP932 end in 0x5C, the byte of the backslash.
const QByteArray Cp932Text("SELECT '\x83\x5C', '\x95\x5C' FROM T -- \x87\x40\x81\x60\r\n;\r\n");
const QString Cp932Decoded = QString::fromUtf8("SELECT 'ソ', '表' FROM T -- ①～\r\n;\r\n");

QString WriteBytes(QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

TEST(TextEncoding, DecodesUtf8FirstThenTheLegacyEncoding)
{
    const struct {
        const char *name;
        QByteArray bytes;
        QString encoding; // forced, or empty
        QString text, caption;
    } cases[] = {
        {"UTF-8", QString::fromUtf8("社員\n").toUtf8(), {}, QString::fromUtf8("社員\n"), "UTF-8"},
        {"UTF-8 with a byte order mark", QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("表").toUtf8(), {},
         QString::fromUtf8("表"), "UTF-8 (BOM)"},
        {"CP932 by default", Cp932Text, {}, Cp932Decoded, "CP932"},
        {"EUC-JP when asked", QByteArray("\xC9\xBD\xA5\xBD"), "EUC-JP", QString::fromUtf8("表ソ"), "EUC-JP"},
        {"ASCII is UTF-8", QByteArray("SELECT 1"), {}, "SELECT 1", "UTF-8"},
    };
    for (const auto &c : cases) {
        QString text;
        TextFileFormat format;
        qsizetype bad = -1;
        ASSERT_TRUE(DecodeTextFile(c.bytes, c.encoding, text, format, bad)) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        EXPECT_EQ(format.Caption(), c.caption) << c.name;
        EXPECT_FALSE(text.contains(QChar(0xFFFD))) << c.name;
    }
    // The second byte 0x5C of "ソ" and "表" never reads as a backslash.
    QString text;
    TextFileFormat format;
    qsizetype bad = -1;
    ASSERT_TRUE(DecodeTextFile(Cp932Text, {}, text, format, bad));
    EXPECT_FALSE(text.contains(u'\\'));
    EXPECT_EQ(format.LineBreak, "\r\n");
    EXPECT_TRUE(format.FinalBreak);
}

TEST(TextEncoding, BytesNoEncodingReadsAreRefusedWithTheirOffset)
{
    const struct {
        QByteArray bytes;
        QString encoding;
        qsizetype offset;
    } cases[] = {
        {QByteArray("SELECT '\xFF'"), {}, 8},                 // neither UTF-8 nor CP932
        {QByteArray("ab\x83\x5C\x83\x20", 6), {}, 4},         // a lead byte without its second byte
        {QByteArray("ab\x83", 3), {}, 2},                     // cut off at the end
        {QByteArray("\xEF\xBB\xBF" "a\xFF"), {}, 4},          // after a byte order mark: UTF-8 only
        {QString::fromUtf8("表").toUtf8() + "\xFF", "UTF-8", 3},
    };
    for (const auto &c : cases) {
        QString text;
        TextFileFormat format;
        qsizetype bad = -1;
        EXPECT_FALSE(DecodeTextFile(c.bytes, c.encoding, text, format, bad)) << c.bytes.toHex().constData();
        EXPECT_EQ(bad, c.offset) << c.bytes.toHex().constData();
    }
    QTemporaryDir dir;
    const QString path = WriteBytes(dir, "broken.sql", QByteArray("SELECT 1\n'\xFF'"));
    QStringList lines;
    QString error;
    EXPECT_FALSE(ReadTextLines(path, lines, &error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_TRUE(error.contains("バイト位置 10")) << error.toStdString();
    EXPECT_TRUE(error.contains("0xFF")) << error.toStdString();
    EXPECT_TRUE(lines.isEmpty());
}

TEST(TextEncoding, FilesAreWrittenBackByteForByte)
{
    QTemporaryDir dir;
    const QByteArray files[] = {
        Cp932Text,
        QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("SELECT '表'\n;\nSELECT 2").toUtf8(),
        QByteArray("SELECT 1\rFROM T\r"),
    };
    for (const QByteArray &bytes : files) {
        const QString path = WriteBytes(dir, "in.sql", bytes);
        QStringList lines;
        TextFileFormat format;
        ASSERT_TRUE(ReadTextLines(path, lines, nullptr, &format));
        const QString out = dir.filePath("out.sql");
        ASSERT_TRUE(WriteTextLines(out, lines, nullptr, format));
        EXPECT_EQ(FileBytes(out).toHex(), bytes.toHex());
    }
    // Another encoding chosen by the user; a character it cannot hold fails
    // the write and leaves the old file whole.
    const QString path = WriteBytes(dir, "keep.sql", "old");
    TextFileFormat euc;
    euc.Encoding = "EUC-JP";
    euc.LineBreak = "\n";
    ASSERT_TRUE(WriteTextLines(path, {QString::fromUtf8("表")}, nullptr, euc));
    EXPECT_EQ(FileBytes(path), QByteArray("\xC9\xBD\n"));
    QString error;
    EXPECT_FALSE(WriteTextLines(path, {"a", QString::fromUtf8("x😀")}, &error, euc));
    EXPECT_EQ(FileBytes(path), QByteArray("\xC9\xBD\n"));
    EXPECT_TRUE(error.contains("EUC-JP")) << error.toStdString();
    EXPECT_TRUE(error.contains("2 行目の 2 文字目")) << error.toStdString();
}

TEST(TextEncoding, TheLegacyEncodingComesFromTheOptions)
{
    const QString saved = Option.LegacyEncoding;
    Option.LegacyEncoding = "EUC-JP";
    QString text;
    TextFileFormat format;
    qsizetype bad = -1;
    EXPECT_TRUE(DecodeTextFile(QByteArray("\xC9\xBD\xA5\xBD"), {}, text, format, bad));
    EXPECT_EQ(text, QString::fromUtf8("表ソ"));
    EXPECT_EQ(format.Encoding, "EUC-JP");
    Option.LegacyEncoding = saved;
    EXPECT_TRUE(IsKnownEncoding("CP932"));
    EXPECT_TRUE(IsKnownEncoding("EUC-JP"));
    EXPECT_FALSE(IsKnownEncoding("NO-SUCH-ENCODING"));
    EXPECT_FALSE(IsKnownEncoding(""));
}

// A CP932 script runs with its Japanese text intact, and the log says how it was read.
TEST(TextEncoding, Cp932ScriptsRun)
{
    QTemporaryDir dir;
    const QString path = WriteBytes(dir, "sjis.sql", Cp932Text);
    QStringList sent, log;
    TzoScriptRunner runner([&sent](const QString &sql) { sent << sql; });
    runner.Log = [&log](const QString &line, bool) { log << line; };
    QList<TzoScriptEntry> entries{{path, TzoScriptEntry::NotRun}};
    runner.Run(entries);
    EXPECT_EQ(sent, QStringList({QString::fromUtf8("SELECT 'ソ', '表' FROM T -- ①～")}));
    EXPECT_TRUE(log.contains("-- 文字コード: CP932")) << log.join('\n').toStdString();
}

} // namespace
