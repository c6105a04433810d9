// The definition window base with a small kind of its own: title and task
// caption rules, duplicate detection by identity, the compile, close and
// tab guards, Ctrl+PgUp/PgDn and delete, on a scripted connection.
#include "app/core/actionhandlers.h"
#include "app/core/commandline.h"
#include "app/core/options.h"
#include "controls/stringgrid.h"
#include "controls/trackededits.h"
#include "db/objectkind.h"
#include "definitions/ui/form.h"
#include "editor/ui/memo.h"
#include "fakeshell.h"
#include "tests/formtesthelpers.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QVBoxLayout>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// A small index kind of the definition window: three tabs, the second a source page, plus
// overrides that count loads, can fail a load on demand and show what compile and delete send.
class TfrmSample : public TzoForm
{
public:
    TfrmSample(TfrmObject *list, const QString &schema, const QString &name)
        : TzoForm(list, ObjectKind::Index, "INDEX", "INDEX")
    {
        pag = new QTabWidget(this);
        auto *def = new QWidget;
        txtSchema = new TzoStrEdit(def);
        txtName = new TzoStrEdit(def);
        txtName->move(0, 30);
        grd = new TzoStringGrid(def);
        grd->move(0, 60);
        grd->SetHeader({"列"});
        pag->addTab(def, "定義情報");
        txtSource = new TzoMemo;
        pag->addTab(txtSource, "ソース");
        // The source-tab test shows this page filled with CreateScript's lines joined by a
        // newline.
        SetSourcePage(txtSource, txtSource);
        pag->addTab(new QWidget, "相関");
        Layout()->addWidget(pag);
        AddStandardActions({actCompile, actRefresh, actDelete, actOutput, actExit});
        SetPageControl(pag);
        SetObject(schema, name);
        WatchChanges();
    }
    // Counts each call in loads and fills the fields from the window's identity; returning loadOk
    // lets a test play a missing catalog row.
    bool LoadDefinition() override
    {
        ++loads;
        txtSchema->setText(Schema());
        txtName->setText(ObjectName());
        grd->SetRowCount(1);
        grd->SetCell(0, 0, "C1");
        return loadOk;
    }
    bool Validate() override { return RequireNameFields(txtSchema, txtName); }
    // Adds a CREATE only when the name edit or the grid changed; an empty list makes compile
    // report NothingChanged.
    TzoStatementList DefinitionStatements() override
    {
        TzoStatementList list(";");
        if (txtName->IsChanged() || grd->IsChanged())
            list.AddStatement("CREATE INDEX " + txtSchema->text() + "." + txtName->text() + " ON T (C)");
        return list;
    }
    // Built from the edits, so compiling a renamed index retitles the window with the new name.
    TzoObjectId CompileTarget() const override { return {Kind(), txtSchema->text(), txtName->text()}; }
    // Drop and script use the loaded identity, not the edits.
    QString DropStatement() override { return "DROP INDEX " + Schema() + "." + ObjectName(); }
    QStringList CreateScript() override { return {"CREATE INDEX " + Schema() + "." + ObjectName() + " ON T (C2)", ";"}; }

    QTabWidget *pag;
    TzoStrEdit *txtSchema, *txtName;
    TzoStringGrid *grd;
    TzoMemo *txtSource;
    int loads = 0;
    bool loadOk = true;
};

class Form : public ::testing::Test
{
protected:
    std::unique_ptr<FakeShell> shell;
    FakeConnection *fake = nullptr;
    std::unique_ptr<TfrmObject> list;

    // Options fix the DDL display, with no logon dialog and an empty command line. FakeObjectList
    // points fake at the list's connection, whose calls are then cleared so each test sees only
    // its own statements.
    void SetUp() override
    {
        Option = DefaultOption();
        Option.ShowDDL = false;
        Option.CloseDDL = true;
        SetLogonDialog(nullptr);
        SetStartupCommandLine(TzoCommandLine());
        shell = std::make_unique<FakeShell>();
        list = FakeObjectList(&fake);
        fake->calls.clear();
    }
    // Windows were built on list, so they are closed before the list goes, and the shell goes
    // last.
    void TearDown() override
    {
        shell->CloseAll();
        list.reset();
        shell.reset();
    }
    // Present shows and loads the window, so loads is already 1 on return; on gives another
    // database's list.
    TfrmSample *Open(const QString &schema, const QString &name, TfrmObject *on = nullptr)
    {
        auto *w = new TfrmSample(on ? on : list.get(), schema, name);
        w->Present(0);
        return w;
    }
    // Closing and deleting go through posted and deferred events; three rounds let events posted
    // in one round run in the next.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};
} // namespace

