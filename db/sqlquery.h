#pragma once
#include "db/dbcursor.h"

#include <QString>
#include <QStringList>
#include <memory>

class TzoSQLConnection;

// A query bound to a connection, used the classic way:
//   q.SetSQL(text); q.Open(); while (!q.Eof()) { ... q.Value(0) ...; q.Next(); }
// Open() and ExecSQL() run the statement without freezing the program (Open()
// also fetches the first row then) and write the "SQL:" trace; the following
// rows are read on the calling thread.
// With ParamCheck on (it is off by default), ":NAME" parameters in the text
// are bound from SetParams() (values in order of the names' first
// appearance), each occurrence as a parameter marker; with it off the text is
// sent as it stands.
class TzoSQLQuery
{
public:
    explicit TzoSQLQuery(TzoSQLConnection *connection = nullptr);
    ~TzoSQLQuery();
    TzoSQLQuery(const TzoSQLQuery &) = delete;
    TzoSQLQuery &operator=(const TzoSQLQuery &) = delete;

    void SetConnection(TzoSQLConnection *connection);
    TzoSQLConnection *Connection() const { return m_connection; }

    void SetSQL(const QString &text) { m_sql = text; }
    const QString &SQL() const { return m_sql; }
    bool ParamCheck = false;
    void SetParams(const QStringList &values) { m_params = values; }
    void ClearParams() { m_params.clear(); }

    // Runs the text and stands on the first row (Eof() when there is none).
    void Open();
    // Runs the text without a result; returns the rows changed (-1 unknown).
    qint64 ExecSQL();
    void Close();

    bool Active() const { return m_cursor != nullptr; }
    // After Open of a statement without a result: the rows it changed (-1 unknown).
    qint64 RowsAffected() const { return m_cursor ? m_cursor->RowsAffected() : -1; }
    bool Eof() const { return m_eof; }
    bool IsEmpty() const { return m_recNo == 0 && m_eof; }
    void Next();

    int FieldCount() const;
    const QList<DbColumn> &Columns() const;
    int FieldIndex(const QString &name) const; // -1 when absent
    QVariant Value(int field) const;
    QVariant Value(const QString &name) const; // DbError 07009 when absent
    // The value as text; NULL gives "".
    QString AsString(int field) const;
    QString AsString(const QString &name) const;
    // Rows read so far, the current one included.
    qint64 RecNo() const { return m_recNo; }

    // The current row and up to count - 1 following ones appended to rows;
    // the query then stands on the row after them. Returns how many.
    int FetchRows(int count, QList<QVariantList> &rows);
    // The open result, for streaming long values (ReadPiece).
    DbCursor *Cursor() const { return m_cursor.get(); }

private:
    TzoSQLConnection &RequireConnection() const;
    std::unique_ptr<DbCursor> m_cursor;
    TzoSQLConnection *m_connection;
    QString m_sql;
    QStringList m_params;
    bool m_eof = true;
    qint64 m_recNo = 0;
};
