/*
 * Drives TfrmObject as a user would. Two checks need a live database with the sample objects and
 * cover the tree, the list per node, the find box, the level switch, the kind-first tree, the
 * short database name, and restoring window state and sort order. The third runs on a
 * FakeConnection and checks the RENAME statement and the error path, where a modal message box has
 * to be closed from a timer. All of them read lstObject right after changing the tree's current
 * item, so they rely on the list being filled by then.
 */
#include "app/core/options.h"
#include "app/core/registry.h"
#include "db/connectname.h"
#include "objects/ui/listview.h"
#include "objects/ui/objectlistwindow.h"
#include "tests/fakeconnection.h"
#include "tests/livedb.h"
#include "tests/qtprinters.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {
// Collects the first-column texts of the list's top-level rows, in display order.
QStringList Names(const TzoListView *list)
{
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        names << list->topLevelItem(i)->text(0);
    return names;
}

// Returns the first direct child whose first column matches exactly, or nullptr. Callers assert on
// it or hand it to setCurrentItem.
QTreeWidgetItem *Child(QTreeWidgetItem *parent, const QString &text)
{
    for (int i = 0; i < parent->childCount(); ++i)
        if (parent->child(i)->text(0) == text)
            return parent->child(i);
    return nullptr;
}

class ObjectListWindow : public ::testing::Test
{
protected:
    // Option is reset before each check so that settings changed by one do not carry into the
    // next, and Progress is switched off.
    void SetUp() override
    {
        Option = DefaultOption();
        Option.Progress = false;
    }
    std::unique_ptr<TfrmObject> OpenLive()
    {
        const LiveDb db = LiveDbSettings();
        return std::make_unique<TfrmObject>(db.password, db.user, db.database);
    }
};
} // namespace

TEST_F(ObjectListWindow, TreeAndListsFromTheCatalog)
{
    REQUIRE_LIVE_DB();
    auto w = OpenLive();
    EXPECT_TRUE(w->windowTitle().startsWith("オブジェクトリスト - DB2INST1 @ ", Qt::CaseInsensitive));
    QTreeWidgetItem *root = w->lstTree->topLevelItem(0);
    QTreeWidgetItem *user = Child(root, "DB2INST1");
    ASSERT_NE(user, nullptr);
    EXPECT_EQ(w->lstTree->currentItem(), user); // the user's schema is selected
    EXPECT_TRUE(Names(w->lstObject).contains("EMPLOYEE")); // all kinds of the schema

    // XEMP_DEPT is an index, so it must be missing from the tables and present under INDEX. The
    // table list has 7 columns.
    w->lstTree->setCurrentItem(Child(user, "TABLE"));
    const QStringList tables = Names(w->lstObject);
    for (const char *name : {"EMPLOYEE", "MixedCase", "ORDER LINES", "社員"})
        EXPECT_TRUE(tables.contains(QString::fromUtf8(name))) << name;
    EXPECT_FALSE(tables.contains("XEMP_DEPT"));
    EXPECT_EQ(w->lstObject->columnCount(), 7);

    w->lstTree->setCurrentItem(Child(user, "INDEX"));
    EXPECT_TRUE(Names(w->lstObject).contains("XEMP_DEPT"));

    // The filter matches anywhere in the name and goes to the top of the history.
    w->lstTree->setCurrentItem(Child(user, "TABLE"));
    w->cmbFind->setEditText("MP");
    // Return applies the filter. Names are upper-cased before the check, so a name matching MP in
    // any case passes.
    QTest::keyClick(w->cmbFind->lineEdit(), Qt::Key_Return);
    const QStringList filtered = Names(w->lstObject);
    EXPECT_TRUE(filtered.contains("EMPLOYEE"));
    for (const QString &n : filtered)
        EXPECT_TRUE(n.toUpper().contains("MP")) << n.toStdString();
    EXPECT_EQ(w->cmbFind->itemText(0), "MP");

    // With the database level switched off, the root lists nothing.
    w->cmbFind->setEditText("");
    w->btnLevel0->setChecked(false);
    w->lstTree->setCurrentItem(root);
    EXPECT_EQ(w->lstObject->topLevelItemCount(), 0);

    // Kind first: kinds under the root, schemas under each kind.
    w->btnTree2->click();
    EXPECT_EQ(w->lstTree->topLevelItem(0)->child(0)->text(0), "TABLE");
    w->close();
}

