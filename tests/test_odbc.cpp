// The ODBC client layer against the test server: exact values, long values
// in pieces, parameters, errors, transactions and cancel.
#include "db/copytext.h"
#include "db/dberror.h"
#include "db/odbc/odbcapi.h"
#include "db/odbc/odbcconnection.h"
#include "db/odbc/odbccursor.h"
#include "sql/rowstore.h"
#include "tests/livedb.h"

#include <QRandomGenerator>
#include <thread>

namespace {

// Base name only: SetUp appends the running test's name to it, so each test gets a schema of its
// own.
const QString kSchema = QStringLiteral("TVT_ODBC");

// Fixture for every live test: SetUp connects and resets a schema for the test, and TearDown rolls
// back any open unit of work and drops that schema. TearDown does nothing on a closed connection,
// so a test that disconnects has to reconnect at its end for its schema to be dropped.
class OdbcLive : public ::testing::Test
{
protected:
    void SetUp() override
    {
        REQUIRE_LIVE_DB();
        db = ConnectLive();
        // Each test has a schema of its own: ctest runs them side by side.
        schema = kSchema + u'_' + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()).toUpper();
        ResetSchema(*db, schema);
    }
    void TearDown() override
    {
        if (db && db->Connected()) {
            // Rolling back first means the DROP below does not run inside a unit of work that the
            // test left open and that would never be committed.
            if (db->InTransaction())
                db->Rollback();
            // CASCADE drops every table the test created in the schema along with it.
            db->Execute(QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(schema));
        }
    }
    // Returns the first column of the first row. When the query gives no row, the EXPECT records a
    // failure but Value(0) is still called on the exhausted cursor.
    QVariant Scalar(const QString &sql, const QVariantList &params = {})
    {
        auto cursor = db->Open(sql, params);
        EXPECT_TRUE(cursor->Next()) << qPrintable(sql);
        return cursor->Value(0);
    }
    // Qualifies a table with this test's schema, e.g. T("DEC") gives the schema name followed by
    // ".DEC".
    QString T(const QString &name) const { return schema + u'.' + name; }

    std::unique_ptr<DbConnection> db;
    QString schema;
};

// Reads a long value piece by piece.
QVariant ReadInPieces(DbCursor &cursor, int column, qint64 pieceSize, int *pieces = nullptr)
{
    // Text pieces and byte pieces go into separate buffers. The result is bytes if any piece was a
    // QByteArray and text otherwise, and ReadPiece returning false ends the value.
    QString text;
    QByteArray bytes;
    bool binary = false, isNull = false;
    int count = 0;
    QVariant piece;
    while (cursor.ReadPiece(column, pieceSize, piece)) {
        ++count;
        // A null piece makes the whole value null. Its metatype still tells bytes from text, so
        // the returned null keeps the column's type.
        if (piece.isNull()) {
            isNull = true;
            binary = piece.metaType().id() == QMetaType::QByteArray;
            continue;
        }
        if (piece.metaType().id() == QMetaType::QByteArray) {
            binary = true;
            bytes += piece.toByteArray();
        } else {
            text += piece.toString();
        }
    }
    // The count includes a null piece, so a null value counts at least one piece.
    if (pieces)
        *pieces = count;
    if (isNull)
        return binary ? QVariant(QMetaType::fromType<QByteArray>(), nullptr) : QVariant(QMetaType::fromType<QString>(), nullptr);
    return binary ? QVariant(bytes) : QVariant(text);
}

} // namespace

