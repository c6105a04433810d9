// Tables, indexes and constraints end to end on the test server: a column
// added by ALTER, a column moved by re-creation with every row, the identity
// and the keys kept, a failing re-creation that leaves the data where they
// were, constraint replacement, and script output with data.
//
// The server is PostgreSQL with DB2's catalog: DB2's "CREATE TABLE b LIKE t"
// is the one statement of a re-creation it does not take, so the runner here
// hands it over in PostgreSQL's spelling; its DB2 text is checked on the
// scripted connection (test_tableplan.cpp).
#include "app/core/options.h"
#include "db/dbcontext.h"
#include "db/dberror.h"
#include "db/objectkind.h"
#include "definitions/constmodel.h"
#include "definitions/indexmodel.h"
#include "definitions/tablekinds.h"
#include "definitions/tablerecreate.h"
#include "objects/scriptoutput.h"
#include "tests/livedb.h"

#include <QFile>
#include <QTemporaryDir>

#include <QRegularExpression>

namespace {

// The one schema every test here drops and rebuilds.
const QString kSchema = QStringLiteral("TBLTEST");

// Rebuilds the schema from nothing on each call, so each test starts from the same data: ITEMS
// with an identity key, a primary and a unique key, three rows and a table comment, and ORDERS
// with a restricting foreign key on it.
std::unique_ptr<TzoDBContext> OpenTestTables()
{
    const LiveDb live = LiveDbSettings();
    auto db = std::make_unique<TzoDBContext>();
    db->Open(live.user, live.password, live.database, TzoOpenSettings{});
    LockSchemaForThisProcess(kSchema);
    db->ExecSQL(QStringLiteral("DROP SCHEMA IF EXISTS TBLTEST CASCADE"));
    db->ExecSQL(QStringLiteral("CREATE SCHEMA TBLTEST"));
    db->ExecSQL(QStringLiteral(
        "CREATE TABLE TBLTEST.ITEMS (ID INTEGER GENERATED ALWAYS AS IDENTITY (START WITH 1 INCREMENT BY 1) NOT NULL,"
        " NAME VARCHAR(40) NOT NULL, PRICE INTEGER DEFAULT 0, NOTE VARCHAR(10) DEFAULT '',"
        " CONSTRAINT PK_ITEMS PRIMARY KEY (ID), CONSTRAINT UQ_ITEMS_NAME UNIQUE (NAME))"));
    // The doubled quote stores the name c's; the script output test later expects it doubled again
    // in its INSERT.
    db->ExecSQL(QStringLiteral("INSERT INTO TBLTEST.ITEMS (NAME, PRICE) VALUES ('a', 1), ('b', 2), ('c''s', 3)"));
    db->ExecSQL(QStringLiteral("CREATE TABLE TBLTEST.ORDERS (NO INTEGER NOT NULL PRIMARY KEY, ITEM_ID INTEGER,"
                               " CONSTRAINT FK_ORD_ITEM FOREIGN KEY (ITEM_ID) REFERENCES TBLTEST.ITEMS (ID)"
                               " ON DELETE RESTRICT)"));
    // Order 1 points at item 2, so a re-creation has to keep the item IDs and bring the foreign
    // key back for this row to stay valid.
    db->ExecSQL(QStringLiteral("INSERT INTO TBLTEST.ORDERS VALUES (1, 2)"));
    db->ExecSQL(QStringLiteral("COMMENT ON TABLE TBLTEST.ITEMS IS '品目'"));
    return db;
}

// Returns the context's hooks with exec wrapped: "CREATE TABLE TBLTEST.B LIKE TBLTEST.ITEMS" runs
// as "CREATE TABLE TBLTEST.B (LIKE TBLTEST.ITEMS)"; any other text runs as given.
TzoRunHooks PgHooks(TzoDBContext &db)
{
    TzoRunHooks h = ContextRunHooks(db);
    // The lambda keeps a reference to db, so the hooks must not be used after db is gone.
    h.exec = [&db](const QString &sql) {
        // Anchored at both ends, with names that contain no spaces, so only a statement that is
        // nothing but this form is rewritten.
        static const QRegularExpression like(QStringLiteral("^CREATE TABLE (\\S+) LIKE (\\S+)$"));
        const auto m = like.match(sql);
        db.ExecSQL(m.hasMatch() ? QStringLiteral("CREATE TABLE %1 (LIKE %2)").arg(m.captured(1), m.captured(2)) : sql);
    };
    return h;
}

// EXPECT rather than ASSERT because gtest's ASSERT macros return from the function and so cannot
// be used in one that returns a value.
TzoTableModel LoadItems(TzoDBContext &db)
{
    TzoTableModel m;
    m.id = {ObjectKind::Table, kSchema, QStringLiteral("ITEMS")};
    EXPECT_TRUE(m.Load(db));
    return m;
}

// Each row comes back as its fields joined with '|', as in "FK_ORD_ITEM|R"; an empty result gives
// an empty list.
QStringList Rows(TzoDBContext &db, const QString &sql)
{
    QStringList out;
    // The query is a reference held by the context and is closed before returning.
    TzoSQLQuery &q = db.OpenQuery(sql);
    while (!q.Eof()) {
        QStringList row;
        for (int i = 0; i < q.FieldCount(); ++i)
            row << q.AsString(i);
        out << row.join(QLatin1Char('|'));
        q.Next();
    }
    q.Close();
    return out;
}

// Loaded and edited start equal, so a test changes only edited and the plan reflects just that
// difference.
TzoTableCompileInput Input(const TzoTableModel &loaded)
{
    TzoTableCompileInput in;
    in.loaded = loaded;
    in.edited = loaded;
    in.options.storage.showStorageSource = false;
    return in;
}

TEST(TableLive, LoadsTheDefinition)
{
    REQUIRE_LIVE_DB();
    auto db = OpenTestTables();
    const TzoTableModel m = LoadItems(*db);
    ASSERT_EQ(m.columns.size(), 4);
    // The identity clause is read back as the column's default, with "A" marking it generated
    // always.
    EXPECT_EQ(m.columns[0].defaultValue, QStringLiteral("IDENTITY(START WITH 1 INCREMENT BY 1)"));
    EXPECT_EQ(m.columns[0].generated, QStringLiteral("A"));
    EXPECT_EQ(m.columns[1].length, QStringLiteral("40"));
    EXPECT_TRUE(m.columns[1].notNull);
    EXPECT_EQ(m.columns[2].defaultValue, QStringLiteral("0"));
    EXPECT_EQ(m.columns[3].defaultValue, QStringLiteral("''"));
    EXPECT_EQ(m.comment, QStringLiteral("品目"));
    QStringList kinds;
    for (const TzoTableConstraint &k : m.constraints)
        kinds << k.TypeText() + QLatin1Char(' ') + k.name;
    EXPECT_EQ(kinds, (QStringList{"PRIMARY KEY PK_ITEMS", "UNIQUE UQ_ITEMS_NAME"}));
    EXPECT_TRUE(m.indexes.isEmpty()); // the key indexes come back with their constraints
}

TEST(TableLive, ColumnAddedAtTheEndIsAltered)
{
    REQUIRE_LIVE_DB();
    auto db = OpenTestTables();
    TzoTableCompileInput in = Input(LoadItems(*db));
    TzoTableColumn col;
    col.name = QStringLiteral("MEMO");
    col.type = QStringLiteral("VARCHAR");
    col.length = QStringLiteral("20");
    col.comment = QStringLiteral("備考");
    in.edited.columns << col;
    const TzoScriptContext c = TzoScriptContext::Interactive(*db);
    const TzoTablePlan plan = BuildTablePlan(*db, in, c);
    // A column added at the end is altered in place, not re-created.
    ASSERT_FALSE(plan.recreate);
    QString message;
    // The runner gets PgHooks so that any LIKE statement in the plan runs in PostgreSQL's form.
    const TzoRunResult r = RunTablePlan(plan, TzoTableTab::Definition, PgHooks(*db), c, message);
    // On failure the joined errors are printed with the assertion.
    ASSERT_TRUE(r.ok()) << r.errors.join(u'\n').toStdString();
    const TzoTableModel after = LoadItems(*db);
    ASSERT_EQ(after.columns.size(), 5);
    EXPECT_EQ(after.columns[4].name, QStringLiteral("MEMO"));
    EXPECT_EQ(after.columns[4].comment, QStringLiteral("備考"));
    EXPECT_EQ(Rows(*db, QStringLiteral("SELECT COUNT(*) FROM TBLTEST.ITEMS")), QStringList{"3"});
    // Adding a nullable column leaves nothing to reorganise: no REORG asked for.
    EXPECT_TRUE(plan.list.Statements().filter(QStringLiteral("REORG")).isEmpty());
}

// The offline REORG runs only after an alteration that asks for it; a
// comment alone reaches the catalog without one.
TEST(TableLive, ReorgOnlyAfterAReorgRecommendedChange)
{
    REQUIRE_LIVE_DB();
    auto db = OpenTestTables();
    // The highest sequence number in the command log, or 0 when it is empty, so it can be compared
    // before and after even on an empty log.
    const QString lastCommand = QStringLiteral("SELECT coalesce(max(seq), 0) FROM db2compat.admin_cmd_log");
    const QString before = Rows(*db, lastCommand).value(0);
    const TzoScriptContext c = TzoScriptContext::Interactive(*db);
    QString message;

    TzoTableCompileInput in = Input(LoadItems(*db));
    in.edited.columns[2].comment = QStringLiteral("単価");
    TzoTablePlan plan = BuildTablePlan(*db, in, c);
    ASSERT_FALSE(plan.recreate);
    ASSERT_TRUE(RunTablePlan(plan, TzoTableTab::Definition, PgHooks(*db), c, message).ok());
    EXPECT_EQ(LoadItems(*db).columns[2].comment, QStringLiteral("単価"));
    // The same sequence afterwards shows no admin command ran for the comment-only change.
    EXPECT_EQ(Rows(*db, lastCommand).value(0), before);

    in = Input(LoadItems(*db));
    in.edited.columns[1].notNull = false; // DROP NOT NULL: reorg-recommended
    plan = BuildTablePlan(*db, in, c);
    const TzoRunResult r = RunTablePlan(plan, TzoTableTab::Definition, PgHooks(*db), c, message);
    ASSERT_TRUE(r.ok()) << r.errors.join(u'\n').toStdString();
    EXPECT_FALSE(LoadItems(*db).columns[1].notNull);
    // The newest logged command is the REORG of this table.
    EXPECT_EQ(Rows(*db, QStringLiteral("SELECT command FROM db2compat.admin_cmd_log ORDER BY seq DESC LIMIT 1")),
              QStringList{"REORG TABLE TBLTEST.ITEMS"});

    // Nothing changed: nothing to run.
    in = Input(LoadItems(*db));
    EXPECT_TRUE(BuildTablePlan(*db, in, c).IsEmpty());
}

TEST(TableLive, ColumnMovedUpIsRecreatedWithEveryRow)
{
    REQUIRE_LIVE_DB();
    auto db = OpenTestTables();
    // Read in ID order so the comparison after the re-creation does not depend on row order.
    const QStringList before = Rows(*db, QStringLiteral("SELECT ID, NAME, PRICE, NOTE FROM TBLTEST.ITEMS ORDER BY ID"));
    TzoTableCompileInput in = Input(LoadItems(*db));
    in.edited.columns.swapItemsAt(1, 2); // PRICE above NAME
    const TzoScriptContext c = TzoScriptContext::Interactive(*db);
    const TzoTablePlan plan = BuildTablePlan(*db, in, c);
    // A reordered column cannot be reached by ALTER, so the plan re-creates the table and keeps a
    // backup of its rows.
    ASSERT_TRUE(plan.recreate);
    ASSERT_TRUE(plan.backup);
    QString message;
    const TzoRunResult r = RunTablePlan(plan, TzoTableTab::Definition, PgHooks(*db), c, message);
    ASSERT_TRUE(r.ok()) << r.errors.join(u'\n').toStdString();
    // Success leaves the message empty; on failure it names the backup.
    EXPECT_TRUE(message.isEmpty()) << message.toStdString();

    // Every row comes back with the same values, IDs included.
    EXPECT_EQ(Rows(*db, QStringLiteral("SELECT ID, NAME, PRICE, NOTE FROM TBLTEST.ITEMS ORDER BY ID")), before);
    const TzoTableModel after = LoadItems(*db);
    QStringList names;
    for (const TzoTableColumn &col : after.columns)
        names << col.name;
    EXPECT_EQ(names, (QStringList{"ID", "PRICE", "NAME", "NOTE"}));
    EXPECT_EQ(after.columns[0].generated, QStringLiteral("A"));
    EXPECT_EQ(after.columns[3].defaultValue, QStringLiteral("''"));
    EXPECT_EQ(after.comment, QStringLiteral("品目"));
    QStringList kinds;
    for (const TzoTableConstraint &k : after.constraints)
        kinds << k.TypeText() + QLatin1Char(' ') + k.name;
    EXPECT_EQ(kinds, (QStringList{"PRIMARY KEY PK_ITEMS", "UNIQUE UQ_ITEMS_NAME"}));
    // The identity goes on after the restored rows.
    db->ExecSQL(QStringLiteral("INSERT INTO TBLTEST.ITEMS (NAME) VALUES ('d')"));
    // The identity continues at 4 after the three restored rows, so its next value was set past
    // the restored IDs.
    EXPECT_EQ(Rows(*db, QStringLiteral("SELECT ID FROM TBLTEST.ITEMS WHERE NAME = 'd'")), QStringList{"4"});
    // The other table's foreign key is back, the backup gone.
    EXPECT_EQ(Rows(*db, QStringLiteral("SELECT CONSTNAME, DELETERULE FROM SYSCAT.REFERENCES WHERE TABSCHEMA = 'TBLTEST'")),
              QStringList{"FK_ORD_ITEM|R"});
    // Only the two original tables are left, so the backup was dropped after the successful
    // re-creation.
    EXPECT_EQ(Rows(*db, QStringLiteral("SELECT TABNAME FROM SYSCAT.TABLES WHERE TABSCHEMA = 'TBLTEST' ORDER BY TABNAME")),
              (QStringList{"ITEMS", "ORDERS"}));
}

TEST(TableLive, FailedRecreationKeepsTheDataAndNamesTheBackup)
{
    REQUIRE_LIVE_DB();
    auto db = OpenTestTables();
    const QStringList before = Rows(*db, QStringLiteral("SELECT ID, NAME, PRICE FROM TBLTEST.ITEMS ORDER BY ID"));
    TzoTableCompileInput in = Input(LoadItems(*db));
    in.edited.columns.swapItemsAt(1, 2);
    // After the swap column 1 is PRICE; the unknown type makes the new table's creation fail
    // partway through the re-creation.
    in.edited.columns[1].type = QStringLiteral("NO_SUCH_TYPE");
    const TzoScriptContext c = TzoScriptContext::Interactive(*db);
    const TzoTablePlan plan = BuildTablePlan(*db, in, c);
    QString message;
    const TzoRunResult r = RunTablePlan(plan, TzoTableTab::Definition, PgHooks(*db), c, message);
    EXPECT_FALSE(r.ok());
    // The message carries the backup's name as the plan writes it in this context.
    EXPECT_TRUE(message.contains(plan.BackupText(c))) << message.toStdString();
    // The unit of work was rolled back: the table is as it was.
    EXPECT_EQ(Rows(*db, QStringLiteral("SELECT ID, NAME, PRICE FROM TBLTEST.ITEMS ORDER BY ID")), before);
    // The backup named in the message still exists and holds all three rows.
    EXPECT_EQ(Rows(*db, QStringLiteral("SELECT COUNT(*) FROM ") + plan.BackupText(c)), QStringList{"3"});
    // The foreign key on ORDERS is still there after the failure.
    EXPECT_EQ(Rows(*db, QStringLiteral("SELECT CONSTNAME FROM SYSCAT.REFERENCES WHERE TABSCHEMA = 'TBLTEST'")),
              QStringList{"FK_ORD_ITEM"});
}

TEST(TableLive, ConstraintsCreatedReplacedAndDropped)
{
    REQUIRE_LIVE_DB();
    auto db = OpenTestTables();
    const TzoScriptContext c = TzoScriptContext::Interactive(*db);
    const TzoConstraintGenerator gen;
    // Create a unique key.
    TzoConstraintModel uq;
    uq.id = {ObjectKind::Constraint, kSchema, QStringLiteral("UQ_PRICE")};
    uq.table = QStringLiteral("ITEMS");
    uq.type = TzoConstraintModel::Unique;
    uq.keyColumns = {QStringLiteral("PRICE")};
    // The same model is given as both sides; the load below shows that running the script leaves
    // the key on the table.
    ASSERT_TRUE(RunStatementList(gen.ChangeScript(uq, uq, c), ContextRunHooks(*db)).ok());
    TzoConstraintModel loaded;
    loaded.id = uq.id;
    loaded.table = QStringLiteral("ITEMS");
    ASSERT_TRUE(loaded.Load(*db));
    EXPECT_EQ(loaded.type, TzoConstraintModel::Unique);
    EXPECT_EQ(loaded.keyColumns, QStringList{"PRICE"});

    // Replace the primary key: the other table's foreign key comes back.
    TzoConstraintModel pk;
    pk.id = {ObjectKind::Constraint, kSchema, QStringLiteral("PK_ITEMS")};
    pk.table = QStringLiteral("ITEMS");
    ASSERT_TRUE(pk.Load(*db));
    EXPECT_EQ(pk.keyColumns, QStringList{"ID"});
    // Replacing the key with an identical one yields four statements; the checks after it show
    // ORDERS' foreign key exists again with its columns and rule.
    const TzoStatementList replace = ConstraintReplaceScript(*db, pk, pk, c);
    EXPECT_EQ(replace.StatementCount(), 4);
    const TzoRunResult r = RunStatementList(replace, ContextRunHooks(*db));
    ASSERT_TRUE(r.ok()) << r.errors.join(u'\n').toStdString();
    TzoConstraintModel fk;
    fk.id = {ObjectKind::Constraint, kSchema, QStringLiteral("FK_ORD_ITEM")};
    fk.table = QStringLiteral("ORDERS");
    ASSERT_TRUE(fk.Load(*db));
    EXPECT_EQ(fk.childColumns, QStringList{"ITEM_ID"});
    EXPECT_EQ(fk.refColumns, QStringList{"ID"});
    // "R" is the ON DELETE RESTRICT the table was created with.
    EXPECT_EQ(fk.deleteRule, QStringLiteral("R"));

    // Drop.
    db->ExecSQL(gen.DropStatement(loaded, c));
    EXPECT_FALSE(loaded.Load(*db));
}

TEST(TableLive, IndexReadAndDropped)
{
    REQUIRE_LIVE_DB();
    auto db = OpenTestTables();
    // A unique index with a descending key column and an included column, so every part the model
    // reads is exercised.
    db->ExecSQL(QStringLiteral("CREATE UNIQUE INDEX IX_PRICE ON TBLTEST.ITEMS (PRICE DESC, NAME) INCLUDE (NOTE)"));
    TzoIndexModel m;
    m.id = {ObjectKind::Index, kSchema, QStringLiteral("IX_PRICE")};
    ASSERT_TRUE(m.Load(*db));
    EXPECT_EQ(m.table, QStringLiteral("ITEMS"));
    EXPECT_EQ(m.keyColumns, (QStringList{"PRICE", "NAME"}));
    EXPECT_EQ(m.descendingColumns, QStringList{"PRICE"});
    EXPECT_EQ(m.includeColumns, QStringList{"NOTE"});
    const TzoScriptContext c = TzoScriptContext::Interactive(*db);
    // Only the first four lines are compared, the ones holding the name, table, key and include
    // parts.
    EXPECT_EQ(TzoIndexGenerator().CreateScript(m, c, TzoStorageGate{false}).mid(0, 4),
              (QStringList{"CREATE UNIQUE INDEX TBLTEST.IX_PRICE", "ON TBLTEST.ITEMS", "(PRICE DESC, NAME)", "INCLUDE (NOTE)"}));
    // The table's model lists it, and its script writer writes it.
    EXPECT_EQ(LoadItems(*db).indexes.size(), 1);
    TzoScriptRequest req;
    req.id = m.id;
    req.context = c;
    EXPECT_EQ(WriteIndexScript(*db, req).first(), QStringLiteral("CREATE UNIQUE INDEX TBLTEST.IX_PRICE"));
    db->ExecSQL(TzoIndexGenerator().DropStatement(m.id, c));
    EXPECT_FALSE(m.Load(*db));
}

TEST(TableLive, ScriptOutputWithData)
{
    REQUIRE_LIVE_DB();
    auto db = OpenTestTables();
    TzoScriptRequest req;
    req.id = {ObjectKind::Table, kSchema, QStringLiteral("ITEMS")};
    req.context = TzoScriptContext::Interactive(*db);
    // Script mode with inserts, so the table's rows are written after its definition.
    req.context.scriptMode = true;
    req.context.withInsert = true;
    const QStringList lines = WriteTableScript(*db, req);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QStringLiteral("CREATE TABLE TBLTEST.ITEMS"));
    // Row 3 is written with its identity value, the quote doubled again and the empty NOTE
    // default.
    EXPECT_TRUE(lines.contains(QStringLiteral("INSERT INTO TBLTEST.ITEMS VALUES(3,'c''s',3,'')"))) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines.join(u'\n').contains(QLatin1String("GENERATED ALWAYS AS IDENTITY(START WITH 1 INCREMENT BY 1)")));
    // The constraint writer finds the constraint's table itself.
    TzoScriptRequest k;
    k.id = {ObjectKind::Constraint, kSchema, QStringLiteral("FK_ORD_ITEM")};
    k.context = req.context;
    // The request names no table; the writer finds ORDERS for the constraint on its own.
    EXPECT_EQ(WriteConstraintScript(*db, k).first(), QStringLiteral("ALTER TABLE TBLTEST.ORDERS ADD CONSTRAINT FK_ORD_ITEM"));
}

