// The result data frame and its model on the test server: lazy fetching,
// exact values, sorting, summaries, safe write-back, clipboard and export.
#include "app/core/options.h"
#include "db/dbcontext.h"
#include "db/dberror.h"
#include "sql/tablewriter.h"
#include "sql/ui/fradata.h"
#include "sql/ui/frmxlssql.h"
#include "tests/livedb.h"
#include "tests/mainwindow_fakes.h"
#include "tests/qtprinters.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A schema of its own per test, with the given statements run in it.
void MakeSchema(TzoDBContext &context, const QString &schema, const QStringList &statements)
{
    // ResetSchema runs before the statements, so each test starts from an empty schema of its own
    // name. The statements then run in the given order, so a CREATE TABLE must come before the
    // INSERT that fills it.
    ResetSchema(context.Connection().Driver(), schema);
    for (const QString &s : statements)
        context.Connection().Driver().Execute(s);
}

// Reads every row through the driver rather than through a frame, so tests can check what the
// server holds after a write-back. Each value becomes its string form, and NULL becomes the marker
// "<null>".
QList<QStringList> Rows(TzoDBContext &context, const QString &sql)
{
    QList<QStringList> rows;
    auto cursor = context.Connection().Driver().Open(sql);
    while (cursor->Next()) {
        QStringList row;
        for (int i = 0; i < cursor->ColumnCount(); ++i) {
            const QVariant v = cursor->Value(i);
            // The marker keeps NULL apart from an empty string when rows are compared; both would
            // otherwise come out as empty text.
            row << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        rows << row;
    }
    return rows;
}

// Each test starts from default options with update mode and commit-on-update off, and opens a
// live context. TearDown rolls back any open transaction before restoring the saved Option, so
// uncommitted write-backs and option changes don't carry over to the next test.
class FrameLive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_LIVE_DB();
        saved = Option;
        Option = DefaultOption();
        Option.UpdateMode = false;
        Option.UpdateToCommit = false;
        context = OpenLive();
        // These tests read catalog views, so a server without them skips the test instead of
        // failing it.
        if (!HaveCatalog(context->Connection().Driver()))
            GTEST_SKIP() << "no catalog views";
    }
    void TearDown() override
    {
        // A test that turned on UpdateToCommit may leave no transaction open, and then there is
        // nothing to roll back.
        if (context && context->InTransaction())
            context->Rollback();
        Option = saved;
    }
    // A frame opened on the statement, editable when asked.
    std::unique_ptr<TfraData> Frame(const QString &sql, bool editable = false)
    {
        auto frame = std::make_unique<TfraData>();
        frame->SetContext(context.get());
        // The fixed 800x400 size gives the grid a known viewport, which the lazy-fetch test uses
        // to bound how many rows a scroll may read.
        frame->resize(800, 400);
        frame->SetSQL(sql);
        // Editability is set before Reload and Open, so the result is checked for write-back as it
        // opens. ReadOnlyResults turns it on after opening instead, to see it refused.
        frame->SetEditable(editable);
        frame->Reload();
        frame->Open();
        return frame;
    }
    TzoOption saved;
    std::unique_ptr<TzoDBContext> context;
};

