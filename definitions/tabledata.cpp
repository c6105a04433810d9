/*
 * Turns fetched table rows into the text of INSERT statements, decides which file a table's INSERT
 * statements go to, and builds the data tab's SELECT from its condition grid. TableInsertScript
 * reads every row with SELECT *, turns each value into literal text through InsertValueText, and
 * wraps a row's values into lines with InsertStatementLines. Text and binary values past the
 * literal limit are split by the two helpers in the anonymous namespace. DataScriptTarget and
 * BuildDataQuery only compute text and report a refusal in their error field.
 */
#include "definitions/tabledata.h"
#include "db/dbcontext.h"
#include "definitions/tablemodel.h"

#include <QDir>
#include <algorithm>

namespace {
// DB2 takes string constants of at most 32,672 bytes (hex constants the
// same number of digits): longer values are written as pieces joined by ||.
constexpr int MaxLiteralBytes = 32672;

QString LongTextLiteral(const QString &text, bool lob)
{
    // The common case: the whole value, quotes included, fits in one literal.
    if (QuoteStr(text).toUtf8().size() <= MaxLiteralBytes)
        return QuoteStr(text);
    QStringList pieces;
    QString piece;
    int bytes = 2; // the quotes
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair stays in one piece.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        // n is 2 only for a high surrogate with a unit after it, so a lone high surrogate at the
        // end is taken alone.
        const QString ch = text.mid(i, n);
        // A single quote counts twice, matching its doubled form inside the literal.
        const int size = int(ch.toUtf8().size()) * (ch == QLatin1String("'") ? 2 : 1);
        // Example: 40,000 ASCII letters without quotes reach 32,672 bytes after 32,670 letters,
        // giving pieces of 32,670 and 7,330 letters.
        if (bytes + size > MaxLiteralBytes) {
            pieces << piece;
            piece.clear();
            bytes = 2;
        }
        piece += ch;
        bytes += size;
        // Skips the low surrogate already taken into ch.
        i += n - 1;
    }
    pieces << piece;
    // Each piece is quoted on its own; for LOB columns it is also wrapped in CLOB().
    for (QString &p : pieces)
        p = lob ? QStringLiteral("CLOB(") + QuoteStr(p) + QLatin1Char(')') : QuoteStr(p);
    return pieces.join(QStringLiteral(" || "));
}

QString LongHexLiteral(const QByteArray &bytes, bool lob)
{
    // 16,336 bytes per piece make 32,672 hex digits, the same limit as text.
    const int perPiece = MaxLiteralBytes / 2;
    QStringList pieces;
    // The pieces.isEmpty() test makes an empty array still give one X'' literal. Example: 40,000
    // bytes give pieces of 16,336, 16,336 and 7,328 bytes.
    for (qsizetype at = 0; at < bytes.size() || pieces.isEmpty(); at += perPiece) {
        const QString hex = QStringLiteral("X'") + BytesToHex(bytes.mid(at, perPiece)) + QLatin1Char('\'');
        pieces << (lob ? QStringLiteral("BLOB(") + hex + QLatin1Char(')') : hex);
    }
    return pieces.join(QStringLiteral(" || "));
}
} // namespace

QString InsertValueText(const QVariant &value, const DbColumn &column)
{
    // An invalid or null variant is NULL whatever the column kind.
    if (!value.isValid() || value.isNull())
        return QStringLiteral("NULL");
    switch (column.kind) {
    case DbValueKind::Binary: {
        // Binary values as hex: quoting them as text would corrupt them.
        return LongHexLiteral(value.toByteArray(), column.typeName.toUpper().contains(QLatin1String("BLOB")));
    }
    case DbValueKind::Date:
    case DbValueKind::Time:
    case DbValueKind::Timestamp: {
        // As the server sent it, every fractional digit kept.
        const QString t = value.toString().trimmed();
        // A blank date or time text is written as NULL, not as an empty string.
        return t.isEmpty() ? QStringLiteral("NULL") : QuoteStr(t);
    }
    case DbValueKind::Integer:
    case DbValueKind::Decimal:
        return value.toString().trimmed();
    case DbValueKind::Float:
        // 17 significant digits are enough for any double to read back to the same value; other
        // variant types keep their own text.
        return value.typeId() == QMetaType::Double ? QString::number(value.toDouble(), 'g', 17) : value.toString();
    case DbValueKind::Boolean:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // Text breaks out to the string handling below; the CLOB wrapping applies when the column is
    // long or its type name contains CLOB.
    case DbValueKind::Text:
        break;
    }
    // An empty string stays empty: a blank would change a VARCHAR's length
    // when the script is run.
    return LongTextLiteral(value.toString(), column.isLong || column.typeName.toUpper().contains(QLatin1String("CLOB")));
}

