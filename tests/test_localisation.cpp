// Qt's own texts in Japanese, and the Windows font names of the stored
// settings drawn with a Japanese font that is installed.
#include "app/translations.h"
#include "controls/fonts.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QTranslator>
#include <gtest/gtest.h>

TEST(Localisation, QtDialogsSpeakJapanese)
{
    const QStringList loaded = InstallQtJapanese();
    ASSERT_FALSE(loaded.isEmpty()) << "Qt's Japanese catalogue is not installed (scripts/deps installs it)";
    // The file dialog's list headers and standard buttons.
    EXPECT_NE(QCoreApplication::translate("QFileSystemModel", "Name"), QStringLiteral("Name"));
    EXPECT_NE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    // The other tests keep Qt's own texts.
    for (QTranslator *t : QCoreApplication::instance()->findChildren<QTranslator *>())
        if (loaded.contains(t->filePath())) {
            QCoreApplication::removeTranslator(t);
            delete t;
        }
    EXPECT_EQ(QCoreApplication::translate("QFileSystemModel", "Name"), QStringLiteral("Name"));
}

TEST(Localisation, WindowsFontNamesFallBackToAnInstalledJapaneseFont)
{
    const QString mono = JapaneseFallbackFamily(true);
    if (mono.isEmpty())
        GTEST_SKIP() << "no Japanese font installed (scripts/deps run installs Noto CJK)";
    for (const char *stored : {"FixedSys", "ＭＳ ゴシック"}) {
        SCOPED_TRACE(stored);
        ASSERT_FALSE(QFontDatabase::hasFamily(QString::fromUtf8(stored)));
        const QFont font = InstalledFont(QString::fromUtf8(stored), 11, true);
        EXPECT_EQ(font.family(), mono);
        EXPECT_EQ(font.pointSize(), 11);
    }
    EXPECT_EQ(InstalledFont(QString(), 0, false).family(), JapaneseFallbackFamily(false));
    // An installed family stays as named.
    const QString installed = QFontDatabase::families().value(0);
    EXPECT_EQ(InstalledFont(installed, 9, false).family(), installed);
}