// Opening reads a first packet of 100 rows, and further rows are read only when a grid asks for
// them. Scrolling to the bottom may read the rows brought into view plus at most one packet.
// canFetchMore staying true shows the table was not read to its end.
TEST_F(FrameLive, FetchesLazilyInPacketsAsTheGridScrolls)
{
    auto frame = Frame(QStringLiteral("SELECT * FROM DB2INST1.BIG_TABLE ORDER BY 1"));
    TzoResultModel *model = frame->Model();
    EXPECT_EQ(model->FetchedRows(), 100);
    frame->show();
    QCoreApplication::processEvents();
    // Showing the first rows reads no more than the first packet.
    EXPECT_EQ(model->FetchedRows(), 100);
    QTableView *grid = frame->GridV();
    grid->scrollToBottom();
    QCoreApplication::processEvents();
    // The number of rows visible at once is the viewport height over the default row height, plus
    // one for a partly shown row. For example, a 370-pixel viewport with 30-pixel rows gives 12 +
    // 1 = 13.
    const int shown = grid->viewport()->height() / grid->verticalHeader()->defaultSectionSize() + 1;
    // The bound allows the first packet, the rows scrolled into view and one more packet of
    // PacketRows; reading the whole table would exceed it.
    EXPECT_LE(model->FetchedRows(), 100 + shown + TzoResultModel::PacketRows);
    EXPECT_GT(model->FetchedRows(), 100);
    EXPECT_TRUE(model->canFetchMore());

    // The record-per-column grid reads more when its horizontal scroll reaches the end.
    frame->SwitchGrid();
    QCoreApplication::processEvents();
    const qint64 before = model->FetchedRows();
    QScrollBar *bar = frame->GridH()->horizontalScrollBar();
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    EXPECT_GT(model->FetchedRows(), before);
    // One scroll to the end reads at most one more packet, not the rest of the result.
    EXPECT_LE(model->FetchedRows(), before + TzoResultModel::PacketRows);
}