// A line is broken only after a comma, once it passes 70 characters. A continuation line starts
// with the next value, a single value longer than 70 stays whole, and ")" always ends the last
// line. No values give the one line "VALUES()".
QStringList InsertStatementLines(const QString &target, const QStringList &values)
{
    QStringList lines;
    QString line = QStringLiteral("INSERT INTO ") + target + QStringLiteral(" VALUES(");
    for (int i = 0; i < values.size(); ++i) {
        line += values[i];
        if (i + 1 < values.size()) {
            line += QLatin1Char(',');
            if (line.size() > 70) {
                lines << line;
                line.clear();
            }
        }
    }
    line += QLatin1Char(')');
    lines << line;
    return lines;
}

QStringList TableInsertScript(TzoDBContext &db, const QString &schema, const QString &table, const QString &target,
                              const TzoScriptContext &c)
{
    QStringList lines;
    // The result columns come in query order, so columns[i] describes q.Value(i).
    TzoSQLQuery &q = db.OpenQuery(QStringLiteral("SELECT * FROM ") + c.Quote(schema.trimmed()) + QLatin1Char('.')
                                  + c.Quote(table));
    const QList<DbColumn> columns = q.Columns();
    while (!q.Eof()) {
        QStringList values;
        for (int i = 0; i < columns.size(); ++i)
            values << InsertValueText(q.Value(i), columns[i]);
        // Every statement is followed by the context's separator line; a table without rows gives
        // an empty list.
        lines << InsertStatementLines(target, values) << c.separator;
        q.Next();
    }
    q.Close();
    return lines;
}

// A path component made of a catalog name: unsafe characters removed, and
// nothing that could name a folder above.
static bool SafeComponent(const QString &name, QString &out)
{
    // The trimmed name is passed through SafeFileName; an empty result and the names "." and ".."
    // are refused.
    out = SafeFileName(name.trimmed());
    return !out.isEmpty() && out != QLatin1String(".") && out != QLatin1String("..");
}

TzoDataScriptTarget DataScriptTarget(const QString &outputDir, const QString &schema, const QString &table,
                                     int insertMode, bool oneScript, bool schemaFirst, bool subDir)
{
    TzoDataScriptTarget t;
    // Mode 0, the one-script option or an unknown mode keep the default: INSERTs stay in the
    // table's own script.
    if (insertMode == 0 || oneScript || (insertMode != 1 && insertMode != 2))
        return t;
    // This is set before the name checks, so an error result also reports ownScript false.
    t.ownScript = false;
    QString s, n;
    // The table name is checked only in mode 1, because the shared file of mode 2 does not use it.
    if (!SafeComponent(schema, s) || (insertMode == 1 && !SafeComponent(table, n))) {
        t.error = QStringLiteral("ファイル名にできない名前です: %1.%2").arg(schema.trimmed(), table);
        return t;
    }
    const QString root = QDir::cleanPath(outputDir);
    QString path;
    // Mode 1, schema S and table T: root/S/DATA/T.SQL with schemaFirst, otherwise
    // root/DATA/S/T.SQL.
    if (insertMode == 1) {
        path = schemaFirst ? root + QLatin1Char('/') + s + QStringLiteral("/DATA/") + n + QStringLiteral(".SQL")
                           : root + QStringLiteral("/DATA/") + s + QLatin1Char('/') + n + QStringLiteral(".SQL");
    } else {
        // Mode 2 gives one _DATA.SQL for every table; subDir matters only when schemaFirst is off.
        t.shared = true;
        if (schemaFirst)
            path = root + QLatin1Char('/') + s + QStringLiteral("/_DATA.SQL");
        else if (subDir)
            path = root + QStringLiteral("/TABLE/_DATA.SQL");
        else
            path = root + QStringLiteral("/_DATA.SQL");
    }
    path = QDir::cleanPath(path);
    // After cleanPath any remaining ".." is resolved, so this prefix test catches a path leaving
    // the folder. The trailing "/" keeps a sibling folder whose name begins with root's name from
    // passing.
    if (!path.startsWith(root + QLatin1Char('/'))) {
        t.error = QStringLiteral("出力フォルダの外には書き込めません: %1").arg(path);
        return t;
    }
    t.path = path;
    return t;
}

void AutoQuoteWhereRow(TzoWhereRow &row)
{
    // Empty cells and cells already starting with a single quote are left as typed.
    const auto quote = [](QString &cell) {
        if (!cell.isEmpty() && !cell.startsWith(QLatin1Char('\'')))
            cell = QuoteStr(cell);
    };
    const QString type = row.type.trimmed().toUpper();
    if (TableTypes::IsCharacterType(type)) {
        for (QString *cell : {&row.eq, &row.ne, &row.le, &row.ge, &row.like})
            quote(*cell);
    } else if (type.contains(QLatin1String("DATE")) || type.contains(QLatin1String("TIMESTAMP"))) {
        // For date and timestamp types, only the =, lower and upper cells are quoted, and not when
        // they already call TO_DATE or TO_TIMESTAMP in any case; <> and LIKE stay as typed.
        for (QString *cell : {&row.eq, &row.le, &row.ge}) {
            const QString upper = cell->toUpper();
            if (!upper.contains(QLatin1String("TO_DATE")) && !upper.contains(QLatin1String("TO_TIMESTAMP")))
                quote(*cell);
        }
    }
}

