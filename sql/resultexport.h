#pragma once
#include "sql/resultmodel.h"

#include <QString>
#include <functional>

class TzoSQLConnection;

// Where and how a result goes into a spreadsheet (the ExcelXxx options).
struct TzoXlsExportOptions {
    QString file;  // the workbook written
    QString sheet; // sheet name; empty: the active sheet
    QString form;  // template workbook; empty: a new workbook
    int mode = 0;  // 0 records as rows ("縦方向"), 1 records as columns ("横方向")
    int title = 0; // 0 field names, 1 column comments (else the name), 2 no titles
    int left = 0;  // first column, 0 for A
    int top = 0;   // rows left free above the output
};

// Writes every row of the model (fetching the rest) into a workbook:
// numbers as numbers, everything else as text (never as a formula), character
// columns in the text format, column widths from the field sizes. progress
// gets the rows written so far and returns false to stop (what was written is
// saved). Returns "" on success, else the message to show; *note tells of
// rows left out because the sheet had no room for them and of cells whose
// text was cut to the 32767 characters a cell holds (naming the first ten).
QString ExportResultXlsx(TzoResultModel &model, const TzoXlsExportOptions &options,
                         const std::function<QString(int field)> &commentOf = {},
                         const std::function<bool(qint64 rows)> &progress = {}, QString *note = nullptr);

// Comments of the result columns when the statement reads one table
// (SYSCAT.COLUMNS.REMARKS by column name); empty texts otherwise.
QStringList ResultColumnComments(TzoSQLConnection &connection, const QString &sql, const QList<DbColumn> &columns);

// Width in characters a field takes in the spreadsheet (1 to 255).
double ExportColumnWidth(const DbColumn &column);
