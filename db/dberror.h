#pragma once
#include <QByteArray>
#include <QString>
#include <exception>

// The one exception type of the database layer: the driver's SQLSTATE, its
// native error code and its full message text. Errors raised by the layer
// itself carry a standard SQLSTATE and native code 0.
class DbError : public std::exception
{
public:
    DbError(const QString &sqlState, int nativeCode, const QString &message);

    const QString &SqlState() const { return m_sqlState; }
    int NativeCode() const { return m_nativeCode; }
    const QString &Message() const { return m_message; }
    // The message without the component tags ODBC puts before it
    // ("[IBM][CLI Driver][DB2/LINUXX8664] "): for DB2 it starts with "SQLnnnnN".
    QString Text() const;
    // DB2's message identifier ("SQL0204N") when the text carries one, else "".
    QString Db2Code() const;
    // What the user reads: the message, then a line with the SQLSTATE and the
    // native error code (the message alone when the layer raised it without a state).
    QString Report() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_sqlState;
    int m_nativeCode;
    QString m_message;
    QByteArray m_what;
};

// SQLSTATEs the layer raises on its own.
namespace SqlState {
inline const QString Truncated = QStringLiteral("01004");
inline const QString ParamCount = QStringLiteral("07002");
inline const QString NotConnected = QStringLiteral("08003");
inline const QString ActiveTransaction = QStringLiteral("25001");
inline const QString NoTransaction = QStringLiteral("25000");
inline const QString Canceled = QStringLiteral("HY008");
inline const QString Busy = QStringLiteral("HY010");
inline const QString InvalidColumn = QStringLiteral("07009");
} // namespace SqlState
