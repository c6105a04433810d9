// The script name table's initial data on the test server: all rows or none.
#include "db/connectname.h"
#include "app/core/options.h"
#include "db/dbcontext.h"
#include "objects/nametable.h"
#include "objects/scriptplanner.h"
#include "objects/ui/nametableeditor.h"
#include "objects/ui/objectlistwindow.h"
#include "sql/ui/fradata.h"
#include "tests/modalanswers.h"

#include <QComboBox>
#include <QPushButton>
#include "tests/livedb.h"

#include <gtest/gtest.h>

namespace {
// The query is a reference owned by db, so it is closed here once the single count value has been
// read.
int Count(TzoDBContext &db, const QString &table)
{
    TzoSQLQuery &q = db.OpenQuery(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    const int n = q.Value(0).toInt();
    q.Close();
    return n;
}

TEST(NameTableLive, InitialDataInOneUnitOfWork)
{
    // The schema is reset through the admin connection, while the work itself runs through a
    // separate TzoDBContext opened as the configured user.
    REQUIRE_LIVE_DB();
    auto admin = ConnectLive();
    ResetSchema(*admin, QStringLiteral("nametab"));
    const LiveDb live = LiveDbSettings();
    TzoDBContext db;
    db.Open(live.user, live.password, live.database, TzoOpenSettings{});
    db.ExecSQL(NameTableCreateSql(QStringLiteral("NAMETAB"), QStringLiteral("NAMES")));

    // Every row must belong to DB2INST1 and none may be a DATATYPE; the table EMPLOYEE must map to
    // EMPLOYEE.SQL, and the first row must be a TABLE.
    const QVector<TzoNameTableRow> rows = InitialNameTableRows(db, false, QStringLiteral("DB2INST1"));
    ASSERT_FALSE(rows.isEmpty());
    bool employee = false;
    for (const TzoNameTableRow &r : rows) {
        EXPECT_EQ(r.owner, QStringLiteral("DB2INST1"));
        if (r.objectName == QLatin1String("EMPLOYEE") && r.objectType == QLatin1String("TABLE"))
            employee = r.scriptName == QLatin1String("EMPLOYEE.SQL");
        EXPECT_NE(r.objectType, QStringLiteral("DATATYPE"));
    }
    EXPECT_TRUE(employee);
    EXPECT_EQ(rows.first().objectType, QStringLiteral("TABLE")); // kind order

    // The insert returns the number of rows written, which has to match both the input size and a
    // fresh count.
    EXPECT_EQ(InsertNameTableRows(db, QStringLiteral("NAMETAB"), QStringLiteral("NAMES"), rows), rows.size());
    EXPECT_EQ(Count(db, QStringLiteral("NAMETAB.NAMES")), rows.size());

    // A name too long for the column fails the whole insert: nothing stays.
    db.ExecSQL(QStringLiteral("CREATE TABLE NAMETAB.SHORT (OWNER VARCHAR(30), OBJECTNAME VARCHAR(50), OBJECTTYPE "
                              "VARCHAR(50), SCRIPT_NAME VARCHAR(5))"));
    // SHORT's SCRIPT_NAME is VARCHAR(5): "A.SQL" has exactly 5 characters and fits, but
    // "LONGNAME.SQL" has 12, so the second row fails. The zero count shows the first row was
    // rolled back, and InTransaction shows the unit of work was ended.
    QVector<TzoNameTableRow> mixed = {{"S", "A", "TABLE", "A.SQL"}, {"S", "LONGNAME", "TABLE", "LONGNAME.SQL"}};
    EXPECT_ANY_THROW(InsertNameTableRows(db, QStringLiteral("NAMETAB"), QStringLiteral("SHORT"), mixed));
    EXPECT_EQ(Count(db, QStringLiteral("NAMETAB.SHORT")), 0);
    EXPECT_FALSE(db.InTransaction());
    admin->Execute(QStringLiteral("DROP SCHEMA nametab CASCADE"));
}

TEST(NameTableEditorLive, CreatesRegistersAndFillsTheTable)
{
    REQUIRE_LIVE_DB();
    auto admin = ConnectLive();
    ResetSchema(*admin, QStringLiteral("nted"));
    // ScriptOption is global and Register stores the table name in it, so it is saved here and put
    // back at the end.
    const TScriptOption saved = ScriptOption;
    ScriptOption = DefaultScriptOption();
    const LiveDb live = LiveDbSettings();
    {
        TfrmObject list(live.password, live.user, live.database);
        {
            TfrmNameTable editor(&list);
            // A new editor starts on the connection's current schema.
            EXPECT_EQ(editor.cmbSchema->currentText(), list.Db().Connection().CurrentSchema);
            editor.cmbSchema->setEditText(QStringLiteral("NTED"));
            editor.cmbName->setEditText(QStringLiteral("NAMES"));
            EXPECT_EQ(editor.windowTitle(), QStringLiteral("スクリプト名テーブル編集 - NTED.NAMES @ ") + DatabaseShortName(list.DatabaseName()));
            {
                // The queued "はい" answers the prompt to create the missing table, and texts
                // records every message that was shown.
                ModalAnswers answers({Press(QStringLiteral("はい"))});
                EXPECT_TRUE(editor.Register());
                EXPECT_EQ(answers.texts, QStringList{QStringLiteral("テーブルが見つかりません。新規作成しますか？")});
            }
            // Register stored the qualified name in ScriptOption.NameTable, keyed by the list's
            // database.
            EXPECT_EQ(NameTableFor(ScriptOption.NameTable, list.DatabaseName()), QStringLiteral("NTED.NAMES"));
            EXPECT_TRUE(editor.Register()); // now it exists: the rows load
            EXPECT_TRUE(editor.fraData->IsOpen());
            EXPECT_TRUE(editor.btnInitial->isEnabled());
            {
                ModalAnswers answers({Press(QStringLiteral("はい"))});
                // The queued "はい" answers the confirmation that InitialData asks for before
                // filling the table.
                editor.InitialData();
            }
            EXPECT_GT(Count(list.Db(), QStringLiteral("NTED.NAMES")), 0);
        }
        // The editor opens on the stored table.
        TfrmNameTable again(&list);
        EXPECT_EQ(again.cmbSchema->currentText(), QStringLiteral("NTED"));
        EXPECT_EQ(again.cmbName->currentText(), QStringLiteral("NAMES"));
        EXPECT_TRUE(again.fraData->IsOpen());
    } // the rows and the connection are closed before the schema goes
    ScriptOption = saved;
    admin->Execute(QStringLiteral("DROP SCHEMA nted CASCADE"));
}
} // namespace
