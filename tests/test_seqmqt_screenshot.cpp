// Pictures of the sequence, alias, type and MQT windows on the test
// database under a real X server, for a person to look at. Run under
// xvfb-run with QT_QPA_PLATFORM=xcb, the test database and
// TALVANE_SHOTS_DIR set to the folder to write to. Skipped otherwise.
#include "app/core/folders.h"
#include "app/core/options.h"
#include "app/core/registry.h"
#include "app/mainwindow.h"
#include "app/translations.h"
#include "db/objectkind.h"
#include "definitions/defregistry.h"
#include "definitions/ui/frmmview.h"
#include "definitions/ui/frmseq.h"
#include "definitions/ui/openobject.h"
#include "objects/ui/objectlistwindow.h"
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
#include <gtest/gtest.h>

TEST(WindowsScreenshot, SequenceAliasTypeAndMqtWindows)
{
    const QString folder = ScreenshotFolder();
    // The skip comes before REQUIRE_LIVE_DB, so a machine without the screenshot setup never
    // touches the database.
    if (folder.isEmpty())
        GTEST_SKIP() << "set TALVANE_SHOTS_DIR and run under an X server";
    REQUIRE_LIVE_DB();
    const PrivateProgramSettings settings;
    Option.ShowStorageSource = false;
    // The option and the Japanese translation are both in place before the main window is
    // constructed.
    InstallQtJapanese();
    {
        TfrmMain main;
        main.resize(1100, 700);
        main.show();
        // A grab before exposure would capture a window that isn't mapped yet, so the test stops
        // if the window never appears.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
        const LiveDb db = LiveDbSettings();
        // The list window is created with new and passed to AddChildWindow; this test never
        // deletes it. It is also the window every open request below goes through.
        auto *list = new TfrmObject(db.password, db.user, db.database);
        main.AddChildWindow(list);
        // Grabs the whole main window through its screen, so each picture includes the MDI area
        // and frame. It writes a PNG with the caller's name into the shots folder. A failed save
        // is reported but the remaining pictures are still taken.
        const auto shoot = [&main, &folder](const char *name) {
            QTest::qWait(400); // the window system paints before the grab
            const QPixmap picture = main.screen()->grabWindow(main.winId());
            EXPECT_TRUE(picture.save(QDir(folder).filePath(QLatin1String(name))));
        };
        // Builds a request for one object and page and opens it from the list window. It maximises
        // whichever subwindow is then active, so each picture shows one window filling the MDI
        // area. The window is returned for later tab switching.
        const auto open = [&](int kind, const char *schema, const char *name, int page) {
            TzoOpenRequest r;
            r.kind = kind;
            r.schema = QString::fromUtf8(schema);
            r.name = QString::fromUtf8(name);
            r.page = page;
            TzoChildWindow *w = OpenObjectWindow(list, r);
            EXPECT_NE(w, nullptr) << name;
            // activeSubWindow can be null, for instance when the open failed, so the maximise is
            // guarded.
            if (main.MdiArea()->activeSubWindow())
                main.MdiArea()->activeSubWindow()->showMaximized();
            return w;
        };
        open(ObjectKind::Sequence, "DB2INST1", "ORDER_SEQ", 0);
        shoot("sequence-definition.png");
        open(ObjectKind::Sequence, "APPUSER", "APP_SEQ", 1);
        shoot("sequence-source.png");
        open(ObjectKind::Alias, "DB2INST1", "EMP", 0);
        shoot("alias-definition.png");
        open(ObjectKind::Alias, "DB2INST1", "ORDER_NO_ALIAS", 1);
        shoot("alias-source.png");
        open(ObjectKind::Type, "DB2INST1", "MONEY_AMOUNT", 0);
        shoot("type-distinct.png");
        open(ObjectKind::Type, "DB2INST1", "ADDRESS", 0);
        shoot("type-structured.png");
        // Only the MQT window is cast, because its source and data tabs are switched directly on
        // the widget rather than through the request page.
        auto *mqt = qobject_cast<TfrmMView *>(open(ObjectKind::MQT, "SUMMARY", "DEPT_SALARY", 0));
        ASSERT_NE(mqt, nullptr);
        shoot("mqt-definition.png");
        mqt->pagObject->setCurrentWidget(mqt->tabSource);
        shoot("mqt-source.png");
        mqt->pagObject->setCurrentWidget(mqt->tabData);
        shoot("mqt-data.png");
        ModalAnswers none({});
        main.close();
    }
}
