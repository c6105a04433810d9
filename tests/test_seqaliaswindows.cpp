// The sequence, alias, type and MQT windows driven headless on a scripted
// object list: what loads where, "加算(&I)" enabling, the alias window's
// public box and version items, "参照(&O)" opening the target's kind, the
// type window's template, run and error list, and the MQT re-creation.
#include "app/core/actionhandlers.h"
#include "app/core/commandline.h"
#include "app/core/options.h"
#include "db/dbcontext.h"
#include "db/objectkind.h"
#include "definitions/defregistry.h"
#include "definitions/ui/frmmview.h"
#include "definitions/ui/frmseq.h"
#include "definitions/ui/frmsynonym.h"
#include "definitions/ui/frmtype.h"
#include "editor/ui/memo.h"
#include "fakeshell.h"
#include "tests/formtesthelpers.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabWidget>

namespace {

// The same column order as in the DDL tests, so rows scripted here load into the window the same
// way.
const QStringList SeqColumns = {"START", "MINVALUE", "MAXVALUE", "INCREMENT", "CYCLE", "ORDER", "CACHE",
                                "NEXTCACHEFIRSTVALUE", "TYPENAME", "PRECISION"};

// Gives each test a fake shell and an object list over a scripted connection at server level
// 970000. The windows under test are built with the list as their parent context.
class DefinitionWindows : public ::testing::Test
{
protected:
    std::unique_ptr<FakeShell> shell;
    FakeConnection *fake = nullptr;
    std::unique_ptr<TfrmObject> list;

    void SetUp() override
    {
        // Option is global, so it is reset to its defaults before each test, and every test here
        // runs with ShowDDL off and CloseDDL on.
        Option = DefaultOption();
        Option.ShowDDL = false;
        Option.CloseDDL = true;
        SetLogonDialog(nullptr);
        SetStartupCommandLine(TzoCommandLine());
        shell = std::make_unique<FakeShell>();
        // FakeObjectList fills in the pointer to its scripted connection through the argument.
        list = FakeObjectList(&fake);
        list->Db().ServerVersion = 970000;
        // Drops the calls made while the list was being built, so Executed shows only what a test
        // caused.
        fake->calls.clear();
    }
    void TearDown() override
    {
        // Windows are closed through the shell first, because they were built on the list, and
        // only then is the list released, followed by the shell.
        shell->CloseAll();
        list.reset();
        shell.reset();
    }
    QStringList Executed() const { return fake->Statements(); }
};

// Stands in for a kind's window factory and puts the real one back.
struct FactoryStandIn {
    int kind;
    TzoWindowFactory saved;
    QList<TzoOpenRequest> opened;
    explicit FactoryStandIn(int k) : kind(k)
    {
        // The previous factory is copied so that the destructor can register it again.
        if (const TzoWindowFactory *f = FindWindowFactory(k))
            saved = *f;
        RegisterWindowFactory(k, [this](TzoContextWindow *, const TzoOpenRequest &r) -> TzoChildWindow * {
            opened << r;
            return nullptr;
        });
    }
    ~FactoryStandIn()
    {
        if (saved)
            RegisterWindowFactory(kind, saved);
        else
            UnregisterWindowFactory(kind);
    }
};

} // namespace