TzoDataQuery BuildDataQuery(const TzoDataQueryInput &in, const TzoScriptContext &c)
{
    TzoDataQuery out;
    const QString count = in.recordCount.trimmed();
    // toLongLong gives 0 for text that is not a number, so "abc" is refused like "0"; a blank
    // count means no FETCH FIRST.
    if (!count.isEmpty() && count.toLongLong() <= 0) {
        out.error = QStringLiteral("表示件数には1以上の整数を入力して下さい。");
        return out;
    }
    // With quoteAll, embedded double quotes are doubled: a"b becomes "a""b".
    const auto quote = [&](const QString &name) {
        return in.quoteAll ? QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"')
                           : c.Quote(name);
    };
    // Column types are looked up by name; a later row with the same column replaces an earlier
    // one.
    QMap<QString, QString> types;
    for (const TzoWhereRow &r : in.rows)
        types.insert(r.column, r.type);
    QStringList select;
    for (const QString &col : in.displayColumns) {
        // Graphic columns are read through VARCHAR(...) under their own name, except with
        // quoteAll.
        const QString q = quote(col);
        select << (!in.quoteAll && TableTypes::IsGraphicType(types.value(col)) ? QStringLiteral("VARCHAR(") + q + QStringLiteral(") as ") + q
                                                               : q);
    }
    QString sql = QStringLiteral("SELECT ") + select.join(QStringLiteral(", ")) + QStringLiteral(" FROM ")
                  + quote(in.schema.trimmed()) + QLatin1Char('.') + quote(in.table);
    // Predicates are kept as a list and joined: no text is cut afterwards.
    QStringList predicates;
    for (const TzoWhereRow &r : in.rows) {
        const QString col = quote(r.column);
        if (!r.eq.isEmpty())
            predicates << col + QStringLiteral(" = ") + r.eq;
        if (!r.ne.isEmpty())
            predicates << col + QStringLiteral(" <> ") + r.ne;
        if (!r.like.isEmpty())
            predicates << col + QStringLiteral(" LIKE ") + r.like;
        // The le cell is the lower bound and ge the upper: both give BETWEEN le AND ge, le alone
        // gives >=, ge alone gives <=.
        if (!r.le.isEmpty() && !r.ge.isEmpty())
            predicates << col + QStringLiteral(" BETWEEN ") + r.le + QStringLiteral(" AND ") + r.ge;
        else if (!r.le.isEmpty())
            predicates << col + QStringLiteral(" >= ") + r.le;
        else if (!r.ge.isEmpty())
            predicates << col + QStringLiteral(" <= ") + r.ge;
    }
    if (!predicates.isEmpty())
        sql += QStringLiteral(" WHERE ") + predicates.join(QStringLiteral(" AND "));
    const QString free = in.freeCondition.trimmed();
    if (!free.isEmpty())
        sql += predicates.isEmpty() ? QStringLiteral(" WHERE ") + free : QStringLiteral(" AND (") + free + QLatin1Char(')');

    // A sort key: the zero-padded order number, the grid row and the direction.
    struct Key {
        QString order;
        int row;
        bool desc;
    };
    QVector<Key> keys;
    out.sortCells.resize(in.rows.size());
    for (int i = 0; i < in.rows.size(); ++i) {
        const QString cell = in.rows[i].sort;
        if (cell.trimmed().isEmpty())
            continue;
        // "desc" counts anywhere in any case; the digits are collected from the whole cell, so "1
        // desc" gives 1.
        const bool desc = cell.contains(QLatin1String("desc"), Qt::CaseInsensitive);
        QString digits;
        for (QChar ch : cell)
            if (ch.isDigit())
                digits += ch;
        // A cell with neither digits nor "desc" is ignored; "desc" alone becomes number 0 and
        // sorts before every numbered key.
        if (digits.isEmpty() && !desc)
            continue;
        // Padding to five digits makes string order numeric: 2 becomes "00002" and sorts before
        // "00010".
        keys << Key{QString::number(digits.toLongLong()).rightJustified(5, QLatin1Char('0')), i, desc};
    }
    // The stable sort keeps grid order among equal numbers.
    std::stable_sort(keys.begin(), keys.end(), [](const Key &a, const Key &b) { return a.order < b.order; });
    if (!keys.isEmpty()) {
        QStringList order;
        for (int k = 0; k < keys.size(); ++k) {
            order << quote(in.rows[keys[k].row].column) + (keys[k].desc ? QStringLiteral(" DESC") : QString());
            // Cells are renumbered consecutively. Example: "5" on row 0 and "2 desc" on row 2 give
            // ORDER BY row 2's column DESC, then row 0's; the cells become "1 DESC" and "2".
            // Unsorted rows keep the empty cells from the resize.
            out.sortCells[keys[k].row] = QString::number(k + 1) + (keys[k].desc ? QStringLiteral(" DESC") : QString());
        }
        sql += QStringLiteral(" ORDER BY ") + order.join(QLatin1Char(','));
    }
    if (!count.isEmpty())
        sql += QStringLiteral(" FETCH FIRST ") + count + QStringLiteral(" ROWS ONLY");
    out.sql = sql;
    return out;
}
