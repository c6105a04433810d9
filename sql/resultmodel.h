#pragma once
#include "db/sqlquery.h"
#include "sql/rowstore.h"

#include <QAbstractTableModel>
#include <QHash>
#include <functional>
#include <memory>

class TzoSQLConnection;

// Writes one edited, new or deleted row back to the database. Each call
// returns an empty text on success, else the message to show; on failure
// nothing was changed.
class TzoRowWriter
{
public:
    virtual ~TzoRowWriter() = default;
    // Whether a result column can be changed (it maps to a column of the table).
    virtual bool ColumnWritable(int column) const = 0;
    virtual QString Update(const QVariantList &original, const QVariantList &current) = 0;
    virtual QString Insert(const QVariantList &values) = 0; // invalid QVariant: column default
    virtual QString Remove(const QVariantList &original) = 0;
};

// The rows of one query for the result grids: opened on a connection,
// fetched in packets of PacketRows as the view asks for more, values kept
// exactly (see TzoRowStore). Edits stay pending per row until Post() writes
// the row through the writer; the values read stay the row's original ones
// until then, so that a rejected change keeps what the user typed.
class TzoResultModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int PacketRows = 100;
    enum Role {
        NullRole = Qt::UserRole + 1, // bool: the value is NULL
        ExactRole,                   // the exact value (typed NULL for NULL)
        PlainTextRole,               // the display text without the "0" added before "."
        NumericRole,                 // bool: a number column (right-aligned)
        LobRole,                     // bool: a binary long value (shown by its placeholder)
    };

    explicit TzoResultModel(QObject *parent = nullptr);
    ~TzoResultModel() override;

    // Runs the statement and reads the first packet. With paramCheck,
    // ":NAME" parameters take params in order. Errors propagate (the model
    // is then closed).
    void Open(TzoSQLConnection &connection, const QString &sql, const QStringList &params = {},
              bool paramCheck = false);
    void Close();
    bool IsOpen() const { return m_open; }
    const QString &Sql() const { return m_sql; }
    const QList<DbColumn> &Columns() const { return m_store.Columns(); }
    // Rows read from the server so far (new rows not counted).
    qint64 FetchedRows() const { return m_fetched; }
    bool AllFetched() const { return !m_query.Active() || m_query.Eof(); }
    // A statement without a result: the rows it changed (-1 unknown).
    qint64 RowsAffected() const { return m_query.RowsAffected(); }
    // Reads up to count more rows; returns how many came.
    int FetchRows(int count);
    // Reads every remaining row; progress gets the rows read so far and
    // returns false to stop early. Returns false when stopped.
    bool FetchAll(const std::function<bool(qint64)> &progress = {});

    // Display settings.
    bool ShowNull = false;

    // Values of a grid row (row 0 is the first shown).
    QVariant Value(int row, int column) const;    // current: with pending edits
    QVariant Original(int row, int column) const; // as read (invalid for a new row)
    QVariantList RowValues(int row) const;
    bool IsNull(int row, int column) const;
    // The exact text of a value for copying and export: "" for NULL, binary
    // values as upper-case hexadecimal (long binary values give "").
    QString Text(int row, int column) const;
    QString DisplayText(int row, int column, bool leadingZero = true) const;
    static bool IsNumeric(const DbColumn &column);
    static bool IsBinaryLob(const DbColumn &column);

    // Editing.
    void SetWriter(std::unique_ptr<TzoRowWriter> writer);
    TzoRowWriter *Writer() const { return m_writer.get(); }
    void SetReadOnly(bool readOnly);
    bool ReadOnly() const { return m_readOnly || !m_writer; }
    bool ColumnEditable(int column) const;
    void SetLobsEditable(bool on) { m_lobsEditable = on; }
    // Stores a value (a null QVariant for NULL) as a pending edit.
    bool SetValue(int row, int column, const QVariant &value);
    bool IsPending(int row) const;
    bool IsNewRow(int row) const;
    bool HasPending() const { return !m_pending.isEmpty(); }
    // A new, empty row at position row (the end when row is out of range).
    int InsertNewRow(int row);
    // Writes the pending row; "" on success (or nothing to write), else the
    // message, the row keeping its pending values.
    QString Post(int row);
    // Posts every pending row; the first message, or "".
    QString PostAll();
    // Drops the pending values of a row (a new row disappears).
    void Cancel(int row);
    // Deletes the row in the database (a new row is just dropped).
    QString DeleteRow(int row);

    // Bytes the packed rows take in memory.
    qint64 MemoryBytes() const { return m_store.MemoryBytes(); }

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    void fetchMore(const QModelIndex &parent = {}) override;

Q_SIGNALS:
    void rowsFetched(int count);
    // Reading more rows for a view failed; the rows read so far stay.
    void fetchFailed(const QString &message);

private:
    struct RowRef {
        qint32 store = -1; // row of m_store holding the original values; -1 for a new row
        qint32 pending = -1; // key into m_pending; -1 when nothing is pending
    };
    // Shows count rows read into the store from its row first on.
    void AddFetchedRows(int first, int count);
    QVariant ConvertInput(int column, const QVariant &value) const;

    TzoSQLQuery m_query;
    TzoRowStore m_store;
    std::vector<RowRef> m_rows;
    QHash<int, QVariantList> m_pending;
    int m_nextPending = 0;
    std::unique_ptr<TzoRowWriter> m_writer;
    QString m_sql;
    qint64 m_fetched = 0;
    bool m_open = false;
    bool m_readOnly = true;
    bool m_lobsEditable = false;
};
