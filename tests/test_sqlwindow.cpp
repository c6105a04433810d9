// The SQL window on the test server, driven as a user would: statements with
// and without results, errors with continue, partial execution, bind
// variables across statements, the history and the explain mode.
#include "app/core/options.h"
#include "editor/ui/memo.h"
#include "objects/ui/objectlistwindow.h"
#include "sql/resultmodel.h"
#include "sql/sqlhistory.h"
#include "sql/textfile.h"
#include "sql/ui/explainframe.h"
#include "sql/ui/fradata.h"
#include "sql/ui/sqlwindow.h"
#include "tests/explainingconnection.h"
#include "tests/formtesthelpers.h"
#include "tests/livedb.h"
#include "tests/modalanswers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Fixture that builds one SQL window on a live connection for each test. It first resets the
// global options and the history, so one test's changes do not reach the next.
class SqlWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Option is a global shared by every window, so each test starts from the defaults. The
        // scripts below write the ";" separator on a line of its own.
        Option = DefaultOption();
        Option.Separator = ";";
        Option.SQLBuf = 32;
        Option.TempDir = work.path() + "/";
        // The history is global too. Clearing it here and in TearDown lets the history test expect
        // exactly one entry, then two.
        SqlHistory().clear();
        REQUIRE_LIVE_DB();
        const LiveDb db = LiveDbSettings();
        auto driver = std::make_unique<ExplainingConnection>(NewDefaultConnection());
        // The raw pointer is taken before the connection is moved into the object list. Tests read
        // explaining->explained through it afterwards.
        explaining = driver.get();
        list = std::make_unique<TfrmObject>(db.password, db.user, db.database, std::move(driver));
        window = new TfrmSQL(list.get());
    }
    void TearDown() override
    {
        // The window was built against list, so it is deleted before the list window is closed.
        delete window;
        if (list)
            list->close();
        SqlHistory().clear();
    }
    // Puts text into the editor, and setModified(true) marks it as changed, as real typing would.
    void Type(const QString &text)
    {
        window->txtSQL->setText(text);
        window->txtSQL->setModified(true);
    }
    // Collects the titles of the result tabs in order, so a test can compare the whole set, e.g.
    // {"結果", "結果2"} after two result sets.
    QStringList Pages() const
    {
        QStringList pages;
        for (int i = 0; i < window->ResultPages()->count(); ++i)
            pages << window->ResultPages()->tabText(i);
        return pages;
    }
    QTemporaryDir work;
    std::unique_ptr<TfrmObject> list;
    ExplainingConnection *explaining = nullptr;
    TfrmSQL *window = nullptr;
};

TEST_F(SqlWindow, StatementsWithAndWithoutResults)
{
    EXPECT_TRUE(window->windowTitle().startsWith("SQL 実行 - "));
    EXPECT_EQ(window->cmbDBName->currentText(), list->ConnectText());
    CheckBoxAnswerer boxes;
    // Two SELECTs, split by a line holding only the separator, are expected to give two result
    // tabs and no message box.
    Type("SELECT 1 AS A FROM SYSIBM.SYSDUMMY1\n;\nSELECT 2 AS B FROM SYSIBM.SYSDUMMY1");
    window->Run();
    EXPECT_EQ(Pages(), QStringList({"結果", "結果2"}));
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_TRUE(window->StatusText().startsWith("処理時間："));

    // Of these three statements only the UPDATE returns no result set. It raises the single
    // message box, while the SELECT and the WITH query each keep a tab.
    Type("SELECT 1 FROM SYSIBM.SYSDUMMY1\n;\nUPDATE EMPLOYEE SET BONUS = BONUS WHERE 1 = 0\n;\n"
         "WITH X AS (SELECT 1 AS A) SELECT A FROM X WHERE A = 0");
    window->Run();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].text, " SQLを実行しました。");
    EXPECT_EQ(boxes.shown[0].checks, QStringList({"以降の結果ダイアログを表示しない"}));
    EXPECT_EQ(Pages(), QStringList({"結果", "結果2"})); // the empty WITH result has its page

    boxes.shown.clear();
    // Comments and blank lines hold no statement, so no box appears and the tabs are cut back to
    // one.
    Type("-- nothing here\n\n/* at all */\n;\n");
    window->Run();
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(Pages(), QStringList({"結果"}));
}