// Text keeps each value exactly as the server sent it, while DisplayText may reformat it. NULL and
// the empty string stay distinct both in IsNull and on screen.
TEST_F(FrameLive, ValuesAreExactAndNullIsNotEmpty)
{
    Option.ShowNull = true;
    auto frame = Frame(QStringLiteral(
        "SELECT CAST('12345678901234567890.1234567890' AS DECIMAL(31,10)) AS DEC, CAST(.5 AS DECIMAL(5,2)) AS HALF,"
        " TIMESTAMP '2024-02-29 23:59:59.123456' AS TS, CAST(NULL AS VARCHAR(5)) AS NOTHING,"
        " CAST('' AS VARCHAR(5)) AS EMPTY, CAST(0.1 AS DOUBLE PRECISION) AS F, 'a\tb' AS TAB"));
    TzoResultModel *m = frame->Model();
    ASSERT_EQ(m->rowCount(), 1);
    // The 30-digit decimal would lose digits if it went through a double, which holds only about
    // 15 to 17 significant digits.
    EXPECT_EQ(m->Text(0, 0), "12345678901234567890.1234567890");
    // The display follows the column's scale: .5 in DECIMAL(5,2) shows as "0.50", with a leading
    // zero and two places, right-aligned as a number.
    EXPECT_EQ(m->DisplayText(0, 1), "0.50");
    EXPECT_EQ(m->data(m->index(0, 1), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
              Qt::AlignRight);
    EXPECT_EQ(m->Text(0, 2), "2024-02-29 23:59:59.123456");
    // The display form of a timestamp uses slashes and drops the fraction, while Text keeps all
    // six fractional digits.
    EXPECT_EQ(m->DisplayText(0, 2), "2024/02/29 23:59:59");
    EXPECT_TRUE(m->IsNull(0, 3));
    // With ShowNull on, NULL shows as "(NULL)" in blue, while the empty VARCHAR beside it is not
    // null and shows as nothing.
    EXPECT_EQ(m->DisplayText(0, 3), "(NULL)");
    EXPECT_EQ(m->data(m->index(0, 3), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::blue));
    EXPECT_FALSE(m->IsNull(0, 4));
    EXPECT_EQ(m->DisplayText(0, 4), "");
    // 0.1 as DOUBLE PRECISION comes back as "0.1", not as a long binary expansion.
    EXPECT_EQ(m->Text(0, 5), "0.1");
    // ShowNull is read from the model at display time, so clearing it hides the marker without
    // reopening the frame.
    m->ShowNull = false;
    EXPECT_EQ(m->DisplayText(0, 3), "");

    // Clipboard text: quoted values, title modes.
    EXPECT_EQ(frame->ClipboardText(false, '\t'),
              "12345678901234567890.1234567890\t0.50\t2024-02-29 23:59:59.123456\t\t\t0.1\t\"a\tb\"\r\n");
    // With PasteTitle 0 the first line holds the column names. The server may report these in
    // either case, so both forms are accepted.
    Option.PasteTitle = 0;
    EXPECT_TRUE(frame->ClipboardText(true, ',').startsWith("DEC,HALF,TS,NOTHING,EMPTY,F,TAB\r\n")
                || frame->ClipboardText(true, ',').startsWith("dec,half,ts,nothing,empty,f,tab\r\n"));
}

// The same result is shown under each DataShowMode in the record-per-column grid. Mode 0 aligns by
// type and puts NULL right, mode 1 aligns all cells left, and mode 2 aligns all cells right.
TEST_F(FrameLive, RecordPerColumnGridFollowsDataShowMode)
{
    Option.ShowNull = true;
    // Vertical flags are masked out, so only the horizontal part of the alignment is compared.
    const auto alignment = [](QAbstractItemModel *m, int row, int column) {
        return m->data(m->index(row, column), Qt::TextAlignmentRole).value<Qt::Alignment>() &
               Qt::AlignHorizontal_Mask;
    };
    struct Case {
        int mode;
        Qt::Alignment number, text, null;
    } cases[] = {{0, Qt::AlignRight, Qt::AlignLeft, Qt::AlignRight},
                 {1, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft},
                 {2, Qt::AlignRight, Qt::AlignRight, Qt::AlignRight}};
    for (const Case &c : cases) {
        Option.DataShowMode = c.mode;
        // Each mode gets a fresh frame, opened after Option.DataShowMode is set.
        auto frame = Frame(QStringLiteral("SELECT 5 AS I, 'x' AS T, CAST(NULL AS INTEGER) AS N"));
        frame->SwitchGrid();
        QAbstractItemModel *m = frame->GridH()->model();
        // In this grid fields become rows, with their names in the vertical header, and records
        // become columns. Three fields and one record give three rows and one column.
        ASSERT_EQ(m->rowCount(), 3); // one row per field
        ASSERT_EQ(m->columnCount(), 1); // one column per record
        EXPECT_EQ(m->headerData(1, Qt::Vertical).toString().toUpper(), "T");
        EXPECT_EQ(alignment(m, 0, 0), c.number) << c.mode;
        EXPECT_EQ(alignment(m, 1, 0), c.text) << c.mode;
        EXPECT_EQ(alignment(m, 2, 0), c.null) << c.mode;
        EXPECT_EQ(m->data(m->index(2, 0)).toString(), "(NULL)");
    }
}

// A header click doesn't sort in memory; it rewrites the statement. It inserts ORDER BY with the
// column's 1-based number before FETCH FIRST, so the clause stays valid. A second click on the
// same column adds DESC.
TEST_F(FrameLive, SortsByRewritingTheStatement)
{
    auto frame = Frame(QStringLiteral("SELECT DEPTNO, DEPTNAME FROM DB2INST1.DEPARTMENT FETCH FIRST 100 ROWS ONLY"));
    QHeaderView *header = frame->GridV()->horizontalHeader();
    // Section 1 is the second column, hence ORDER BY 2.
    Q_EMIT header->sectionClicked(1);
    EXPECT_EQ(frame->RunSql(),
              "SELECT DEPTNO, DEPTNAME FROM DB2INST1.DEPARTMENT ORDER BY 2 FETCH FIRST 100 ROWS ONLY");
    Q_EMIT header->sectionClicked(1);
    EXPECT_EQ(frame->RunSql(),
              "SELECT DEPTNO, DEPTNAME FROM DB2INST1.DEPARTMENT ORDER BY 2 DESC FETCH FIRST 100 ROWS ONLY");
    // After the DESC click, the first row's DEPTNAME is greater than the last row's, which shows
    // the rewritten statement was actually run.
    const QString first = frame->Model()->Text(0, 1), last = frame->Model()->Text(frame->Model()->rowCount() - 1, 1);
    EXPECT_GT(first, last);

    // A statement with its own ORDER BY keeps its order.
    auto own = Frame(QStringLiteral("SELECT DEPTNO FROM DB2INST1.DEPARTMENT ORDER BY 1 DESC"));
    Q_EMIT own->GridV()->horizontalHeader()->sectionClicked(0);
    EXPECT_EQ(own->RunSql(), "SELECT DEPTNO FROM DB2INST1.DEPARTMENT ORDER BY 1 DESC");
}

// Summaries are asked for by column index, so the unnamed expression and the two columns both
// named X can each be chosen. With X = 1, 2 and 4, the first column sums 2 + 3 + 5 = 10, the third
// has maximum 4, and the second counts 3.
TEST_F(FrameLive, SummariesOfUnnamedAndDuplicateColumns)
{
    auto frame = Frame(QStringLiteral("SELECT 1 + X, X, X FROM (VALUES (1), (2), (4)) AS V (X)"));
    QString text;
    // AnswerMessage is called again before each summary, and each message is checked by its ending
    // after the column label.
    AnswerMessage(&text);
    frame->ShowSummary(SummaryKind::Sum, 0);
    EXPECT_TRUE(text.endsWith("]列の合計 = 10")) << qPrintable(text);
    AnswerMessage(&text);
    frame->ShowSummary(SummaryKind::Maximum, 2);
    EXPECT_TRUE(text.endsWith("]列の最大 = 4")) << qPrintable(text);
    AnswerMessage(&text);
    frame->ShowSummary(SummaryKind::Count, 1);
    EXPECT_TRUE(text.endsWith("]列の件数 = 3")) << qPrintable(text);

    // The WHERE clause removes the only row, so the maximum over no records shows the no-records
    // message instead of a value.
    auto empty = Frame(QStringLiteral("SELECT X FROM (VALUES (1)) AS V (X) WHERE X > 1"));
    AnswerMessage(&text);
    empty->ShowSummary(SummaryKind::Maximum, 0);
    EXPECT_EQ(text, "レコードがありません");
}

// Rows from DISTINCT, GROUP BY, UNION, a join, a cross product or an aggregate over a catalog view
// can't each be traced to one table row. For each of these, SetEditable(true) shows
// ReadOnlyMessage, the model stays read-only, and the frame is not editable.
TEST_F(FrameLive, ReadOnlyResults)
{
    MakeSchema(*context, "TVT_FD_RO", {"CREATE TABLE TVT_FD_RO.T (ID INTEGER PRIMARY KEY, NAME VARCHAR(10))",
                                        "INSERT INTO TVT_FD_RO.T VALUES (1, 'a'), (2, 'b')"});
    const char *const statements[] = {
        "SELECT DISTINCT NAME FROM TVT_FD_RO.T",
        "SELECT NAME, COUNT(*) FROM TVT_FD_RO.T GROUP BY NAME",
        "SELECT ID FROM TVT_FD_RO.T UNION SELECT ID FROM TVT_FD_RO.T",
        "SELECT A.ID FROM TVT_FD_RO.T A JOIN TVT_FD_RO.T B ON A.ID = B.ID",
        "SELECT A.ID FROM TVT_FD_RO.T A, TVT_FD_RO.T B",
        "SELECT COUNT(*) FROM SYSCAT.TABLES",
    };
    for (const char *sql : statements) {
        auto frame = Frame(QString::fromUtf8(sql));
        QString text;
        AnswerMessage(&text);
        frame->SetEditable(true);
        EXPECT_EQ(text, TzoTableWriter::ReadOnlyMessage) << sql;
        EXPECT_TRUE(frame->Model()->ReadOnly()) << sql;
        EXPECT_FALSE(frame->Editable()) << sql;
    }
    // The grids' menus are offered only while the edit button is shown.
    auto frame = Frame(QStringLiteral("SELECT ID FROM TVT_FD_RO.T"));
    auto *grid = frame->findChild<QTableView *>(QStringLiteral("grdData1"));
    auto *columnMenu = frame->findChild<QMenu *>(QStringLiteral("popColumn"));
    auto *recordMenu = frame->findChild<QMenu *>(QStringLiteral("popRecord"));
    ASSERT_TRUE(grid && columnMenu && recordMenu);
    frame->SetReadOnly(true);
    // The signals are emitted directly, so no mouse event or shown window is needed to request the
    // menus.
    emit grid->horizontalHeader()->customContextMenuRequested(QPoint(5, 5));
    emit grid->verticalHeader()->customContextMenuRequested(QPoint(5, 5));
    EXPECT_FALSE(columnMenu->isVisible());
    EXPECT_FALSE(recordMenu->isVisible());
    frame->SetReadOnly(false);
    emit grid->horizontalHeader()->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(columnMenu->isVisible());
    // The popup is closed so it doesn't stay open after the test.
    columnMenu->close();
}

// A primary key makes the writer locate rows by ID alone. The test edits, posts, sets NULL with
// Ctrl+0 both in the grid and in an open editor, then inserts and deletes a row. It reads the
// table directly to check the outcome.
TEST_F(FrameLive, WritesBackByKey)
{
    MakeSchema(*context, "TVT_FD_KEY",
               {"CREATE TABLE TVT_FD_KEY.T (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20), AMOUNT DECIMAL(10,2))",
                "INSERT INTO TVT_FD_KEY.T VALUES (1, 'one', 1.50), (2, 'two', NULL)"});
    auto frame = Frame(QStringLiteral("SELECT * FROM TVT_FD_KEY.T ORDER BY ID"), true);
    TzoResultModel *m = frame->Model();
    ASSERT_FALSE(m->ReadOnly());
    auto *writer = dynamic_cast<TzoTableWriter *>(m->Writer());
    ASSERT_NE(writer, nullptr);
    EXPECT_EQ(writer->KeyColumns(), QStringList{"ID"});
    ASSERT_TRUE(m->SetValue(0, 1, QStringLiteral("uno")));
    // ".25" is kept as typed, and only the display adds the leading zero, so DisplayText and Text
    // differ.
    ASSERT_TRUE(m->SetValue(1, 2, QStringLiteral(".25")));
    EXPECT_EQ(m->DisplayText(1, 2), "0.25"); // a "0" before "."
    EXPECT_EQ(m->Text(1, 2), ".25");
    // An empty string from PostAll or Post means every change was written; a refusal returns
    // message text, as the duplicate-row test shows.
    EXPECT_EQ(m->PostAll(), "");
    // Ctrl+0 sets NULL.
    frame->SetCurrent(0, 2);
    QTest::keyClick(frame->GridV(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(m->IsNull(0, 2));
    // Also while the cell's editor is open.
    frame->show();
    frame->SetCurrent(0, 1);
    // The frame must be shown for the view to open an editor, which is then found as a QLineEdit
    // in the viewport.
    frame->GridV()->edit(m->index(0, 1));
    auto *editor = frame->GridV()->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(m->IsNull(0, 1));
    // The name is restored before posting, so row 0 ends as "uno" with AMOUNT NULL from the
    // earlier Ctrl+0.
    m->SetValue(0, 1, QStringLiteral("uno"));
    EXPECT_EQ(m->Post(0), "");
    // A new row and a deleted one.
    const int added = m->InsertNewRow(2);
    m->SetValue(added, 0, QStringLiteral("3"));
    m->SetValue(added, 1, QStringLiteral("three"));
    EXPECT_EQ(m->Post(added), "");
    // Because the statement orders by ID, row 1 holds ID 2. DeleteRow writes the deletion at once,
    // with no separate post.
    EXPECT_EQ(m->DeleteRow(1), "");
    EXPECT_EQ(Rows(*context, "SELECT ID, NAME, AMOUNT FROM TVT_FD_KEY.T ORDER BY ID"),
              (QList<QStringList>{{"1", "uno", "<null>"}, {"3", "three", "<null>"}}));
    // UpdateToCommit is false, so every write stays in the open transaction, which TearDown rolls
    // back.
    EXPECT_TRUE(context->InTransaction()); // nothing committed without UpdateToCommit
}

// With no key, the writer locates a row by all its columns. Two identical rows can't be told
// apart, so the update is refused with a message naming 2 rows. The row stays pending with the
// typed value, and the table is unchanged.
TEST_F(FrameLive, WritesBackWithoutKeyAndRefusesDuplicates)
{
    MakeSchema(*context, "TVT_FD_DUP",
               {"CREATE TABLE TVT_FD_DUP.T (A INTEGER, B VARCHAR(10), TS TIMESTAMP(6))",
                "INSERT INTO TVT_FD_DUP.T VALUES (1, 'x', TIMESTAMP '2024-01-02 03:04:05.123456'),"
                " (1, 'x', TIMESTAMP '2024-01-02 03:04:05.123456'), (2, NULL, TIMESTAMP '2024-01-02 03:04:05.654321')"});
    auto frame = Frame(QStringLiteral("SELECT A, B, TS FROM TVT_FD_DUP.T ORDER BY A"), true);
    TzoResultModel *m = frame->Model();
    ASSERT_FALSE(m->ReadOnly());
    EXPECT_TRUE(dynamic_cast<TzoTableWriter *>(m->Writer())->KeyColumns().isEmpty());
    // Two identical rows: the change cannot name one of them and is undone.
    m->SetValue(0, 1, QStringLiteral("changed"));
    const QString message = m->Post(0);
    EXPECT_TRUE(message.contains("2 件")) << qPrintable(message);
    EXPECT_TRUE(m->IsPending(0));
    EXPECT_EQ(m->Text(0, 1), "changed"); // the grid keeps what the user typed
    EXPECT_EQ(Rows(*context, "SELECT COUNT(*) FROM TVT_FD_DUP.T WHERE B = 'x'"), (QList<QStringList>{{"2"}}));
    // Deleting the other row of the identical pair is refused the same way, and the table still
    // holds three rows.
    EXPECT_EQ(m->DeleteRow(1).isEmpty(), false);
    EXPECT_EQ(Rows(*context, "SELECT COUNT(*) FROM TVT_FD_DUP.T"), (QList<QStringList>{{"3"}}));
    // Cancel drops the pending change on row 0, so it isn't written by a later post.
    m->Cancel(0);
    // A unique row is found by all its columns: NULL as IS NULL, the timestamp to the microsecond.
    m->SetValue(2, 1, QStringLiteral("y"));
    EXPECT_EQ(m->Post(2), "");
    EXPECT_EQ(Rows(*context, "SELECT A, B FROM TVT_FD_DUP.T ORDER BY A, B"),
              (QList<QStringList>{{"1", "x"}, {"1", "x"}, {"2", "y"}}));
    // This second post on row 2 can succeed only if the row is found by the values the first post
    // wrote (B = 'y'), not the NULL first loaded.
    m->SetValue(2, 2, QStringLiteral("2025-05-06 07:08:09.000001"));
    EXPECT_EQ(m->Post(2), "");
    EXPECT_EQ(Rows(*context, "SELECT CAST(TS AS VARCHAR(30)) FROM TVT_FD_DUP.T WHERE A = 2"),
              (QList<QStringList>{{"2025-05-06 07:08:09.000001"}}));
}

// repeat('long ', 5000) gives 5 × 5000 = 25000 characters, read whole when asked for. The BYTEA
// column shows only "(BLOB)" and can't be edited here, yet edits to NOTE and DOC beside them are
// written.
TEST_F(FrameLive, WritesBackBesideALobColumn)
{
    MakeSchema(*context, "TVT_FD_LOB",
               {"CREATE TABLE TVT_FD_LOB.T (ID INTEGER, NOTE VARCHAR(10), DOC TEXT, IMG BYTEA)",
                "INSERT INTO TVT_FD_LOB.T VALUES (1, 'a', repeat('long ', 5000), '\\x0102'),"
                " (2, 'b', 'short', NULL)"});
    auto frame = Frame(QStringLiteral("SELECT ID, NOTE, DOC, IMG FROM TVT_FD_LOB.T ORDER BY ID"), true);
    TzoResultModel *m = frame->Model();
    ASSERT_FALSE(m->ReadOnly());
    EXPECT_EQ(m->Text(0, 2).size(), 25000); // read whole on demand
    EXPECT_EQ(m->DisplayText(0, 3), "(BLOB)");
    EXPECT_FALSE(m->ColumnEditable(3)); // BLOBs only in table windows
    m->SetValue(0, 1, QStringLiteral("z"));
    EXPECT_EQ(m->Post(0), "");
    m->SetValue(1, 2, QStringLiteral("edited text"));
    EXPECT_EQ(m->Post(1), "");
    // LENGTH(DOC) keeps the check short. 25000 shows row 1's document survived the NOTE update,
    // and 11 is the length of "edited text".
    EXPECT_EQ(Rows(*context, "SELECT ID, NOTE, LENGTH(DOC) FROM TVT_FD_LOB.T ORDER BY ID"),
              (QList<QStringList>{{"1", "z", "25000"}, {"2", "b", "11"}}));
}

// With UpdateToCommit on, each successful Post commits, so the transaction begun by opening the
// frame is no longer open and the new value is stored.
TEST_F(FrameLive, UpdateToCommitCommitsEachChange)
{
    Option.UpdateToCommit = true;
    MakeSchema(*context, "TVT_FD_CMT", {"CREATE TABLE TVT_FD_CMT.T (ID INTEGER PRIMARY KEY, N INTEGER)",
                                         "INSERT INTO TVT_FD_CMT.T VALUES (1, 10)"});
    auto frame = Frame(QStringLiteral("SELECT * FROM TVT_FD_CMT.T"), true);
    EXPECT_TRUE(context->InTransaction()); // opening starts the context's transaction
    frame->Model()->SetValue(0, 1, QStringLiteral("11"));
    EXPECT_EQ(frame->Model()->Post(0), "");
    EXPECT_FALSE(context->InTransaction());
    EXPECT_EQ(Rows(*context, "SELECT N FROM TVT_FD_CMT.T"), (QList<QStringList>{{"11"}}));
}

// With ExcelRefresh on, the export runs the frame's own statement again, so a row inserted after
// opening reaches both the model and the file.
TEST_F(FrameLive, ExportReadsAgainOnlyItsOwnStatement)
{
    MakeSchema(*context, "TVT_FD_XLS", {"CREATE TABLE TVT_FD_XLS.T (ID INTEGER)", "INSERT INTO TVT_FD_XLS.T VALUES (1)"});
    auto frame = Frame(QStringLiteral("SELECT ID FROM TVT_FD_XLS.T ORDER BY ID"));
    context->ExecSQL(QStringLiteral("INSERT INTO TVT_FD_XLS.T VALUES (2)"));
    QTemporaryDir dir;
    Option.ExcelDialog = false;
    Option.ExcelRefresh = true;
    Option.ExcelTitle = 2;
    QString info;
    // The lambda gets the export dialog. It checks that the refresh box is offered, points the
    // output at the temporary directory, arms the message capture and starts the export.
    WhenModal([&](QWidget *w) {
        auto *dialog = qobject_cast<TfrmXlsSQL *>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->chkRefresh->isEnabled());
        dialog->txtFile->setText(dir.filePath("out.xlsx"));
        AnswerMessage(&info);
        ClickButton(w, "開始");
    });
    frame->ExportToExcel();
    EXPECT_EQ(info, "ファイルに出力しました。");
    // The frame read its statement again: the row added since opening is there.
    EXPECT_EQ(frame->Model()->rowCount(), 2);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("out.xlsx")));
}