TEST(FormTitle, TitleAndTaskCaptionRules)
{
    // Empty schema and name title a new object. A caption over 12 characters keeps 12 and adds an
    // ellipsis. A blank name sets nameMissing, a missing schema clears it, and a full pair gives
    // no problem.
    EXPECT_EQ(DefinitionTitle("INDEX", "", "", "SAMPLE"), "INDEX - 新規");
    EXPECT_EQ(DefinitionTitle("TABLE", "APP", "EMP", "SAMPLE"), "TABLE - APP.EMP @ SAMPLE");
    EXPECT_EQ(DefinitionTaskCaption("ABCDEFGHIJKL"), "ABCDEFGHIJKL");
    EXPECT_EQ(DefinitionTaskCaption("ABCDEFGHIJKLM"), "ABCDEFGHIJKL…");
    bool nameMissing = false;
    EXPECT_EQ(NameFieldsProblem("APP", " ", &nameMissing), "名前を入力して下さい。");
    EXPECT_TRUE(nameMissing);
    EXPECT_EQ(NameFieldsProblem("", "X", &nameMissing), "スキーマ名を入力して下さい。");
    EXPECT_FALSE(nameMissing);
    EXPECT_EQ(NameFieldsProblem("APP", "X"), "");
}

TEST_F(Form, OpensWithTitleTaskCaptionAndLoadedValues)
{
    TfrmSample *w = Open("APP", "XEMP_DEPARTMENT");
    EXPECT_EQ(w->windowTitle(), "INDEX - APP.XEMP_DEPARTMENT @ SAMPLE");
    // XEMP_DEPARTMENT has 15 characters, so the caption is its first 12 plus the ellipsis. While
    // unchanged, compile is off and delete and save are on; a new window can neither delete nor
    // save.
    EXPECT_EQ(w->TaskCaption(), "XEMP_DEPARTM…");
    EXPECT_FALSE(w->IsNew());
    EXPECT_FALSE(w->Changed());
    EXPECT_EQ(w->loads, 1);
    EXPECT_FALSE(w->actCompile->isEnabled());
    EXPECT_TRUE(w->actDelete->isEnabled());
    EXPECT_TRUE(w->actSave->isEnabled());
    EXPECT_EQ(w->mnuObject->title(), "INDEX(&O)");

    TfrmSample *n = Open("", "");
    EXPECT_EQ(n->windowTitle(), "INDEX - 新規");
    EXPECT_EQ(n->TaskCaption(), "新規");
    EXPECT_TRUE(n->IsNew());
    EXPECT_FALSE(n->actDelete->isEnabled());
    EXPECT_FALSE(n->actSave->isEnabled());

    // A tracked edit marks the window changed.
    QTest::keyClicks(w->txtName, "2");
    EXPECT_TRUE(w->Changed());
    // A change turns compile on and save off.
    EXPECT_TRUE(w->actCompile->isEnabled());
    EXPECT_FALSE(w->actSave->isEnabled());
}

TEST_F(Form, DuplicatesAreFoundByIdentityNotByTitle)
{
    TfrmSample *w = Open("APP", "X");
    // Identity is kind, schema, name and database: a table of the same name, or the same index in
    // OTHER, is not this window.
    EXPECT_EQ(TzoForm::FindOpen({ObjectKind::Index, "APP", "X", "SAMPLE"}, true), w);
    EXPECT_EQ(TzoForm::FindOpen({ObjectKind::Table, "APP", "X", "SAMPLE"}, false), nullptr);
    EXPECT_EQ(TzoForm::FindOpen({ObjectKind::Index, "APP", "X", "OTHER"}, false), nullptr);

    // The same object of another database is another window.
    FakeConnection *otherFake = nullptr;
    auto other = FakeObjectList(&otherFake, "OTHER");
    TfrmSample *o = Open("APP", "X", other.get());
    EXPECT_EQ(TzoForm::FindOpen({ObjectKind::Index, "APP", "X", "OTHER"}, false), o);
    EXPECT_EQ(TzoForm::FindOpen({ObjectKind::Index, "APP", "X", "SAMPLE"}, false), w);

    // One new window per kind and database.
    TfrmSample *n = Open("", "");
    // A new window is found by empty schema and name, in its own database only.
    EXPECT_EQ(TzoForm::FindOpen({ObjectKind::Index, "", "", "SAMPLE"}, false), n);
    EXPECT_EQ(TzoForm::FindOpen({ObjectKind::Index, "", "", "OTHER"}, false), nullptr);
    // o was built on other, a local list, so it is deleted before that list goes out of scope.
    delete o;
}

