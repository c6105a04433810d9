// The frame's actions on its rows: sort, summaries, editing, clipboard.
#include "controls/guard.h"
#include "sql/ui/fradata.h"

#include "app/core/options.h"
#include "controls/inputguard.h"
#include "controls/messagebox.h"
#include "controls/stringeditdialog.h"
#include "db/dbcontext.h"
#include "db/dberror.h"
#include "db/sqlwait.h"
#include "sql/clipboardtext.h"
#include "sql/tablewriter.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QGuiApplication>
#include <QTableView>
#include <QToolButton>

void TfraData::SortBy(int column)
{
    // Column numbers are 1-based, so 0 or a negative number is ignored. A new column starts
    // ascending and the same column again flips the direction: SortBy(3) twice leaves column 3
    // descending. Reload and Open then read the rows again, and a DbError from Open reaches the
    // caller.
    if (!m_model->IsOpen() || column <= 0)
        return;
    if (column != m_sortColumn) {
        m_sortColumn = column;
        m_sortDescending = false;
    } else {
        m_sortDescending = !m_sortDescending;
    }
    Reload();
    Open();
}

void TfraData::ShowSummary(SummaryKind kind, int column)
{
    // The summary is built from the statement as set (m_sqlText), not from RunSql. The chosen
    // column is passed 1-based along with the column count.
    if (!m_model->IsOpen() || !m_context || column < 0 || column >= m_model->columnCount())
        return;
    // A derived column list names every column, unnamed and duplicate ones too.
    const QString sql = SummarySql(kind, m_sqlText.trimmed(), column + 1, m_model->columnCount());
    QVariant value;
    // The summary query runs on the frame's connection with the same parameters and parameter
    // check as the rows, and only the first value of the first row is kept. Any DbError becomes
    // one warning.
    try {
        TzoWaitCursor wait;
        TzoSQLQuery q(&m_context->Connection());
        q.ParamCheck = m_paramCheck;
        q.SetParams(m_params);
        q.SetSQL(sql);
        q.Open();
        if (!q.Eof())
            value = q.Value(0);
        q.Close();
    } catch (const DbError &) {
        ShowMessageBox(QStringLiteral("集計情報を求めることができません。"), MB::IconWarning);
        return;
    }
    // A null value, whether from no row or from a null summary, is reported as having no records.
    if (value.isNull()) {
        ShowMessageBox(QStringLiteral("レコードがありません"), MB::IconWarning);
        return;
    }
    // Doubles print in their shortest form that reads back exactly. A text beginning with a dot
    // gets a leading zero, so ".5" shows as "0.5".
    QString text = value.metaType().id() == QMetaType::Double
                       ? QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest)
                       : value.toString();
    if (text.startsWith('.'))
        text.prepend('0');
    ShowMessageBox(SummaryCaption(kind, m_model->Columns()[column].name) + text, MB::OK);
}

void TfraData::SetEditable(bool on)
{
    // A read-only frame can never be switched to editing, whatever the caller asks.
    if (m_readOnly)
        on = false;
    btnUpdate->setChecked(on);
    // With no rows open, only the model's flag and the buttons change; nothing is run.
    if (!m_model->IsOpen()) {
        m_model->SetReadOnly(!on);
        UpdateButtons();
        return;
    }
    // When open, the rows are read again, and the model's ReadOnly is checked afterwards. If
    // editing was asked for and the model stays read-only, the user is warned, the button is
    // unchecked and the rows are read once more read-only. Errors from that last open are dropped.
    Reload();
    try {
        Open();
    } catch (const DbError &e) {
        ShowMessageBox(e.Text(), MB::IconWarning);
        return;
    }
    if (on && m_model->ReadOnly()) {
        ShowMessageBox(TzoTableWriter::ReadOnlyMessage, MB::IconWarning);
        btnUpdate->setChecked(false);
        m_model->SetReadOnly(true);
        Reload();
        try {
            Open();
        } catch (const DbError &) {
        }
    }
}