TEST(TableLive, ScriptOutputRoutesRowsByInsertMode)
{
    REQUIRE_LIVE_DB();
    auto db = OpenTestTables();
    QTemporaryDir dir;
    TScriptOption o;
    o.Insert = true;
    // With this insert mode the rows go to a separate file under DATA rather than into the table's
    // script.
    o.InsertMode = 1;
    o.Tablespace = true;
    TzoScriptOutputRun run(*db, o, dir.path(), QString(), false);
    const TzoScriptOutputResult r = run.Run({{ObjectKind::Table, kSchema, QStringLiteral("ITEMS")}});
    EXPECT_EQ(r.written, 1) << r.failures.join(u'\n').toStdString();
    QFile data(dir.path() + QStringLiteral("/TBLTEST/DATA/ITEMS.SQL"));
    ASSERT_TRUE(data.open(QIODevice::ReadOnly)) << r.files.join(u'\n').toStdString();
    const QString text = QString::fromUtf8(data.readAll());
    // One INSERT for each of the three rows.
    EXPECT_EQ(text.count(QStringLiteral("INSERT INTO TBLTEST.ITEMS VALUES(")), 3);
    // Any other ITEMS.SQL outside DATA, such as the definition script, must hold no INSERT.
    for (const QString &file : r.files) {
        if (file.endsWith(QLatin1String("ITEMS.SQL")) && !file.contains(QLatin1String("/DATA/"))) {
            QFile script(file);
            ASSERT_TRUE(script.open(QIODevice::ReadOnly));
            EXPECT_FALSE(QString::fromUtf8(script.readAll()).contains(QLatin1String("INSERT INTO")));
        }
    }
}

} // namespace
