#pragma once
#include "definitions/tabledata.h"

#include <QWidget>

class QComboBox;
class QLineEdit;
class TzoStringGrid;

// The conditions of a data tab (table, view, materialized query table): the
// free condition with its history, the record count and the condition grid
// with one row per column, and the display column list. It builds the data
// query; the window hands it to the data frame or the access plan frame.
// The panel may move between tabs (the view shows it on "データ" and on
// "実行計画").
class DataConditionPanel : public QWidget
{
    Q_OBJECT
public:
    explicit DataConditionPanel(QWidget *parent = nullptr);

    QComboBox *cmbWhere;
    QLineEdit *txtCount;
    TzoStringGrid *grdWhere;

    struct Column {
        QString name; // as the query writes it through the identifier rule
        QString type;
    };
    // Rebuilds the grid for these columns; the cells of columns that remain
    // are kept by name, as are the display columns that remain. With none
    // left the display list is every column, or for selectAll one empty
    // entry (SELECT *).
    void SetColumns(const QVector<Column> &columns, bool selectAll = false);
    void ClearDisplayColumns() { m_displayColumns.clear(); }
    void SetDisplayColumns(const QStringList &columns) { m_displayColumns = columns; }
    const QStringList &DisplayColumns() const { return m_displayColumns; }
    // The free condition history of schema.name, read once.
    void LoadHistory(const QString &schema, const QString &name);
    // The record count the window was opened with, unless one was typed.
    void SetDefaultCount(int count);

    // The data query of the conditions: auto-quoting (WhereAutoQuote), the
    // sort cells renumbered, the free condition put first in its history.
    // A refused record count comes back in error with nothing changed.
    // namesAsStored: every name in double quotes, no VARCHAR conversion and
    // the cells as typed (a materialized query table's names may be stored
    // in any case).
    TzoDataQuery BuildQuery(const QString &schema, const QString &name, const TzoScriptContext &context, bool view,
                            bool namesAsStored = false);

Q_SIGNALS:
    // Enter in the free condition or the record count.
    void runRequested();

private:
    QStringList m_displayColumns;
    QMap<QString, QString> m_types;
    QString m_historySchema, m_historyName;
    bool m_historyLoaded = false;
};