void TfraData::InsertRecord()
{
    if (!m_model->IsOpen())
        return;
    if (m_model->ReadOnly()) {
        ShowMessageBox(QStringLiteral("書き込み禁止のデータは変更できません。"), MB::IconWarning);
        return;
    }
    grdData1->clearSelection();
    grdData2->clearSelection();
    // Pending edits are written before a row is added; if that write is refused, no row is
    // inserted.
    if (const QString message = m_model->PostAll(); !message.isEmpty()) {
        ShowMessageBox(message, MB::IconWarning);
        return;
    }
    // The new row goes at the current record, or at row 0 when there is none (CurrentRow is -1).
    const int at = std::max(0, CurrentRow());
    const int row = m_model->InsertNewRow(at);
    m_posting = true; // the new row is not left yet
    SetCurrent(row, std::max(0, CurrentField()));
    m_posting = false;
}

void TfraData::DeleteRecord()
{
    if (!m_model->IsOpen())
        return;
    if (m_model->ReadOnly()) {
        ShowMessageBox(QStringLiteral("書き込み禁止のデータは変更できません。"), MB::IconWarning);
        return;
    }
    if (m_model->rowCount() == 0)
        return;
    if (ShowMessageBox(QStringLiteral("レコードを削除しますか？"), MB::OKCancel | MB::IconQuestion) != IDOK)
        return;
    // In the transposed grid each record is a column, so selected columns give the record numbers
    // there.
    QTableView *grid = VisibleGrid();
    QList<int> rows;
    const QModelIndexList selected =
        m_verticalShown ? grid->selectionModel()->selectedRows() : grid->selectionModel()->selectedColumns();
    for (const QModelIndex &i : selected)
        rows << (m_verticalShown ? i.row() : i.column());
    // With nothing selected, only the current record is deleted and the rows are not read again.
    if (rows.isEmpty()) {
        if (const QString message = m_model->DeleteRow(CurrentRow()); !message.isEmpty())
            ShowMessageBox(message, MB::IconWarning);
        return;
    }
    // Rows are deleted from the highest index down, so each deletion leaves the lower indices
    // still pointing at their records: {2, 5, 3} is deleted as 5, 3, 2.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    {
        TzoWaitCursor wait;
        grid->setUpdatesEnabled(false);
        for (int row : rows) {
            if (const QString message = m_model->DeleteRow(row); !message.isEmpty()) {
                // Deleting stops at the first refused row. Grid updates are turned back on before
                // the warning is shown.
                grid->setUpdatesEnabled(true);
                ShowMessageBox(message, MB::IconWarning);
                break;
            }
        }
        grid->setUpdatesEnabled(true);
    }
    // Read again, as the rows now are.
    Reload();
    try {
        Open();
    } catch (const DbError &e) {
        ShowMessageBox(e.Text(), MB::IconWarning);
    }
}

void TfraData::EditCell(int row, int field)
{
    if (row < 0 || field < 0 || field >= m_model->columnCount())
        return;
    const DbColumn &c = m_model->Columns()[field];
    const bool editable = m_model->ColumnEditable(field);
    // Date and timestamp cells open the picker only when the column is editable. Text cells always
    // open the string dialog, read-only when the column is not editable, and the value is written
    // only when the dialog returns true.
    if (c.kind == DbValueKind::Date || c.kind == DbValueKind::Timestamp) {
        if (editable)
            PickDate(row, field);
        return;
    }
    if (c.kind == DbValueKind::Text) {
        QString text = m_model->Text(row, field);
        if (EditStringDialog(this, text, !editable))
            m_model->SetValue(row, field, text);
        return;
    }
    // Other kinds use the grid's own editor, with the index mapped through the transposed model
    // when records are shown as columns.
    if (editable) {
        QTableView *grid = VisibleGrid();
        const QModelIndex i = m_model->index(row, field);
        grid->edit(m_verticalShown ? i : m_transposed->mapFromSource(i));
    }
}

