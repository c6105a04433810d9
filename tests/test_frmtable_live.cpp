// The table window on the test server, driven as a user would: loading the
// grid and the constraint tree, adding a column through ALTER, the grid's
// validation, and a new table.
#include "db/connectname.h"
#include "app/core/actionhandlers.h"
#include "app/core/commandline.h"
#include "app/core/options.h"
#include "controls/stringgrid.h"
#include "db/dbcontext.h"
#include "db/objectkind.h"
#include "definitions/defregistry.h"
#include "definitions/tablegrid.h"
#include "definitions/ui/ddlexec.h"
#include "definitions/ui/frmconst.h"
#include "definitions/ui/frmindex.h"
#include "definitions/ui/frmtable.h"
#include "definitions/ui/openobject.h"
#include "objects/ui/listview.h"
#include "objects/ui/objectactions.h"
#include "sql/resultmodel.h"
#include "sql/ui/fradata.h"
#include "editor/ui/memo.h"
#include "fakeshell.h"
#include "tests/formtesthelpers.h"
#include "tests/livedb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>

namespace {

// Each test skips without a live database, resets Option and the startup command line, and opens
// an object list on the live connection. The TBLWIN schema is locked, dropped and made again with
// an ITEMS table of two rows.
class TableWindowLive : public ::testing::Test
{
protected:
    std::unique_ptr<FakeShell> shell;
    std::unique_ptr<TfrmObject> list;

    void SetUp() override
    {
        if (!HaveLiveDb())
            GTEST_SKIP() << "TALVANE_DB is not set: no test database";
        Option = DefaultOption();
        SetLogonDialog(nullptr);
        SetStartupCommandLine(TzoCommandLine());
        shell = std::make_unique<FakeShell>();
        Option.ShowDDL = false;
        Option.CloseDDL = true;
        // PostgreSQL takes no storage clauses.
        Option.ShowStorageSource = false;
        const LiveDb live = LiveDbSettings();
        list = std::make_unique<TfrmObject>(live.password, live.user, live.database);
        TzoDBContext &db = list->Db();
        LockSchemaForThisProcess(QStringLiteral("TBLWIN"));
        db.ExecSQL(QStringLiteral("DROP SCHEMA IF EXISTS TBLWIN CASCADE"));
        db.ExecSQL(QStringLiteral("CREATE SCHEMA TBLWIN"));
        db.ExecSQL(QStringLiteral("CREATE TABLE TBLWIN.ITEMS (ID INTEGER GENERATED ALWAYS AS IDENTITY NOT NULL,"
                                  " NAME VARCHAR(40) NOT NULL, PRICE DECIMAL(10, 2),"
                                  " CONSTRAINT PK_WIN PRIMARY KEY (ID))"));
        db.ExecSQL(QStringLiteral("INSERT INTO TBLWIN.ITEMS (NAME, PRICE) VALUES ('a', 1.5), ('b', 2)"));
    }
    void TearDown() override
    {
        // Windows opened through the shell are closed first; then the list and the shell are
        // released, in that order.
        if (shell)
            shell->CloseAll();
        list.reset();
        shell.reset();
    }
    // A null schema and name open a window for a new table, as NewTableIsCreated uses.
    TfrmTable *Open(const QString &schema, const QString &name)
    {
        auto *w = new TfrmTable(list.get(), schema, name);
        w->Present(0);
        return w;
    }
};

TEST_F(TableWindowLive, LoadsAndAddsAColumnThroughAlter)
{
    TfrmTable *w = Open(QStringLiteral("TBLWIN"), QStringLiteral("ITEMS"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("TABLE - TBLWIN.ITEMS @ ") + DatabaseShortName(list->DatabaseName()));
    // The grid shows one row per column plus an empty row for adding one, so 3 + 1 = 4.
    ASSERT_EQ(w->grdColumn->RowCount(), 4); // three columns and the empty row
    // The identity column's default shows as an IDENTITY clause with start and increment 1.
    EXPECT_EQ(w->grdColumn->Cell(TableGrid::Default, 0), QStringLiteral("IDENTITY(START WITH 1 INCREMENT BY 1)"));
    EXPECT_EQ(w->grdColumn->Cell(TableGrid::Length, 2), QStringLiteral("10, 2"));
    EXPECT_EQ(w->grdColumn->Cell(TableGrid::NotNull, 1), QStringLiteral("1"));
    // The constraint tree has three top-level groups. PK_WIN is the first child of the first, with
    // its columns shown as "(ID)".
    ASSERT_EQ(w->lstConst->topLevelItemCount(), 3);
    EXPECT_EQ(w->lstConst->topLevelItem(0)->child(0)->text(0), QStringLiteral("PK_WIN"));
    EXPECT_EQ(w->lstConst->topLevelItem(0)->child(0)->text(2), QStringLiteral("(ID)"));

    w->grdColumn->SetCell(TableGrid::Name, 3, QStringLiteral("MEMO"));
    w->grdColumn->SetCell(TableGrid::Type, 3, QStringLiteral("VARCHAR"));
    w->grdColumn->SetCell(TableGrid::Comment, 3, QStringLiteral("備考"));
    w->SetChanged(true);
    BoxAnswerer boxes;
    // MEMO as VARCHAR without a length fails validation with the length message, before any
    // statement runs.
    EXPECT_EQ(w->Compile(), TzoCompileResult::Invalid);
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("列の長さを指定して下さい。")});
    w->grdColumn->SetCell(TableGrid::Length, 3, QStringLiteral("20"));
    EXPECT_EQ(w->Compile(), TzoCompileResult::Done);
    EXPECT_FALSE(w->Changed());
    // After Compile the grid reloads with four columns plus the empty row, the comment kept, and
    // the table's two rows still there.
    EXPECT_EQ(w->grdColumn->RowCount(), 5);
    EXPECT_EQ(w->grdColumn->Cell(TableGrid::Comment, 3), QStringLiteral("備考"));
    TzoSQLQuery &q = list->Db().OpenQuery(QStringLiteral("SELECT COUNT(*) FROM TBLWIN.ITEMS"));
    EXPECT_EQ(q.AsString(0), QStringLiteral("2"));
    q.Close();
}

