#pragma once
#include "db/dbcursor.h"
#include "db/odbc/odbcapi.h"

#include <QByteArray>
#include <vector>

class OdbcConnection;

// Parameter values bound to a statement; they must live as long as it runs.
struct OdbcParamBuffers {
    std::vector<QByteArray> data;
    std::vector<SQLLEN> indicators;
    void Bind(SQLHSTMT stmt, const QVariantList &params);
};

// The result of an executed statement. Results with only short columns are
// fetched in blocks of rows into bound arrays; results with long columns
// (LOBs, long text) row by row, each value read with SQLGetData in chunks.
class OdbcCursor : public DbCursor
{
public:
    // Takes over the executed statement handle and the parameters bound to it.
    OdbcCursor(OdbcConnection *owner, SQLHSTMT stmt, OdbcParamBuffers params);
    ~OdbcCursor() override;

    const QList<DbColumn> &Columns() const override { return m_columns; }
    bool Next() override;
    QVariant Value(int column) override;
    bool ReadPiece(int column, qint64 maxSize, QVariant &piece) override;
    bool PeekValue(int column, DbRawValue &value) override;
    void Close() override;
    qint64 RowsAffected() const override { return m_rowsAffected; }

    // The connection is closing: free the statement now.
    void Detach();
    // Rows per block fetch (1 when the result has long columns).
    int BlockRows() const { return m_blockRows; }

private:
    struct Binding {
        SQLSMALLINT cType = SQL_C_WCHAR;
        SQLLEN width = 0;            // bytes per row in the buffer
        std::vector<char> buffer;    // block mode only
        std::vector<SQLLEN> indicator;
    };
    void Describe();
    void BindBlock();
    void CheckIndex(int column) const;
    QVariant BlockValue(int column) const;
    QVariant ReadWhole(int column);
    void ReadUpTo(int column); // row mode: reads and caches the columns before column
    [[noreturn]] void Fail(SQLRETURN rc, const char *call);
    void Free();

    OdbcConnection *m_owner;
    SQLHSTMT m_stmt;
    OdbcParamBuffers m_params;
    QList<DbColumn> m_columns;
    std::vector<Binding> m_bindings;
    int m_blockRows = 1;
    qint64 m_rowsAffected = -1;
    bool m_blockMode = false;
    bool m_atEnd = false;
    bool m_onRow = false;
    // block mode
    SQLULEN m_fetched = 0;
    SQLULEN m_row = 0;
    std::vector<SQLUSMALLINT> m_rowStatus;
    // row mode
    int m_nextGet = 0;                  // first column SQLGetData may still read
    std::vector<QVariant> m_cache;      // values read in this row
    std::vector<char> m_cached;         // 1 when m_cache[i] holds the value
    int m_pieceColumn = -1;             // column being streamed
    bool m_pieceEnd = false;
    bool m_pieceStreaming = false;      // through SQLGetData, else out of m_pieceValue
    QVariant m_pieceValue;
    std::vector<char> m_scratch;        // row mode: the buffer values are read into
    qint64 m_pieceOffset = 0;
};