TEST_F(DefinitionWindows, SequenceLoadsIncrementsAndAlters)
{
    // BIGINT with a maximum of 9223372036854775807 loads as no maximum, and a start of 1000 with a
    // minimum of 1 keeps an explicit minimum. The start box shows the next number, 1200, and the
    // current panel shows the PREVVAL answer.
    fake->Answer("FROM SYSCAT.SEQUENCES S", SeqColumns,
                 {{"1000", "1", "9223372036854775807", "10", "N", "N", "20", "1200", "BIGINT", 19}});
    fake->Answer("PREVVAL FOR", {"1"}, {{"1190"}});
    auto *w = new TfrmSeq(list.get(), "S1", "APP");
    w->Present(0);
    EXPECT_EQ(w->windowTitle(), "SEQUENCE - APP.S1 @ SAMPLE");
    EXPECT_EQ(w->lblStart->text(), "最終番号");
    EXPECT_EQ(w->txtStart->text(), "1200"); // the number it goes on with
    EXPECT_FALSE(w->chkNoMin->isChecked());
    EXPECT_TRUE(w->txtMin->isEnabled());
    EXPECT_TRUE(w->chkNoMax->isChecked());
    EXPECT_FALSE(w->txtMax->isEnabled());
    // 20 is BIGINT's 19 digits plus one for the sign.
    EXPECT_EQ(w->txtMax->maxLength(), 20); // BIGINT's longest number
    EXPECT_EQ(w->pnlCurrent->text(), "1190");
    EXPECT_TRUE(w->actIncrement->isEnabled());

    // "加算(&I)" draws from this schema's sequence and reloads.
    fake->calls.clear();
    // Increment sends the NEXTVAL draw first and then reloads the definition exactly once.
    w->Increment();
    ASSERT_FALSE(Executed().isEmpty());
    EXPECT_TRUE(Executed().first().startsWith("SELECT NEXTVAL FOR APP.S1 FROM SYSIBM.SYSDUMMY1"));
    EXPECT_TRUE(Executed().filter("FROM SYSCAT.SEQUENCES S").size() == 1);

    // A change disables it; the checks come in order.
    w->txtCache->setText("1");
    // Any unsaved change disables the increment action.
    w->SetChanged(true);
    EXPECT_FALSE(w->actIncrement->isEnabled());
    {
        // A cache of 1 stops the compile at validation with its message box; the boxes answerer
        // collects the texts, and its scope ends before the next compile.
        BoxAnswerer boxes;
        EXPECT_EQ(w->Compile(), TzoCompileResult::Invalid);
        EXPECT_EQ(boxes.texts, QStringList({"キャッシュサイズには 2 以上の値を指定してください。"}));
    }
    w->txtCache->setText("20");
    // Changing the start of an existing sequence is sent as one ALTER whose lines are joined by a
    // newline, with RESTART WITH and no DROP.
    w->txtStart->setText("5000");
    fake->calls.clear();
    BoxAnswerer boxes;
    EXPECT_EQ(w->Compile(), TzoCompileResult::Done);
    EXPECT_TRUE(Executed().contains("ALTER SEQUENCE APP.S1\nRESTART WITH 5000")) << Executed().join("|").toStdString();
    EXPECT_TRUE(Executed().filter("DROP SEQUENCE").isEmpty());
}

TEST_F(DefinitionWindows, SequenceSourceRecreatesInOneGroup)
{
    fake->Answer("FROM SYSCAT.SEQUENCES S", SeqColumns, {{"1000", "1", "2147483647", "10", "N", "N", "20", "1200", "INTEGER", 10}});
    fake->Answer("FROM SYSCAT.SEQUENCEAUTH", {"A", "B", "C", "D", "E"}, {{"APP", "CLERK", "U", "N", "Y"}});
    auto *w = new TfrmSeq(list.get(), "S1", "APP");
    // Page 1 opens on the source tab, so the compile runs the source re-creation rather than the
    // field-based ALTER.
    w->Present(1);
    ASSERT_EQ(w->pagObject->currentWidget(), w->tabSource);
    EXPECT_TRUE(w->SourceEditor()->text().startsWith("CREATE SEQUENCE APP.S1\nAS INTEGER"));
    fake->calls.clear();
    const int commits = fake->commits;
    BoxAnswerer boxes;
    EXPECT_EQ(w->Compile(), TzoCompileResult::Done);
    // Only the DDL statements are kept: the DROP, the CREATE, the grant from the SEQUENCEAUTH row,
    // and the restart to 1200, which are committed together.
    const QStringList run = Executed().filter(QRegularExpression("^(DROP|CREATE|GRANT|ALTER) "));
    ASSERT_EQ(run.size(), 4) << Executed().join("|").toStdString();
    EXPECT_EQ(run[0], "DROP SEQUENCE APP.S1");
    EXPECT_EQ(run[2], "GRANT USAGE ON SEQUENCE APP.S1 TO USER CLERK");
    EXPECT_EQ(run[3], "ALTER SEQUENCE APP.S1 RESTART WITH 1200");
    EXPECT_GT(fake->commits, commits);
}