// Conditions typed on the data tab filter the rows by querying again, but they are not part of the
// definition. Changed stays false, Compile stays disabled, and switching tab or closing asks
// nothing.
TEST_F(TableWindowLive, DataConditionsFilterWithoutChangingTheDefinition)
{
    TfrmTable *w = Open(QStringLiteral("TBLWIN"), QStringLiteral("ITEMS"));
    BoxAnswerer boxes;
    w->pagObject->setCurrentWidget(w->tabData);
    ASSERT_EQ(w->fraData->Model()->rowCount(), 2);
    // PRICE = 2, typed into the cell and left in its editor; Enter in the free condition box.
    ASSERT_EQ(w->grdWhere->Cell(0, 2), QStringLiteral("PRICE"));
    w->grdWhere->SetCurrentCell(1, 2);
    ASSERT_TRUE(w->grdWhere->EditCurrent());
    // The 2 stays in the open cell editor. Return in the free condition box must still pick it up,
    // as the one-row result shows.
    QTest::keyClicks(w->grdWhere->CellEditor(), QStringLiteral("2"));
    QTest::keyClick(w->cmbWhere->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(w->fraData->Model()->rowCount(), 1);
    QTest::keyClicks(w->cmbWhere->lineEdit(), QStringLiteral("NAME = 'b'"));
    EXPECT_FALSE(w->Changed());
    EXPECT_FALSE(w->actCompile->isEnabled());
    w->pagObject->setCurrentWidget(w->tabDefinition);
    EXPECT_TRUE(boxes.texts.isEmpty()); // no "情報が変更されています。コンパイルしますか？"
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(boxes.texts.isEmpty());
}

// Cross on a selected list item opens the table window on its cross-reference tab. If that window
// is already open on another tab, Cross turns it back to that tab. A plain open request then
// returns the same window without changing its tab.
TEST_F(TableWindowLive, CrossReferenceTurnsAnOpenWindowToItsTab)
{
    list->BuildObjectTree(); // the schema came after the list was built
    QTreeWidgetItem *schema = nullptr;
    // The loop stops at the first child of the first top-level item whose text is TBLWIN.
    for (int i = 0; !schema && i < list->lstTree->topLevelItem(0)->childCount(); ++i)
        if (list->lstTree->topLevelItem(0)->child(i)->text(0) == QStringLiteral("TBLWIN"))
            schema = list->lstTree->topLevelItem(0)->child(i);
    ASSERT_NE(schema, nullptr);
    list->lstTree->setCurrentItem(schema);
    const auto selectItems = [this] {
        for (int i = 0; i < list->lstObject->topLevelItemCount(); ++i)
            list->lstObject->topLevelItem(i)->setSelected(list->lstObject->topLevelItem(i)->text(0) == "ITEMS");
        // Exactly one item, ITEMS, must be selected, so Cross acts on that table alone.
        ASSERT_EQ(list->lstObject->selectedItems().size(), 1);
    };
    // A fresh window and one already open on another tab.
    selectItems();
    list->Actions()->Cross();
    auto *w = qobject_cast<TfrmTable *>(TzoForm::FindOpen({ObjectKind::Table, "TBLWIN", "ITEMS", list->DatabaseName()}, false));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->pagObject->currentWidget(), w->tabCross);
    w->pagObject->setCurrentWidget(w->tabDefinition);
    selectItems();
    list->Actions()->Cross();
    EXPECT_EQ(w->pagObject->currentWidget(), w->tabCross);
    // Opening it again otherwise only brings it to the front.
    TzoOpenRequest again;
    again.kind = ObjectKind::Table;
    again.schema = "TBLWIN";
    again.name = "ITEMS";
    EXPECT_EQ(OpenObjectWindow(list.get(), again), w);
    EXPECT_EQ(w->pagObject->currentWidget(), w->tabCross);
}

