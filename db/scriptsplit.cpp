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

QStringList SplitScript(const QStringList &lines, const QString &separator)
{
    QStringList statements;
    QStringList collected;
    const auto flush = [&] {
        const QString text = TrimControlChars(collected.join(u'\n'));
        if (!text.isEmpty())
            statements << text;
        collected.clear();
    };
    for (const QString &line : lines) {
        if (TrimControlChars(line) == separator)
            flush();
        else
            collected << line;
    }
    flush();
    return statements;
}
