// What the test database's strict catalog shows about the sample schema
// FIDELITY (testdb/sample/60_fidelity.sql), read through the program's own
// models: owner not the schema, generated, hidden and row change timestamp
// columns, an overloaded function, DB2's rejections and the server level.
#include "db/dbcontext.h"
#include "db/dberror.h"
#include "db/objectkind.h"
#include "db/sharedfuncs.h"
#include "definitions/aliasmodel.h"
#include "definitions/crossmodel.h"
#include "definitions/grantmodel.h"
#include "definitions/tableddl.h"
#include "definitions/tablemodel.h"
#include "objects/nametable.h"
#include "objects/objectdelete.h"
#include "objects/objectlistquery.h"
#include "tests/livedb.h"

#include <algorithm>

namespace {
const QString kSchema = QStringLiteral("FIDELITY");

TzoTableModel LoadPriced(TzoDBContext &db)
{
    TzoTableModel m;
    m.id = {ObjectKind::Table, kSchema, QStringLiteral("PRICED")};
    EXPECT_TRUE(m.Load(db));
    return m;
}
} // namespace

// Generated, hidden and row change timestamp columns are modelled; the
// generated column's system check is no check constraint of the table.
TEST(FidelityLive, SpecialColumnsAndOnlyRealChecks)
{
    REQUIRE_LIVE_DB();
    auto db = OpenLive();
    const TzoTableModel m = LoadPriced(*db);
    ASSERT_EQ(m.columns.size(), 5);
    EXPECT_TRUE(m.columns[2].generatedText.startsWith(QStringLiteral("AS ("))) << m.columns[2].generatedText.toStdString();
    EXPECT_TRUE(m.columns[2].generatedText.contains(QStringLiteral("PRICE"), Qt::CaseInsensitive));
    EXPECT_TRUE(m.columns[2].defaultValue.isEmpty());
    EXPECT_TRUE(m.columns[3].implicitlyHidden);
    EXPECT_FALSE(m.columns[2].implicitlyHidden);
    EXPECT_TRUE(m.columns[4].rowChangeTimestamp);
    EXPECT_TRUE(m.columns[4].defaultValue.isEmpty());
    QStringList checks;
    for (const TzoTableConstraint &k : m.constraints)
        if (k.kind == TzoTableConstraint::Check)
            checks << k.name;
    EXPECT_EQ(checks, QStringList{QStringLiteral("CK_PRICED_PRICE")});
}

// Columns of later releases are read only from a server that has them: at
// 10.5 and later the table's organisation is read (a row table says
// nothing of it in its script); at 9.7 it is not asked for.
TEST(FidelityLive, LaterReleaseOptionsFollowTheServerLevel)
{
    REQUIRE_LIVE_DB();
    auto db = OpenLive();
    const TzoTableModel m = LoadPriced(*db);
    TzoScriptContext c;
    c.serverVersion = db->ServerVersion;
    const QStringList lines = TzoTableGenerator().CreateScript(m, c, TzoTableDDLOptions{});
    if (db->ServerVersion >= 100500000) {
        EXPECT_EQ(m.options.organization, QStringLiteral("R"));
    } else {
        EXPECT_TRUE(m.options.organization.isEmpty());
    }
    EXPECT_TRUE(lines.filter(QStringLiteral("ORGANIZE BY")).isEmpty()) << lines.join(u'\n').toStdString();
    for (const TzoTableColumn &col : m.columns)
        EXPECT_TRUE(col.stringUnits.isEmpty()) << col.name.toStdString(); // OCTETS stays implicit
}

// The table belongs to APPUSER but lives in FIDELITY: the lists go by schema.
TEST(FidelityLive, ConstraintAndCheckListsGoBySchema)
{
    REQUIRE_LIVE_DB();
    auto db = OpenLive();
    const ObjectListQuery q = BuildObjectListQuery(QStringLiteral("CONSTRAINT"), OwnerCondition(kSchema, 0, {}),
                                                   QStringLiteral("%"), false, db->ServerVersion);
    QStringList names;
    for (const QStringList &row : db->QueryRows(q.sql))
        names << row.value(1).trimmed() + QLatin1Char('/') + row.value(2).trimmed();
    names.sort();
    EXPECT_EQ(names, (QStringList{"CK_PRICED_PRICE/FIDELITY", "FK_SHOP_REGION/FIDELITY", "PK_PRICED/FIDELITY",
                                  "PK_REGION/FIDELITY", "PK_SHOP/FIDELITY"}));
}

