// Pictures of the option dialog (every tab) and the user command window
// under a real X server, for a person to look at. Run under xvfb-run with
// QT_QPA_PLATFORM=xcb and TALVANE_OPTION_SCREENSHOT=DIR (writes
// DIR/option-<n>.png and DIR/usercommand.png).
#include "app/core/editoroptions.h"
#include "app/core/options.h"
#include "app/core/reservedwords.h"
#include "app/optiondialog.h"
#include "app/shortcuts.h"
#include "app/usercommandwindow.h"
#include "editor/ui/memo.h"
#include "editor/ui/memoprop.h"

#include <QDir>
#include <QGuiApplication>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

TEST(OptionScreenshot, UnderARealServer)
{
    const QString dir = qEnvironmentVariable("TALVANE_OPTION_SCREENSHOT");
    // Grabbing real pixels needs a window server, so the offscreen platform is skipped as well.
    if (dir.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "set TALVANE_OPTION_SCREENSHOT and run under an X server";
    QDir().mkpath(dir);
    // The editor as the stored defaults set it up.
    const TzoEditorOptions savedOptions = EditorOptions;
    const QStringList savedWords = ReserveWordList;
    EditorOptions = DefaultEditorOptions();
    ReserveWordList.clear();
    AddReservedWords(ReserveWordList);
    {
        TfrmOption dlg;
        dlg.SetValues(DefaultOption(), DefaultFormatOption(), ActionShortcuts());
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        for (int i = 0; i < dlg.pagOption->count(); ++i) {
            dlg.pagOption->setCurrentIndex(i);
            // On the page at index 5, the shortcut tree gets focus and a selected row, so the
            // picture shows a selection.
            if (i == 5) {
                dlg.tvShortCut->setFocus();
                dlg.tvShortCut->setCurrentItem(dlg.ShortcutRow(QStringLiteral("actViewSQL")));
            }
            // The short wait lets the new page paint before it is grabbed.
            QTest::qWait(100);
            EXPECT_TRUE(dlg.grab().save(QDir(dir).filePath(QStringLiteral("option-%1.png").arg(i))));
        }
    }
    {
        // The two user commands are written into a temporary directory for the window to list; the
        // directory is removed when the block ends.
        QTemporaryDir data;
        TzoUserCommand c;
        c.name = QStringLiteral("件数を数える");
        c.seq = 1;
        c.dialog = true;
        c.ignoreErrors = true;
        c.sql = QStringLiteral("-- 選択したテーブルの件数\nINSERT INTO WORK.COUNTS\n  SELECT '&NAME', COUNT(*)\n    FROM &OWNER.&NAME");
        ASSERT_TRUE(WriteUserCommand(data.path(), c));
        // c is reused: dialog and ignoreErrors stay true for the second command.
        c.name = QStringLiteral("統計情報の更新");
        c.seq = 2;
        c.sql = QStringLiteral("CALL SYSPROC.ADMIN_CMD('RUNSTATS ON TABLE &OWNER.&NAME')");
        ASSERT_TRUE(WriteUserCommand(data.path(), c));
        TfrmUserCommand w(data.path());
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QTest::qWait(100);
        EXPECT_TRUE(w.grab().save(QDir(dir).filePath(QStringLiteral("usercommand.png"))));
    }
    EditorOptions = savedOptions;
    ReserveWordList = savedWords;
}
