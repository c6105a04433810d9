/*
 * Writes a query result into a spreadsheet workbook and looks up column comments for the titles.
 * ExportResultXlsx takes the target sheet from a template or a new workbook, writes titles and
 * formats, then walks the model record by record, fetching packets of 1000 whenever it reaches the
 * end of what is loaded. Each value is converted by CellValue, and records run down as rows or
 * across as columns by mode, shifted by top and left. ResultColumnComments reads SYSCAT.COLUMNS
 * when the statement reads a single table and otherwise leaves every comment empty.
 */
#include "sql/resultexport.h"

#include "db/dberror.h"
#include "db/sqlconnection.h"
#include "db/sqlquery.h"
#include "sql/resultsql.h"
#include "sql/tablewriter.h"
#include "tools/xlsx/xlsxcellref.h"
#include "tools/xlsx/xlsxworkbook.h"

namespace {
// The sheet's grid limits; a record that would need a row or column beyond them is left out and
// named in the note.
constexpr int kMaxRows = 1048576, kMaxColumns = 16384;
constexpr qsizetype kMaxCellText = 32767; // what a cell of the sheet holds

bool IsCharacter(const DbColumn &c) { return c.kind == DbValueKind::Text; }

// A value as the cell gets it: numbers that a spreadsheet holds exactly as
// numbers, everything else as text.
QVariant CellValue(TzoResultModel &model, int row, int field)
{
    if (model.IsNull(row, field))
        return {};
    const DbColumn &c = model.Columns()[field];
    const QVariant v = model.Value(row, field);
    switch (c.kind) {
    // Integers strictly inside ±2^53 are exact as doubles and go as numbers; 2^53 + 1 goes as the
    // text of its digits.
    case DbValueKind::Integer: {
        const qlonglong x = v.toLongLong();
        if (x > -(1LL << 53) && x < (1LL << 53))
            return x;
        return QString::number(x);
    }
    case DbValueKind::Float: return v;
    case DbValueKind::Boolean: return v.toBool();
    // Only digits are counted, not sign or point: "12345.67" has 7 digits and becomes a number,
    // while 16 or more digits stay text so none is rounded away.
    case DbValueKind::Decimal: {
        const QString s = v.toString();
        int digits = 0;
        for (QChar ch : s)
            digits += ch.isDigit() ? 1 : 0;
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok && digits <= 15 ? QVariant(d) : QVariant(s);
    }
    default: return model.Text(row, field);
    }
}
} // namespace

double ExportColumnWidth(const DbColumn &c)
{
    qint64 chars = 10;
    switch (c.kind) {
    case DbValueKind::Text: chars = c.size; break;
    case DbValueKind::Integer: chars = c.size > 10 ? 20 : c.size > 5 ? 11 : 6; break;
    case DbValueKind::Decimal: chars = c.size + 2; break;
    case DbValueKind::Float: chars = 22; break;
    case DbValueKind::Date: chars = 10; break;
    case DbValueKind::Time: chars = 8; break;
    case DbValueKind::Timestamp: chars = 26; break;
    case DbValueKind::Binary: chars = c.size * 2; break;
    case DbValueKind::Boolean: chars = 5; break;
    }
    // More than 254 is capped at 255, as is a long column whose width came out zero or below; any
    // other width below 1 becomes 1.
    if (chars > 254 || (chars <= 0 && c.isLong))
        return 255;
    return double(std::max<qint64>(chars, 1));
}