TEST_F(Form, CompileRunsTheStatementsThroughTheLogAndReloads)
{
    TfrmSample *w = Open("APP", "X");
    w->txtName->setText("Y");
    w->SetChanged(true);
    BoxAnswerer boxes;
    // Compile sends the CREATE, clears the changed flag, reloads (loads 2) and retitles from
    // CompileTarget, with no message box.
    EXPECT_EQ(w->Compile(), TzoCompileResult::Done);
    EXPECT_TRUE(fake->Statements().contains("CREATE INDEX APP.Y ON T (C)"));
    EXPECT_FALSE(w->Changed());
    EXPECT_EQ(w->loads, 2);
    EXPECT_EQ(w->windowTitle(), "INDEX - APP.Y @ SAMPLE");
    EXPECT_TRUE(boxes.texts.isEmpty());

    // Nothing changed: the warning, and a reload.
    w->SetChanged(true);
    // The reload left no tracked change, so there is nothing to send: the warning shows and the
    // window still reloads.
    EXPECT_EQ(w->Compile(), TzoCompileResult::NothingChanged);
    EXPECT_EQ(boxes.texts, QStringList({"変更箇所が見つかりませんでした。"}));
    EXPECT_EQ(w->loads, 3);

    // An empty name stops with its warning.
    w->txtName->clear();
    EXPECT_EQ(w->Compile(), TzoCompileResult::Invalid);
    EXPECT_EQ(boxes.texts.last(), "名前を入力して下さい。");
}

TEST_F(Form, CloseGuardAsksToCompile)
{
    TfrmSample *w = Open("APP", "X");
    QPointer<TfrmSample> guard(w);
    // The grid change gives DefinitionStatements a CREATE for the later Yes answer to send.
    w->grd->SetCell(0, 0, "C2");
    w->SetChanged(true);
    BoxAnswerer boxes({"キャンセル"});
    // Cancel keeps the window open after the question.
    w->close();
    Settle();
    ASSERT_TRUE(guard);
    EXPECT_EQ(boxes.texts, QStringList({"情報が変更されています。コンパイルしますか？"}));

    boxes.Answer({"はい(&Y)"}); // compiles, then closes since nothing is left changed
    w->close();
    Settle();
    EXPECT_TRUE(fake->Statements().contains("CREATE INDEX APP.X ON T (C)"));
    EXPECT_FALSE(guard);
}

TEST_F(Form, CloseGuardNoDropsTheChanges)
{
    TfrmSample *w = Open("APP", "X");
    QPointer<TfrmSample> guard(w);
    w->SetChanged(true);
    BoxAnswerer boxes({"いいえ(&N)"});
    w->close();
    Settle();
    // No closes the window and sends nothing.
    EXPECT_FALSE(guard);
    EXPECT_TRUE(fake->Statements().isEmpty());
}

TEST_F(Form, TabChangeGuard)
{
    TfrmSample *w = Open("APP", "X");
    w->SetChanged(true);
    BoxAnswerer boxes({"キャンセル"});
    // Cancel puts the tab back to 0, keeps the change and does not load.
    w->pag->setCurrentIndex(1);
    EXPECT_EQ(w->pag->currentIndex(), 0);
    EXPECT_TRUE(w->Changed());
    EXPECT_EQ(w->loads, 1);

    boxes.Answer({"いいえ(&N)"});
    // No drops the change, lets the switch happen and reloads.
    w->pag->setCurrentIndex(1);
    EXPECT_EQ(w->pag->currentIndex(), 1);
    EXPECT_FALSE(w->Changed());
    EXPECT_EQ(w->loads, 2);
    EXPECT_EQ(boxes.texts.size(), 2);

    // Unchanged: no question, the new tab loads.
    w->pag->setCurrentIndex(2);
    EXPECT_EQ(boxes.texts.size(), 2);
    EXPECT_EQ(w->loads, 3);
}