// DECIMAL(31,10) holds more digits than a double can keep exactly, so these values only survive if
// they travel as text both ways.
TEST_F(OdbcLive, DecimalValuesKeepEveryDigit)
{
    db->Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER, D DECIMAL(31,10))").arg(T("DEC")));
    const QStringList values = {QStringLiteral("123456789012345678901.0123456789"),
                                QStringLiteral("-999999999999999999999.9999999999"),
                                QStringLiteral("0.0000000001"), QStringLiteral("0.0000000000")};
    for (int i = 0; i < values.size(); ++i)
        db->Execute(QStringLiteral("INSERT INTO %1 VALUES (?, CAST(? AS DECIMAL(31,10)))").arg(T("DEC")),
                    {i, values[i]});
    auto cursor = db->Open(QStringLiteral("SELECT D FROM %1 ORDER BY ID").arg(T("DEC")));
    ASSERT_EQ(cursor->Columns().at(0).kind, DbValueKind::Decimal);
    // For a decimal column, size is the precision (31) and scale is the digits after the point
    // (10).
    EXPECT_EQ(cursor->Columns().at(0).size, 31);
    EXPECT_EQ(cursor->Columns().at(0).scale, 10);
    QStringList read;
    while (cursor->Next()) {
        const QVariant v = cursor->Value(0);
        EXPECT_EQ(v.metaType().id(), QMetaType::QString);
        read << v.toString();
    }
    // Exact string equality also checks that the scale is kept: "0.0000000000" must come back with
    // all ten zeros.
    EXPECT_EQ(read, values);
}

TEST_F(OdbcLive, TimestampsKeepAllFractionalDigits)
{
    db->Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER, TS TIMESTAMP(6), D DATE, T TIME)").arg(T("TS")));
    // Row 1 uses a leap day and all six fractional digits. Row 2 uses the earliest date and a
    // single microsecond, which must not be dropped or rounded away.
    db->Execute(QStringLiteral("INSERT INTO %1 VALUES (1, '2024-02-29 23:59:59.123456', '2024-02-29', '23:59:58'),"
                               " (2, '1999-12-31 00:00:00.000001', '0001-01-01', '00:00:00')")
                    .arg(T("TS")));
    auto cursor = db->Open(QStringLiteral("SELECT TS, D, T FROM %1 ORDER BY ID").arg(T("TS")));
    EXPECT_EQ(cursor->Columns().at(0).kind, DbValueKind::Timestamp);
    EXPECT_EQ(cursor->Columns().at(1).kind, DbValueKind::Date);
    EXPECT_EQ(cursor->Columns().at(2).kind, DbValueKind::Time);
    ASSERT_TRUE(cursor->Next());
    EXPECT_EQ(cursor->Value(0).toString(), QStringLiteral("2024-02-29 23:59:59.123456"));
    EXPECT_EQ(cursor->Value(1).toString(), QStringLiteral("2024-02-29"));
    EXPECT_EQ(cursor->Value(2).toString(), QStringLiteral("23:59:58"));
    ASSERT_TRUE(cursor->Next());
    EXPECT_EQ(cursor->Value(0).toString(), QStringLiteral("1999-12-31 00:00:00.000001"));
    // Only the two inserted rows exist, so a third Next() ends the result.
    EXPECT_FALSE(cursor->Next());
}

