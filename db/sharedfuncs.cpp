#include "db/sharedfuncs.h"
#include "app/core/options.h"

#include <QFileInfo>
#include <QRegularExpression>

static QString DoubleQuoted(const QString &name)
{
    QString inner = name;
    inner.replace('"', QStringLiteral("\"\""));
    return '"' + inner + '"';
}

// A DB2 ordinary identifier in upper case: usable in SQL without quotes.
static bool IsOrdinaryIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Z@#$][A-Z0-9_@#$]*$"));
    return re.match(name).hasMatch();
}

// A complete delimited identifier: quoted at both ends, inner quotes doubled.
static bool IsDelimitedIdentifier(const QString &name)
{
    if (name.size() < 3 || !name.startsWith('"') || !name.endsWith('"'))
        return false;
    QString inner = name.mid(1, name.size() - 2);
    return !inner.replace(QStringLiteral("\"\""), QString()).contains('"');
}

QString QuoteName(const QString &name, bool userLowerName)
{
    // The name exactly as stored: a quote, a blank or a line break in it is
    // part of the name, so anything but a plain upper-case word is quoted.
    if (!userLowerName && IsOrdinaryIdentifier(name))
        return name;
    return DoubleQuoted(name);
}

QString QuoteTypedName(const QString &text, bool userLowerName)
{
    const QString trimmed = text.trimmed();
    if (IsDelimitedIdentifier(trimmed))
        return trimmed;
    return QuoteName(trimmed, userLowerName);
}

QString QuoteTypedName(const QString &text) { return QuoteTypedName(text, Option.UserLowerName); }

QString QuoteName(const QString &name) { return QuoteName(name, Option.UserLowerName); }

QString QuoteStr(const QString &text)
{
    bool control = false;
    for (const QChar c : text)
        control = control || (c.unicode() < 0x20 && c != u'\t');
    if (!control) {
        QString inner = text;
        inner.replace('\'', QStringLiteral("''"));
        return '\'' + inner + '\'';
    }
    // Line breaks and other control characters as Unicode escapes: the
    // literal stays on one line, so no line of it can read as a statement
    // separator or be trimmed, and the value comes back exactly.
    QString out = QStringLiteral("U&'");
    for (const QChar c : text) {
        if (c == u'\'')
            out += QStringLiteral("''");
        else if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c.unicode() < 0x20 && c != u'\t')
            out += QStringLiteral("\\%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out + u'\'';
}

QString BytesToHex(const QByteArray &bytes) { return QString::fromLatin1(bytes.toHex().toUpper()); }

double VarToFloatDef(const QVariant &value, double def)
{
    if (value.isNull() || !value.isValid())
        return def;
    bool ok = false;
    const double d = value.typeId() == QMetaType::QString ? value.toString().trimmed().toDouble(&ok)
                                                          : value.toDouble(&ok);
    return ok ? d : def;
}

qint64 VarToIntDef(const QVariant &value, qint64 def)
{
    if (value.isNull() || !value.isValid())
        return def;
    bool ok = false;
    const qint64 n = value.typeId() == QMetaType::QString ? value.toString().trimmed().toLongLong(&ok)
                                                          : value.toLongLong(&ok);
    return ok ? n : def;
}

QDateTime VarToDateDef(const QVariant &value, const QDateTime &def)
{
    if (value.isNull() || !value.isValid())
        return def;
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().startOfDay();
    const QString text = value.toString().trimmed();
    // DB2 writes timestamps as 2024-01-31-12.34.56.123456 as well as ISO.
    static const QRegularExpression db2(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})[- T](\\d{2})[.:](\\d{2})[.:](\\d{2})(?:\\.(\\d{1,12}))?$"));
    if (const auto m = db2.match(text); m.hasMatch()) {
        const QDate d = QDate::fromString(m.captured(1), Qt::ISODate);
        const int ms = m.captured(5).leftJustified(3, '0').left(3).toInt();
        const QTime t(m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(), ms);
        if (d.isValid() && t.isValid())
            return QDateTime(d, t);
        return def;
    }
    const QDate d = QDate::fromString(text, Qt::ISODate);
    if (d.isValid())
        return d.startOfDay();
    return def;
}

