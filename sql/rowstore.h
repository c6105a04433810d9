#pragma once
#include "db/dbcursor.h"

#include <QTemporaryFile>
#include <QVariant>
#include <memory>
#include <vector>

// The rows of a result as the grid keeps them: packed one after the other in
// large chunks (text as UTF-8, numbers in binary, DECIMAL and date/time values
// as the server's text), so that memory follows the size of the values, not
// the number of cells. Rows are only appended; a changed row is appended anew
// and the caller points at the new copy.
//
// Long values (LOBs) above SpoolLimit characters or bytes go to a temporary
// spool file; the store keeps their beginning for display and reads the
// whole value back only when it is asked for.
class TzoRowStore
{
public:
    static constexpr qsizetype SpoolLimit = 8192;  // longer long values go to the spool
    static constexpr qsizetype PreviewChars = 1024; // what stays in memory of a spooled text

    TzoRowStore();
    ~TzoRowStore();
    TzoRowStore(const TzoRowStore &) = delete;
    TzoRowStore &operator=(const TzoRowStore &) = delete;

    void Reset(const QList<DbColumn> &columns);
    const QList<DbColumn> &Columns() const { return m_columns; }
    int ColumnCount() const { return int(m_columns.size()); }
    int RowCount() const { return int(m_rows.size()); }

    // Appends a row of values (one per column; missing ones are NULL).
    int Append(const QVariantList &values);
    // Appends the current row of an open cursor, streaming long values.
    int AppendFromCursor(DbCursor &cursor);

    // The exact value (a typed NULL for NULL); spooled values are read whole.
    QVariant Value(int row, int column) const;
    QVariantList Row(int row) const;
    bool IsNull(int row, int column) const;
    // A value for showing: spooled text gives its beginning, spooled bytes an
    // empty array; *cut tells whether something was left out.
    QVariant Preview(int row, int column, bool *cut = nullptr) const;

    // Bytes held in memory by the packed rows (chunks and row index).
    qint64 MemoryBytes() const;

private:
    struct RowRef {
        quint32 chunk;
        quint32 offset;
    };
    struct Cell {
        quint8 tag = 0;
        const char *data = nullptr;
        qint64 size = 0;
    };
    // Appends the current row from the cursor's buffers; false (nothing
    // appended) when a value is not there to peek at.
    bool AppendPeeked(DbCursor &cursor);
    char *Reserve(qint64 bytes);
    void Commit(char *end);
    Cell Locate(int row, int column) const;
    QVariant Decode(const Cell &cell, int column, bool whole, bool *cut) const;
    bool SpoolWrite(const char *data, qint64 bytes, qint64 &offset);
    QByteArray SpoolRead(qint64 offset, qint64 bytes) const;

    QList<DbColumn> m_columns;
    struct ChunkFree {
        qint64 size;
        void operator()(char *p) const;
    };
    using Chunk = std::unique_ptr<char[], ChunkFree>;
    static Chunk NewChunk(qint64 size, bool large);
    std::vector<Chunk> m_chunks;
    std::vector<qint64> m_chunkSizes;
    qint64 m_used = 0;   // bytes used in the last chunk
    qint64 m_packed = 0; // bytes of all rows
    std::vector<RowRef> m_rows;
    std::unique_ptr<QTemporaryFile> m_spool;
    QVariantList m_values; // the row being appended from a cursor
    std::vector<DbRawValue> m_raw;
};