TEST_F(OdbcLive, NullsAreTypedAndJapaneseTextIsExact)
{
    // Mixes full-width, half-width katakana and 𠮷, which lies outside the Basic Multilingual Plane
    // and takes a surrogate pair in a QString.
    const QString japanese = QStringLiteral("日本語のテキスト：ｶﾀｶﾅ、𠮷野家、ＡＢＣ");
    db->Execute(QStringLiteral("CREATE TABLE %1 (I INTEGER, D DECIMAL(9,2), V VARCHAR(100), C CHAR(5),"
                               " F DOUBLE PRECISION, B BYTEA, TS TIMESTAMP)")
                    .arg(T("N")));
    // NULLS FIRST in the query puts this all-NULL row before the -7 row.
    db->Execute(QStringLiteral("INSERT INTO %1 VALUES (NULL, NULL, NULL, NULL, NULL, NULL, NULL)").arg(T("N")));
    db->Execute(QStringLiteral("INSERT INTO %1 (I, V, C, F) VALUES (-7, ?, 'ab', 0.1)").arg(T("N")), {japanese});
    auto cursor = db->Open(QStringLiteral("SELECT * FROM %1 ORDER BY I NULLS FIRST").arg(T("N")));
    ASSERT_TRUE(cursor->Next());
    // A NULL must still carry its column's type: INTEGER as LongLong, DECIMAL, VARCHAR, CHAR and
    // TIMESTAMP as QString, DOUBLE as Double and BYTEA as QByteArray.
    const QList<QMetaType::Type> types = {QMetaType::LongLong, QMetaType::QString, QMetaType::QString,
                                          QMetaType::QString, QMetaType::Double, QMetaType::QByteArray,
                                          QMetaType::QString};
    for (int i = 0; i < types.size(); ++i) {
        const QVariant v = cursor->Value(i);
        EXPECT_TRUE(v.isNull()) << i;
        EXPECT_EQ(v.metaType().id(), types[i]) << i;
    }
    ASSERT_TRUE(cursor->Next());
    EXPECT_EQ(cursor->Value(0), QVariant(qlonglong(-7)));
    EXPECT_EQ(cursor->Value(2).toString(), japanese);
    // CHAR(5) pads 'ab' with three blanks, and the value is returned padded.
    EXPECT_EQ(cursor->Value(3).toString(), QStringLiteral("ab   ")); // CHAR keeps its blanks
    // The literal 0.1 in the INSERT and the C++ 0.1 round to the same double, so exact comparison
    // is valid here.
    EXPECT_EQ(cursor->Value(4).toDouble(), 0.1);
}

TEST_F(OdbcLive, LargeClobAndBlobRoundTripWholeAndInPieces)
{
    QString clob;
    // The emoji is a surrogate pair, and the tab and newline must pass through unchanged.
    const QString unit = QStringLiteral("ABCあいう漢字😀\t\n");
    // Appending the running size after each unit makes the text non-repeating, so a piece placed
    // at the wrong offset cannot go unnoticed. The loop stops at the first length of at least
    // 3,145,728 characters.
    while (clob.size() < 3 * 1024 * 1024)
        clob += unit + QString::number(clob.size());
    // 5 MiB plus 17 bytes makes the last 1 MiB piece a short one. The fixed seed 42 makes the
    // bytes the same on every run.
    QByteArray blob(5 * 1024 * 1024 + 17, Qt::Uninitialized);
    QRandomGenerator rng(42);
    for (char &b : blob)
        b = char(rng.bounded(256));
    db->Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER, C TEXT, B BYTEA)").arg(T("LOB")));
    db->Execute(QStringLiteral("INSERT INTO %1 VALUES (1, ?, ?)").arg(T("LOB")), {clob, blob});
    db->Execute(QStringLiteral("INSERT INTO %1 VALUES (2, NULL, NULL)").arg(T("LOB")));
    // Row 3 holds empty but non-NULL values, which must stay distinct from row 2's NULLs.
    db->Execute(QStringLiteral("INSERT INTO %1 VALUES (3, '', ''::bytea)").arg(T("LOB")));

    auto cursor = db->Open(QStringLiteral("SELECT ID, C, B FROM %1 ORDER BY ID").arg(T("LOB")));
    // TEXT and BYTEA are reported as long columns, which is what allows them to be read in pieces.
    EXPECT_TRUE(cursor->Columns().at(1).isLong);
    EXPECT_TRUE(cursor->Columns().at(2).isLong);
    ASSERT_TRUE(cursor->Next());
    const QVariant c = cursor->Value(1);
    // Comparing sizes first gives a readable failure. The full comparison uses EXPECT_TRUE so that
    // a mismatch does not print megabytes of text.
    EXPECT_EQ(c.toString().size(), clob.size());
    EXPECT_TRUE(c.toString() == clob);
    EXPECT_TRUE(cursor->Value(2).toByteArray() == blob);
    ASSERT_TRUE(cursor->Next());
    EXPECT_TRUE(cursor->Value(1).isNull());
    EXPECT_TRUE(cursor->Value(2).isNull());
    ASSERT_TRUE(cursor->Next());
    // An empty string, not a null QString, so the value is not NULL.
    EXPECT_EQ(cursor->Value(1), QVariant(QString()));
    EXPECT_FALSE(cursor->Value(1).isNull());
    EXPECT_EQ(cursor->Value(2).toByteArray().size(), 0);
    EXPECT_FALSE(cursor->Next());

    // The same rows streamed: text by characters, bytes by bytes.
    cursor = db->Open(QStringLiteral("SELECT ID, C, B FROM %1 ORDER BY ID").arg(T("LOB")));
    ASSERT_TRUE(cursor->Next());
    int pieces = 0;
    // Pieces of 100,000 characters over more than 3,145,728 characters give over 31 pieces, well
    // above 20.
    EXPECT_TRUE(ReadInPieces(*cursor, 1, 100000, &pieces).toString() == clob);
    EXPECT_GT(pieces, 20);
    // 1<<20 is 1,048,576 bytes, so 5 MiB + 17 bytes gives five full pieces and one 17-byte piece.
    EXPECT_TRUE(ReadInPieces(*cursor, 2, 1 << 20, &pieces).toByteArray() == blob);
    EXPECT_GE(pieces, 5);
    // Column 0 is short. Its value stays readable after columns 1 and 2 have been streamed.
    EXPECT_EQ(cursor->Value(0), QVariant(qlonglong(1))); // read before the streamed ones: still there
    ASSERT_TRUE(cursor->Next());
    // Row 2: a NULL long column read through pieces still yields a null value.
    EXPECT_TRUE(ReadInPieces(*cursor, 2, 1000).isNull());
}

