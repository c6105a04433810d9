// The object list's actions driven as a user would on the test server:
// opening through the registry, copy, delete's passes, script output.
#include "app/core/options.h"
#include "app/core/registry.h"
#include "app/mainwindow.h"
#include "controls/childwindow.h"
#include "db/objectkind.h"
#include "definitions/ui/ddlpreview.h"
#include "objects/copybuffer.h"
#include "objects/ui/grepdialog.h"
#include "objects/ui/listview.h"
#include "objects/ui/objectactions.h"
#include "objects/ui/objectlistwindow.h"
#include "objects/ui/scriptoptiondialog.h"
#include "tests/livedb.h"
#include "tests/modalanswers.h"
#include "tests/scopedwriter.h"

#include <QAction>
#include <QButtonGroup>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {
using namespace ObjectKind;

// Returns the first child whose first column equals text; a null parent, or no match, gives
// nullptr.
QTreeWidgetItem *Child(QTreeWidgetItem *parent, const QString &text)
{
    for (int i = 0; parent && i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    return nullptr;
}

// Replaces the selection with the top-level items whose names are listed; listed names with no
// matching item are ignored.
void Select(TzoListView *list, const QStringList &names)
{
    list->clearSelection();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (names.contains(list->topLevelItem(i)->text(0)))
            list->topLevelItem(i)->setSelected(true);
}

QStringList Names(const TzoListView *list)
{
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        names << list->topLevelItem(i)->text(0);
    return names;
}

// Each test gets a schema OBJACT holding table A, view B over A, and table C, with an object list
// window opened on that schema. The global Option and ScriptOption are reset to their defaults
// first, so no test sees another's changes.
class ObjectActions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_LIVE_DB();
        Option = DefaultOption();
        Option.Progress = false;
        Option.ShowLevel1 = true;
        ScriptOption = DefaultScriptOption();
        admin = ConnectLive();
        ResetSchema(*admin, QStringLiteral("objact"));
        // B depends on A, which is what makes dropping A fail in the delete tests.
        for (const char *sql : {"CREATE TABLE objact.a (x integer)", "CREATE VIEW objact.b AS SELECT x FROM objact.a",
                                "CREATE TABLE objact.c (x integer)"})
            admin->Execute(QString::fromUtf8(sql));
        const LiveDb db = LiveDbSettings();
        window = std::make_unique<TfrmObject>(db.password, db.user, db.database);
        // The schema node lists every kind of the schema.
        window->lstTree->setCurrentItem(Child(window->lstTree->topLevelItem(0), QStringLiteral("OBJACT")));
    }
    void TearDown() override
    {
        // The window, with its connection, goes before the schema is dropped; admin is null when
        // SetUp ended before ConnectLive, and then the drop is skipped.
        window.reset();
        if (admin)
            admin->Execute(QStringLiteral("DROP SCHEMA IF EXISTS objact CASCADE"));
    }
    std::unique_ptr<DbConnection> admin;
    std::unique_ptr<TfrmObject> window;
};