TEST_F(DefinitionWindows, NewSequenceHidesWhatOnlyExistingOnesHave)
{
    // Empty name and schema make a new sequence. New sequences hide the source and grant tabs, the
    // current value and Increment. The maximum box gets INTEGER's length, 10 digits plus the sign.
    auto *w = new TfrmSeq(list.get(), "", "");
    w->Present(0);
    EXPECT_EQ(w->windowTitle(), "SEQUENCE - 新規");
    EXPECT_EQ(w->lblStart->text(), "初 期 値");
    EXPECT_FALSE(w->pagObject->isTabVisible(w->pagObject->indexOf(w->tabSource)));
    EXPECT_FALSE(w->pagObject->isTabVisible(w->pagObject->indexOf(w->tabGrant)));
    EXPECT_FALSE(w->pnlCurrent->isVisibleTo(w));
    EXPECT_FALSE(w->actIncrement->isVisible());
    EXPECT_TRUE(w->chkNoMin->isChecked());
    EXPECT_FALSE(w->txtMin->isEnabled());
    EXPECT_EQ(w->txtMax->maxLength(), 11);
}

TEST_F(DefinitionWindows, AliasVersionItemsAndPublicBox)
{
    struct Case {
        int version;
        int items;
        bool publicEnabled;
    };
    // Below 9.7 the target kind box has 3 items and the public box is disabled; at 9.7 it has a
    // fourth item, used below as index 3 for SEQUENCE.
    for (const Case &c : {Case{950000, 3, false}, Case{970000, 4, true}}) {
        list->Db().ServerVersion = c.version;
        auto *w = new TfrmSynonym(list.get(), {}, {}, {}, {}, "APP");
        w->Present(0);
        EXPECT_EQ(w->cmbTargetType->count(), c.items) << c.version;
        EXPECT_EQ(w->chkPublic->isEnabled(), c.publicEnabled) << c.version;
        delete w;
    }
    list->Db().ServerVersion = 970000;
    // The current schema is what the schema box goes back to when public is cleared.
    list->Db().Connection().CurrentSchema = "APP";
    auto *w = new TfrmSynonym(list.get(), {}, {}, {}, {}, "APP");
    w->Present(0);
    // Checking public forces the schema to SYSPUBLIC, locks the schema box and marks the window
    // changed.
    w->chkPublic->click();
    EXPECT_EQ(w->cmbSchema->currentText(), "SYSPUBLIC");
    EXPECT_FALSE(w->cmbSchema->isEnabled());
    EXPECT_TRUE(w->Changed());
    // The lower-case "a1" comes out as A1 in the script.
    w->txtName->setText("a1");
    w->cmbTargetSchema->setEditText("A");
    w->cmbTargetName->setEditText("S1");
    w->cmbTargetType->setCurrentIndex(3);
    // The window's edited model and context feed the generator directly, so this checks the
    // window's mapping from its controls to the model without running a compile.
    const TzoStatementList list2 =
        TzoAliasGenerator().ChangeScript(w->EditedModel(), w->EditedModel(), w->ScriptContext());
    EXPECT_EQ(list2.Lines(), QStringList({"CREATE PUBLIC ALIAS A1", "FOR SEQUENCE A.S1", ";"}));
    w->chkPublic->click();
    EXPECT_EQ(w->cmbSchema->currentText(), "APP");
    EXPECT_TRUE(w->cmbSchema->isEnabled());
}

TEST_F(DefinitionWindows, AliasFromTheAliasActionStartsChangedAndReferenceOpensTheTarget)
{
    // A request with target fields but no name opens a new alias that is already changed. It is
    // named after the target, and Reference is disabled because nothing exists yet to follow.
    TzoOpenRequest r;
    r.kind = ObjectKind::Alias;
    r.schema = "APP";
    r.targetKind = "VIEW";
    r.targetName = "V_EMP";
    r.targetSchema = "DB2INST1";
    auto *w = qobject_cast<TfrmSynonym *>(TfrmSynonym::Open(list.get(), r));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->IsNew());
    EXPECT_TRUE(w->Changed());
    EXPECT_EQ(w->txtName->text(), "V_EMP");
    EXPECT_EQ(w->cmbTargetType->currentText(), "VIEW");
    EXPECT_EQ(w->cmbTargetSchema->currentText(), "DB2INST1");
    EXPECT_FALSE(w->actReference->isEnabled());
    delete w;

    // An existing alias: "参照(&O)" opens its target with the target's kind;
    // opened with the follow-alias flag it does so at once.
    fake->Answer("FROM SYSCAT.TABLES WHERE TYPE = 'A'", {"A", "B", "C"}, {{"DB2INST1", "V_EMP", QVariant()}});
    fake->Answer("OBJECT_TYPE", {"OBJECT_TYPE"}, {{"VIEW"}});
    FactoryStandIn views(ObjectKind::View);
    TzoOpenRequest e;
    e.kind = ObjectKind::Alias;
    e.schema = "APP";
    e.name = "EMPV";
    // With followAlias set, Open loads the alias and opens its target right away through the View
    // factory. The forwarded request has followAlias cleared, and the alias window is still
    // returned.
    e.followAlias = true;
    auto *a = qobject_cast<TfrmSynonym *>(TfrmSynonym::Open(list.get(), e));
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->Changed());
    ASSERT_EQ(views.opened.size(), 1);
    EXPECT_EQ(views.opened[0].kind, ObjectKind::View);
    EXPECT_EQ(views.opened[0].schema, "DB2INST1");
    EXPECT_EQ(views.opened[0].name, "V_EMP");
    EXPECT_FALSE(views.opened[0].followAlias);
    EXPECT_TRUE(a->actReference->isEnabled());
    // Reference opens the target again, adding a second recorded request.
    a->actReference->trigger();
    EXPECT_EQ(views.opened.size(), 2);
}