QString TypeSizeText(const QString &typeName, const QVariant &length, const QVariant &scale)
{
    static const QStringList sized = {"CHARACTER", "VARCHAR", "NCHAR", "NVARCHAR", "RAW",
                                      "BLOB", "CHAR", "CLOB", "DBCLOB", "DECIMAL",
                                      "VARCHAR2", "NVARCHAR2", "GRAPHIC", "VARGRAPHIC"};
    const QString type = typeName.trimmed().toUpper();
    if (!sized.contains(type))
        return QString();
    QString text = length.toString().trimmed();
    if (type == QLatin1String("DECIMAL"))
        text += ", " + scale.toString().trimmed();
    return text;
}

QString UniqueFileName(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return fileName;
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    QString stem = fileName;
    if (!suffix.isEmpty())
        stem.chop(suffix.size() + 1);
    const QString dotSuffix = suffix.isEmpty() ? QString() : '.' + suffix;
    for (int n = 1;; ++n) {
        const QString candidate = stem + QString::number(n).rightJustified(2, '0') + dotSuffix;
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

QString SafeFileName(const QString &text)
{
    QString s = text;
    static const QRegularExpression bad(QStringLiteral("[/*?\\\\:<>\"|]"));
    s.remove(bad);
    return s;
}

void RemoveBlankLines(QStringList &lines, bool nullLine)
{
    if (nullLine)
        lines.removeAll(QString());
}

void RemoveBlankLines(QStringList &lines) { RemoveBlankLines(lines, ScriptOption.NullLine); }

QString TrimBlanks(const QString &text)
{
    auto blank = [](QChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    int first = 0, last = int(text.size()) - 1;
    while (first <= last && blank(text[first]))
        ++first;
    while (last >= first && blank(text[last]))
        --last;
    return text.mid(first, last - first + 1);
}

QString CopyRange(const QString &text, int first, int last)
{
    if (first < 1)
        first = 1;
    if (last < first)
        return QString();
    return text.mid(first - 1, last - first + 1);
}

int PosFrom(const QString &sub, const QString &text, int start)
{
    if (start < 1 || start > text.size())
        return 0;
    const qsizetype i = text.indexOf(sub, start - 1);
    return i < 0 ? 0 : int(i) + 1;
}

bool InList(const QString &text, const QStringList &strings) { return strings.contains(text); }

bool InListEx(const QString &text, const QStringList &strings, bool exact)
{
    if (exact)
        return InList(text, strings);
    for (const QString &s : strings)
        if (text.contains(s))
            return true;
    return false;
}

int ParseServerVersion(const QString &serviceLevel)
{
    QString text = serviceLevel;
    text.remove(QStringLiteral("DB2 v"));
    // Releases 10 and later: major, minor, modification and fix pack each get
    // their own digits, so they sort above every 9.x number (at most 999999)
    // and among themselves.
    static const QRegularExpression modern(QStringLiteral("^\\s*(\\d{2,})\\.(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    if (const auto m = modern.match(text); m.hasMatch()) {
        const qint64 major = m.captured(1).toLongLong();
        if (major >= 10 && major <= 99) {
            const qint64 minor = std::min<qint64>(m.captured(2).toLongLong(), 99);
            const qint64 mod = std::min<qint64>(m.captured(3).toLongLong(), 99);
            const qint64 fix = std::min<qint64>(m.captured(4).toLongLong(), 999);
            return int(major * 10000000 + minor * 100000 + mod * 1000 + fix);
        }
    }
    text.remove('.');
    bool ok = false;
    const int v = text.left(6).toInt(&ok);
    return ok ? v : UnknownServerVersion;
}