TEST_F(ObjectActions, EnablingCopyAndOpenThroughTheRegistry)
{
    TzoObjectActions *actions = window->Actions();
    ASSERT_EQ(Names(window->lstObject), (QStringList{"A", "B", "C"}));
    window->lstObject->clearSelection();
    actions->UpdateActions();
    EXPECT_FALSE(actions->Action("actOpen")->isEnabled());
    EXPECT_FALSE(actions->Action("actDelete")->isEnabled());
    EXPECT_FALSE(actions->Action("actNew")->isVisible()); // a schema node: the submenu instead

    Select(window->lstObject, {"A", "C"});
    // CopyObjectList is a global buffer; it is emptied so that paste starts out disabled.
    CopyObjectList().clear();
    actions->UpdateActions();
    EXPECT_TRUE(actions->Action("actScript")->isEnabled());
    EXPECT_FALSE(actions->Action("actPaste")->isEnabled());
    EXPECT_FALSE(actions->Action("actComment")->isEnabled());
    actions->Action("actCopy")->trigger();
    ASSERT_EQ(CopyObjectList().size(), 2);
    EXPECT_EQ(CopyObjectList()[1].name, QStringLiteral("C"));
    EXPECT_EQ(CopyObjectList()[1].kind, Table);
    // The clipboard receives the selected names joined by CRLF.
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("A\r\nC"));
    actions->UpdateActions();
    EXPECT_TRUE(actions->Action("actPaste")->isEnabled());

    // A table opens through its factory; a view without one says so.
    QList<TzoOpenRequest> opened;
    // While tables lives, its factory handles Table: it records each request and returns nullptr,
    // so no child window is made.
    const ScopedWindowFactory tables(Table, [&](TzoContextWindow *, const TzoOpenRequest &r) -> TzoChildWindow * {
        opened << r;
        return nullptr;
    });
    // views is constructed and then View's factory is removed, so opening the view finds none and
    // shows a message, which the queued OK answers.
    ScopedWindowFactory views(View, {});
    UnregisterWindowFactory(View);
    Select(window->lstObject, {"A", "B"});
    ModalAnswers answers({Press(QStringLiteral("OK"))});
    // The page argument passed to Open arrives in the request, and Open leaves followAlias off.
    actions->Open(1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].schema, QStringLiteral("OBJACT"));
    EXPECT_EQ(opened[0].name, QStringLiteral("A"));
    EXPECT_EQ(opened[0].page, 1);
    EXPECT_FALSE(opened[0].followAlias);
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts[0].startsWith(QStringLiteral("VIEW のウィンドウはまだ使用できません")));
    EXPECT_TRUE(window->lstObject->selectedItems().isEmpty()); // each item deselected after its work

    // The main window's open follows aliases.
    window->OpenObject(Table, QStringLiteral("OBJACT"), QStringLiteral("C"), 2, 50);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[1].followAlias);
    EXPECT_EQ(opened[1].topCount, 50);
}

TEST_F(ObjectActions, DoubleClickAndEnterOpenBeforeTheMenuWasShown)
{
    QList<QString> opened;
    const ScopedWindowFactory tables(Table, [&](TzoContextWindow *, const TzoOpenRequest &r) -> TzoChildWindow * {
        opened << r.name;
        return nullptr;
    });
    TzoListView *list = window->lstObject;
    // The Return key and a double-click are both run against the same setup.
    const std::function<void(QTreeWidgetItem *)> gestures[] = {
        [&](QTreeWidgetItem *) { QTest::keyClick(list, Qt::Key_Return); },
        [&](QTreeWidgetItem *item) { Q_EMIT list->itemDoubleClicked(item, 0); },
    };
    for (const auto &gesture : gestures) {
        opened.clear();
        list->clearSelection();
        // No UpdateActions call is made here: the Open action's enabled state follows the
        // selection by itself, without the context menu ever being shown.
        EXPECT_FALSE(window->Actions()->Action("actOpen")->isEnabled());
        QTreeWidgetItem *item = list->topLevelItem(2); // C, a table
        list->setCurrentItem(item); // as a click selects it
        EXPECT_TRUE(window->Actions()->Action("actOpen")->isEnabled());
        gesture(item);
        EXPECT_EQ(opened, QList<QString>{QStringLiteral("C")});
    }
}

TEST_F(ObjectActions, DeleteRunsASecondPassForWhatWasBlocked)
{
    // With DelErr off, the first failure stops the run: "はい" confirms the delete, the failure on A
    // ends it, and the final message does not report a deletion.
    Option.DelErr = false;
    Select(window->lstObject, {"A", "B", "C"});
    // Errors not ignored: the first failure (A, needed by the view B) ends it.
    {
        ModalAnswers stop({Press(QStringLiteral("はい")), Press(QStringLiteral("OK"))});
        window->Actions()->Delete();
        EXPECT_EQ(Names(window->lstObject), (QStringList{"A", "B", "C"}));
        ASSERT_EQ(stop.texts.size(), 2);
        EXPECT_FALSE(stop.texts[1].contains(QStringLiteral("削除されました")));
    }

    Select(window->lstObject, {"A", "B", "C"});
    // Ticking Check0 on the confirmation turns DelErr on, so failures are passed over; all three
    // objects then go, including A once the view is gone, and a refill from the server confirms
    // it.
    ModalAnswers go({[](QWidget *box) {
                         box->findChild<QCheckBox *>(QStringLiteral("Check0"))->setChecked(true);
                         Click(box, QStringLiteral("はい"));
                     },
                     Press(QStringLiteral("OK"))});
    window->Actions()->Delete();
    EXPECT_TRUE(Option.DelErr);
    EXPECT_TRUE(Names(window->lstObject).isEmpty());
    ASSERT_EQ(go.texts.size(), 2);
    EXPECT_EQ(go.texts[1], QStringLiteral("オブジェクトが削除されました。"));
    window->FillObjectList();
    EXPECT_TRUE(Names(window->lstObject).isEmpty());
}