TEST_F(SqlWindow, AnErrorSelectsTheNameAndContinuesWhenTicked)
{
    CheckBoxAnswerer boxes;
    // The error box's check box is answered ticked, which lets the run go on past the failing
    // statement.
    boxes.tick = {true};
    // The middle statement names an unknown column. With continuing, the first and third
    // statements still give two tabs.
    Type("SELECT 1 FROM SYSIBM.SYSDUMMY1\n;\nSELECT EMPNO, BADCOL\n  FROM EMPLOYEE\n;\nVALUES (3)");
    window->Run();
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_EQ(boxes.shown[0].checks, QStringList({"処理を続行する"}));
    // The failing column name is selected in the editor, showing the user where the error lies.
    EXPECT_EQ(window->txtSQL->selectedText(), "BADCOL");
    EXPECT_EQ(Pages(), QStringList({"結果", "結果2"}));

    // Unticked, the run stops at the second statement, leaving only the first statement's tab.
    boxes.tick = {false};
    window->Run();
    EXPECT_EQ(Pages(), QStringList({"結果"})); // stopped at the error
}

TEST_F(SqlWindow, PartialExecutionRunsTheSelectionOnly)
{
    Option.UsePartial = true;
    CheckBoxAnswerer boxes;
    Type("SELECT BADCOL FROM EMPLOYEE\n;\nSELECT 1 FROM SYSIBM.SYSDUMMY1\n;\nSELECT 2 FROM SYSIBM.SYSDUMMY1");
    window->txtSQL->SetSelection(2, 0, 4, 0);
    window->Run();
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(Pages(), QStringList({"結果"}));
    EXPECT_EQ(window->ResultFrames().size(), 1);
}

TEST_F(SqlWindow, TextTypedOverASelectionRunsAsTyped)
{
    Option.UsePartial = true;
    // How the old text came to be selected: Ctrl+A, or an error's selection.
    const std::function<void()> selections[] = {
        [this] { QTest::keyClick(window->txtSQL, Qt::Key_A, Qt::ControlModifier); },
        [this] { window->txtSQL->SetSelection(0, 0, 0, 27); }, // the statement, as an error leaves it
    };
    for (const auto &select : selections) {
        CheckBoxAnswerer boxes;
        Type("SELECT BADCOL FROM EMPLOYEE");
        select();
        ASSERT_TRUE(window->txtSQL->hasSelectedText());
        QTest::keyClicks(window->txtSQL, "VALUES (7)");
        // Once the text is typed nothing is selected, and the whole editor runs, giving one frame
        // of one row.
        EXPECT_TRUE(window->txtSQL->SelectionIsEmpty());
        window->Run();
        // The editor text is printed on failure, so a mismatch shows what actually ran.
        ASSERT_EQ(window->ResultFrames().size(), 1) << window->txtSQL->text().toStdString();
        EXPECT_TRUE(boxes.shown.isEmpty());
        EXPECT_EQ(window->ResultFrames()[0]->Model()->rowCount(), 1);
    }
}

TEST_F(SqlWindow, StatusSaysRowsFetchedAndChangedAndErrorsCarryTheirCodes)
{
    CheckBoxAnswerer boxes;
    // The schema is dropped first in case an aborted run left it behind, then filled with 3000
    // rows.
    list->Db().ExecSQL("DROP SCHEMA IF EXISTS SQLWIN_ROWS CASCADE");
    list->Db().ExecSQL("CREATE SCHEMA SQLWIN_ROWS");
    list->Db().ExecSQL("CREATE TABLE SQLWIN_ROWS.T (N INTEGER)");
    list->Db().ExecSQL("INSERT INTO SQLWIN_ROWS.T SELECT generate_series(1, 3000)");
    // The rows are committed, so the rollback at the end undoes only the cases' UPDATE and DELETE.
    list->Db().Commit();
    list->Db().StartTransaction();
    const struct {
        const char *sql, *status;
    } cases[] = {
        {"SELECT N FROM SQLWIN_ROWS.T WHERE N <= 3", "取得件数：3 件"},
        {"SELECT N FROM SQLWIN_ROWS.T", "件以上"}, // a first packet of a larger result
        {"UPDATE SQLWIN_ROWS.T SET N = N WHERE N <= 5", "更新件数：5 件"},
        {"DELETE FROM SQLWIN_ROWS.T WHERE N > 2990", "更新件数：10 件"},
    };
    // Each case expects the status to start with the elapsed time and carry the row wording. The
    // cases are 3 rows fetched, "件以上" for a result larger than one fetch, 5 rows updated by N <=
    // 5, and 10 of 3000 deleted by N > 2990.
    for (const auto &c : cases) {
        Type(c.sql);
        window->Run();
        EXPECT_TRUE(window->StatusText().startsWith("処理時間：")) << window->StatusText().toStdString();
        EXPECT_TRUE(window->StatusText().contains(QString::fromUtf8(c.status))) << window->StatusText().toStdString();
    }
    boxes.shown.clear();
    Type("SELECT NOSUCHCOLUMN FROM SQLWIN_ROWS.T");
    window->Run();
    ASSERT_EQ(boxes.shown.size(), 1);
    // An unknown column is expected to report SQLSTATE 42703, the standard undefined-column state,
    // together with a native error code.
    EXPECT_TRUE(boxes.shown[0].text.contains("SQLSTATE=42703")) << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(boxes.shown[0].text.contains("ネイティブエラーコード=")) << boxes.shown[0].text.toStdString();
    // Rollback undoes the cases' changes, and the schema is then dropped in a fresh transaction.
    list->Db().Rollback();
    list->Db().StartTransaction();
    list->Db().ExecSQL("DROP SCHEMA SQLWIN_ROWS CASCADE");
}

