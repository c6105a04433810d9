// Pictures of the SQL editor on the test database under a real X server, for
// a person to look at: colouring, a replayed macro, changed options and the
// code assist pop-up with catalog names. Run under xvfb-run with
// QT_QPA_PLATFORM=xcb, the test database's variables and
// TALVANE_EDITOR_SCREENSHOT=NAME (writes NAME-objects.png, NAME-columns.png).
#include "app/core/editoroptions.h"
#include "app/core/options.h"
#include "app/core/reservedwords.h"
#include "db/dbcontext.h"
#include "editor/codeassisthost.h"
#include "editor/macrolist.h"
#include "editor/ui/codeassist.h"
#include "editor/ui/codeassistcatalogs.h"
#include "editor/ui/memo.h"
#include "editor/ui/memoprop.h"
#include "livedb.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
class Window : public QWidget, public TzoCodeAssistHost
{
public:
    explicit Window(TzoDBContext &context) : catalog(context)
    {
        setWindowTitle(QStringLiteral("SQL実行 - DB2INST1 @ SAMPLE"));
        resize(820, 520);
        (new QVBoxLayout(this))->addWidget(memo);
    }
    TzoCodeAssistCatalog *CodeAssistCatalog() override { return &catalog; }
    QString CodeAssistSchema() const override { return QStringLiteral("DB2INST1"); }
    TzoDBContextCatalog catalog;
    TzoMemo *memo = new TzoMemo;
};
} // namespace

TEST(EditorScreenshot, UnderARealServer)
{
    const QString base = qEnvironmentVariable("TALVANE_EDITOR_SCREENSHOT");
    if (base.isEmpty() || QGuiApplication::platformName() == QLatin1String("offscreen"))
        GTEST_SKIP() << "set TALVANE_EDITOR_SCREENSHOT and run under an X server";
    REQUIRE_LIVE_DB();
    const LiveDb db = LiveDbSettings();
    TzoDBContext context;
    context.Open(db.user, db.password, db.database, TzoOpenSettings());

    const TzoEditorOptions savedOptions = EditorOptions;
    const QStringList savedWords = ReserveWordList;
    const bool savedAssist = Option.CodeAssist;
    Option.CodeAssist = true;
    // The stored defaults, then what the option dialog would change: line
    // numbers, marks, colours.
    EditorOptions = DefaultEditorOptions();
    ReserveWordList.clear();
    AddReservedWords(ReserveWordList);
    EditorOptions.ShowRecNo = true;
    EditorOptions.ShowRuler = true;
    EditorOptions.CRColor = 0x808080;
    EditorOptions.ReserveColor = 0x800000; // BGR: navy blue
    prpEditor.ApplyToAll();
    {
        Window w(context);
        TzoMemo &memo = *w.memo;
        prpEditor.ApplyTo(&memo);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        memo.setText(QString::fromUtf8("-- 部門ごとの社員\n"
                                       "SELECT E.EMPNO, E.LASTNAME, D.DEPTNAME\n"
                                       "  FROM EMPLOYEE E, DEPARTMENT D /* 結合は\n"
                                       "   部門番号で */\n"
                                       " WHERE E.WORKDEPT = D.DEPTNO AND E.LASTNAME LIKE 'A%''s'\n"));
        memo.setFocus();
        memo.SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);

        // A macro that types a line with Shift held, played once more.
        memo.StartMacroRecording();
        QTest::keyClicks(&memo, "order by 1", Qt::NoModifier);
        QTest::keyClick(&memo, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClick(&memo, Qt::Key_Right, Qt::ShiftModifier); // keeps "o" out of the selection
        memo.StopMacroRecording();
        QTest::keyClick(&memo, Qt::Key_End);
        QTest::keyClick(&memo, Qt::Key_Return);
        memo.PlayMacro();
        EXPECT_EQ(memo.LineText(memo.LineCount() - 1), "order by 1");

        QTest::keyClick(&memo, Qt::Key_End);
        QTest::keyClick(&memo, Qt::Key_Return);
        QTest::keyClicks(&memo, "SELECT * FROM DB2INST1.");
        QTest::keyClick(&memo, Qt::Key_F6);
        ASSERT_NE(memo.CodeAssistPopup(), nullptr);
        QTest::qWait(300);
        EXPECT_TRUE(w.screen()->grabWindow(w.winId()).save(base + "-objects.png"));
        QTest::keyClick(&memo, Qt::Key_Escape);

        QTest::keyClick(&memo, Qt::Key_Return);
        QTest::keyClicks(&memo, "SELECT E.");
        QTest::keyClick(&memo, Qt::Key_F6);
        ASSERT_NE(memo.CodeAssistPopup(), nullptr);
        QTest::qWait(300);
        EXPECT_TRUE(w.screen()->grabWindow(w.winId()).save(base + "-columns.png"));
        QTest::keyClick(&memo, Qt::Key_Escape);
    }
    EditorOptions = savedOptions;
    ReserveWordList = savedWords;
    Option.CodeAssist = savedAssist;
    prpEditor.ApplyToAll();
}