TEST_F(ObjectActions, ScriptOutputWritesTheSelectionAndNamesFailures)
{
    // Tables get a writer that returns a CREATE line and the separator; View is left without one,
    // so B fails.
    const ScopedScriptWriter tables(Table, [](TzoDBContext &, const TzoScriptRequest &r) -> QStringList {
        return {QStringLiteral("CREATE TABLE ") + r.context.Qualified(r.id.schema, r.id.name), r.context.separator};
    });
    ScopedScriptWriter views(View, {});
    UnregisterScriptWriter(View);
    QTemporaryDir dir;
    Select(window->lstObject, {"A", "B", "C"});
    // The dialog is told to write under dir, with folders per schema and kind and a file named
    // after each object, and "開始" starts the run; the OK answers the final message, which names
    // the failed view.
    ModalAnswers answers({[&](QWidget *w) {
                              auto *dialog = qobject_cast<TfrmScriptOption *>(w);
                              ASSERT_NE(dialog, nullptr);
                              dialog->txtDir->setText(dir.path());
                              dialog->chkDir->setChecked(true);
                              dialog->chkSameName->setChecked(true);
                              Click(dialog, QStringLiteral("開始"));
                          },
                          Press(QStringLiteral("OK"))});
    window->Actions()->ScriptOutput();
    ASSERT_EQ(answers.texts.size(), 1);
    EXPECT_TRUE(answers.texts[0].contains(QStringLiteral("OBJACT.B (VIEW)"))) << answers.texts[0].toStdString();
    QFile a(dir.path() + QStringLiteral("/OBJACT/TABLE/A.SQL"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), QByteArray("CREATE TABLE A\r\n;\r\n")); // schema rule 2: the owner's own schema left out
    EXPECT_TRUE(QFile::exists(dir.path() + QStringLiteral("/OBJACT/TABLE/C.SQL")));
    EXPECT_TRUE(ScriptOption.SubDir); // the dialog's choices are kept
    // The stored path is kept with a trailing slash.
    EXPECT_TRUE(ScriptOption.Path.endsWith(QLatin1Char('/')));
    // The failed view stays selected.
    ASSERT_EQ(window->lstObject->selectedItems().size(), 1);
    EXPECT_EQ(window->lstObject->selectedItems()[0]->text(0), QStringLiteral("B"));
}

TEST_F(ObjectActions, PasteWritesUnderTheNewNameAndRunsAfterThePreview)
{
    // The view's writer builds its statement from the qualified name it is given, so the preview
    // shows the new name.
    const ScopedScriptWriter views(View, [](TzoDBContext &, const TzoScriptRequest &r) -> QStringList {
        return {QStringLiteral("CREATE VIEW ") + r.context.Qualified(r.id.schema, r.id.name) + QStringLiteral(" AS"),
                QStringLiteral("SELECT x FROM objact.a"), r.context.separator};
    });
    Select(window->lstObject, {"B"});
    window->Actions()->Copy();
    QString previewed;
    // The answers come in order: the input box receives the new name b2, the preview's text is
    // captured and executed, and the last answer does nothing.
    ModalAnswers answers({[](QWidget *input) {
                              input->findChild<QLineEdit *>()->setText(QStringLiteral("b2"));
                              Click(input, QStringLiteral("OK"));
                          },
                          [&](QWidget *w) {
                              auto *preview = qobject_cast<TfrmDDLPreview *>(w);
                              ASSERT_NE(preview, nullptr);
                              previewed = preview->Lines().join(QLatin1Char('\n'));
                              preview->btnExec->click();
                          },
                          [](QWidget *) {}}); // the execution log closes itself
    Option.ShowDDL = true;
    Option.CloseDDL = true;
    const int schemaRule = ScriptOption.Schema;
    window->Actions()->Paste();
    // The new name comes out as OBJACT.B2, qualified and upper-cased.
    EXPECT_EQ(previewed, QStringLiteral("CREATE VIEW OBJACT.B2 AS\nSELECT x FROM objact.a\n;"));
    // Paste changes the schema rule while it runs and has to restore it afterwards.
    EXPECT_EQ(ScriptOption.Schema, schemaRule); // put back
    window->FillObjectList();
    EXPECT_TRUE(Names(window->lstObject).contains(QStringLiteral("B2")));
}