TEST_F(DefinitionWindows, AliasBelowNineSevenDropsAndCreatesInOneGroup)
{
    // Below 9.7 the changed target makes the compile drop and create the alias; the two statements
    // run in one committed unit, and the CREATE's lines are joined by a newline.
    list->Db().ServerVersion = 950000;
    fake->Answer("FROM SYSCAT.TABLES WHERE TYPE = 'A'", {"A", "B", "C"}, {{"DB2INST1", "EMPLOYEE", QVariant()}});
    fake->Answer("OBJECT_TYPE", {"OBJECT_TYPE"}, {{"TABLE"}});
    auto *w = new TfrmSynonym(list.get(), {}, {}, {}, "EMP", "APP");
    w->Present(0);
    w->cmbTargetName->setEditText("STAFF");
    w->SetChanged(true);
    fake->calls.clear();
    const int commits = fake->commits;
    BoxAnswerer boxes;
    EXPECT_EQ(w->Compile(), TzoCompileResult::Done);
    const QStringList run = Executed().filter(QRegularExpression("^(DROP|CREATE) "));
    EXPECT_EQ(run, QStringList({"DROP ALIAS APP.EMP", "CREATE ALIAS APP.EMP\nFOR DB2INST1.STAFF"}));
    EXPECT_GT(fake->commits, commits); // one unit of work, committed together
}

TEST_F(DefinitionWindows, TypeTemplateRenameAndErrors)
{
    auto *w = new TfrmType(list.get(), "", "APP");
    w->Present(0);
    EXPECT_EQ(w->windowTitle(), "TYPE - 新規");
    // Leaving the name field writes the name in upper case into the template, which has nine lines
    // holding both the distinct and the structured form; leaving the schema field rewrites both.
    w->txtName->setText("money");
    w->NameLeft();
    QStringList lines = w->txtSource->Lines();
    ASSERT_EQ(lines.size(), 9);
    EXPECT_EQ(lines[1], "CREATE DISTINCT TYPE APP.MONEY");
    w->cmbSchema->setEditText("SALES");
    w->SchemaLeft();
    lines = w->txtSource->Lines();
    EXPECT_EQ(lines[1], "CREATE DISTINCT TYPE SALES.MONEY");
    EXPECT_EQ(lines[5], "CREATE TYPE SALES.MONEY");

    // A compile error fills the list; a double click goes to its line.
    w->txtSource->setText("CREATE DISTINCT TYPE SALES.MONEY\nAS DECIMAL(15, 2)\nWITH COMPARISONX");
    // The error text carries LINE NUMBER=3; the jump puts the caret on line index 2, because caret
    // lines count from zero.
    fake->Fail("CREATE DISTINCT TYPE", "42601",
               "SQL0104N  An unexpected token \"COMPARISONX\" was found.  LINE NUMBER=3.  SQLSTATE=42601");
    BoxAnswerer boxes;
    EXPECT_EQ(w->Compile(), TzoCompileResult::Failed);
    EXPECT_EQ(boxes.texts, QStringList({"コンパイルエラーが発生しました。"}));
    ASSERT_EQ(w->lstError->count(), 1);
    // A failed compile leaves the type new.
    EXPECT_TRUE(w->IsNew());
    w->JumpToError(0);
    int line = -1, index = -1;
    w->txtSource->GetCaret(line, index);
    EXPECT_EQ(line, 2);
}