TEST_F(SqlWindow, CtrlEnterRunsTheStatementAtTheCaret)
{
    CheckBoxAnswerer boxes;
    Type("VALUES (1)\n;\nSELECT BADCOL FROM EMPLOYEE\n;\n-- the third\nVALUES (3), (33)");
    ASSERT_FALSE(window->actExecCaret->shortcuts().isEmpty());
    EXPECT_EQ(window->actExecCaret->shortcuts().first(), QKeySequence(Qt::CTRL | Qt::Key_Return));
    // The key is sent as real input, so the window is shown and made active before it is pressed.
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->txtSQL->setFocus();
    window->txtSQL->SetCaret(5, 3);
    QTest::keyClick(window->txtSQL, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(window->ResultFrames().size(), 1);
    EXPECT_EQ(window->ResultFrames()[0]->Model()->rowCount(), 2);
    EXPECT_TRUE(boxes.shown.isEmpty());
    EXPECT_EQ(window->txtSQL->LineCount(), 6); // the key typed no line break
    // With the caret at 0,0 only the first statement runs, giving one row.
    window->txtSQL->SetCaret(0, 0);
    window->RunAtCaret();
    ASSERT_EQ(window->ResultFrames().size(), 1);
    EXPECT_EQ(window->ResultFrames()[0]->Model()->rowCount(), 1);
}

TEST_F(SqlWindow, BindVariablesAcrossStatementsAreAskedOnce)
{
    list->Db().ExecSQL("DROP SCHEMA IF EXISTS SQLWIN_BIND CASCADE");
    list->Db().ExecSQL("CREATE SCHEMA SQLWIN_BIND");
    list->Db().ExecSQL("CREATE TABLE SQLWIN_BIND.T (ID INTEGER, NAME VARCHAR(20))");
    CheckBoxAnswerer boxes;
    boxes.tick = {true};
    // :ID appears in both statements but is asked once. The grid lists ID, then NAME, in the order
    // they first appear.
    Type("INSERT INTO SQLWIN_BIND.T VALUES (:ID, 'x')\n;\nSELECT * FROM SQLWIN_BIND.T WHERE NAME = :NAME AND ID = :ID");
    window->Run();
    // The first Run only collects the variables and shows the grid. The count below shows the
    // INSERT did not run.
    EXPECT_EQ(window->StatusText(), "バインド変数値を入力して下さい。");
    ASSERT_FALSE(window->grdParam->isHidden());
    ASSERT_EQ(window->grdParam->rowCount(), 2);
    EXPECT_EQ(window->grdParam->item(0, 0)->text(), "ID");
    EXPECT_EQ(window->grdParam->item(1, 0)->text(), "NAME");
    TzoSQLQuery &q = list->Db().OpenQuery("SELECT COUNT(*) FROM SQLWIN_BIND.T");
    EXPECT_EQ(q.Value(0).toLongLong(), 0); // nothing ran
    q.Close();

    // With values filled in, the second Run executes both statements. The INSERT adds (5, 'x'),
    // and the SELECT with NAME = 'x' AND ID = 5 fetches that row in the second frame; only the
    // SELECT gets a tab.
    window->grdParam->item(0, 1)->setText("5");
    window->grdParam->item(1, 1)->setText("x");
    window->Run();
    EXPECT_EQ(Pages(), QStringList({"結果"}));
    ASSERT_EQ(window->ResultFrames().size(), 2);
    EXPECT_EQ(window->ResultFrames()[1]->Model()->FetchedRows(), 1);
    TzoSQLQuery &r = list->Db().OpenQuery("SELECT COUNT(*) FROM SQLWIN_BIND.T");
    EXPECT_EQ(r.Value(0).toLongLong(), 1); // the INSERT ran once
    r.Close();
}

TEST_F(SqlWindow, HistoryRecordsChangedTextsAndNavigates)
{
    CheckBoxAnswerer boxes;
    Type("SELECT 1 FROM SYSIBM.SYSDUMMY1");
    window->Run();
    window->Run(); // unchanged: no second entry
    EXPECT_EQ(SqlHistory().size(), 1);
    // Position 0 is the newest entry, and HistoryPrev moves to higher, older positions.
    EXPECT_EQ(window->HistoryPosition(), 0);
    Type("SELECT 2 FROM SYSIBM.SYSDUMMY1");
    window->Run();
    EXPECT_EQ(SqlHistory().size(), 2);

    // With two entries, position 1 is the oldest, so a second HistoryPrev stays at 1.
    window->HistoryPrev();
    EXPECT_EQ(window->HistoryPosition(), 1);
    EXPECT_EQ(window->txtSQL->text(), "SELECT 1 FROM SYSIBM.SYSDUMMY1");
    window->HistoryPrev(); // the oldest stays
    EXPECT_EQ(window->HistoryPosition(), 1);
    window->HistoryNext();
    EXPECT_EQ(window->txtSQL->text(), "SELECT 2 FROM SYSIBM.SYSDUMMY1");
    window->HistoryNext(); // past the newest: empty editor
    // -1 means past the newest entry, which is shown as an empty editor.
    EXPECT_EQ(window->HistoryPosition(), -1);
    EXPECT_TRUE(window->txtSQL->text().isEmpty());

    SqlHistory().clear(); // entries removed elsewhere
    // The history was emptied behind the window. Loading and stepping back must leave the position
    // at -1.
    window->LoadHistory(0);
    window->HistoryPrev();
    EXPECT_EQ(window->HistoryPosition(), -1);
}

TEST_F(SqlWindow, ExplainModeShowsThePlanOfTheFirstStatement)
{
    CheckBoxAnswerer boxes;
    // With the explain button checked, the statement is handed to the connection for a plan.
    window->btnExplan->setChecked(true);
    // The first statement ends with "; -- first". As the checks below show, the explained text has
    // that trailing separator and comment removed.
    Type("SELECT * FROM EMPLOYEE E, DEPARTMENT D WHERE E.WORKDEPT = D.DEPTNO; -- first\n;\nSELECT 2");
    window->Run();
    EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.Texts().join("|").toStdString();
    // One recorded statement shows that the second statement was not explained.
    ASSERT_EQ(explaining->explained.size(), 1);
    EXPECT_EQ(explaining->explained[0], "SELECT * FROM EMPLOYEE E, DEPARTMENT D WHERE E.WORKDEPT = D.DEPTNO");
    QTreeWidgetItem *root = window->fraExplan->lstPlan->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), "SELECT STATEMENT");
    EXPECT_EQ(window->fraExplan->Nodes().size(), 5);
}