TEST_F(ObjectActions, FullTextSearchKeepsTheMatches)
{
    // Table A's script holds "select" in lower case and C's in upper case; the view has no writer.
    const ScopedScriptWriter tables(Table, [](TzoDBContext &, const TzoScriptRequest &r) -> QStringList {
        return {r.id.name == QLatin1String("A") ? QStringLiteral("-- select me") : QStringLiteral("-- SELECT ME"),
                r.context.separator};
    });
    ScopedScriptWriter views(View, {});
    UnregisterScriptWriter(View);
    // Builds the answers for one search: "select" as the text, target button 1, case sensitivity
    // as given, then OK on the completion message.
    auto search = [&](bool caseSensitive) {
        return ModalAnswers({[caseSensitive](QWidget *w) {
                                 auto *grep = qobject_cast<TfrmGrep *>(w);
                                 ASSERT_NE(grep, nullptr);
                                 grep->txtFind->setText(QStringLiteral("select"));
                                 grep->rdoTarget->button(1)->setChecked(true);
                                 grep->chkCase->setChecked(caseSensitive);
                                 Click(grep, QStringLiteral("開始"));
                             },
                             Press(QStringLiteral("OK"))});
    };
    window->lstObject->clearSelection();
    {
        ModalAnswers answers = search(false);
        window->Actions()->Grep();
        EXPECT_EQ(answers.texts, QStringList{QStringLiteral("検索を完了しました。")});
    }
    // A search that ignores case keeps A and C; the list is replaced by the matches.
    EXPECT_EQ(Names(window->lstObject), (QStringList{"A", "C"}));
    {
        ModalAnswers answers = search(true);
        window->Actions()->Grep();
    }
    // The second, case-sensitive search starts from the already narrowed list and keeps only A,
    // whose script is in lower case.
    EXPECT_EQ(Names(window->lstObject), QStringList{"A"});
}

TEST_F(ObjectActions, MenuMergesIntoTheMainWindowWhileActive)
{
    // The main window keeps its settings in a file of its own here.
    QTemporaryDir dir;
    const QString savedRegistry = Registry().Settings().fileName();
    // Restore puts back the registry file in its destructor, so this happens even when an
    // assertion returns early.
    struct Restore {
        QString file;
        ~Restore() { SetRegistryFile(file); }
    } restore{savedRegistry};
    SetRegistryFile(dir.filePath(QStringLiteral("zeph.ini")));
    TfrmMain main;
    main.show();
    // The list window is released from the fixture so that TearDown's reset no longer touches it
    // once the main window holds it.
    TfrmObject *list = window.release();
    main.AddChildWindow(list);
    auto menuTitles = [&] {
        QStringList titles;
        for (QAction *a : main.menuBar()->actions())
            titles << a->text();
        return titles;
    };
    main.MdiArea()->setActiveSubWindow(main.MdiArea()->subWindowList().first());
    // QTRY_VERIFY retries for a while, since the menus are merged through events after the
    // subwindow is activated.
    QTRY_VERIFY(menuTitles().contains(QStringLiteral("オブジェクトリスト(&O)")));
    const QStringList titles = menuTitles();
    // The object list's menu has to sit directly before "管理(&A)".
    EXPECT_EQ(titles.indexOf(QStringLiteral("オブジェクトリスト(&O)")) + 1, titles.indexOf(QStringLiteral("管理(&A)")));
    // The main window's copy key copies the selected objects in the list.
    CopyObjectList().clear();
    Select(list->lstObject, {"C"});
    list->lstObject->setFocus();
    // A Ctrl+C sent to the focused list has to reach the copy action and fill the copy buffer with
    // C.
    QTest::keyClick(list->lstObject, Qt::Key_C, Qt::ControlModifier);
    ASSERT_EQ(CopyObjectList().size(), 1);
    EXPECT_EQ(CopyObjectList()[0].name, QStringLiteral("C"));
    main.MdiArea()->subWindowList().first()->close();
    // Closing the subwindow takes its menu back out of the menu bar.
    QTRY_VERIFY(!menuTitles().contains(QStringLiteral("オブジェクトリスト(&O)")));
}
} // namespace
