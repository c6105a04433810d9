#pragma once
#include <QTreeWidget>
#include <QVector>

// The program's list view: report style with a signed sort column (1-based,
// negative = descending) that a header click sets, numeric sorting of
// right-aligned columns, Ctrl+A, and copy of the selected captions.
class TzoListView : public QTreeWidget
{
    Q_OBJECT
public:
    explicit TzoListView(QWidget *parent = nullptr);

    struct Column {
        QString title;
        int width = 100;
        bool rightAligned = false;
    };
    void SetColumns(const QVector<Column> &columns);
    bool IsRightAligned(int column) const;

    int SortColumn() const { return m_sortColumn; }
    void SetSortColumn(int column);
    void SortNow();

    // Report style shows every column with headers; list style only the names.
    void SetReportStyle(bool report);
    bool ReportStyle() const { return m_report; }

    // Adds an item: caption, image index (icon looked up by the owner) and sub-items.
    QTreeWidgetItem *AddItem(const QString &caption, const QStringList &subItems, const QIcon &icon = {});
    QString SelectedCaptionsText() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QVector<bool> m_rightAligned;
    int m_sortColumn = 1;
    bool m_report = true;
};