TEST_F(SqlWindow, FilesOpenSortedAndSave)
{
    QTemporaryDir dir;
    WriteTextLines(dir.filePath("b.sql"), {"SELECT 2"});
    WriteTextLines(dir.filePath("a.sql"), {"SELECT 1"});
    // The files are given in b, a order but loaded sorted by name, their lines joined: "SELECT 1",
    // then "SELECT 2".
    window->LoadFiles({dir.filePath("b.sql"), dir.filePath("a.sql")});
    EXPECT_EQ(window->txtSQL->Lines(), QStringList({"SELECT 1", "SELECT 2"}));
    CheckBoxAnswerer boxes;
    // A successful save is confirmed by a single information box.
    EXPECT_TRUE(window->SaveTo(dir.filePath("out.sql")));
    EXPECT_EQ(boxes.Texts(), QStringList({"ファイルに出力しました。"}));
}

// A CP932 file opens with its Japanese text, the window shows the encoding,
// and it is saved back byte for byte unless the user picks another one.
TEST_F(SqlWindow, LegacyFilesOpenAndSaveInTheirEncoding)
{
    QTemporaryDir dir;
    const QByteArray sjis("SELECT '\x95\x5C\x83\x5C' AS A FROM SYSIBM.SYSDUMMY1\r\n"); // '表ソ'
    QFile in(dir.filePath("sjis.sql"));
    ASSERT_TRUE(in.open(QIODevice::WriteOnly));
    in.write(sjis);
    in.close();
    // The window is expected to read this file as CP932, show that encoding in the combo box and
    // decode the text.
    window->LoadFiles({in.fileName()});
    EXPECT_EQ(window->txtSQL->Lines().first(), QString::fromUtf8("SELECT '表ソ' AS A FROM SYSIBM.SYSDUMMY1"));
    EXPECT_EQ(window->cmbEncoding->currentText(), "CP932");
    // The decoded text reaches the server intact: the result cell holds the same two characters.
    window->Run();
    ASSERT_EQ(window->ResultFrames().size(), 1);
    EXPECT_EQ(window->ResultFrames()[0]->Model()->data(window->ResultFrames()[0]->Model()->index(0, 0)).toString(),
              QString::fromUtf8("表ソ"));
    CheckBoxAnswerer boxes;
    // Reads a whole file's bytes so they can be compared with what was written.
    const auto bytesOf = [](const QString &path) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    // Saving with the encoding unchanged must write the original bytes again, CRLF line end
    // included.
    ASSERT_TRUE(window->SaveTo(dir.filePath("same.sql")));
    EXPECT_EQ(bytesOf(dir.filePath("same.sql")).toHex(), sjis.toHex());
    // Choosing UTF-8 re-encodes the same text and keeps the CRLF line end.
    window->cmbEncoding->setCurrentText("UTF-8");
    ASSERT_TRUE(window->SaveTo(dir.filePath("utf8.sql")));
    EXPECT_EQ(bytesOf(dir.filePath("utf8.sql")),
              QString::fromUtf8("SELECT '表ソ' AS A FROM SYSIBM.SYSDUMMY1\r\n").toUtf8());

    // A file no encoding reads is refused by name and offset; the editor keeps its text.
    QFile bad(dir.filePath("bad.sql"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The unreadable byte follows the 8 bytes of "SELECT '", so the message is expected to name
    // offset 8.
    bad.write("SELECT '\xFF'");
    bad.close();
    boxes.shown.clear();
    window->LoadFiles({bad.fileName()});
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown[0].text.contains("bad.sql")) << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(boxes.shown[0].text.contains("バイト位置 8")) << boxes.shown[0].text.toStdString();
    // The refused load leaves the editor on the text loaded before.
    EXPECT_EQ(window->txtSQL->Lines().first(), QString::fromUtf8("SELECT '表ソ' AS A FROM SYSIBM.SYSDUMMY1"));
}

// With the terminator rule statements end at the separator written after them.
TEST_F(SqlWindow, TheTerminatorRuleSplitsAtTheEndOfStatements)
{
    CheckBoxAnswerer boxes;
    window->chkTerminator->setChecked(true);
    Type("VALUES (1); VALUES (2), (22);\n-- a comment; not a statement\nVALUES ('a;b')");
    window->Run();
    // Ticking the box also sets the global option, so both are reset at the end.
    EXPECT_TRUE(Option.ClpTerminator);
    EXPECT_EQ(Pages(), QStringList({"結果", "結果2", "結果3"}));
    // At the caret one statement runs: the last one that starts on its line.
    window->txtSQL->SetCaret(0, 15);
    window->RunAtCaret();
    ASSERT_EQ(window->ResultFrames().size(), 1);
    EXPECT_EQ(window->ResultFrames()[0]->Model()->rowCount(), 2);
    window->chkTerminator->setChecked(false);
    Option.ClpTerminator = false;
}

// A path typed into the file dialogs' name box, as a user types it, opens
// and saves that file (the dialogs start elsewhere).
TEST_F(SqlWindow, PathsTypedIntoTheFileDialogsAreTaken)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("typed in.sql");
    WriteTextLines(source, {"SELECT 3"});
    // Builds a handler that types path into the file dialog's name box as a user would, then
    // presses Return.
    const auto typePath = [](const QString &path) {
        return [path](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_NE(dialog, nullptr);
            auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            // The user's typing goes to the name box of the active dialog.
            dialog->activateWindow();
            QTest::qWaitForWindowActive(dialog);
            name->setFocus();
            // Focus may arrive late, so this polls every 20 ms for up to 2 seconds.
            for (int waited = 0; !name->hasFocus() && waited < 2000; waited += 20)
                QTest::qWait(20);
            name->selectAll();
            QTest::keyClicks(name, path);
            QTest::qWait(300); // the dialog looks the typed path up as the user types
            QTest::keyClick(name, Qt::Key_Return);
            // Waits up to 2 seconds for the dialog to close after Return.
            for (int waited = 0; dialog->isVisible() && waited < 2000; waited += 20)
                QTest::qWait(20);
            if (dialog->isVisible()) // what the dialog refused is the test's failure
                dialog->reject();
        };
    };
    {
        // The answers live only for this block, so they apply to OpenFiles alone.
        ModalAnswers answers({typePath(source)});
        window->OpenFiles();
    }
    EXPECT_EQ(window->txtSQL->Lines(), QStringList({"SELECT 3"}));
    const QString target = dir.filePath("saved.sql");
    {
        // Saving shows the file dialog and then the confirmation box, so two answers are given:
        // the typed path, then OK.
        ModalAnswers answers({typePath(target), Press(QStringLiteral("OK"))});
        EXPECT_TRUE(window->SaveFile());
    }
    QStringList saved;
    EXPECT_TRUE(ReadTextLines(target, saved));
    EXPECT_EQ(saved, QStringList({"SELECT 3"}));
}