// An overloaded name: the privileges name each routine by its specific name.
TEST(FidelityLive, OverloadedFunctionGrantsBySpecificName)
{
    REQUIRE_LIVE_DB();
    auto db = OpenLive();
    TzoGrantModel m(ObjectKind::Function);
    m.Load(*db, kSchema, QStringLiteral("TWICE"), false);
    ASSERT_FALSE(m.Items().isEmpty());
    m.Items()[0].current[0] = QStringLiteral("*");
    QStringList lines;
    m.MakeGrantScript(lines, kSchema, QStringLiteral("TWICE"), QStringLiteral(";"));
    const QStringList grants = lines.filter(QStringLiteral("GRANT EXECUTE ON SPECIFIC FUNCTION FIDELITY."));
    EXPECT_EQ(grants.size(), 2) << lines.join(u'\n').toStdString();
}

// The object list carries each routine's specific name, so that deleting one
// of an overloaded pair drops that one routine (in the kind's own list and in
// the list of every kind).
TEST(FidelityLive, ObjectListDropsOverloadedRoutinesBySpecificName)
{
    REQUIRE_LIVE_DB();
    auto db = OpenLive();
    for (const QString &kind : {QStringLiteral("FUNCTION"), QStringLiteral("%")}) {
        const ObjectListQuery q = BuildObjectListQuery(kind, OwnerCondition(kSchema, 0, {}), QStringLiteral("TWICE"),
                                                       false, db->ServerVersion);
        ASSERT_GE(q.hiddenField, 0) << kind.toStdString();
        QStringList drops;
        for (const QStringList &row : db->QueryRows(q.sql)) {
            TzoDeleteItem item{KindOfName(row.value(0).trimmed()), row.value(2).trimmed(), row.value(1).trimmed(), {},
                               row.value(q.hiddenField).trimmed()};
            drops << DropStatement(item);
        }
        drops.sort();
        ASSERT_EQ(drops.size(), 2) << kind.toStdString();
        EXPECT_NE(drops[0], drops[1]);
        for (const QString &drop : drops)
            EXPECT_TRUE(drop.startsWith(QStringLiteral("DROP SPECIFIC FUNCTION FIDELITY."))) << drop.toStdString();
    }
}

// What DB2 refuses the test database refuses: INCLUDE on a non-unique index,
// a comment over 254 bytes, REFERENCES on a view.
TEST(FidelityLive, TheTestDatabaseRefusesWhatDb2Refuses)
{
    REQUIRE_LIVE_DB();
    auto connection = ConnectLive();
    ResetSchema(*connection, QStringLiteral("TVT_STRICT"));
    connection->Execute(QStringLiteral("CREATE TABLE TVT_STRICT.T (A INTEGER NOT NULL, B INTEGER)"));
    connection->Execute(QStringLiteral("CREATE VIEW TVT_STRICT.V AS SELECT A FROM TVT_STRICT.T"));
    const QStringList refused = {
        QStringLiteral("CREATE INDEX IX_A ON TVT_STRICT.T (A) INCLUDE (B)"),
        QStringLiteral("COMMENT ON TABLE TVT_STRICT.T IS '") + QString(85, QChar(0x8868)) + QLatin1Char('\''),
        QStringLiteral("GRANT REFERENCES ON TVT_STRICT.V TO appuser"),
    };
    for (const QString &sql : refused) {
        try {
            connection->Execute(sql);
            ADD_FAILURE() << "taken: " << sql.left(40).toStdString();
        } catch (const DbError &e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("SQL0"))) << e.Message().toStdString(); // DB2's refusal, not a typo
        }
    }
    // The forms DB2 takes still work.
    connection->Execute(QStringLiteral("CREATE UNIQUE INDEX IX_A ON TVT_STRICT.T (A) INCLUDE (B)"));
    connection->Execute(QStringLiteral("COMMENT ON TABLE TVT_STRICT.T IS '") + QString(84, QChar(0x8868)) + QLatin1Char('\''));
    connection->Execute(QStringLiteral("GRANT SELECT ON TVT_STRICT.V TO appuser"));
    connection->Execute(QStringLiteral("DROP SCHEMA TVT_STRICT CASCADE"));
}