// A new table window hides the source tab and shows the storage tab. Schema and name are typed in
// lower case, and the catalog check expects them as TBLWIN and NOTES.
TEST_F(TableWindowLive, NewTableIsCreated)
{
    TfrmTable *w = Open(QString(), QString());
    EXPECT_TRUE(w->IsNew());
    EXPECT_FALSE(w->pagObject->isTabVisible(w->pagObject->indexOf(w->tabSource)));
    EXPECT_TRUE(w->pagObject->isTabVisible(w->pagObject->indexOf(w->tabStorage)));
    w->cmbSchema->setEditText(QStringLiteral("tblwin"));
    w->txtName->setText(QStringLiteral("notes"));
    w->grdColumn->SetCell(TableGrid::Name, 0, QStringLiteral("NO"));
    w->grdColumn->SetCell(TableGrid::Type, 0, QStringLiteral("INTEGER"));
    w->grdColumn->SetCell(TableGrid::NotNull, 0, QStringLiteral("1"));
    w->SetChanged(true);
    BoxAnswerer boxes;
    QString log;
    // After 3000 ms, any DDL execution window still open has its log copied and is closed. The log
    // is printed with the assertions below when they fail.
    QTimer::singleShot(3000, [&log] {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *exec = qobject_cast<TfrmDDLExec *>(top)) {
                log = exec->txtLog->text();
                exec->close();
            }
    });
    EXPECT_EQ(w->Compile(), TzoCompileResult::Done) << log.toStdString();
    EXPECT_EQ(boxes.texts, QStringList()) << log.toStdString();
    TzoSQLQuery &q = list->Db().OpenQuery(
        QStringLiteral("SELECT COUNT(*) FROM SYSCAT.COLUMNS WHERE TABSCHEMA = 'TBLWIN' AND TABNAME = 'NOTES'"));
    EXPECT_EQ(q.AsString(0), QStringLiteral("1"));
    q.Close();
}