TEST_F(OdbcLive, ColumnsDescribeNameTypeSizeScaleAndNullability)
{
    db->Execute(QStringLiteral("CREATE TABLE %1 (K INTEGER NOT NULL, NAME VARCHAR(40), AMOUNT DECIMAL(15,2),"
                               " FLAG BOOLEAN, BIG BIGINT NOT NULL)")
                    .arg(T("META")));
    auto cursor = db->Open(QStringLiteral("SELECT K, NAME, AMOUNT, FLAG, BIG FROM %1").arg(T("META")));
    const QList<DbColumn> &c = cursor->Columns();
    ASSERT_EQ(c.size(), 5);
    struct Expected {
        const char *name;
        DbValueKind kind;
        qint64 size;
        int scale;
        bool nullable;
    };
    // Names come back lower-case. Sizes are digit counts: 10 for INTEGER, 19 for BIGINT and 1 for
    // BOOLEAN. Nullability follows NOT NULL, and none of these columns is long.
    const Expected expected[] = {{"k", DbValueKind::Integer, 10, 0, false},
                                 {"name", DbValueKind::Text, 40, 0, true},
                                 {"amount", DbValueKind::Decimal, 15, 2, true},
                                 {"flag", DbValueKind::Boolean, 1, 0, true},
                                 {"big", DbValueKind::Integer, 19, 0, false}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(c[i].name, QLatin1String(expected[i].name)) << i;
        EXPECT_EQ(c[i].kind, expected[i].kind) << i;
        EXPECT_EQ(c[i].size, expected[i].size) << i;
        EXPECT_EQ(c[i].scale, expected[i].scale) << i;
        EXPECT_EQ(c[i].nullable, expected[i].nullable) << i;
        EXPECT_FALSE(c[i].isLong) << i;
    }
    // The table is empty, so only metadata is checked.
    EXPECT_FALSE(cursor->Next());
}

