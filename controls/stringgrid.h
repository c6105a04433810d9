#pragma once
#include "controls/stringgridmodel.h"

#include <QTableView>
#include <functional>

class TzoGridDelegate;

// What Enter does in the grid.
enum TzoGridMode {
    geNormal, // nothing special
    geAccess, // next column of the row; the cell editor is always shown
    geExcel,  // one row down, Shift+Enter one row up (plain-text columns)
};

// The program's string grid: a table of text cells with a header row, per
// column edit styles (plain, ellipsis button, pick list, drop-down list,
// check boxes), grid modes for Enter, and a snapshot of the rows as loaded.
// Cells are addressed (column, row); data rows count from 0 (the header is
// not a row). Check-box cells hold "1" or "".
class TzoStringGrid : public QTableView
{
    Q_OBJECT
public:
    explicit TzoStringGrid(QWidget *parent = nullptr);

    TzoStringGridModel *Model() const { return m_model; }

    // --- cells (forwarded to the model) ---
    QStringList Header() const { return m_model->Header(); }
    void SetHeader(const QStringList &titles) { m_model->SetHeader(titles); }
    void SetColumnWidths(const QList<int> &widths);
    int ColCount() const { return m_model->ColCount(); }
    void SetColCount(int count) { m_model->SetColCount(count); }
    int RowCount() const { return m_model->rowCount(); }
    void SetRowCount(int count) { m_model->SetRowCount(count); }
    QString Cell(int col, int row) const { return m_model->Cell(col, row); }
    void SetCell(int col, int row, const QString &text) { m_model->SetCell(col, row, text); }
    QVariant RowTag(int row) const { return m_model->RowTag(row); }
    void SetRowTag(int row, const QVariant &tag) { m_model->SetRowTag(row, tag); }
    TzoEditStyle EditStyle(int col) const { return m_model->EditStyle(col); }
    void SetEditStyle(int col, TzoEditStyle style) { m_model->SetEditStyle(col, style); }
    void SetColumnReadOnly(int col, bool readOnly) { m_model->SetColumnReadOnly(col, readOnly); }

    // --- snapshot ---
    void TakeSnapshot() { m_model->TakeSnapshot(); }
    bool IsChanged() const { return m_model->IsChanged(); }
    bool IsRowChanged(int row) const { return m_model->IsRowChanged(row); }
    bool IsCellChanged(int col, int row) const { return m_model->IsCellChanged(col, row); }
    QString LoadedCell(int col, int row) const { return m_model->LoadedCell(col, row); }
    bool IsCellBlank(int col, int row) const { return m_model->IsCellBlank(col, row); }

    // --- rows and columns ---
    void ClearCells();
    void InsertRow(int row);
    void DeleteRow(int row); // the current cell stays on the same row index
    void InsertColumn(int col) { m_model->InsertColumn(col); }

    // --- current cell ---
    int CurrentCol() const { return currentIndex().column(); }
    int CurrentRow() const { return currentIndex().row(); }
    void SetCurrentCell(int col, int row);

    TzoGridMode GridMode() const { return m_mode; }
    void SetGridMode(TzoGridMode mode);
    bool FlatCheckBox() const { return m_flatCheckBox; }
    void SetFlatCheckBox(bool flat);
    static constexpr int DropDownRows = 20;

    // Toggles a check-box cell as a click would (geCheckBox only).
    bool ToggleCheck(int col, int row);
    // Takes the editor's text into the cell and closes it.
    void CommitEdit();
    bool IsEditing() const;
    // The open cell editor (null when none is open).
    QWidget *CellEditor() const;
    // Opens the current cell's editor as a double click would; with dropDown
    // the list of a pick-list or drop-down cell opens too.
    bool EditCurrent(bool dropDown = false);

    // --- events ---
    // Before an editor opens; false keeps the cell closed.
    std::function<bool(int col, int row)> OnShowEditor;
    // The items of a pick-list or drop-down cell.
    std::function<void(int col, int row, QStringList &items)> OnGetPickListItems;
    // Before a cell takes an edited value; may change it.
    void SetOnBeforeSetEditText(std::function<void(int col, int row, QString &value)> hook)
    {
        m_model->BeforeSetEditText = std::move(hook);
    }

Q_SIGNALS:
    // An item of a pick list or drop-down list was accepted.
    void listItemsRequested(int col, int row, int index);
    void editButtonClicked(int col, int row);
    // A cell changed by the user (editing or a check toggle).
    void cellChanged(int col, int row);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    friend class TzoGridDelegate;
    void MoveAfterEnter(bool shift);
    TzoStringGridModel *m_model;
    TzoGridDelegate *m_delegate;
    bool IsPrintable(const QKeyEvent *event) const;
    TzoGridMode m_mode = geNormal;
    bool m_flatCheckBox = false;
};
