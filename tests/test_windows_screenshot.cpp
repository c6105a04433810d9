// Pictures of the working windows on the test database under a real X
// server, for a person to look at: the object list, the SQL window after a
// run, the table window's definition and data tabs. Run under xvfb-run with
// QT_QPA_PLATFORM=xcb, the test database and TALVANE_SHOTS_DIR set to the
// folder to write to. Skipped otherwise.
#include "app/core/folders.h"
#include "app/core/options.h"
#include "app/core/registry.h"
#include "app/mainwindow.h"
#include "app/translations.h"
#include "definitions/defregistry.h"
#include "definitions/ui/frmtable.h"
#include "definitions/ui/frmtrigger.h"
#include "definitions/ui/frmview.h"
#include "definitions/ui/sourceerrorlist.h"
#include "editor/ui/memo.h"
#include "objects/ui/listview.h"
#include "objects/ui/objectlistwindow.h"
#include "sql/ui/sqlwindow.h"
#include "tests/livedb.h"
#include "tests/screenshotsession.h"
#include "tests/modalanswers.h"

#include <QDir>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

TEST(WindowsScreenshot, ObjectListSqlAndTableWindows)
{
    const QString folder = ScreenshotFolder();
    if (folder.isEmpty())
        GTEST_SKIP() << "set TALVANE_SHOTS_DIR and run under an X server";
    REQUIRE_LIVE_DB();
    const PrivateProgramSettings settings;
    InstallQtJapanese();
    {
        TfrmMain main;
        main.resize(1280, 800);
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        const LiveDb db = LiveDbSettings();
        auto *list = new TfrmObject(db.password, db.user, db.database);
        main.AddChildWindow(list);
        const auto shoot = [&main, &folder](const char *name) {
            QTest::qWait(400); // the window system paints before the grab
            const QPixmap picture = main.screen()->grabWindow(main.winId());
            EXPECT_TRUE(picture.save(QDir(folder).filePath(QLatin1String(name))));
        };
        // The object list on the tables of the sample schema.
        for (int i = 0; i < list->lstTree->topLevelItem(0)->childCount(); ++i) {
            QTreeWidgetItem *schema = list->lstTree->topLevelItem(0)->child(i);
            if (schema->text(0) == QStringLiteral("DB2INST1"))
                list->lstTree->setCurrentItem(schema);
        }
        main.MdiArea()->subWindowList().first()->showMaximized();
        if (list->lstObject->topLevelItemCount() > 1)
            list->lstObject->topLevelItem(1)->setSelected(true);
        shoot("objectlist.png");

        // The SQL window after a query.
        CheckBoxAnswerer boxes;
        auto *sql = new TfrmSQL(list);
        main.AddChildWindow(sql);
        main.MdiArea()->activeSubWindow()->showMaximized();
        sql->txtSQL->setText(QStringLiteral("-- 部門ごとの社員数\nSELECT WORKDEPT, COUNT(*) AS 社員数\n  FROM EMPLOYEE\n"
                                            " GROUP BY WORKDEPT\n;\nSELECT * FROM EMPLOYEE"));
        sql->Run();
        shoot("sqlwindow.png");
        sql->txtSQL->setModified(false);

        // The table window: definition, then the data tab.
        TzoOpenRequest r;
        r.kind = 45;
        r.schema = QStringLiteral("DB2INST1");
        r.name = QStringLiteral("EMPLOYEE");
        auto *table = static_cast<TfrmTable *>(TfrmTable::Open(list, r));
        ASSERT_NE(table, nullptr);
        main.MdiArea()->activeSubWindow()->showMaximized();
        shoot("table-definition.png");
        table->pagObject->setCurrentWidget(table->tabData);
        shoot("table-data.png");
        table->pagObject->setCurrentWidget(table->tabSource);
        shoot("table-source.png");
        // The view window: columns, then its rows.
        r.kind = 47;
        r.name = QStringLiteral("V_EMP_DEPT");
        auto *view = static_cast<TfrmView *>(TfrmView::Open(list, r));
        ASSERT_NE(view, nullptr);
        main.MdiArea()->activeSubWindow()->showMaximized();
        shoot("view-definition.png");
        view->pagObject->setCurrentWidget(view->tabData);
        shoot("view-data.png");
        // The trigger window, with a compile error in its list (the test
        // server takes no DB2 trigger statement).
        r.kind = 57;
        r.name = QStringLiteral("TRG_EMP_AUDIT");
        auto *trigger = static_cast<TfrmTrigger *>(TfrmTrigger::Open(list, r));
        ASSERT_NE(trigger, nullptr);
        main.MdiArea()->activeSubWindow()->showMaximized();
        shoot("trigger-definition.png");
        {
            BoxAnswerer errors;
            trigger->txtComment->setText(trigger->txtComment->text() + QStringLiteral("."));
            trigger->SetChanged(true);
            trigger->Compile();
        }
        shoot("trigger-error.png");
        trigger->SetChanged(false);
        main.Action("actWindowTileV")->trigger();
        shoot("main-tiled.png");
        ModalAnswers none({});
        main.close();
    }
}
