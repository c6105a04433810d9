/*
 * Picks a family that is installed: the stored name if present, else the first installed Japanese
 * family from fixed preference lists, else the system font. It then sets pitch and size.
 */
#include "controls/fonts.h"

#include <QFontDatabase>

QString JapaneseFallbackFamily(bool monospace)
{
    static const char *const mono[] = {"Noto Sans Mono CJK JP", "Noto Sans Mono CJK SC", "IPAGothic",
                                       "VL Gothic", "TakaoGothic"};
    static const char *const proportional[] = {"Noto Sans CJK JP", "Noto Sans CJK SC", "IPAPGothic",
                                               "IPAexGothic", "VL PGothic", "TakaoPGothic"};
    const QStringList installed = QFontDatabase::families();
    // When no mono CJK family is installed, a monospace request falls through to the proportional
    // list, so a Japanese family still wins over the system fixed font.
    if (monospace) {
        for (const char *family : mono)
            if (installed.contains(QLatin1String(family)))
                return QLatin1String(family);
    }
    for (const char *family : proportional)
        if (installed.contains(QLatin1String(family)))
            return QLatin1String(family);
    return QString();
}

QFont InstalledFont(const QString &name, int pointSize, bool monospace)
{
    QFont font;
    if (!name.isEmpty() && QFontDatabase::hasFamily(name)) {
        font = QFont(name);
    } else if (const QString family = JapaneseFallbackFamily(monospace); !family.isEmpty()) {
        font = QFont(family);
    } else {
        font = QFontDatabase::systemFont(monospace ? QFontDatabase::FixedFont : QFontDatabase::GeneralFont);
    }
    if (monospace) {
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    }
    // A zero or negative stored size becomes 10 points.
    font.setPointSize(pointSize > 0 ? pointSize : 10);
    return font;
}
