#pragma once
#include "sql/resultmodel.h"
#include "sql/resultsql.h"
#include "sql/transposedmodel.h"

#include <QWidget>
#include <functional>

class QAction;
class QMenu;
class QTableView;
class QToolButton;
class TzoDBContext;

// The result data frame: shows the rows of one statement in a grid (one
// record per row, or one record per column), and lets the user sort by a
// column title, summarise a column, edit the rows of a single-table result,
// copy the rows to the clipboard and write them to a spreadsheet.
//
// Owners (SQL window, table/view/MQT data tab, test data generator):
//   frame->SetContext(context);
//   frame->Title = "SCHEMA.TABLE";           // or "SQL"
//   frame->SetTableData(true, recordCount);  // table windows only
//   frame->SetSQL(text);
//   frame->Reload();
//   frame->Open();                           // DbError propagates to the owner
class TfraData : public QWidget
{
    Q_OBJECT
public:
    explicit TfraData(QWidget *parent = nullptr);
    ~TfraData() override;

    void SetContext(TzoDBContext *context) { m_context = context; }
    TzoDBContext *Context() const { return m_context; }

    // The statement; resets the sort.
    void SetSQL(const QString &text);
    const QString &SQL() const { return m_sqlText; }
    // ":NAME" parameter values (kept across sorts and reloads).
    void SetParams(const QStringList &values, bool paramCheck = true);
    // Closes the rows and prepares the statement with the sort.
    void Reload();
    // Runs it and reads the first packet. Errors propagate after the
    // after-open steps have run.
    void Open();
    void CloseData();
    bool IsOpen() const { return m_model->IsOpen(); }
    // The statement the rows were read with (sort and row count applied).
    const QString &RunSql() const { return m_runSql; }

    QString Title;
    // Table window mode: column widths remembered per table, LOBs editable,
    // and the row count moved to the end of the statement when it sorts.
    void SetTableData(bool on, int recordCount = 0);
    bool TableData() const { return m_tableData; }
    // A read-only frame offers no editing at all (the edit buttons are hidden).
    void SetReadOnly(bool readOnly);
    // Column comments for the "comments" title choice (field position -> text).
    std::function<QString(int field)> CommentOf;

    // Sorting state.
    int SortColumn() const { return m_sortColumn; }
    bool SortDescending() const { return m_sortDescending; }
    bool VerticalShown() const { return m_verticalShown; }

    TzoResultModel *Model() const { return m_model; }
    QTableView *GridV() const { return grdData1; }
    QTableView *GridH() const { return grdData2; }
    QTableView *VisibleGrid() const;
    // Current record and field of the visible grid (-1 when none).
    int CurrentRow() const;
    int CurrentField() const;
    void SetCurrent(int row, int field);

    // The actions, for owners that forward their own buttons.
    void SortBy(int column); // 1-based
    void ShowSummary(SummaryKind kind, int column); // column 0-based
    void CopyToClipboard();
    void ExportToExcel();
    void SwitchGrid();
    void SetEditable(bool on); // btnUpdate
    bool Editable() const;
    void InsertRecord();
    void DeleteRecord();
    void SetCurrentNull();
    // Writes the current record's pending change; false (after the warning) when refused.
    bool PostCurrent();
    // Opens the string editor or the date picker for a cell.
    void EditCell(int row, int field);

    // The text the clipboard copy makes (titles as the options say).
    QString ClipboardText(bool titles, QChar separator, bool *stopped = nullptr);

Q_SIGNALS:
    void opened();
    // For the status bar, passed on by the owning window.
    void progressChanged(int done, int total);
    void objectCountChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildUi();
    void AfterOpen();
    void ApplyGridSettings();
    void LoadColumnWidths();
    void SaveColumnWidths();
    QString WidthFile() const;
    void UpdateButtons();
    void ShowColumnMenu(const QPoint &globalPos, int field);
    void ShowRecordMenu(const QPoint &globalPos);
    void CurrentRowChanged(int current, int previous);
    void HorizontalScrolled(int value);
    void PickDate(int row, int field);
    QString FieldTitle(int field, int titleMode) const;

    TzoDBContext *m_context = nullptr;
    TzoResultModel *m_model;
    TzoTransposedModel *m_transposed;
    QTableView *grdData1, *grdData2;
    QToolButton *btnUpdate, *btnGridType, *btnExcel, *btnCopy, *btnIns, *btnDel, *btnFirst, *btnPrev,
        *btnNext, *btnLast;
    QMenu *popRecord, *popColumn;
    QAction *mnuRecIns, *mnuRecCopy, *mnuRecPaste, *mnuRecDel;
    QString m_sqlText, m_runSql;
    QStringList m_params;
    bool m_paramCheck = false;
    int m_sortColumn = 0;
    bool m_sortDescending = false;
    bool m_verticalShown = true;
    bool m_tableData = false;
    int m_recordCount = 0;
    bool m_readOnly = false;
    bool m_posting = false;
    int m_menuField = -1;
};
