#pragma once
#include <QAbstractTableModel>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

// How a column's cells are edited.
enum TzoEditStyle {
    geSimple,       // plain text
    geEllipsis,     // text with an ellipsis button
    gePickList,     // editable drop-down list
    geDropList,     // drop-down list, no free typing
    geCheckBox,     // check box: "1" checked, "" unchecked
    geViewCheckBox, // check box drawn, never toggled
};

// The cells of a TzoStringGrid: a header (the column titles) and data rows of
// text, each row with a tag of the caller's. Cells are addressed (column,
// row) with data rows counted from 0: the header is not a row here.
// Keeps a snapshot of the rows as loaded to tell what changed.
class TzoStringGridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TzoStringGridModel(QObject *parent = nullptr);

    QStringList Header() const { return m_header; }
    void SetHeader(const QStringList &titles); // also sets the column count
    int ColCount() const { return int(m_header.size()); }
    void SetColCount(int count);
    void SetRowCount(int count);

    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString &text); // grows the rows as needed
    QStringList Row(int row) const;
    void SetRow(int row, const QStringList &cells);
    QVariant RowTag(int row) const;
    void SetRowTag(int row, const QVariant &tag);

    TzoEditStyle EditStyle(int col) const { return m_styles.value(col, geSimple); }
    void SetEditStyle(int col, TzoEditStyle style);
    bool ColumnReadOnly(int col) const { return m_readOnly.value(col, false); }
    void SetColumnReadOnly(int col, bool readOnly);
    bool IsCheckColumn(int col) const { return EditStyle(col) == geCheckBox || EditStyle(col) == geViewCheckBox; }

    // Snapshot of the rows as loaded.
    void TakeSnapshot();
    bool IsChanged() const;
    bool IsRowChanged(int row) const;
    bool IsCellChanged(int col, int row) const;
    QString LoadedCell(int col, int row) const; // "" for rows the snapshot has not
    int LoadedRowCount() const { return int(m_snapshot.size()); }
    bool IsCellBlank(int col, int row) const;

    // Empties every cell and leaves one empty data row.
    void ClearCells();
    void InsertRow(int row);
    void DeleteRow(int row);
    void InsertColumn(int col);

    // A cell is about to take an edited value; the hook may change it.
    std::function<void(int col, int row, QString &value)> BeforeSetEditText;

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

Q_SIGNALS:
    // A cell changed through editing (never for values the program sets).
    void cellEdited(int col, int row);

private:
    struct GridRow {
        QStringList cells;
        QVariant tag;
    };
    GridRow MakeRow() const;
    QStringList m_header;
    QVector<GridRow> m_rows;
    QVector<QStringList> m_snapshot;
    QVector<TzoEditStyle> m_styles;
    QVector<bool> m_readOnly;
};