TEST_F(OdbcLive, ShortColumnsAreFetchedInBlocksAndEveryRowArrives)
{
    db->Execute(QStringLiteral("CREATE TABLE %1 AS SELECT G AS ID, 'row ' || G AS TXT, G * 1.5 AS NUM,"
                               " TIMESTAMP '2020-01-01 00:00:00' + G * INTERVAL '1 second' AS TS"
                               " FROM GENERATE_SERIES(1, 5003) G")
                    .arg(T("MANY")));
    // The CAST to VARCHAR(20) matters: the concatenation in CREATE TABLE produces a text column,
    // and a long column in the result stops block fetching.
    auto cursor = db->Open(QStringLiteral("SELECT ID, CAST(TXT AS VARCHAR(20)), NUM, TS FROM %1 ORDER BY ID").arg(T("MANY")));
    auto *odbc = dynamic_cast<OdbcCursor *>(cursor.get());
    ASSERT_NE(odbc, nullptr);
    // More than one row per block shows that the short columns really are fetched in blocks.
    EXPECT_GT(odbc->BlockRows(), 1);
    qint64 expected = 0;
    while (cursor->Next()) {
        ++expected;
        // ASSERT stops at the first row out of place instead of reporting thousands of failures.
        ASSERT_EQ(cursor->Value(0).toLongLong(), expected);
        ASSERT_EQ(cursor->Value(1).toString(), QStringLiteral("row %1").arg(expected));
    }
    EXPECT_EQ(expected, 5003);
    // Next() after the end keeps returning false.
    EXPECT_FALSE(cursor->Next());

    QList<QVariantList> rows;
    cursor = db->Open(QStringLiteral("SELECT ID FROM %1 ORDER BY ID").arg(T("MANY")));
    // FetchRows appends to rows. After two calls the list holds 200 rows ending with ID 200, so
    // the second call carried on where the first stopped.
    EXPECT_EQ(cursor->FetchRows(100, rows), 100);
    EXPECT_EQ(cursor->FetchRows(100, rows), 100);
    EXPECT_EQ(rows.last().at(0).toLongLong(), 200);
}

namespace {
// The value a raw read stands for, as Value() types it.
QVariant FromRaw(const DbRawValue &v, DbValueKind kind)
{
    // Builds what Value() would give for a raw read. A NULL goes through NullOf so that it carries
    // the column kind, Utf16 data is read as size QChars, and Latin1 and Bytes data as size bytes.
    switch (v.form) {
    case DbRawValue::Null: return NullOf(kind);
    case DbRawValue::Integer: return QVariant(qlonglong(v.integer));
    case DbRawValue::Float: return QVariant(v.real);
    case DbRawValue::Boolean: return QVariant(v.integer != 0);
    case DbRawValue::Utf16: return QString(reinterpret_cast<const QChar *>(v.data), v.size);
    case DbRawValue::Latin1: return QString::fromLatin1(v.data, v.size);
    case DbRawValue::Bytes: return QByteArray(v.data, v.size);
    }
    // Reached only for a form that no case above handles; it returns an invalid QVariant.
    return {};
}
} // namespace