TEST_F(SqlWindow, ClosingWithTypedTextAsksToSaveIt)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("typed.sql");
    // Answers the save dialog by selecting the target file and accepting it.
    const auto saveAs = [file](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->selectFile(file);
        static_cast<QDialog *>(dialog)->accept(); // the file dialog's own accept takes the name
    };
    // Closing the dialog without a choice acts as cancelling it.
    const auto cancelDialog = [](QWidget *modal) { modal->close(); };
    const QString ask = QStringLiteral("情報が変更されています。保存しますか？");
    struct Case {
        const char *name;
        bool run; // run before closing: the history keeps the text
        QList<ModalAnswers::Handler> answers;
        QStringList texts; // the message boxes shown
        // closes is what close() is expected to return, and saved whether the file exists
        // afterwards.
        bool closes, saved;
    };
    // Typed text prompts on close. No closes without saving, Cancel keeps the window, and Yes goes
    // through the save dialog and the confirmation box. Yes with a cancelled dialog keeps the
    // window, and text that was run closes without a prompt.
    const Case cases[] = {
        {"no discards", false, {Press("いいえ")}, {ask}, true, false},
        {"cancel keeps", false, {Press("キャンセル")}, {ask}, false, false},
        {"yes saves", false, {Press("はい"), saveAs, Press("OK")}, {ask, "ファイルに出力しました。"}, true, true},
        {"yes, dialog cancelled, keeps", false, {Press("はい"), cancelDialog}, {ask}, false, false},
        {"run text closes", true, {}, {}, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed so that each case's saved check starts from nothing.
        QFile::remove(file);
        // The window may delete itself when closed. The QPointer then turns null, and the window
        // is deleted below only if it still exists.
        QPointer<TfrmSQL> w = new TfrmSQL(list.get());
        w->show();
        // Real key clicks, so the editor takes the text as typed.
        QTest::keyClicks(w->txtSQL, "VALUES (1)");
        if (c.run) {
            CheckBoxAnswerer boxes;
            w->Run();
        }
        bool closed = false;
        {
            ModalAnswers answers(c.answers);
            closed = w->close();
            EXPECT_EQ(answers.texts, c.texts);
        }
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(QFile::exists(file), c.saved);
        if (w)
            delete w.data();
    }
    // Text that was never typed in (nothing, or a file as loaded) closes at once.
    QPointer<TfrmSQL> w = new TfrmSQL(list.get());
    WriteTextLines(dir.filePath("a.sql"), {"SELECT 1"});
    w->LoadFiles({dir.filePath("a.sql")});
    // No handlers are given, so any box that appeared would be recorded; none must appear.
    ModalAnswers none({});
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(none.texts.isEmpty());
}

} // namespace

