#include "db/scriptsplit.h"

// Trims control characters and blanks, but not other white space such as the
// ideographic space, which may be part of a statement.
static QString TrimControlChars(const QString &text)
{
    qsizetype first = 0, last = text.size();
    while (first < last && text[first].unicode() <= 0x20)
        ++first;
    while (last > first && text[last - 1].unicode() <= 0x20)
        --last;
    return text.mid(first, last - first);
}

static bool IsBlank(QChar c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

bool IsRemarkText(QStringView line)
{
    qsizetype i = 0;
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    const QStringView rest = line.mid(i);
    for (const QLatin1StringView word : {QLatin1StringView("REMARK"), QLatin1StringView("REM")}) {
        if (rest.size() >= word.size() && rest.left(word.size()).compare(word, Qt::CaseInsensitive) == 0
            && (rest.size() == word.size() || IsBlank(rest[word.size()])))
            return true;
    }
    return false;
}

void SqlLineScanner::Feed(QStringView line) { FeedFindingNul(line); }

QList<qsizetype> SqlLineScanner::FeedFindingNul(QStringView line)
{
    QList<qsizetype> nuls;
    if (AtCode() && IsRemarkText(line))
        return nuls;
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = line[i];
        const QChar next = i + 1 < n ? line[i + 1] : QChar();
        if (c == QChar(0) && !m_inLiteral)
            nuls << i;
        if (m_inLiteral) {
            if (c == u'\'')
                m_inLiteral = false; // a doubled quote reopens it at once
        } else if (m_inName) {
            if (c == u'"')
                m_inName = false;
        } else if (m_commentDepth > 0) {
            if (c == u'*' && next == u'/') {
                --m_commentDepth;
                ++i;
            } else if (c == u'/' && next == u'*') {
                ++m_commentDepth;
                ++i;
            }
        } else if (c == u'\'') {
            m_inLiteral = true;
        } else if (c == u'"') {
            m_inName = true;
        } else if (c == u'-' && next == u'-') {
            // The rest of the line is a comment; NULs in it are still refused.
            for (qsizetype j = i + 2; j < n; ++j)
                if (line[j] == QChar(0))
                    nuls << j;
            break;
        } else if (c == u'/' && next == u'*') {
            ++m_commentDepth;
            ++i;
        }
    }
    return nuls;
}

QStringList SplitScript(const QStringList &lines, const QString &separator)
{
    QStringList statements;
    QStringList collected;
    SqlLineScanner scanner;
    const auto flush = [&] {
        const QString text = TrimControlChars(collected.join(u'\n'));
        if (!text.isEmpty())
            statements << text;
        collected.clear();
    };
    for (const QString &line : lines) {
        if (scanner.AtCode() && TrimControlChars(line) == separator) {
            flush();
        } else {
            collected << line;
            scanner.Feed(line);
        }
    }
    flush();
    return statements;
}
