/*
 * Builds the condition panel of a data tab and turns its contents into a data query. SetColumns
 * rebuilds the grid and the type map that BuildQuery reads for each row. LoadHistory fills the
 * free condition combo once per object. BuildQuery gathers the grid, free condition and record
 * count into BuildDataQuery, then writes the sort cells and history back. Enter in the free
 * condition or the count emits runRequested.
 */
#include "definitions/ui/dataconditionpanel.h"
#include "app/core/options.h"
#include "controls/guard.h"
#include "controls/stringgrid.h"
#include "db/wherehistory.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
// Grid column indexes in header order; WCount is the column count, 7.
enum WhereCol { WName, WEq, WNe, WLe, WGe, WLike, WSort, WCount };
} // namespace

DataConditionPanel::DataConditionPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlCondition"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral(" 条件"), this));
    cmbWhere = new QComboBox(this);
    cmbWhere->setObjectName(QStringLiteral("cmbWhere"));
    cmbWhere->setEditable(true);
    head->addWidget(cmbWhere, 1);
    head->addWidget(new QLabel(QStringLiteral("表示件数"), this));
    txtCount = new QLineEdit(this);
    txtCount->setObjectName(QStringLiteral("txtCount"));
    // At most nine characters can be typed; the text goes to BuildDataQuery as typed.
    txtCount->setMaxLength(9);
    head->addWidget(txtCount);
    v->addLayout(head);
    grdWhere = new TzoStringGrid(this);
    grdWhere->setObjectName(QStringLiteral("grdWhere"));
    grdWhere->SetColCount(WCount);
    grdWhere->SetHeader({QStringLiteral("項目名"), QStringLiteral("＝(一致)"), QStringLiteral("＜＞(不一致)"),
                         QStringLiteral("≦(下限値)"), QStringLiteral("≧(上限値)"), QStringLiteral("LIKE(部分一致)"),
                         QStringLiteral("ソート順序")});
    grdWhere->SetColumnWidths({200, 120, 120, 120, 120, 120, 80});
    grdWhere->SetColumnReadOnly(WName, true);
    grdWhere->SetGridMode(geAccess);
    v->addWidget(grdWhere, 1);
    connect(cmbWhere->lineEdit(), &QLineEdit::returnPressed, this, Guarded([this] { Q_EMIT runRequested(); }));
    connect(txtCount, &QLineEdit::returnPressed, this, Guarded([this] { Q_EMIT runRequested(); }));
}

void DataConditionPanel::SetColumns(const QVector<Column> &columns, bool selectAll)
{
    // Old cells are keyed by the name cell, so a column that stays keeps its condition values even
    // if its position changes.
    QMap<QString, QStringList> kept;
    for (int r = 0; r < grdWhere->RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < WCount; ++c)
            cells << grdWhere->Cell(c, r);
        kept.insert(grdWhere->Cell(WName, r), cells);
    }
    grdWhere->ClearCells();
    // The grid keeps at least one row. With no columns, that row has an empty name, which
    // BuildQuery skips.
    grdWhere->SetRowCount(std::max<int>(1, int(columns.size())));
    m_types.clear();
    QStringList names;
    for (int r = 0; r < columns.size(); ++r) {
        const QStringList cells = kept.value(columns[r].name);
        grdWhere->SetCell(WName, r, columns[r].name);
        for (int c = 1; c < WCount; ++c)
            grdWhere->SetCell(c, r, cells.value(c));
        names << columns[r].name;
        m_types.insert(columns[r].name, columns[r].type);
    }
    QStringList display;
    // Display columns are filtered to those still present: display A, C with new columns A, B
    // leaves A. With none left, selectAll gives one empty entry, otherwise every new name.
    for (const QString &n : std::as_const(m_displayColumns))
        if (names.contains(n))
            display << n;
    if (!display.isEmpty())
        m_displayColumns = display;
    else
        m_displayColumns = selectAll ? QStringList{QString()} : names;
}

void DataConditionPanel::LoadHistory(const QString &schema, const QString &name)
{
    // Reloading the same schema and name returns early, so the combo's edit text is not cleared
    // again.
    if (m_historyLoaded && m_historySchema == schema && m_historyName == name)
        return;
    m_historyLoaded = true;
    m_historySchema = schema;
    m_historyName = name;
    QStringList history;
    LoadWhereHistory(schema, name, history);
    cmbWhere->clear();
    cmbWhere->addItems(history);
    cmbWhere->setEditText(QString());
}

void DataConditionPanel::SetDefaultCount(int count)
{
    // A typed count wins; zero or negative counts are ignored.
    if (count > 0 && txtCount->text().isEmpty())
        txtCount->setText(QString::number(count));
}

TzoDataQuery DataConditionPanel::BuildQuery(const QString &schema, const QString &name, const TzoScriptContext &context,
                                            bool view, bool namesAsStored)
{
    grdWhere->CommitEdit(); // a value still in the cell editor counts
    TzoDataQueryInput in;
    in.schema = schema;
    in.table = name;
    in.view = view;
    in.quoteAll = namesAsStored;
    in.displayColumns = m_displayColumns;
    for (int r = 0; r < grdWhere->RowCount(); ++r) {
        // The type comes from the map built by SetColumns and is empty for an unknown name.
        TzoWhereRow w{grdWhere->Cell(WName, r), m_types.value(grdWhere->Cell(WName, r)), grdWhere->Cell(WEq, r),
                      grdWhere->Cell(WNe, r), grdWhere->Cell(WLe, r), grdWhere->Cell(WGe, r),
                      grdWhere->Cell(WLike, r), grdWhere->Cell(WSort, r)};
        if (w.column.isEmpty())
            continue;
        // Auto-quoted values are written back into the grid, so the cells show what the query
        // used.
        if (Option.WhereAutoQuote && !namesAsStored) {
            AutoQuoteWhereRow(w);
            grdWhere->SetCell(WEq, r, w.eq);
            grdWhere->SetCell(WNe, r, w.ne);
            grdWhere->SetCell(WLe, r, w.le);
            grdWhere->SetCell(WGe, r, w.ge);
            grdWhere->SetCell(WLike, r, w.like);
        }
        in.rows << w;
    }
    in.freeCondition = cmbWhere->currentText();
    in.recordCount = txtCount->text();
    const TzoDataQuery q = BuildDataQuery(in, context);
    // On an error, the sort cells and history are left as they were.
    if (!q.error.isEmpty())
        return q;
    // Sort cells are overwritten by index from q.sortCells; a missing entry clears the cell.
    for (int r = 0; r < in.rows.size() && r < grdWhere->RowCount(); ++r)
        grdWhere->SetCell(WSort, r, q.sortCells.value(r));
    const QString free = in.freeCondition.trimmed();
    if (!free.isEmpty()) {
        // The history is kept most recent first, with duplicates dropped and at most 20 entries.
        // For example, X, Y, Z with free condition Y becomes Y, X, Z, which is then saved for this
        // object.
        QStringList history{free};
        for (int i = 0; i < cmbWhere->count(); ++i)
            if (cmbWhere->itemText(i) != free)
                history << cmbWhere->itemText(i);
        history = history.mid(0, 20);
        cmbWhere->clear();
        cmbWhere->addItems(history);
        cmbWhere->setEditText(free);
        SaveWhereHistory(schema, name, history);
    }
    return q;
}