// For every cell, the raw peek and Value() must agree in type, nullness, value and copy-text
// encoding. A row store filled straight from the cursor must also equal one filled from the
// Values.
TEST_F(OdbcLive, PeekedValuesAreExactlyWhatValueGivesAndPackTheSame)
{
    // Short columns of every kind: the cursor reads them in blocks and lets
    // its buffers be read raw; long ones are not peeked at.
    db->Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER, BIG BIGINT, D DECIMAL(31,10), V VARCHAR(40), C CHAR(4),"
                               " F DOUBLE PRECISION, TS TIMESTAMP(6), DT DATE, TM TIME, B BOOLEAN, N VARCHAR(5))")
                    .arg(T("RAW")));
    // -9007199254740993 + G lies just past 2^53, where doubles lose integers, so any trip through
    // double would show. V cycles through tab/backslash/newline text, Japanese with a surrogate
    // pair, and the empty string. The timestamp steps by 1.000001 s, so the microseconds vary from
    // row to row, and N is always NULL.
    db->Execute(QStringLiteral("INSERT INTO %1 SELECT G, -9007199254740993 + G, CAST('-123456789012345678901.0123456789'"
                               " AS DECIMAL(31,10)) + G, CASE G % 3 WHEN 0 THEN 'a\tb\\c' || CHR(10) || G"
                               " WHEN 1 THEN '日本語 𠮷 ｶﾀｶﾅ ' || G ELSE '' END, 'ab', G / 3.0,"
                               " TIMESTAMP '1999-12-31 23:59:59.000001' + G * INTERVAL '1.000001 second',"
                               " DATE '0001-01-01' + G, TIME '23:59:58', G % 2 = 0, NULL FROM GENERATE_SERIES(1, 2500) G")
                    .arg(T("RAW")));
    // ID 0 sorts first and leaves every other column NULL, so row 0 is the all-NULL row.
    db->Execute(QStringLiteral("INSERT INTO %1 (ID) VALUES (0)").arg(T("RAW")));
    const QString sql = QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(T("RAW"));
    auto cursor = db->Open(sql);
    const QList<DbColumn> columns = cursor->Columns();
    TzoRowStore peeked, valued;
    peeked.Reset(columns);
    valued.Reset(columns);
    int rows = 0;
    DbRawValue raw;
    while (cursor->Next()) {
        // AppendFromCursor returns the index of the row it added, which is used below to compare
        // the two stores.
        const int row = peeked.AppendFromCursor(*cursor);
        QVariantList values;
        for (int i = 0; i < columns.size(); ++i) {
            // Every column of this result is short, so every peek must succeed.
            ASSERT_TRUE(cursor->PeekValue(i, raw)) << i;
            const QVariant value = cursor->Value(i);
            const QVariant fromRaw = FromRaw(raw, columns[i].kind);
            ASSERT_EQ(fromRaw.metaType(), value.metaType()) << rows << ' ' << i;
            ASSERT_EQ(fromRaw.isNull(), value.isNull()) << rows << ' ' << i;
            ASSERT_EQ(fromRaw, value) << rows << ' ' << i;
            QByteArray text;
            AppendCopyTextValue(text, raw);
            ASSERT_EQ(text, CopyTextField(value)) << rows << ' ' << i;
            values << value;
        }
        valued.Append(values);
        ASSERT_EQ(peeked.Row(row), valued.Row(row)) << rows;
        ++rows;
    }
    EXPECT_EQ(rows, 2501);
    // Equal memory use shows that both paths store the same representation, not merely equal
    // values.
    EXPECT_EQ(peeked.MemoryBytes(), valued.MemoryBytes());
    // The row of NULLs and a row of text are kept as such.
    EXPECT_TRUE(peeked.IsNull(0, 3));
    // Row 1 has G = 1, and 1 % 3 is 1, so V takes the Japanese branch followed by " 1".
    EXPECT_EQ(peeked.Value(1, 3).toString(), QStringLiteral("日本語 𠮷 ｶﾀｶﾅ 1"));
    // -123456789012345678901.0123456789 + 1 = -123456789012345678900.0123456789, exact to the last
    // digit.
    EXPECT_EQ(peeked.Value(1, 2).toString(), QStringLiteral("-123456789012345678900.0123456789"));
    // 1999-12-31 23:59:59.000001 + 1.000001 s = 2000-01-01 00:00:00.000002.
    EXPECT_EQ(peeked.Value(1, 6).toString(), QStringLiteral("2000-01-01 00:00:00.000002"));

    // With a long column in the result nothing is peeked at: values come through Value().
    cursor = db->Open(QStringLiteral("SELECT ID, CAST(V AS TEXT) FROM %1 ORDER BY ID").arg(T("RAW")));
    ASSERT_TRUE(cursor->Next());
    EXPECT_FALSE(cursor->PeekValue(0, raw));
    EXPECT_EQ(cursor->Value(0), QVariant(qlonglong(0)));
}