void TfraData::PickDate(int row, int field)
{
    QTableView *grid = VisibleGrid();
    const QModelIndex source = m_model->index(row, field);
    const QModelIndex shown = m_verticalShown ? source : m_transposed->mapFromSource(source);
    const QRect cell = grid->visualRect(shown);
    const QString current = m_model->Text(row, field);
    // The date is read from the first ten characters as ISO. An empty or unreadable cell starts at
    // today.
    QDate date = QDate::fromString(current.left(10), Qt::ISODate);
    if (!date.isValid())
        date = QDate::currentDate();
    // The time part of a timestamp stays as it was (midnight for an empty cell).
    const QString rest = current.size() > 10 ? current.mid(10) : QStringLiteral(" 00:00:00");
    auto *calendar = new QCalendarWidget(this);
    calendar->setObjectName(QStringLiteral("dtpInputDate"));
    // The calendar is a popup placed under the cell's bottom-left corner, and it deletes itself
    // when closed.
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setSelectedDate(date);
    calendar->move(grid->viewport()->mapToGlobal(cell.bottomLeft()));
    const bool timestamp = m_model->Columns()[field].kind == DbValueKind::Timestamp;
    // A click writes the ISO date, plus the kept time for timestamps, into the model. It then
    // closes the popup and gives focus back to the grid.
    connect(calendar, &QCalendarWidget::clicked, this, Guarded([this, calendar, grid, row, field, rest, timestamp](QDate d) {
        QString text = d.toString(Qt::ISODate);
        if (timestamp)
            text += rest;
        m_model->SetValue(row, field, text);
        calendar->close();
        grid->setFocus();
    }));
    calendar->show();
}

QString TfraData::FieldTitle(int field, int titleMode) const
{
    const QString name = m_model->Columns()[field].name;
    // Title mode 1 uses the column comment when a CommentOf callback is set and returns text;
    // otherwise, or for any other mode, the column name is used.
    if (titleMode == 1 && CommentOf) {
        const QString comment = CommentOf(field);
        if (!comment.isEmpty())
            return comment;
    }
    return name;
}

QString TfraData::ClipboardText(bool titles, QChar separator, bool *stopped)
{
    if (stopped)
        *stopped = false;
    QString text;
    const int columns = m_model->columnCount();
    if (titles) {
        QStringList names;
        for (int i = 0; i < columns; ++i)
            names << FieldTitle(i, Option.PasteTitle == 1 ? 1 : 0);
        text = names.join(separator) + QStringLiteral("\r\n");
    }
    TzoWaitCursor wait;
    bool escaped = false;
    // Every packet is fetched before any text is built, and progress is reported as the count
    // grows. Pressing Escape ends the fetch, but the rows already read are still written out.
    m_model->FetchAll([&](qint64 rows) {
        Q_EMIT progressChanged(int(rows), int(rows));
        escaped = EscapePressed();
        return !escaped;
    });
    QStringList values;
    const int rows = m_model->rowCount();
    for (int row = 0; row < rows; ++row) {
        values.clear();
        for (int i = 0; i < columns; ++i)
            values << m_model->Text(row, i);
        text += ClipboardLine(values, separator);
        // Progress and Escape are checked on rows 0, 1000, 2000 and so on. On Escape the partial
        // text is returned and *stopped is set true.
        if (row % 1000 == 0) {
            Q_EMIT progressChanged(row + 1, rows);
            if (EscapePressed()) {
                escaped = true;
                break;
            }
        }
    }
    if (stopped)
        *stopped = escaped;
    return text;
}

void TfraData::CopyToClipboard()
{
    if (!m_model->IsOpen())
        return;
    // PasteTitle values below 2 give a title line. When the dialog is enabled, the user's choices
    // replace both defaults.
    bool titles = Option.PasteTitle < 2;
    bool comma = Option.PasteColumn == 1;
    if (Option.PasteDialog) {
        QVector<CheckEntry> checks{{QStringLiteral("見出しを出力する"), titles},
                                   {QStringLiteral("カンマ区切りにする(非チェック時はタブ区切り)"), comma}};
        if (ShowCheckMessageBox(QStringLiteral("結果をクリップボードにコピーしますか？"), MB::YesNo | MB::IconQuestion,
                                checks) != IDYES)
            return;
        titles = checks[0].checked;
        comma = checks[1].checked;
    }
    // Only the separator choice is saved back to the options; the title choice is not.
    Option.PasteColumn = comma ? 1 : 0;
    QString text;
    try {
        // A DbError raised while fetching the remaining rows is shown, and the clipboard is left
        // unchanged.
        text = ClipboardText(titles, comma ? QChar(',') : QChar('\t'));
    } catch (const DbError &e) {
        ShowMessageBox(e.Text(), MB::IconWarning);
        return;
    }
    QGuiApplication::clipboard()->setText(text);
    ShowMessageBox(QStringLiteral("クリップボードに出力しました。"), MB::IconInformation);
}
