#pragma once
#include <QFont>
#include <QString>

// The stored font names come from Windows ("FixedSys", "ＭＳ ゴシック"). They
// stay stored as they are; what is drawn is the named family when it is
// installed, else a Japanese font that is (Noto CJK first), so that text
// looks as intended instead of whatever the font matcher picks.
QFont InstalledFont(const QString &name, int pointSize, bool monospace);
// The family InstalledFont would choose for a name that is not installed
// (empty when no Japanese font is installed either).
QString JapaneseFallbackFamily(bool monospace);