// The server level the catalog reports reaches the program: 9.7 unless the
// database was started with another --level.
TEST(FidelityLive, ServerLevelFromTheCatalog)
{
    REQUIRE_LIVE_DB();
    auto db = OpenLive();
    const QVector<QStringList> rows = db->QueryRows(QStringLiteral("SELECT SERVICE_LEVEL FROM SYSIBMADM.ENV_INST_INFO"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_NE(db->ServerVersion, UnknownServerVersion);
    EXPECT_EQ(db->ServerVersion, ParseServerVersion(rows[0].value(0)));
}

// OBJECTOWNERS lists routines by specific name, as DB2 does: the name table
// still gets the routine's own name, once for an overloaded pair.
TEST(FidelityLive, NameTableNamesRoutinesByTheirName)
{
    REQUIRE_LIVE_DB();
    auto db = OpenLive();
    QStringList functions;
    for (const TzoNameTableRow &row : InitialNameTableRows(*db, false, kSchema))
        if (row.objectType == QLatin1String("FUNCTION"))
            functions << row.objectName;
    EXPECT_EQ(functions, QStringList{QStringLiteral("TWICE")});
}

// An informational foreign key with a row that breaks it: read as not
// enforced (and, from 10.1, not trusted) and written back so, so that a
// re-created table gets its key back without checking the orphan row.
TEST(FidelityLive, InformationalForeignKeyWithOrphanRow)
{
    REQUIRE_LIVE_DB();
    auto db = OpenLive();
    TzoTableModel m;
    m.id = {ObjectKind::Table, kSchema, QStringLiteral("SHOP")};
    ASSERT_TRUE(m.Load(*db));
    const auto key = std::find_if(m.constraints.cbegin(), m.constraints.cend(), [](const TzoTableConstraint &k) {
        return k.kind == TzoTableConstraint::Foreign;
    });
    ASSERT_NE(key, m.constraints.cend());
    EXPECT_EQ(key->name, QStringLiteral("FK_SHOP_REGION"));
    EXPECT_FALSE(key->enforced);
    const bool trustedIsRead = db->ServerVersion >= 100100000;
    EXPECT_EQ(key->trusted, !trustedIsRead);
    TzoScriptContext c;
    c.serverVersion = db->ServerVersion;
    const QString script = TzoTableGenerator().CreateScript(m, c, TzoTableDDLOptions{}).join(u'\n');
    EXPECT_TRUE(script.contains(trustedIsRead ? QStringLiteral("NOT ENFORCED NOT TRUSTED") : QStringLiteral("NOT ENFORCED")))
        << script.toStdString();
    // The orphan is there: the key really is informational.
    TzoSQLQuery &q = db->OpenQuery(QStringLiteral("SELECT COUNT(*) FROM FIDELITY.SHOP S WHERE NOT EXISTS"
                                                  " (SELECT 1 FROM FIDELITY.REGION R WHERE R.ID = S.REGION_ID)"));
    EXPECT_EQ(q.AsString(0).trimmed(), QStringLiteral("1"));
    q.Close();
}

// An alias for a table of another schema: its target and its dependency
// are found in the target's schema, not the alias's own.
TEST(FidelityLive, CrossSchemaAliasFindsItsTarget)
{
    REQUIRE_LIVE_DB();
    auto db = OpenLive();
    TzoAliasModel m;
    m.id = {ObjectKind::Alias, kSchema, QStringLiteral("STAFF")};
    ASSERT_TRUE(m.Load(*db));
    EXPECT_EQ(m.targetSchema, QStringLiteral("DB2INST1"));
    EXPECT_EQ(m.targetName, QStringLiteral("EMPLOYEE"));
    EXPECT_EQ(m.targetKind, QStringLiteral("TABLE"));
    TzoSQLQuery &q = db->OpenQueryParams(TzoCrossBuilder::LeftQuery(),
                                         QStringList{kSchema, QStringLiteral("STAFF"), QStringLiteral("ALIAS")});
    QStringList uses;
    for (; !q.Eof(); q.Next())
        uses << q.AsString(0).trimmed() + QLatin1Char('.') + q.AsString(1).trimmed() + QLatin1Char(' ')
                    + q.AsString(2).trimmed();
    q.Close();
    EXPECT_EQ(uses, QStringList{QStringLiteral("DB2INST1.EMPLOYEE TABLE")});
}
