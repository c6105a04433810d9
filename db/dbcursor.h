#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

// How the values of a column arrive from a cursor.
enum class DbValueKind {
    Text,      // QString
    Decimal,   // QString with every digit the server sent
    Date,      // QString
    Time,      // QString
    Timestamp, // QString with all fractional digits
    Integer,   // qint64
    Float,     // double
    Boolean,   // bool
    Binary,    // QByteArray
};

// Description of one result column.
struct DbColumn {
    QString name;
    int sqlType = 0;   // the driver's SQL type code (DB2 CLI codes such as -99 for CLOB included)
    QString typeName;  // the server's name of the type, when the driver tells it
    qint64 size = 0;   // column size: characters, digits or bytes (0 when unknown)
    int scale = 0;
    bool nullable = true;
    DbValueKind kind = DbValueKind::Text;
    bool isLong = false; // LOBs and long data: read in pieces, not kept in row buffers
};

// The QVariant type that a column's values (and its NULLs) have.
QMetaType MetaTypeOf(DbValueKind kind);
// A NULL of the column's value type.
QVariant NullOf(DbValueKind kind);

// A value of the current row read where the cursor keeps it, without a
// QVariant: for loops over many values (text output, the grid's packed rows).
// data stays valid until the cursor moves on.
struct DbRawValue {
    enum Form : quint8 {
        Null,
        Integer, // integer
        Float,   // real
        Boolean, // integer 0 or 1
        Utf16,   // size UTF-16 units at data (text)
        Latin1,  // size bytes at data (DECIMAL, dates and times as the server's text)
        Bytes,   // size bytes at data (binary)
    };
    Form form = Null;
    qint64 integer = 0;
    double real = 0;
    const char *data = nullptr;
    qsizetype size = 0;
};

// A forward-only result. It starts before the first row; Next() moves on.
// The values of the current row may be read in any order; a long column can
// instead be streamed piece by piece with ReadPiece (then the columns of this
// row before it that were not read yet are no longer available from some
// drivers, so read the others first).
class DbCursor
{
public:
    virtual ~DbCursor() = default;
    virtual const QList<DbColumn> &Columns() const = 0;
    // Moves to the next row; false past the last one (and on every later call).
    virtual bool Next() = 0;
    // A value of the current row; long values are read whole.
    virtual QVariant Value(int column) = 0;
    // The next piece of a long value of the current row: at most maxSize
    // characters (text) or bytes (binary). Returns false when the value has
    // been read to its end; piece is a typed NULL when the value is NULL.
    virtual bool ReadPiece(int column, qint64 maxSize, QVariant &piece) = 0;
    // The value as Value() would give it, when the cursor holds it in a
    // buffer; false when it has to be read with Value() (long columns, and
    // results read row by row).
    virtual bool PeekValue(int column, DbRawValue &value)
    {
        Q_UNUSED(column);
        Q_UNUSED(value);
        return false;
    }
    // Frees the result early; Next() is false afterwards.
    virtual void Close() = 0;
    // A statement without a result: the rows it changed (-1 unknown, and for results).
    virtual qint64 RowsAffected() const { return -1; }

    int ColumnCount() const { return int(Columns().size()); }
    // Index of the column named so (case-insensitive), -1 when there is none.
    int ColumnIndex(const QString &name) const;
    // Reads up to count following rows into rows (appended); returns how many.
    int FetchRows(int count, QList<QVariantList> &rows);
};