#include "app/mainwindow.h"
#include "sql/ui/execscriptwindow.h"
#include "sql/ui/sqlservices.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPointer>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// Returns the first child window of type T in ChildWindows order, or nullptr when none matches.
template <class T> T *Child(TfrmMain &main)
{
    for (TzoChildWindow *w : main.ChildWindows())
        if (auto *t = qobject_cast<T *>(w))
            return t;
    return nullptr;
}

TEST(SqlWorkbenchActions, TheMainWindowOpensWindowsForTheCurrentDatabase)
{
    REQUIRE_LIVE_DB();
    Option = DefaultOption();
    Option.Separator = ";";
    InstallSqlWorkbench();
    CheckBoxAnswerer boxes;
    auto main = std::make_unique<TfrmMain>();
    const LiveDb db = LiveDbSettings();
    auto *list = new TfrmObject(db.password, db.user, db.database);
    main->AddChildWindow(list);

    main->Action("actViewSQL")->trigger();
    TfrmSQL *sql = Child<TfrmSQL>(*main);
    ASSERT_NE(sql, nullptr);
    // A window opened from the main window takes the object list's connection in its title,
    // caption and context.
    EXPECT_EQ(sql->windowTitle(), "SQL 実行 - " + list->ConnectText());
    EXPECT_EQ(sql->TaskCaption(), list->ConnectText());
    EXPECT_EQ(sql->Context(), list);

    // F5 of the main window runs the active SQL window.
    sql->txtSQL->setText("SELECT 1 FROM SYSIBM.SYSDUMMY1");
    // The SQL window sits inside an MDI sub-window, its parent widget. Activating it makes it the
    // window that the main window's refresh action runs.
    main->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(sql->parentWidget()));
    ASSERT_EQ(main->ActiveChildWindow(), sql);
    main->Action("mnuViewRefresh")->trigger();
    EXPECT_TRUE(sql->StatusText().startsWith("処理時間："));
    EXPECT_TRUE(sql->fraData->IsOpen());

    main->Action("actViewScript")->trigger();
    TfrmExecScript *script = Child<TfrmExecScript>(*main);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->windowTitle(), "スクリプト実行 - " + list->ConnectText());

    // The window's menu joins the main window's menu bar while it is active.
    EXPECT_EQ(sql->MergedMenu()->title(), "SQL実行(&O)");
    EXPECT_EQ(script->MergedMenu()->title(), "スクリプト実行(&O)");

    // Code assist asks the window for the catalog and schema of its connection.
    EXPECT_EQ(sql->txtSQL->CodeAssistHost(), static_cast<TzoCodeAssistHost *>(sql));
    EXPECT_NE(sql->CodeAssistCatalog(), nullptr);
    EXPECT_EQ(sql->CodeAssistSchema(), list->Db().Connection().CurrentSchema);

    // A second database: the SQL window moves to it, then closes with it.
    FakeConnection *fake = nullptr;
    // A second, fake-backed object list. It is released, so the unique_ptr no longer deletes it;
    // its sub-window is closed below.
    auto other = FakeObjectList(&fake, "OTHERDB");
    TfrmObject *second = other.release();
    main->AddChildWindow(second);
    // Each open object list is a choice in the database box.
    EXPECT_EQ(sql->cmbDBName->count(), 2);
    sql->cmbDBName->setCurrentIndex(sql->cmbDBName->findText(second->ConnectText()));
    // setCurrentIndex does not emit textActivated, which Qt sends only for user choices, so the
    // test emits it to act as the user.
    Q_EMIT sql->cmbDBName->textActivated(second->ConnectText());
    EXPECT_EQ(sql->Context(), second);
    EXPECT_EQ(sql->windowTitle(), "SQL 実行 - " + second->ConnectText());
    QPointer<TfrmSQL> watched(sql);
    QPointer<TfrmExecScript> kept(script);
    for (QMdiSubWindow *sub : main->MdiArea()->subWindowList())
        if (sub->widget() == second)
            sub->close();
    // Deletions queued by closing the sub-window happen here, before the QPointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_TRUE(watched.isNull()); // bound to the database that went
    ASSERT_FALSE(kept.isNull());   // still on the first one
    // The script window drops the closed database from its list, keeping one entry.
    EXPECT_EQ(kept->cmbDBName->count(), 1);

    main.reset();
}

} // namespace
