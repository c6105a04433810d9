#include "sql/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

QStringList SplitTextLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QString DecodeTextBytes(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QStringDecoder(QStringDecoder::System).decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

static bool ReadFileBytes(const QString &path, QByteArray &bytes, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("ファイルを読み込めません。\r\n%1\r\n%2").arg(path, file.errorString());
        return false;
    }
    bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("ファイルを読み込めません。\r\n%1\r\n%2").arg(path, file.errorString());
        return false;
    }
    return true;
}

bool ReadTextLines(const QString &path, QStringList &lines, QString *error)
{
    lines.clear();
    QByteArray bytes;
    if (!ReadFileBytes(path, bytes, error))
        return false;
    lines = SplitTextLines(DecodeTextBytes(bytes));
    return true;
}

bool ReadScriptLines(const QString &path, QStringList &lines, QString *error)
{
    lines.clear();
    QByteArray bytes;
    if (!ReadFileBytes(path, bytes, error))
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        if (error)
            *error = QStringLiteral("ファイルが UTF-8 のテキストではありません。実行しません。\r\n%1").arg(path);
        return false;
    }
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    lines = SplitTextLines(text);
    return true;
}

bool WriteTextLines(const QString &path, const QStringList &lines, QString *error)
{
    QSaveFile file(path);
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + "\r\n";
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    if (error)
        *error = QStringLiteral("ファイルに書き込めません。\r\n%1\r\n%2").arg(path, file.errorString());
    return false;
}