TEST_F(OdbcLive, ParametersBindTextNullNumbersAndBytes)
{
    // The quote and semicolon must arrive as data, which shows that parameters are bound and not
    // pasted into the SQL.
    auto cursor = db->Open(QStringLiteral("SELECT CAST(? AS VARCHAR(20)), CAST(? AS VARCHAR(5)) IS NULL,"
                                          " CAST(? AS BIGINT) + 1, CAST(? AS BYTEA)"),
                           {QStringLiteral("O'Brien; DROP"), QVariant(), qlonglong(41), QByteArray("\x00\xff", 2)});
    ASSERT_TRUE(cursor->Next());
    EXPECT_EQ(cursor->Value(0).toString(), QStringLiteral("O'Brien; DROP"));
    EXPECT_EQ(cursor->Value(1).toBool(), true);
    EXPECT_EQ(cursor->Value(2).toLongLong(), 42);
    EXPECT_EQ(cursor->Value(3).toByteArray(), QByteArray("\x00\xff", 2));
}

TEST_F(OdbcLive, ErrorsCarrySqlStateNativeCodeAndMessage)
{
    struct Case {
        const char *sql;
        const char *state;
    };
    // These are PostgreSQL SQLSTATEs: undefined table, syntax error and division by zero.
    const Case cases[] = {{"SELECT * FROM TVT_NO_SUCH_TABLE", "42P01"},
                          {"SELEC 1", "42601"},
                          {"SELECT 1/0", "22012"}};
    for (const Case &c : cases) {
        try {
            db->Execute(QLatin1String(c.sql));
            // Reached only when Execute returns without throwing.
            ADD_FAILURE() << c.sql << " did not fail";
        } catch (const DbError &e) {
            EXPECT_EQ(e.SqlState(), QLatin1String(c.state)) << c.sql << ": " << e.what();
            EXPECT_FALSE(e.Message().isEmpty());
        }
    }
    db->Execute(QStringLiteral("CREATE TABLE %1 (K INTEGER PRIMARY KEY)").arg(T("U")));
    db->Execute(QStringLiteral("INSERT INTO %1 VALUES (1)").arg(T("U")));
    try {
        db->Execute(QStringLiteral("INSERT INTO %1 VALUES (1)").arg(T("U")));
        ADD_FAILURE() << "duplicate key accepted";
    } catch (const DbError &e) {
        // 23505 is PostgreSQL's unique-violation state.
        EXPECT_EQ(e.SqlState(), QStringLiteral("23505"));
    }
    // A searched change that finds no row is no error.
    EXPECT_EQ(db->Execute(QStringLiteral("DELETE FROM %1 WHERE K = 99").arg(T("U"))), 0);
    EXPECT_EQ(db->Execute(QStringLiteral("UPDATE %1 SET K = 2 WHERE K = 1").arg(T("U"))), 1);
}

TEST_F(OdbcLive, TransactionsCommitRollBackAndKeepTheFlag)
{
    const QString table = T("TX");
    db->Execute(QStringLiteral("CREATE TABLE %1 (K INTEGER)").arg(table));
    // A second connection sees only committed rows, which is how visibility is checked.
    auto other = ConnectLive();
    const auto count = [&] {
        auto c = other->Open(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table));
        c->Next();
        return c->Value(0).toLongLong();
    };
    EXPECT_FALSE(db->InTransaction());
    db->Execute(QStringLiteral("INSERT INTO %1 VALUES (1)").arg(table)); // automatic commit
    EXPECT_EQ(count(), 1);

    db->StartTransaction();
    EXPECT_TRUE(db->InTransaction());
    // A nested start throws but leaves the first unit of work open, and the Rollback below then
    // undoes row 2.
    EXPECT_THROW(db->StartTransaction(), DbError);
    db->Execute(QStringLiteral("INSERT INTO %1 VALUES (2)").arg(table));
    EXPECT_EQ(count(), 1); // not visible before commit
    db->Rollback();
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(count(), 1);

    db->StartTransaction();
    db->Execute(QStringLiteral("INSERT INTO %1 VALUES (3)").arg(table));
    db->Commit();
    EXPECT_FALSE(db->InTransaction());
    EXPECT_EQ(count(), 2);

    db->Execute(QStringLiteral("INSERT INTO %1 VALUES (4)").arg(table)); // automatic commit again
    EXPECT_EQ(count(), 3);

    db->StartTransaction();
    db->Execute(QStringLiteral("INSERT INTO %1 VALUES (5)").arg(table));
    db->Disconnect(); // an open unit of work is rolled back, never committed
    EXPECT_FALSE(db->InTransaction());
    // Rows 1, 3 and 4 were committed; row 5 was rolled back by the disconnect.
    EXPECT_EQ(count(), 3);
    // Reconnect so that TearDown, which skips a closed connection, can still drop this test's
    // schema.
    db = ConnectLive();
}