TEST_F(Form, CtrlPageKeysSwitchTabs)
{
    TfrmSample *w = Open("APP", "X");
    // The key clicks need an active window and focus; Ctrl+PgDn works from an edit and Ctrl+PgUp
    // from the tab bar.
    QApplication::setActiveWindow(w);
    w->txtName->setFocus();
    QTest::keyClick(w->txtName, Qt::Key_PageDown, Qt::ControlModifier);
    EXPECT_EQ(w->pag->currentIndex(), 1);
    QTest::keyClick(w->pag->tabBar(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(w->pag->currentIndex(), 0);
}

TEST_F(Form, RevertAsksWhenChanged)
{
    TfrmSample *w = Open("APP", "X");
    w->SetChanged(true);
    BoxAnswerer boxes({"いいえ(&N)"});
    // Reload asks only when changed; No leaves loads at 1, and Yes reloads and clears the change.
    w->Reload();
    EXPECT_EQ(w->loads, 1);
    EXPECT_EQ(boxes.texts, QStringList({"全ての変更を取り消しますか？"}));
    boxes.Answer({"はい(&Y)"});
    w->Reload();
    EXPECT_EQ(w->loads, 2);
    EXPECT_FALSE(w->Changed());
}

TEST_F(Form, MissingCatalogRowIsReported)
{
    // Built directly so loadOk can be false before Present runs the first load.
    auto *w = new TfrmSample(list.get(), "APP", "GONE");
    w->loadOk = false;
    BoxAnswerer boxes;
    w->Present(0);
    EXPECT_EQ(boxes.texts, QStringList({"定義情報を読み込めませんでした。"}));
}

TEST_F(Form, DeleteRunsTheDropAndCloses)
{
    TfrmSample *w = Open("APP", "X");
    QPointer<TfrmSample> guard(w);
    BoxAnswerer boxes({"いいえ(&N)"});
    // Answering No to the confirmation sends nothing.
    w->actDelete->trigger();
    EXPECT_TRUE(fake->Statements().isEmpty());

    fake->Fail("DROP INDEX APP.X", "42704", "SQL0204N  \"APP.X\" is an undefined name.");
    // Answers are taken in order: Yes to the question, then OK to the error box, whose text
    // carries the SQL message while the window stays open.
    boxes.Answer({"はい(&Y)", "OK"});
    w->actDelete->trigger();
    Settle();
    ASSERT_TRUE(guard);
    EXPECT_TRUE(boxes.texts.last().contains("SQL0204N"));
}

TEST_F(Form, DeleteSuccessCloses)
{
    TfrmSample *w = Open("APP", "X");
    QPointer<TfrmSample> guard(w);
    BoxAnswerer boxes({"はい(&Y)", "OK"});
    // A successful drop shows a confirmation and closes the window.
    w->actDelete->trigger();
    Settle();
    EXPECT_TRUE(fake->Statements().contains("DROP INDEX APP.X"));
    EXPECT_EQ(boxes.texts, QStringList({"オブジェクトを削除しますか？", "オブジェクトが削除されました。"}));
    EXPECT_FALSE(guard);
}

TEST_F(Form, SourceTabShowsTheScriptAndCompilesItAsItStands)
{
    TfrmSample *w = Open("APP", "X");
    w->pag->setCurrentIndex(1);
    // The script's lines are joined with a newline, and compile is enabled on this tab even with
    // nothing changed.
    EXPECT_EQ(w->txtSource->text(), "CREATE INDEX APP.X ON T (C2)\n;");
    EXPECT_TRUE(w->actCompile->isEnabled()); // the source tab compiles unchanged too
    BoxAnswerer boxes;
    EXPECT_EQ(w->Compile(), TzoCompileResult::Done);
    // Only the CREATE goes out; the ";" line is not sent.
    EXPECT_EQ(fake->Statements(), QStringList({"CREATE INDEX APP.X ON T (C2)"}));
    EXPECT_TRUE(boxes.texts.isEmpty());
}