TEST_F(ObjectListWindow, TheDatabaseShowsByItsShortNameAndTheListKeepsItsOrder)
{
    REQUIRE_LIVE_DB();
    const LiveDb db = LiveDbSettings();
    ASSERT_TRUE(db.database.contains('=')) << "the test database is a connection string";
    const QString shortName = DatabaseShortName(db.database);
    EXPECT_FALSE(shortName.contains('='));
    {
        // The window was maximized when it last closed.
        TzoRegistry &reg = Registry();
        // This is written before the window opens, so construction reads it back.
        reg.OpenKey(WindowKey("OBJECT"));
        reg.WriteInteger("WindowState", 2);
        reg.CloseKey();
    }
    auto w = OpenLive();
    EXPECT_TRUE(w->StartsMaximized());
    EXPECT_EQ(w->windowTitle(), "オブジェクトリスト - " + w->UserName() + " @ " + shortName);
    EXPECT_EQ(w->ConnectText(), w->UserName() + " @ " + shortName);
    QTreeWidgetItem *root = w->lstTree->topLevelItem(0);
    EXPECT_EQ(root->text(0), shortName);
    // The tooltip shows the full connection text but not the password.
    EXPECT_TRUE(root->toolTip(0).contains("Port=")) << root->toolTip(0).toStdString();
    EXPECT_FALSE(root->toolTip(0).contains(db.password));
    EXPECT_TRUE(w->IsConnect(w->UserName() + " @ " + db.database)); // as older workspaces stored it

    // Descending by name, and still so after a reload.
    w->lstTree->setCurrentItem(Child(Child(root, "DB2INST1"), "TABLE"));
    // -1 sorts the first column descending, and the expected order uses the same locale-aware
    // compare.
    w->lstObject->SetSortColumn(-1);
    QStringList names = Names(w->lstObject);
    QStringList descending = names;
    std::sort(descending.begin(), descending.end(), [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) > 0; });
    EXPECT_EQ(names.first(), descending.first());
    w->Reload();
    EXPECT_EQ(w->lstObject->SortColumn(), -1);
    EXPECT_EQ(Names(w->lstObject).first(), descending.first());
    EXPECT_TRUE(w->lstObject->header()->isSortIndicatorShown());
    EXPECT_EQ(w->lstObject->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    {
        // Only EXPECT checks follow the earlier write, so this reset to 0 is reached and later
        // windows find it.
        TzoRegistry &reg = Registry();
        reg.OpenKey(WindowKey("OBJECT"));
        reg.WriteInteger("WindowState", 0);
        reg.CloseKey();
    }
    w->close();
}

TEST_F(ObjectListWindow, RenameUsesTheRightStatementAndKeepsTheNameOnError)
{
    auto fake = std::make_unique<FakeConnection>();
    FakeConnection *db = fake.get();
    // Sets up canned answers for the current schema, the schema list and one mixed-case index Idx,
    // and a failure for the RENAME to BAD.
    fake->Answer("CURRENT SCHEMA", {"1"}, {{QString("APP")}});
    fake->Answer("SYSCAT.SCHEMATA", {"1"}, {{QString("APP")}});
    fake->Answer("SYSCAT.INDEXES", {"1", "2", "3", "4", "5", "6", "7"},
                 {{QString("INDEX"), QString("Idx"), QString("APP"), QString("INDEX"), QString(), QString(), QString()}});
    fake->Fail("RENAME INDEX APP.\"Idx\" TO BAD", "42710", "SQL0601N  The name already exists.");
    TfrmObject w("pw", "app", "SAMPLE", std::move(fake));
    QTreeWidgetItem *app = Child(w.lstTree->topLevelItem(0), "APP");
    ASSERT_NE(app, nullptr);
    w.lstTree->setCurrentItem(Child(app, "INDEX"));
    ASSERT_EQ(w.lstObject->topLevelItemCount(), 1);
    QTreeWidgetItem *item = w.lstObject->topLevelItem(0);

    w.lstObject->setCurrentItem(item);
    // F2 starts editing, then RenameObject is called as the editor would call it. The unquoted
    // newidx becomes NEWIDX, while the old mixed-case name stays quoted in the statement.
    QTest::keyClick(w.lstObject, Qt::Key_F2);
    EXPECT_TRUE(w.RenameObject(item, "newidx"));
    EXPECT_EQ(item->text(0), "NEWIDX");
    EXPECT_TRUE(db->Statements().contains("RENAME INDEX APP.\"Idx\" TO NEWIDX"));

    // Resets the text to Idx so the next statement matches the failure registered for APP."Idx".
    item->setText(0, "Idx");
    QString error;
    // RenameObject shows its error in a modal box and blocks. The poll starts once the event loop
    // runs, checks for that box every 10 ms, keeps its text and closes it so the call can return.
    QTimer::singleShot(0, [&] {
        auto *timer = new QTimer(&w);
        QObject::connect(timer, &QTimer::timeout, [&, timer] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                timer->stop();
                error = box->text();
                box->close();
            }
        });
        timer->start(10);
    });
    QTest::keyClick(w.lstObject, Qt::Key_F2);
    EXPECT_FALSE(w.RenameObject(item, "bad"));
    EXPECT_EQ(item->text(0), "Idx");
    EXPECT_TRUE(error.contains("SQL0601N"));
}