TEST_F(OdbcLive, CancelStopsARunningStatement)
{
    // Cancel is called from another thread while Execute blocks. Without it, the 60-second sleep
    // would run to the end.
    std::thread canceller([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        db->Cancel();
    });
    try {
        db->Execute(QStringLiteral("SELECT PG_SLEEP(60)"));
        ADD_FAILURE() << "the statement was not cancelled";
    } catch (const DbError &e) {
        // HY008 is ODBC's operation-canceled state and 57014 is PostgreSQL's query-canceled state;
        // either one is accepted.
        EXPECT_TRUE(e.SqlState() == QLatin1String("HY008") || e.SqlState() == QLatin1String("57014")) << e.what();
    }
    // The thread must be joined before it is destroyed, or std::thread terminates the program.
    canceller.join();
    // The connection is usable afterwards.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT 7")).toLongLong(), 7);
}

TEST_F(OdbcLive, DisconnectFreesOpenCursors)
{
    auto cursor = db->Open(QStringLiteral("SELECT G FROM GENERATE_SERIES(1, 10) G"));
    ASSERT_TRUE(cursor->Next());
    db->Disconnect();
    // After Disconnect, the cursor's Next() returns false instead of reading from a freed
    // statement.
    EXPECT_FALSE(cursor->Next());
    // The cursor is released before reconnecting, so TearDown runs on a new connection.
    cursor.reset();
    db = ConnectLive();
}

TEST(OdbcConnect, WrongPasswordFailsWithoutShowingIt)
{
    REQUIRE_LIVE_DB();
    const LiveDb live = LiveDbSettings();
    // The password contains ';', '}' and "PWD=", so it can only reach the driver intact if it is
    // braced. The message is checked below for the word secret.
    const QString wrong = QStringLiteral("wrong;PWD={x}}secret");
    auto connection = NewDefaultConnection();
    try {
        connection->Connect(live.user, wrong, live.database);
        ADD_FAILURE() << "connected with a wrong password";
    } catch (const DbError &e) {
        EXPECT_FALSE(e.SqlState().isEmpty());
        EXPECT_FALSE(e.Message().contains(QStringLiteral("secret")));
    }
    // A failed Connect leaves the connection closed.
    EXPECT_FALSE(connection->Connected());
}

TEST(OdbcConnect, ConnectionStringValuesAreBraced)
{
    struct Case {
        const char *base, *user, *password, *expected;
    };
    // A trailing ';' on the base is not doubled, and an empty user or password is left out. A
    // value containing ';', '}', '=' or a leading blank is put in braces, with each '}' doubled,
    // e.g. p}x;y becomes {p}}x;y}.
    const Case cases[] = {
        {"DSN=x", "u", "p", "DSN=x;UID=u;PWD=p"},
        {"DSN=x;", "", "", "DSN=x"},
        {"DSN=x", "a;b", "p;Server=evil", "DSN=x;UID={a;b};PWD={p;Server=evil}"},
        {"DSN=x", "u", "p}x;y", "DSN=x;UID=u;PWD={p}}x;y}"},
        {"DSN=x", " u", "p=", "DSN=x;UID={ u};PWD={p=}"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Odbc::ConnectString(QLatin1String(c.base), QLatin1String(c.user), QLatin1String(c.password)),
                  QLatin1String(c.expected));
}