QString ExportResultXlsx(TzoResultModel &model, const TzoXlsExportOptions &o,
                         const std::function<QString(int)> &commentOf, const std::function<bool(qint64)> &progress,
                         QString *note)
{
    XlsxWorkbook book;
    XlsxSheet *sheet = nullptr;
    QString error;
    // With a template the named sheet is reused or added, passing the active sheet's index;
    // without one the new workbook's active sheet is renamed when a name is given.
    if (!o.form.isEmpty()) {
        error = book.Open(o.form);
        if (!error.isEmpty())
            return error;
        if (!o.sheet.isEmpty()) {
            sheet = book.Sheet(o.sheet);
            if (!sheet)
                sheet = book.AddSheet(o.sheet, book.ActiveSheetIndex(), &error);
        } else {
            sheet = book.ActiveSheet();
        }
    } else {
        book.Create();
        sheet = book.ActiveSheet();
        if (!o.sheet.isEmpty() && !book.RenameSheet(book.ActiveSheetIndex(), o.sheet, &error))
            sheet = nullptr;
    }
    // A failed AddSheet or RenameSheet leaves sheet null with error set; the generic text covers a
    // null sheet without one.
    if (!sheet)
        return error.isEmpty() ? QStringLiteral("シートを使用できません。") : error;
    book.SetActiveSheet(book.SheetIndex(sheet->Name()));

    // Offsets are zero-based and cells one-based: with top 2, left 1 and titles, a row-wise export
    // puts titles in row 3 from column 2 and the first record in row 4.
    const int R = std::max(0, o.top), K = std::max(0, o.left);
    const bool byRow = o.mode == 0;
    const int fields = model.columnCount();
    // t is 1 when titles take a row (or a column), 0 when title is 2.
    const int t = o.title < 2 ? 1 : 0;
    for (int i = 0; i < fields; ++i) {
        const DbColumn &c = model.Columns()[i];
        QString title;
        if (o.title == 0)
            title = c.name;
        else if (o.title == 1)
            title = commentOf && !commentOf(i).isEmpty() ? commentOf(i) : c.name;
        if (byRow) {
            if (t)
                sheet->SetCell(R + 1, K + i + 1, title);
            sheet->SetColumnWidth(K + i + 1, ExportColumnWidth(c));
            if (IsCharacter(c))
                sheet->SetColumnTextFormat(K + i + 1);
        } else {
            if (t)
                sheet->SetCell(R + i + 1, K + 1, title);
            if (IsCharacter(c))
                sheet->SetRowTextFormat(R + i + 1);
        }
    }
    // Column-wise only column K + 1 gets a width, 20.
    if (!byRow)
        sheet->SetColumnWidth(K + 1, 20);

    QStringList cut; // cells whose text the sheet could not hold whole
    qint64 cutCount = 0;
    QString rowsNote;
    // When row reaches the loaded count one packet is fetched; a fetch that adds nothing also ends
    // the loop.
    for (int row = 0;; ++row) {
        if (row >= model.rowCount()) {
            if (!model.canFetchMore())
                break;
            model.FetchRows(1000);
            if (row >= model.rowCount())
                break;
        }
        const int n = row + 1;
        // The far corner record n needs: row-wise with top 0 and titles, record 1048576 needs row
        // 1048577 and is the first left out.
        const int lastRow = byRow ? R + t + n : R + fields;
        const int lastCol = byRow ? K + fields : K + t + n;
        if (lastRow > kMaxRows || lastCol > kMaxColumns) {
            rowsNote = QStringLiteral("シートに入りきらないため、%1 件目以降は出力していません。").arg(n);
            break;
        }
        for (int i = 0; i < fields; ++i) {
            const QVariant v = CellValue(model, row, i);
            if (v.isNull())
                continue;
            // Over-long text is still passed to SetCell as it is; cutCount counts every such cell,
            // but only the first ten references are kept.
            if ((v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) && v.toString().size() > kMaxCellText) {
                if (++cutCount <= 10)
                    cut << (byRow ? XlsxCellRef(R + t + n, K + i + 1) : XlsxCellRef(R + i + 1, K + t + n));
            }
            if (byRow)
                sheet->SetCell(R + t + n, K + i + 1, v);
            else
                sheet->SetCell(R + i + 1, K + t + n, v);
        }
        // progress is asked every 1000th record; false ends the loop, and what was written is
        // still saved below.
        if (progress && n % 1000 == 0 && !progress(n))
            break;
    }
    sheet->SelectA1();
    if (note) {
        QStringList notes;
        if (!rowsNote.isEmpty())
            notes << rowsNote;
        if (cutCount > 0)
            notes << QStringLiteral("%1 個のセルは %2 文字を超えるため、%2 文字までを出力しました: %3%4")
                         .arg(cutCount)
                         .arg(kMaxCellText)
                         .arg(cut.join(QStringLiteral(", ")), cutCount > cut.size() ? QStringLiteral(", ...") : QString());
        *note = notes.join(u'\n');
    }
    return book.Save(o.file);
}

QStringList ResultColumnComments(TzoSQLConnection &connection, const QString &sql, const QList<DbColumn> &columns)
{
    QStringList comments;
    for (qsizetype i = 0; i < columns.size(); ++i)
        comments << QString();
    SqlTableName written;
    if (!SingleTableOf(sql, written))
        return comments;
    // An unqualified table takes the connection's current schema, or the user name in upper case
    // when that is empty.
    QString schema = written.schema.isEmpty() ? connection.CurrentSchema : NameAsCataloged(written.schema);
    if (schema.isEmpty())
        schema = connection.UserName.toUpper();
    try {
        TzoSQLQuery q(&connection);
        q.ParamCheck = true;
        q.SetParams({schema, NameAsCataloged(written.name)});
        q.SetSQL(QStringLiteral("SELECT COLNAME, REMARKS FROM SYSCAT.COLUMNS WHERE TABSCHEMA = :S AND TABNAME = :T"));
        for (q.Open(); !q.Eof(); q.Next()) {
            const QString name = q.AsString(0);
            // Names match ignoring case, and every result column with that name gets the remark,
            // so duplicate columns share it.
            for (qsizetype i = 0; i < columns.size(); ++i)
                if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
                    comments[i] = q.AsString(1);
        }
    } catch (const DbError &) {
        // no catalog: names serve
    }
    return comments;
}
