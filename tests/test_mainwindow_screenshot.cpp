// A picture of the main window under a real X server, for a person to look
// at: run under xvfb-run with QT_QPA_PLATFORM=xcb and TALVANE_SCREENSHOT set
// to the file to write. Skipped otherwise.
#include "mainwindow_fakes.h"

#include "app/core/folders.h"
#include "app/core/registry.h"
#include "app/mainwindow.h"
#include "app/workspacelist.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

TEST(MainWindowScreenshot, UnderARealServer)
{
    // The picture is taken only when the variable names a file to write and the platform is not
    // offscreen, which has no window system to grab from.
    const QString file = qEnvironmentVariable("TALVANE_SCREENSHOT");
    if (file.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "set TALVANE_SCREENSHOT and run under an X server";
    QTemporaryDir dir;
    // The registry file and DataDir are globals; both are pointed into the temporary directory so
    // the main window reads and writes no real settings, and the old values are put back at the
    // end.
    const QString savedRegistry = Registry().Settings().fileName();
    const QString savedDataDir = DataDir;
    SetRegistryFile(dir.filePath("zeph.ini"));
    DataDir = dir.path() + "/";
    {
        // The window lives in its own scope so that it is destroyed, and any settings it writes go
        // to the temporary file, before the globals are restored.
        TfrmMain w;
        w.resize(1100, 720);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        auto *a = new FakeContext("DB2INST1", "SAMPLE");
        w.AddChildWindow(a);
        auto *b = new FakeContext("APP", "PRODUCTION");
        w.AddChildWindow(b);
        // Each entry gives a child window's context, its title, its task caption and the text of
        // its editor; the strings are UTF-8 literals, hence fromUtf8 below.
        const struct {
            FakeContext *context;
            const char *title, *task, *text;
        } windows[] = {
            {a, "テーブル - DB2INST1.EMPLOYEE", "EMPLOYEE", "CREATE TABLE DB2INST1.EMPLOYEE (\n  EMPNO CHAR(6) NOT NULL\n)"},
            {b, "SQL実行 - APP @ PRODUCTION", "APP @ PRODUCTION", "-- 部門ごとの社員数\nSELECT WORKDEPT, COUNT(*)\n  FROM EMPLOYEE\n GROUP BY WORKDEPT"},
        };
        for (const auto &window : windows) {
            auto *child = new FakeChild(window.context, QString::fromUtf8(window.title));
            child->SetTaskCaption(QString::fromUtf8(window.task));
            auto *layout = new QVBoxLayout(child);
            layout->addWidget(new FakeEditor(QString::fromUtf8(window.text)));
            w.AddChildWindow(child);
        }
        // Each call fills the workspace list with entries under the connection text of one
        // context, three for a and one for b.
        w.WorkSpaceList()->DropObjects(a->ConnectText(), {{45, "DB2INST1", "EMPLOYEE"},
                                                          {47, "DB2INST1", "部門一覧"},
                                                          {51, "DB2INST1", "月次集計"}});
        w.WorkSpaceList()->DropObjects(b->ConnectText(), {{45, "APP", "ORDERS"}});
        a->items = 42;
        a->selected = 3;
        // The counts are set on a before it is selected and ShowObjectCount is called.
        w.SelectContext(a);
        w.ShowObjectCount();
        QTest::qWait(200); // the layout settles before the windows are tiled
        w.Action("actWindowTileV")->trigger();
        QTest::qWait(200); // let the window system paint before the grab
        // grabWindow reads from the screen, so the file holds what the X server actually painted.
        const QPixmap picture = w.screen()->grabWindow(w.winId());
        EXPECT_TRUE(picture.save(file));
    }
    SetRegistryFile(savedRegistry);
    DataDir = savedDataDir;
}
