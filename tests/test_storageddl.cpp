// Storage clauses, index and constraint DDL, INSERT value formatting, data
// file targets and the data tab's query, as tables of cases.
#include "db/objectkind.h"
#include "definitions/constmodel.h"
#include "definitions/indexmodel.h"
#include "definitions/storagemodel.h"
#include "definitions/tabledata.h"

#include <gtest/gtest.h>

namespace {

// Script context for a server at version 970000, the version most cases here assume.
TzoScriptContext Ctx()
{
    TzoScriptContext c;
    c.serverVersion = 970000;
    return c;
}

// A range-partitioned table with three partition rows: P1 ending at 100 in TS1, P2 from 100
// exclusive to 200 in TS2, and a blank third row that produces no clause.
TzoStorageModel PartitionedTable()
{
    TzoStorageModel m;
    m.FitToOwner(ObjectKind::Table, 970000);
    m.type = TzoStorageModel::Partitioned;
    m.partitionColumns = QStringLiteral("YEAR, \"Month\"");
    m.partitionIndexTbspace = QStringLiteral("IXS");
    m.partitions = {{1, QStringLiteral("P1"), QStringLiteral("TS1"), {}, {}, QStringLiteral("100"), true, true, {}},
                    {2, QStringLiteral("P2"), QStringLiteral("TS2"), {}, QStringLiteral("100"), QStringLiteral("200"), false, true, {}},
                    {0, {}, {}, {}, {}, {}, true, true, {}}};
    return m;
}

// Clauses come out in order: the index table space and partition key, the partition list in
// parentheses with commas between entries, then the default COMPRESS NO.
TEST(StorageDDL, PartitionClauses)
{
    QStringList lines;
    StorageDDL::AddClauses(PartitionedTable(), Ctx(), {}, lines);
    EXPECT_EQ(lines, (QStringList{"INDEX IN IXS PARTITION BY RANGE(YEAR, \"Month\")", "(",
                                  "    PART P1 ENDING(100)  IN TS1,",
                                  "    PART P2 STARTING(100) EXCLUSIVE ENDING(200)  IN TS2", ")", "COMPRESS NO"}));
}

// Value compression is not row compression, a partition's long data and
// index table spaces stay its own, static row compression says so.
TEST(StorageDDL, ValueCompressionAndPartitionLongData)
{
    // A partition's long and index table spaces are written only when they differ from its data
    // table space. So P1 gets INDEX IN XTS1 LONG IN LTS1, and P2 nothing more.
    TzoStorageModel m = PartitionedTable();
    m.partitions[0].longTbspace = QStringLiteral("LTS1");
    m.partitions[1].longTbspace = QStringLiteral("TS2"); // the same: nothing to say
    m.partitions[0].indexTbspace = QStringLiteral("XTS1");
    m.partitions[1].indexTbspace = QStringLiteral("TS2");
    // Value compression adds a line of its own and leaves COMPRESS NO as it was.
    m.valueCompression = true;
    QStringList lines;
    StorageDDL::AddClauses(m, Ctx(), {}, lines);
    EXPECT_EQ(lines, (QStringList{"INDEX IN IXS PARTITION BY RANGE(YEAR, \"Month\")", "(",
                                  "    PART P1 ENDING(100)  IN TS1 INDEX IN XTS1 LONG IN LTS1,",
                                  "    PART P2 STARTING(100) EXCLUSIVE ENDING(200)  IN TS2", ")", "COMPRESS NO",
                                  "VALUE COMPRESSION"}));
    // Row compression modes S and A are written as STATIC and ADAPTIVE after COMPRESS YES.
    m.compress = true;
    m.rowCompMode = QStringLiteral("S");
    lines.clear();
    StorageDDL::AddClauses(m, Ctx(), {}, lines);
    EXPECT_TRUE(lines.contains(QStringLiteral("COMPRESS YES STATIC"))) << lines.join(u'\n').toStdString();
    m.rowCompMode = QStringLiteral("A");
    lines.clear();
    StorageDDL::AddClauses(m, Ctx(), {}, lines);
    EXPECT_TRUE(lines.contains(QStringLiteral("COMPRESS YES ADAPTIVE"))) << lines.join(u'\n').toStdString();
}

TEST(StorageDDL, RecreationAndAlterDecisions)
{
    struct Case {
        const char *what;
        std::function<void(TzoStorageModel &)> change;
        bool recreate, alter;
    };
    // No re-creation is needed for adding a partition before the blank row or for compression
    // alone. Removing, reordering or re-bounding a loaded partition, or changing the key, does
    // need one. HasAlterableChanges is expected false in every case.
    const std::vector<Case> cases = {
        {"unchanged", [](TzoStorageModel &) {}, false, false},
        {"partition added after the loaded ones",
         [](TzoStorageModel &m) { m.partitions.insert(2, {0, QStringLiteral("P3"), QStringLiteral("TS3"), {}, {}, QStringLiteral("300"), true, true, {}}); },
         false, false},
        {"loaded partition deleted", [](TzoStorageModel &m) { m.partitions.removeAt(0); }, true, false},
        {"loaded partitions swapped", [](TzoStorageModel &m) { m.partitions.swapItemsAt(0, 1); }, true, false},
        {"bound changed", [](TzoStorageModel &m) { m.partitions[1].highValue = QStringLiteral("250"); }, true, false},
        {"partition key changed", [](TzoStorageModel &m) { m.partitionColumns = QStringLiteral("YEAR"); }, true, false},
        {"compression only", [](TzoStorageModel &m) { m.compress = true; }, false, false},
    };
    for (const Case &c : cases) {
        const TzoStorageModel loaded = PartitionedTable();
        TzoStorageModel edited = loaded;
        c.change(edited);
        EXPECT_EQ(StorageDDL::NeedsRecreate(loaded, edited), c.recreate) << c.what;
        EXPECT_EQ(StorageDDL::HasAlterableChanges(loaded, edited), c.alter) << c.what;
    }
    // A partitioned table's compression is a statement of its own.
    TzoStorageModel edited = PartitionedTable();
    edited.compress = true;
    QStringList lines;
    StorageDDL::AddStatements(PartitionedTable(), edited, QStringLiteral("APP"), QStringLiteral("T"), Ctx(), {}, lines);
    EXPECT_EQ(lines, (QStringList{"ALTER TABLE APP.T", "COMPRESS YES", ";"}));
    // An MQT re-creates for compression.
    TzoStorageModel mqt;
    // An MQT must be re-created when only compression changes, unlike the partitioned table above.
    mqt.FitToOwner(ObjectKind::MQT, 970000);
    TzoStorageModel mqt2 = mqt;
    mqt2.compress = true;
    EXPECT_TRUE(StorageDDL::NeedsRecreate(mqt, mqt2));
}

TEST(StorageDDL, ValidationAndVersions)
{
    TzoStorageModel m = PartitionedTable();
    // Giving the blank row a bound turns it into a partition without a name. Validate reports that
    // and row 2, the row to point the user at.
    m.partitions[2].highValue = QStringLiteral("300");
    EXPECT_EQ(StorageDDL::Validate(m).message, QStringLiteral("パーティション名を指定して下さい。"));
    EXPECT_EQ(StorageDDL::Validate(m).row, 2);
    m.partitionColumns.clear();
    // With the partition columns cleared the message changes, so a missing key is reported before
    // a nameless partition.
    EXPECT_EQ(StorageDDL::Validate(m).message, QStringLiteral("パーティション列名を指定して下さい。"));
    TzoStorageModel t;
    // The Temporary type is offered at server version 970000 but not at 950000.
    t.FitToOwner(ObjectKind::Table, 950000);
    EXPECT_FALSE(t.HasType(TzoStorageModel::Temporary));
    t.FitToOwner(ObjectKind::Table, 970000);
    EXPECT_TRUE(t.HasType(TzoStorageModel::Temporary));
    t.type = TzoStorageModel::Temporary;
    // A temporary table needs a table space.
    EXPECT_EQ(StorageDDL::Validate(t).message, QStringLiteral("表スペースを指定してください。"));
    t.onRollbackDelete = true;
    // Turning logging on clears onRollbackDelete.
    t.SetLogged(true);
    EXPECT_FALSE(t.onRollbackDelete);
    TzoStorageModel ix;
    // Index compression is shown from 970000 on, and the index's table space is not enabled in the
    // model.
    ix.FitToOwner(ObjectKind::Index, 950000);
    EXPECT_FALSE(ix.compressShown);
    ix.FitToOwner(ObjectKind::Index, 970000);
    EXPECT_TRUE(ix.compressShown);
    EXPECT_FALSE(ix.tbspaceEnabled);
    // Written scripts follow the Tablespace option; interactive DDL ShowStorageSource.
    TzoStorageModel std;
    std.FitToOwner(ObjectKind::Table, 970000);
    std.tbspace = QStringLiteral("TS1");
    QStringList lines;
    TzoScriptContext script = Ctx();
    script.scriptMode = true;
    script.tablespace = false;
    // A written script with the Tablespace option off and a closed gate still writes COMPRESS NO.
    // Interactive DDL with the closed gate writes no storage clause at all.
    StorageDDL::AddClauses(std, script, TzoStorageGate{false}, lines);
    EXPECT_EQ(lines, QStringList{"COMPRESS NO"});
    lines.clear();
    StorageDDL::AddClauses(std, Ctx(), TzoStorageGate{false}, lines);
    EXPECT_TRUE(lines.isEmpty());
}

// A loaded unique index APP.IX1 on APP.T over A and B descending, including C, with reverse scans.
TzoIndexModel Index()
{
    TzoIndexModel m;
    m.id = {ObjectKind::Index, QStringLiteral("APP"), QStringLiteral("IX1")};
    m.isNew = false;
    m.tableSchema = QStringLiteral("APP");
    m.table = QStringLiteral("T");
    m.keyColumns = {QStringLiteral("A"), QStringLiteral("B")};
    m.descendingColumns = {QStringLiteral("B")};
    m.includeColumns = {QStringLiteral("C")};
    m.include = true;
    m.unique = true;
    m.reverseScans = true;
    m.storage.FitToOwner(ObjectKind::Index, 970000);
    return m;
}

TEST(IndexDDL, OnlyCompressionIsAltered)
{
    struct Case {
        const char *what;
        std::function<void(TzoIndexModel &)> change;
        QStringList statements;
    };
    // The CREATE text shared by the re-creation cases; the storage and reverse-scan lines follow
    // it.
    const QString create = QStringLiteral("CREATE UNIQUE INDEX APP.IX1\nON APP.T\n(A, B DESC)\nINCLUDE (C)\n");
    // Only a compression change becomes an ALTER INDEX. A free-space or key change drops and
    // re-creates the index with its full storage clauses, and PCTFREE 20 replaces the 10 seen in
    // the key case. An include-list change yields two statements, and no change yields none.
    const std::vector<Case> cases = {
        {"compression", [](TzoIndexModel &m) { m.storage.compress = true; }, {"ALTER INDEX APP.IX1\nCOMPRESS YES"}},
        {"free space", [](TzoIndexModel &m) { m.storage.pctFree = QStringLiteral("20"); },
         {"DROP INDEX APP.IX1",
          create + "COMPRESS NO\nPCTFREE 20\nLEVEL2 PCTFREE 1\nMINPCTUSED 0\nALLOW REVERSE SCANS"}},
        {"key added", [](TzoIndexModel &m) { m.keyColumns << QStringLiteral("D"); },
         {"DROP INDEX APP.IX1",
          "CREATE UNIQUE INDEX APP.IX1\nON APP.T\n(A, B DESC, D)\nINCLUDE (C)\nCOMPRESS NO\nPCTFREE 10\nLEVEL2 PCTFREE 1\n"
          "MINPCTUSED 0\nALLOW REVERSE SCANS"}},
        {"include list", [](TzoIndexModel &m) { m.includeColumns << QStringLiteral("E"); }, {}},
        {"nothing", [](TzoIndexModel &) {}, {}},
    };
    for (const Case &c : cases) {
        const TzoIndexModel loaded = Index();
        TzoIndexModel edited = loaded;
        c.change(edited);
        const TzoStatementList list = TzoIndexGenerator().ChangeScript(loaded, edited, Ctx());
        // For the include list only the count of statements is checked.
        if (QLatin1String(c.what) == QLatin1String("include list"))
            EXPECT_EQ(list.StatementCount(), 2) << c.what;
        else
            EXPECT_EQ(list.Statements(), c.statements) << c.what;
    }
    TzoIndexModel m = Index();
    m.include = true;
    m.includeColumns.clear();
    // Include switched on with no include columns is refused. With the key columns gone too, the
    // key message takes precedence.
    EXPECT_EQ(TzoIndexGenerator::Validate(m).message, QStringLiteral("付加列を指定して下さい。"));
    m.keyColumns.clear();
    EXPECT_EQ(TzoIndexGenerator::Validate(m).message, QStringLiteral("インデックス列を指定して下さい。"));
    // The index catalog query differs by version: below 970000 it selects the constant 'N', from
    // 970000 it reads I.COMPRESSION.
    EXPECT_TRUE(IndexSql::Index(950000).contains(QLatin1String("'N' FROM")));
    EXPECT_TRUE(IndexSql::Index(970000).contains(QLatin1String("I.COMPRESSION FROM")));
}

TEST(ConstraintDDL, Statements)
{
    TzoConstraintModel k;
    k.id = {ObjectKind::Constraint, QStringLiteral("APP"), QStringLiteral("CK1")};
    k.isNew = false;
    k.table = QStringLiteral("T");
    k.type = TzoConstraintModel::Check;
    // The check text mixes CRLF and LF line ends, and the generated statement joins its lines with
    // single spaces.
    k.checkText = QStringLiteral("A > 0\r\nAND B > 0\nAND C > 0");
    TzoConstraintModel edited = k;
    // Turning enforcement off is a drop and re-add, where NOT ENFORCED is written and query
    // optimisation stays enabled.
    edited.enforced = false;
    EXPECT_EQ(TzoConstraintGenerator().ChangeScript(k, edited, Ctx()).Statements(),
              (QStringList{"ALTER TABLE APP.T DROP CONSTRAINT CK1",
                           "ALTER TABLE APP.T ADD CONSTRAINT CK1\nCHECK (A > 0 AND B > 0 AND C > 0)\nNOT ENFORCED\n"
                           "ENABLE QUERY OPTIMIZATION"}));
    TzoConstraintModel fk = k;
    fk.type = TzoConstraintModel::Foreign;
    fk.refSchema = QStringLiteral("OTHER");
    fk.refTable = QStringLiteral("P");
    // The child columns keep their given order B, A, paired with X, Y. Rule R is written as
    // RESTRICT for both delete and update.
    fk.refColumns = {QStringLiteral("X"), QStringLiteral("Y")};
    fk.childColumns = {QStringLiteral("B"), QStringLiteral("A")};
    fk.deleteRule = QStringLiteral("R");
    fk.updateRule = QStringLiteral("R");
    // Element 1 is the FOREIGN KEY line that follows the statement's first line.
    EXPECT_EQ(TzoConstraintGenerator().CreateScript(fk, Ctx())[1],
              QStringLiteral("FOREIGN KEY (B, A) REFERENCES OTHER.P(X, Y) ON DELETE RESTRICT  ON UPDATE RESTRICT"));
    // An informational foreign key added again (re-creation, key replacement) stays informational.
    fk.enforced = false;
    fk.enableQueryOpt = false;
    // mid(1) skips the first line, and the remaining lines end with the ";" terminator.
    EXPECT_EQ(TzoConstraintGenerator().CreateScript(fk, Ctx()).mid(1),
              (QStringList{"FOREIGN KEY (B, A) REFERENCES OTHER.P(X, Y) ON DELETE RESTRICT  ON UPDATE RESTRICT",
                           "NOT ENFORCED", "DISABLE QUERY OPTIMIZATION", ";"}));
    TzoConstraintModel pk = k;
    pk.type = TzoConstraintModel::Primary;
    // A primary key without columns is refused. With the table also cleared, the table message is
    // reported first.
    EXPECT_EQ(TzoConstraintGenerator::Validate(pk).message, QStringLiteral("列を指定して下さい。"));
    pk.table.clear();
    EXPECT_EQ(TzoConstraintGenerator::Validate(pk).message, QStringLiteral("テーブルを設定して下さい。"));
}

// Builds a column of one value kind. The optional type name decides the literal form for binary
// and CLOB columns below.
DbColumn Column(DbValueKind kind, const QString &typeName = {})
{
    DbColumn c;
    c.kind = kind;
    c.typeName = typeName;
    return c;
}

// Each case maps a value and its column to a literal. Null gives NULL, quotes are doubled, an
// empty string stays '', a blank time is NULL, and a long decimal keeps all its digits unquoted.
// Bit data becomes X'..', and BLOB wraps the hex in BLOB(...).
TEST(TableData, InsertValues)
{
    struct Case {
        QVariant value;
        DbColumn column;
        QString text;
    } cases[] = {
        {QVariant(), Column(DbValueKind::Text), QStringLiteral("NULL")},
        {QStringLiteral("O'Neil"), Column(DbValueKind::Text), QStringLiteral("'O''Neil'")},
        {QString(QLatin1String("")), Column(DbValueKind::Text), QStringLiteral("''")},
        {QStringLiteral("2024-01-02 03:04:05.123456"), Column(DbValueKind::Timestamp),
         QStringLiteral("'2024-01-02 03:04:05.123456'")},
        {QStringLiteral("2024-01-02"), Column(DbValueKind::Date), QStringLiteral("'2024-01-02'")},
        {QStringLiteral(" "), Column(DbValueKind::Time), QStringLiteral("NULL")},
        {QStringLiteral("12345678901234567890.12"), Column(DbValueKind::Decimal), QStringLiteral("12345678901234567890.12")},
        {QVariant(qint64(-7)), Column(DbValueKind::Integer), QStringLiteral("-7")},
        {QVariant(QByteArray("\x00\xff", 2)), Column(DbValueKind::Binary, QStringLiteral("CHAR () FOR BIT DATA")),
         QStringLiteral("X'00FF'")},
        {QVariant(QByteArray("\x01", 1)), Column(DbValueKind::Binary, QStringLiteral("BLOB")), QStringLiteral("BLOB(X'01')")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(InsertValueText(c.value, c.column), c.text) << c.text.toStdString();

    // DB2 takes string constants of at most 32,672 bytes: longer values are
    // pieces joined by ||, each within the limit, nothing lost or split
    // inside a character.
    const QString text = QString(20000, QChar(0x3042)) + QStringLiteral("'") + QStringLiteral("\U0001F600").repeated(5);
    const QString clob = InsertValueText(text, Column(DbValueKind::Text, QStringLiteral("CLOB")));
    const QStringList pieces = clob.split(QStringLiteral(" || "));
    ASSERT_EQ(pieces.size(), 2);
    QString joined;
    for (const QString &p : pieces) {
        EXPECT_TRUE(p.startsWith(QStringLiteral("CLOB('")) && p.endsWith(QStringLiteral("')"))) << p.left(10).toStdString();
        // mid(5, size - 6) keeps the quotes with the content, so the limit is checked on the
        // quoted literal. mid(6, size - 8) below takes the content alone.
        EXPECT_LE(p.mid(5, p.size() - 6).toUtf8().size(), 32672);
        joined += p.mid(6, p.size() - 8);
    }
    // Undoing the doubled quotes must give back the original text exactly.
    EXPECT_EQ(joined.replace(QStringLiteral("''"), QStringLiteral("'")), text);
    // 20000 bytes are 40000 hex digits, split into a first piece of 32672 digits and a second of
    // 7328. The expected hex is built from runs of '5' with each "55" turned into "5A".
    const QByteArray blob(20000, '\x5a');
    const QString hex = InsertValueText(QVariant(blob), Column(DbValueKind::Binary, QStringLiteral("BLOB")));
    EXPECT_EQ(hex, QStringLiteral("BLOB(X'") + QString(32672, QLatin1Char('5')).replace(QStringLiteral("55"), QStringLiteral("5A"))
                       + QStringLiteral("') || BLOB(X'") + QString(7328, QLatin1Char('5')).replace(QStringLiteral("55"), QStringLiteral("5A"))
                       + QStringLiteral("')"));
    const QStringList values(12, QStringLiteral("'abcdefghij'"));
    // Each value is 12 characters, 13 with its comma, and "INSERT INTO APP.T VALUES(" is 25. Three
    // values reach 64, so the fourth takes the first line to 77 and ends it.
    const QStringList lines = InsertStatementLines(QStringLiteral("APP.T"), values);
    // A line is ended after the value that takes it past 70 characters.
    EXPECT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].size(), 25 + 4 * 13);
    EXPECT_TRUE(lines[1].endsWith(QLatin1Char(',')));
    EXPECT_TRUE(lines[2].endsWith(QLatin1Char(')')));
    // Joined without separators, the lines rebuild the full single-line statement.
    EXPECT_EQ(lines.join(QString()), QStringLiteral("INSERT INTO APP.T VALUES(") + values.join(QLatin1Char(',')) + QLatin1Char(')'));
}

// Mode 0, or a single script, gives no per-table path. Mode 1 writes T.SQL under DATA and the
// schema in the chosen order, and mode 2 writes _DATA.SQL in the schema folder, the TABLE
// subfolder or the root. Slashes are removed from a table name, and a schema ".." or a table "."
// is an error.
TEST(TableData, DataFileTargets)
{
    struct Case {
        QString schema, table;
        int mode;
        bool oneScript, schemaFirst, subDir;
        QString path;
        bool error;
    } cases[] = {
        {"APP", "T", 0, false, false, false, {}, false},
        {"APP", "T", 1, true, false, false, {}, false},
        {"APP", "T", 1, false, true, false, "/out/APP/DATA/T.SQL", false},
        {"APP", "T", 1, false, false, false, "/out/DATA/APP/T.SQL", false},
        {"APP", "T", 2, false, true, false, "/out/APP/_DATA.SQL", false},
        {"APP", "T", 2, false, false, true, "/out/TABLE/_DATA.SQL", false},
        {"APP", "T", 2, false, false, false, "/out/_DATA.SQL", false},
        {"APP", "../../etc/x", 1, false, false, false, "/out/DATA/APP/....etcx.SQL", false},
        {"..", "T", 1, false, false, false, {}, true},
        {"APP", ".", 1, false, true, false, {}, true},
    };
    for (const Case &c : cases) {
        const TzoDataScriptTarget t =
            DataScriptTarget(QStringLiteral("/out/"), c.schema, c.table, c.mode, c.oneScript, c.schemaFirst, c.subDir);
        EXPECT_EQ(t.path, c.path) << c.table.toStdString();
        EXPECT_EQ(!t.error.isEmpty(), c.error) << c.table.toStdString();
    }
}

TEST(TableData, DataQuery)
{
    TzoDataQueryInput in;
    in.schema = QStringLiteral("APP");
    in.table = QStringLiteral("BRAND");
    in.displayColumns = {QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("KANA")};
    // ID filters between 1 and 5 with sort 2, NAME equals O'Neil sorted "1 desc", and KANA has the
    // unusable sort "x".
    in.rows = {{QStringLiteral("ID"), QStringLiteral("INTEGER"), {}, {}, QStringLiteral("1"), QStringLiteral("5"), {}, QStringLiteral("2")},
               {QStringLiteral("NAME"), QStringLiteral("VARCHAR"), QStringLiteral("O'Neil"), {}, {}, {}, {}, QStringLiteral("1 desc")},
               {QStringLiteral("KANA"), QStringLiteral("VARGRAPHIC"), {}, {}, {}, {}, {}, QStringLiteral("x")}};
    // AutoQuoteWhereRow quotes the VARCHAR value of NAME, doubling its apostrophe.
    for (TzoWhereRow &r : in.rows)
        AutoQuoteWhereRow(r);
    EXPECT_EQ(in.rows[1].eq, QStringLiteral("'O''Neil'"));
    in.freeCondition = QStringLiteral("ID = 2 OR ID = 3");
    in.recordCount = QStringLiteral("10");
    // KANA (VARGRAPHIC) is read through VARCHAR, and the conditions are joined by AND with the
    // free condition in parentheses. The sort numbers order NAME DESC before ID, and the record
    // count becomes FETCH FIRST. sortCells returns the cleaned entries, with "x" emptied.
    const TzoDataQuery q = BuildDataQuery(in, Ctx());
    EXPECT_EQ(q.sql, QStringLiteral("SELECT ID, NAME, VARCHAR(KANA) as KANA FROM APP.BRAND"
                                    " WHERE ID BETWEEN 1 AND 5 AND NAME = 'O''Neil' AND (ID = 2 OR ID = 3)"
                                    " ORDER BY NAME DESC,ID FETCH FIRST 10 ROWS ONLY"));
    EXPECT_EQ(q.sortCells, (QStringList{"2", "1 DESC", ""}));
    // No condition: a table named like a keyword stays whole.
    in.rows.clear();
    in.freeCondition.clear();
    in.recordCount.clear();
    // Without the rows KANA is selected without conversion, and no WHERE, ORDER BY or FETCH clause
    // is written.
    EXPECT_EQ(BuildDataQuery(in, Ctx()).sql, QStringLiteral("SELECT ID, NAME, KANA FROM APP.BRAND"));
    in.recordCount = QStringLiteral("0");
    // A count of 0 is refused with a message instead of SQL.
    EXPECT_EQ(BuildDataQuery(in, Ctx()).error, QStringLiteral("表示件数には1以上の整数を入力して下さい。"));
}

} // namespace

// DB2 takes INCLUDE columns on unique indexes only (SQL0109N otherwise).
TEST(IndexDDL, IncludeOnlyOnUniqueIndexes)
{
    TzoIndexModel m = Index();
    // The unique index writes its INCLUDE line.
    EXPECT_TRUE(TzoIndexGenerator().CreateScript(m, Ctx(), TzoStorageGate{false}).contains(QStringLiteral("INCLUDE (C)")));
    m.unique = false;
    // Once the index is not unique, no line may start with INCLUDE.
    for (const QString &line : TzoIndexGenerator().CreateScript(m, Ctx(), TzoStorageGate{false}))
        EXPECT_FALSE(line.startsWith(QStringLiteral("INCLUDE"))) << line.toStdString();
}