TEST_F(DefinitionWindows, TypeRecreationRollsBackAndRefusedDropSaysWhy)
{
    // One INTEGER attribute row makes the source a distinct type over INTEGER.
    fake->Answer("FROM SYSCAT.ATTRIBUTES A", {"1", "2", "3", "4", "5", "6", "7"}, {{"", "INTEGER", 4, 0, "T", 0, ""}});
    // When the DROP is refused, the compile stops, the server's message goes into the error list,
    // and no CREATE is sent.
    fake->Fail("DROP TYPE", "42893", "SQL0478N  DROP TYPE cannot be processed: the type is in use.");
    auto *w = new TfrmType(list.get(), "T1", "APP");
    w->Present(0);
    EXPECT_EQ(w->txtSource->Lines().first(), "CREATE DISTINCT TYPE APP.T1");
    fake->calls.clear();
    BoxAnswerer boxes;
    EXPECT_EQ(w->Compile(), TzoCompileResult::Failed);
    ASSERT_EQ(w->lstError->count(), 1);
    EXPECT_TRUE(w->lstError->item(0)->text().contains("SQL0478N"));
    EXPECT_TRUE(Executed().filter("CREATE DISTINCT TYPE").isEmpty());
}

TEST_F(DefinitionWindows, MqtRefreshChangeRecreatesWithPopulation)
{
    // The stored text is split into the query inside the parentheses, REFRESH 'D' shown as manual,
    // and DISABLE QUERY OPTIMIZATION shown as an unchecked box; Refresh Data is enabled only while
    // nothing has changed.
    fake->Answer("FROM SYSCAT.TABLES T, SYSCAT.VIEWS V", {"REFRESH", "TEXT", "PROPERTY"},
                 {{"D", "CREATE TABLE APP.MQ1 AS (SELECT A, COUNT(*) AS N FROM T GROUP BY A) DATA INITIALLY DEFERRED"
                        " REFRESH DEFERRED DISABLE QUERY OPTIMIZATION",
                   " "}});
    fake->Answer("SELECT COLNAME FROM SYSCAT.COLUMNS", {"COLNAME"}, {{"A"}, {"N"}});
    auto *w = new TfrmMView(list.get(), "APP", "MQ1");
    w->Present(0);
    EXPECT_EQ(w->windowTitle(), "MQT - APP.MQ1 @ SAMPLE");
    EXPECT_EQ(w->txtQuery->text(), "SELECT A, COUNT(*) AS N FROM T GROUP BY A");
    EXPECT_TRUE(w->rdoManual->isChecked());
    EXPECT_FALSE(w->chkOptimize->isChecked());
    EXPECT_TRUE(w->actRefreshData->isEnabled());
    EXPECT_FALSE(w->Changed());

    // Switching to automatic refresh cannot be altered in place here, so the compile sends the
    // DROP, a CREATE with REFRESH IMMEDIATE, and a REFRESH TABLE that fills the new table.
    w->rdoAuto->click();
    EXPECT_TRUE(w->Changed());
    EXPECT_FALSE(w->actRefreshData->isEnabled());
    fake->calls.clear();
    BoxAnswerer boxes;
    EXPECT_EQ(w->Compile(), TzoCompileResult::Done);
    const QStringList run = Executed().filter(QRegularExpression("^(DROP|CREATE|REFRESH|SET) "));
    ASSERT_EQ(run.size(), 3) << Executed().join("|").toStdString();
    EXPECT_EQ(run[0], "DROP TABLE APP.MQ1");
    EXPECT_TRUE(run[1].contains("REFRESH IMMEDIATE\nDISABLE QUERY OPTIMIZATION"));
    EXPECT_EQ(run[2], "REFRESH TABLE APP.MQ1");

    // Nothing changed: the warning, no ALTER MATERIALIZED VIEW.
    w->SetChanged(true);
    boxes.texts.clear();
    EXPECT_EQ(w->Compile(), TzoCompileResult::NothingChanged);
    EXPECT_EQ(boxes.texts, QStringList({"変更箇所が見つかりませんでした。"}));
}