// The index window refuses to compile without key columns. After NAME is added, the generated
// script is compared with the expected text, while a plain CREATE INDEX creates the index on this
// server. The index is then reopened, made unique, and its change script checked.
TEST_F(TableWindowLive, IndexCreatedReplacedAndDropped)
{
    // A new index for the table, as the table window's tree opens it.
    auto *w = new TfrmIndex(list.get(), QStringLiteral("TBLWIN"), QString(), QStringLiteral("ITEMS"));
    w->Present(0);
    w->cmbSchema->setEditText(QStringLiteral("TBLWIN"));
    w->txtName->setText(QStringLiteral("ix_name"));
    w->cmbTableOwner->setEditText(QStringLiteral("TBLWIN"));
    ASSERT_EQ(w->lstColumns->count(), 3);
    BoxAnswerer boxes;
    w->SetChanged(true);
    EXPECT_EQ(w->Compile(), TzoCompileResult::Invalid);
    EXPECT_EQ(boxes.texts, QStringList{QStringLiteral("インデックス列を指定して下さい。")});
    w->lstColumns->item(1)->setSelected(true);
    w->AddTo(w->lstKeys);
    // PostgreSQL takes neither a qualified index name nor the scan clauses:
    // the statements are checked here, their DB2 run on the scripted connection.
    const TzoIndexModel m = w->EditedModel();
    TzoScriptContext c = w->ScriptContext();
    EXPECT_EQ(TzoIndexGenerator().CreateScript(m, c, TzoStorageGate{false}),
              (QStringList{"CREATE INDEX TBLWIN.IX_NAME", "ON TBLWIN.ITEMS", "(NAME)", "DISALLOW REVERSE SCANS", ";"}));
    list->Db().ExecSQL(QStringLiteral("CREATE INDEX IX_NAME ON TBLWIN.ITEMS (NAME)"));
    delete w;

    auto *e = new TfrmIndex(list.get(), QStringLiteral("TBLWIN"), QStringLiteral("IX_NAME"));
    e->Present(0);
    EXPECT_FALSE(e->IsNew());
    EXPECT_EQ(e->lstKeys->count(), 1);
    e->chkUnique->setChecked(true);
    const TzoStatementList replace = TzoIndexGenerator().ChangeScript(
        [&] { TzoIndexModel l = e->EditedModel(); l.unique = false; return l; }(), e->EditedModel(), e->ScriptContext(),
        TzoStorageGate{false}, false);
    // The uniqueness change starts by dropping the index, and the statements form a single group.
    EXPECT_EQ(replace.Statements().first(), QStringLiteral("DROP INDEX TBLWIN.IX_NAME"));
    EXPECT_EQ(replace.Groups().size(), 1);
    list->Db().ExecSQL(e->ObjectName().isEmpty() ? QString() : QStringLiteral("DROP INDEX TBLWIN.IX_NAME"));
}

// Opening FK_ORD fills the constraint window from the catalog with table ORD, type FOREIGN KEY, ID
// paired with ITEM, and delete rule NO ACTION. Choosing a different delete rule marks the window
// changed, and Compile replaces the constraint.
TEST_F(TableWindowLive, ForeignKeyReplacedWithItsNewRule)
{
    list->Db().ExecSQL(QStringLiteral("CREATE TABLE TBLWIN.ORD (NO INTEGER NOT NULL, ITEM INTEGER,"
                                      " CONSTRAINT FK_ORD FOREIGN KEY (ITEM) REFERENCES TBLWIN.ITEMS (ID))"));
    TzoOpenRequest r;
    r.kind = ObjectKind::Constraint;
    r.schema = QStringLiteral("TBLWIN");
    r.name = QStringLiteral("FK_ORD");
    auto *w = qobject_cast<TfrmConst *>(TfrmConst::Open(list.get(), r));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cmbTableName->currentText(), QStringLiteral("ORD"));
    EXPECT_EQ(w->cmbConstType->currentText(), QStringLiteral("FOREIGN KEY"));
    EXPECT_EQ(w->grdForeign->Cell(0, 0), QStringLiteral("ID"));
    EXPECT_EQ(w->grdForeign->Cell(1, 0), QStringLiteral("ITEM"));
    EXPECT_EQ(w->cmbDelete->currentText(), QStringLiteral("何もしない(NO ACTION)"));
    w->cmbDelete->setCurrentIndex(0); // CASCADE
    EXPECT_TRUE(w->Changed());
    BoxAnswerer boxes;
    EXPECT_EQ(w->Compile(), TzoCompileResult::Done) << boxes.texts.join(u'\n').toStdString();
    TzoSQLQuery &q = list->Db().OpenQuery(
        QStringLiteral("SELECT DELETERULE FROM SYSCAT.REFERENCES WHERE TABSCHEMA = 'TBLWIN' AND CONSTNAME = 'FK_ORD'"));
    // The catalog reports 'C' for the CASCADE rule chosen above, and the window afterwards shows
    // the cascade entry.
    EXPECT_EQ(q.AsString(0), QStringLiteral("C"));
    q.Close();
    EXPECT_EQ(w->cmbDelete->currentText(), QStringLiteral("連鎖(CASCADE)"));
}

} // namespace