// A VARCHAR cell opens a string editor whose text, line breaks included, replaces the cell. A
// timestamp cell opens a calendar whose click replaces only the date part.
TEST_F(FrameLive, StringEditorAndDatePicker)
{
    MakeSchema(*context, "TVT_FD_ED",
               {"CREATE TABLE TVT_FD_ED.T (ID INTEGER PRIMARY KEY, NOTE VARCHAR(40), D DATE, TS TIMESTAMP(6))",
                "INSERT INTO TVT_FD_ED.T VALUES (1, 'line', DATE '2024-01-31', TIMESTAMP '2024-01-31 10:20:30.000123')"});
    auto frame = Frame(QStringLiteral("SELECT * FROM TVT_FD_ED.T"), true);
    frame->show();
    TzoResultModel *m = frame->Model();
    WhenModal([](QWidget *w) {
        EXPECT_EQ(w->windowTitle(), "文字列の編集");
        w->findChild<QPlainTextEdit *>("memText")->setPlainText("two\nlines");
        ClickButton(w, "OK");
    });
    frame->EditCell(0, 1);
    EXPECT_EQ(m->Text(0, 1), "two\nlines");
    // The date picker over a timestamp changes the date and keeps the time.
    frame->EditCell(0, 3);
    auto *picker = frame->findChild<QCalendarWidget *>("dtpInputDate");
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->selectedDate(), QDate(2024, 1, 31));
    Q_EMIT picker->clicked(QDate(2025, 2, 1));
    // Clicking 2025-02-01 over 2024-01-31 10:20:30.000123 keeps the time and its microseconds,
    // giving "2025-02-01 10:20:30.000123".
    EXPECT_EQ(m->Text(0, 3), "2025-02-01 10:20:30.000123");
    EXPECT_EQ(m->Post(0), "");
    EXPECT_EQ(Rows(*context, "SELECT NOTE, CAST(TS AS VARCHAR(30)) FROM TVT_FD_ED.T"),
              (QList<QStringList>{{"two\nlines", "2025-02-01 10:20:30.000123"}}));
}

// In table-data mode, CloseData saves the column widths to an ini file in TempDir named after
// Title. A later frame with the same title reads the file back.
TEST_F(FrameLive, TableDataRemembersColumnWidthsPerTable)
{
    QTemporaryDir dir;
    Option.TempDir = dir.path();
    const auto open = [this] {
        auto frame = std::make_unique<TfraData>();
        frame->SetContext(context.get());
        frame->Title = QStringLiteral("DB2INST1.../DEPARTMENT*"); // made safe for a file name
        frame->SetTableData(true);
        frame->SetSQL(QStringLiteral("SELECT DEPTNO, DEPTNAME FROM DB2INST1.DEPARTMENT"));
        frame->Reload();
        frame->Open();
        return frame;
    };
    auto frame = open();
    frame->GridV()->setColumnWidth(1, 333);
    frame->CloseData();
    // The / and * are dropped but the dots are kept, so "DB2INST1.../DEPARTMENT*" becomes
    // "DB2INST1...DEPARTMENT.ini".
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("DB2INST1...DEPARTMENT.ini")));
    auto again = open();
    // The second frame has the same title, so it finds the saved file and restores column 1 at 333
    // pixels.
    EXPECT_EQ(again->GridV()->columnWidth(1), 333);
}

} // namespace
