/*
 * Shows a query result in two grids over one ResultViewModel: grdData1 with a record per row,
 * grdData2 through TzoTransposedModel with a record per column; m_verticalShown says which is
 * visible, and CurrentRow, CurrentField and SetCurrent translate between grid indexes and model
 * rows and fields. SetSQL, SetParams and SetTableData set what Open runs; Reload closes the data
 * and builds m_runSql with any sort clause, and Open executes it on the context's connection
 * inside its transaction, attaching a TzoTableWriter when editing is on. Edited rows are posted
 * when the current record changes, before Down appends a row, and in CloseData. Column widths of
 * table data persist in an ini file named after Title.
 */
#include "sql/ui/fradata.h"
#include "controls/fonts.h"
#include "controls/commandwidgets.h"
#include "controls/guard.h"
#include "sql/ui/resultviewmodel.h"

#include "app/core/folders.h"
#include "app/core/options.h"
#include "controls/messagebox.h"
#include "db/dbcontext.h"
#include "db/dberror.h"
#include "db/sharedfuncs.h"
#include "db/sqlwait.h"
#include "sql/tablewriter.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// SP_CustomBase is the default and means no icon; any other standard pixmap comes from the
// parent's style.
QToolButton *FrameButton(QWidget *parent, const QString &name, const QString &text, const QString &hint,
                        QStyle::StandardPixmap icon = QStyle::SP_CustomBase)
{
    return MakeToolButton(parent, name, hint,
                          icon == QStyle::SP_CustomBase ? QIcon() : parent->style()->standardIcon(icon), text);
}
} // namespace

namespace {
// Cell editors pass their keys through the frame first, so that Ctrl+0 sets
// NULL also while a cell is being edited.
class TzoDataDelegate : public QStyledItemDelegate
{
public:
    // m_keys is installed as event filter on every editor, so the frame's eventFilter sees keys
    // typed in a cell.
    TzoDataDelegate(QObject *keys, QObject *parent) : QStyledItemDelegate(parent), m_keys(keys) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (editor) {
            // The property lets TfraData::eventFilter tell editors from the grids.
            editor->setProperty("tzoCellEditor", true);
            editor->installEventFilter(m_keys);
        }
        return editor;
    }

private:
    QObject *m_keys;
};
} // namespace

TfraData::TfraData(QWidget *parent) : QWidget(parent)
{
    // Both models read the same source, so the two grids show the same rows and edits.
    m_model = new ResultViewModel(this);
    m_transposed = new TzoTransposedModel(this);
    m_transposed->setSourceModel(m_model);
    BuildUi();
    btnUpdate->setChecked(Option.UpdateMode);
    // The grid direction is switched once so that the record-per-row grid shows.
    m_verticalShown = false;
    // m_verticalShown starts false so this flip makes grdData1 visible; AfterOpen then sets the
    // buttons for the still closed model.
    SwitchGrid();
    AfterOpen();
}

TfraData::~TfraData() = default;

void TfraData::BuildUi()
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnlTool"));
    auto *barLayout = new QVBoxLayout(bar);
    barLayout->setContentsMargins(1, 1, 1, 1);
    barLayout->setSpacing(1);
    btnUpdate = FrameButton(bar, "btnUpdate", "編集", "結果を編集可能にする");
    btnUpdate->setCheckable(true);
    btnGridType = FrameButton(bar, "btnGridType", "方向", "出力方向変更", QStyle::SP_BrowserReload);
    btnExcel = FrameButton(bar, "btnExcel", "Excel", "結果をExcelファイルに出力する", QStyle::SP_DialogSaveButton);
    btnCopy = FrameButton(bar, "btnCopy", "コピー", "結果をクリップボードに出力する", QStyle::SP_FileDialogDetailedView);
    btnIns = FrameButton(bar, "btnIns", "挿入", "レコードの挿入", QStyle::SP_FileDialogNewFolder);
    btnDel = FrameButton(bar, "btnDel", "削除", "レコードの削除", QStyle::SP_TrashIcon);
    btnFirst = FrameButton(bar, "btnFirst", "先頭", "", QStyle::SP_MediaSkipBackward);
    btnPrev = FrameButton(bar, "btnPrev", "前", "", QStyle::SP_MediaSeekBackward);
    btnNext = FrameButton(bar, "btnNext", "次", "", QStyle::SP_MediaSeekForward);
    btnLast = FrameButton(bar, "btnLast", "最後", "", QStyle::SP_MediaSkipForward);
    for (QToolButton *b : {btnUpdate, btnGridType, btnExcel, btnCopy, btnIns, btnDel, btnFirst, btnPrev, btnNext,
                           btnLast})
        barLayout->addWidget(b);
    barLayout->addStretch(1);
    layout->addWidget(bar);

    grdData1 = new QTableView(this);
    grdData1->setObjectName(QStringLiteral("grdData1"));
    grdData1->setModel(m_model);
    grdData2 = new QTableView(this);
    grdData2->setObjectName(QStringLiteral("grdData2"));
    grdData2->setModel(m_transposed);
    for (QTableView *grid : {grdData1, grdData2}) {
        grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Reload replaces these triggers with none when editing is off.
        grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
        grid->setWordWrap(false);
        grid->installEventFilter(this);
        // The delegate is owned by its grid and sends editor keys to this frame.
        grid->setItemDelegate(new TzoDataDelegate(this, grid));
        grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
        grid->horizontalHeader()->setSectionsClickable(true);
        grid->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
        grid->verticalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
        layout->addWidget(grid, 1);
        // In grdData2 records are columns, so the index's column is passed as the record and its
        // row as the field.
        connect(grid, &QTableView::doubleClicked, this, Guarded([this, grid](const QModelIndex &index) {
            if (grid == grdData1)
                EditCell(index.row(), index.column());
            else
                EditCell(index.column(), index.row());
        }));
    }
    grdData2->hide();

    // Sorting by a title click; the column menu over titles, the record menu over row indicators.
    connect(grdData1->horizontalHeader(), &QHeaderView::sectionClicked, this, Guarded([this](int section) {
        try {
            SortBy(section + 1);
        } catch (const DbError &e) {
            ShowMessageBox(e.Text(), MB::IconWarning);
        }
    }));
    // In grdData2 the vertical header lists the fields, so it sorts like grdData1's titles.
    connect(grdData2->verticalHeader(), &QHeaderView::sectionClicked, this, Guarded([this](int section) {
        try {
            SortBy(section + 1);
        } catch (const DbError &) {
            // the record-per-column grid ignores errors of the new query
        }
    }));
    connect(grdData1->horizontalHeader(), &QHeaderView::customContextMenuRequested, this, Guarded([this](const QPoint &p) {
        // logicalIndexAt gives -1 off any section, and ShowColumnMenu then shows nothing.
        ShowColumnMenu(grdData1->horizontalHeader()->mapToGlobal(p), grdData1->horizontalHeader()->logicalIndexAt(p));
    }));
    connect(grdData2->verticalHeader(), &QHeaderView::customContextMenuRequested, this, Guarded([this](const QPoint &p) {
        ShowColumnMenu(grdData2->verticalHeader()->mapToGlobal(p), grdData2->verticalHeader()->logicalIndexAt(p));
    }));
    connect(grdData1->verticalHeader(), &QHeaderView::customContextMenuRequested, this,
            Guarded([this](const QPoint &p) { ShowRecordMenu(grdData1->verticalHeader()->mapToGlobal(p)); }));
    connect(grdData2->horizontalHeader(), &QHeaderView::customContextMenuRequested, this,
            Guarded([this](const QPoint &p) { ShowRecordMenu(grdData2->horizontalHeader()->mapToGlobal(p)); }));
    // Both grids report record changes to CurrentRowChanged: rows in grdData1, columns in
    // grdData2.
    connect(grdData1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            Guarded([this](const QModelIndex &c, const QModelIndex &p) { CurrentRowChanged(c.row(), p.row()); }));
    connect(grdData2->selectionModel(), &QItemSelectionModel::currentColumnChanged, this,
            Guarded([this](const QModelIndex &c, const QModelIndex &p) { CurrentRowChanged(c.column(), p.column()); }));
    // Scrolling grdData2 to the right end, or a range change that leaves the bar at its end, reads
    // more records.
    connect(grdData2->horizontalScrollBar(), &QScrollBar::valueChanged, this, Guarded(this, &TfraData::HorizontalScrolled));
    connect(grdData2->horizontalScrollBar(), &QScrollBar::rangeChanged, this,
            Guarded([this] { HorizontalScrolled(grdData2->horizontalScrollBar()->value()); }));

    popRecord = new QMenu(this);
    popRecord->setObjectName(QStringLiteral("popRecord"));
    mnuRecIns = popRecord->addAction(QStringLiteral("レコードの挿入(&I)"), this, &TfraData::InsertRecord);
    // The focused widget's copy slot is invoked by name first; then, with a current cell, the
    // clipboard is overwritten by the current record's values joined by tabs.
    mnuRecCopy = popRecord->addAction(QStringLiteral("レコードのコピー(&C)"), this, [this] {
        if (QWidget *w = focusWidget())
            QMetaObject::invokeMethod(w, "copy");
        QTableView *grid = VisibleGrid();
        if (grid && grid->currentIndex().isValid()) {
            // A grid has no copy slot of its own: the current record's values.
            QStringList values;
            const int row = CurrentRow();
            for (int i = 0; i < m_model->columnCount(); ++i)
                values << m_model->Text(row, i);
            QGuiApplication::clipboard()->setText(values.join('\t'));
        }
    });
    mnuRecPaste = popRecord->addAction(QStringLiteral("レコードの貼り付け(&V)"), this, [this] {
        QTableView *grid = VisibleGrid();
        // The clipboard text is written into the current cell only when the model marks it
        // editable.
        if (grid->currentIndex().isValid() && (grid->model()->flags(grid->currentIndex()) & Qt::ItemIsEditable))
            grid->model()->setData(grid->currentIndex(), QGuiApplication::clipboard()->text());
    });
    mnuRecDel = popRecord->addAction(QStringLiteral("レコードの削除(&D)"), this, &TfraData::DeleteRecord);
    popColumn = new QMenu(this);
    popColumn->setObjectName(QStringLiteral("popColumn"));
    popColumn->addAction(QStringLiteral("並び替え(&S)"), this, [this] {
        try {
            SortBy(m_menuField + 1);
        } catch (const DbError &e) {
            ShowMessageBox(e.Text(), MB::IconWarning);
        }
    });
    QMenu *summary = popColumn->addMenu(QStringLiteral("集計情報を表示(&T)"));
    const QList<QPair<QString, SummaryKind>> kinds{{"件数(&C)", SummaryKind::Count},
                                                   {"合計(&S)", SummaryKind::Sum},
                                                   {"平均(&A)", SummaryKind::Average},
                                                   {"最大(&M)", SummaryKind::Maximum},
                                                   {"最小(&N)", SummaryKind::Minimum}};
    for (const auto &k : kinds)
        summary->addAction(k.first, this, [this, kind = k.second] { ShowSummary(kind, m_menuField); });

    connect(btnUpdate, &QToolButton::clicked, this, Guarded([this](bool on) { SetEditable(on); }));
    connect(btnGridType, &QToolButton::clicked, this, Guarded(this, &TfraData::SwitchGrid));
    connect(btnExcel, &QToolButton::clicked, this, Guarded(this, &TfraData::ExportToExcel));
    connect(btnCopy, &QToolButton::clicked, this, Guarded(this, &TfraData::CopyToClipboard));
    connect(btnIns, &QToolButton::clicked, this, Guarded(this, &TfraData::InsertRecord));
    connect(btnDel, &QToolButton::clicked, this, Guarded(this, &TfraData::DeleteRecord));
    // where: 0 first, 1 previous, 2 next, anything else last. Next fetches another batch on the
    // last loaded row, e.g. at row 99 of 100 it fetches, then moves to 100 if rows came, else
    // stays; Last fetches everything, shows a fetch error, and goes to the last row loaded.
    const auto move = [this](int where) {
        QTableView *grid = VisibleGrid();
        grid->clearSelection();
        int row = CurrentRow();
        const int rows = m_model->rowCount();
        switch (where) {
        case 0: row = 0; break;
        case 1: row = std::max(0, row - 1); break;
        case 2:
            if (row + 1 >= rows && m_model->canFetchMore())
                m_model->fetchMore();
            row = std::min(m_model->rowCount() - 1, row + 1);
            break;
        default:
            try {
                TzoWaitCursor wait;
                m_model->FetchAll();
            } catch (const DbError &e) {
                ShowMessageBox(e.Text(), MB::IconWarning);
            }
            row = m_model->rowCount() - 1;
        }
        // row is -1 only after Next or Last on an empty model, and then the cursor stays; a
        // missing field falls back to 0.
        if (row >= 0)
            SetCurrent(row, std::max(0, CurrentField()));
    };
    connect(btnFirst, &QToolButton::clicked, this, Guarded([move] { move(0); }));
    connect(btnPrev, &QToolButton::clicked, this, Guarded([move] { move(1); }));
    connect(btnNext, &QToolButton::clicked, this, Guarded([move] { move(2); }));
    connect(btnLast, &QToolButton::clicked, this, Guarded([move] { move(3); }));
    connect(m_model, &TzoResultModel::fetchFailed, this, Guarded([](const QString &message) {
        ShowMessageBox(message, MB::IconWarning);
    }));
    // A reset or new rows change which buttons apply.
    connect(m_model, &QAbstractItemModel::modelReset, this, Guarded(this, &TfraData::UpdateButtons));
    connect(m_model, &QAbstractItemModel::rowsInserted, this, Guarded(this, &TfraData::UpdateButtons));
}

QTableView *TfraData::VisibleGrid() const { return m_verticalShown ? grdData1 : grdData2; }

int TfraData::CurrentRow() const
{
    const QModelIndex i = VisibleGrid()->currentIndex();
    if (!i.isValid())
        return -1;
    // In grdData2 the record is the column and the field the row.
    return m_verticalShown ? i.row() : i.column();
}

int TfraData::CurrentField() const
{
    const QModelIndex i = VisibleGrid()->currentIndex();
    if (!i.isValid())
        return -1;
    return m_verticalShown ? i.column() : i.row();
}

void TfraData::SetCurrent(int row, int field)
{
    const QModelIndex i = m_model->index(row, field);
    // The transposed grid needs the source index mapped, so model row 4, field 2 is set as
    // grdData2's row 2, column 4.
    if (m_verticalShown)
        grdData1->setCurrentIndex(i);
    else
        grdData2->setCurrentIndex(m_transposed->mapFromSource(i));
}

void TfraData::SetSQL(const QString &text)
{
    // A new statement drops the sort order; Reload rebuilds m_runSql, and until then Open uses a
    // non-empty m_runSql.
    m_sqlText = text;
    m_sortColumn = 0;
    m_sortDescending = false;
}

void TfraData::SetParams(const QStringList &values, bool paramCheck)
{
    m_params = values;
    m_paramCheck = paramCheck;
}

void TfraData::SetTableData(bool on, int recordCount)
{
    m_tableData = on;
    m_recordCount = recordCount;
}

void TfraData::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // Read-only unchecks and hides edit, insert and delete; the model is writable only when the
    // frame is writable and edit is checked.
    if (readOnly)
        btnUpdate->setChecked(false);
    for (QToolButton *b : {btnUpdate, btnIns, btnDel})
        b->setVisible(!readOnly);
    m_model->SetReadOnly(readOnly || !btnUpdate->isChecked());
}

bool TfraData::Editable() const { return !m_readOnly && btnUpdate->isChecked(); }

void TfraData::CloseData()
{
    // A change not yet written is written now, or told about.
    if (m_model->HasPending())
        if (const QString message = m_model->PostAll(); !message.isEmpty())
            ShowMessageBox(message, MB::IconWarning);
    // Widths are saved only while a result is open, before Close drops the column names they are
    // keyed by.
    if (m_model->IsOpen())
        SaveColumnWidths();
    m_model->Close();
    // The writer goes with the data; Open makes a new one.
    m_model->SetWriter(nullptr);
    UpdateButtons();
}

void TfraData::Reload()
{
    TzoWaitCursor wait;
    CloseData();
    // With a sort column a sort clause is added, else only the statement end is stripped; Open
    // runs this text.
    m_runSql = m_sortColumn > 0 ? AddSortClause(m_sqlText, m_sortColumn, m_sortDescending)
                                : StripStatementEnd(m_sqlText);
    const bool editable = Editable();
    m_model->SetReadOnly(!editable);
    for (QTableView *grid : {grdData1, grdData2}) {
        // Turning editing off also closes a persistent editor on the current cell.
        grid->setEditTriggers(editable ? QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed
                                       : QAbstractItemView::NoEditTriggers);
        if (!editable && grid->currentIndex().isValid())
            grid->closePersistentEditor(grid->currentIndex());
    }
}

void TfraData::Open()
{
    TzoWaitCursor wait;
    QString sql = m_runSql.isEmpty() ? StripStatementEnd(m_sqlText) : m_runSql;
    // For table data with a positive record count, a statement containing ORDER BY is passed to
    // WithRowLimit with that count.
    if (m_tableData && m_recordCount > 0 && sql.contains(QLatin1String("ORDER BY")))
        sql = WithRowLimit(sql, m_recordCount);
    // The widgets are reset for the closed model before the error is thrown.
    if (!m_context) {
        AfterOpen();
        throw DbError(SqlState::NotConnected, 0, QStringLiteral("The frame has no connection"));
    }
    // The edits of the rows go into the context's one transaction.
    if (!m_context->InTransaction())
        m_context->StartTransaction();
    // A failing open also resets the widgets before the error goes on to the caller.
    try {
        m_model->Open(m_context->Connection(), sql, m_params, m_paramCheck);
    } catch (...) {
        AfterOpen();
        throw;
    }
    m_model->SetWriter(nullptr);
    if (Editable()) {
        try {
            auto writer = TzoTableWriter::ForQuery(m_context->Connection(), sql, m_model->Columns());
            // CommitEach takes Option.UpdateToCommit only when ForQuery returned a writer; none
            // leaves the rows read-only.
            if (writer)
                writer->CommitEach = Option.UpdateToCommit;
            m_model->SetWriter(std::move(writer));
        } catch (const DbError &) {
            // without the catalog the rows stay read-only
        }
    }
    // Read-only is set after the writer, so an open with editing off stays read-only.
    m_model->SetReadOnly(!Editable());
    AfterOpen();
    Q_EMIT opened();
}

void TfraData::AfterOpen()
{
    const bool open = m_model->IsOpen();
    // The options are read again on every open, so changed settings apply to the next result.
    m_model->ShowNull = Option.ShowNull;
    // Large-object cells are editable only for table data.
    m_model->SetLobsEditable(m_tableData);
    m_transposed->DataShowMode = Option.DataShowMode;
    // The column menu and record copy need an open result.
    for (QAction *a : popColumn->actions())
        a->setEnabled(open);
    mnuRecCopy->setEnabled(open);
    ApplyGridSettings();
    if (open)
        LoadColumnWidths();
    UpdateButtons();
}

void TfraData::ApplyGridSettings()
{
    const QFont font = InstalledFont(Option.DataFontName, Option.DataFontSize, true);
    for (QTableView *grid : {grdData1, grdData2}) {
        grid->setFont(font);
        grid->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 6);
    }
    // DataColWidthH counts 'A' characters, e.g. 10 gives the width of ten; 0 or less falls back to
    // 100 pixels, and std::max keeps the string at least one character long.
    const int widthH = QFontMetrics(font).horizontalAdvance(QString(std::max(Option.DataColWidthH, 1), 'A'));
    grdData2->horizontalHeader()->setDefaultSectionSize(Option.DataColWidthH > 0 ? widthH : 100);
}

void TfraData::UpdateButtons()
{
    const bool open = m_model->IsOpen();
    const bool writable = open && !m_model->ReadOnly();
    btnIns->setEnabled(writable);
    // Delete also needs a row; paste follows delete's state.
    btnDel->setEnabled(writable && m_model->rowCount() > 0);
    btnCopy->setEnabled(open);
    for (QToolButton *b : {btnFirst, btnPrev, btnNext, btnLast})
        b->setEnabled(open && m_model->rowCount() > 0);
    mnuRecIns->setEnabled(btnIns->isEnabled());
    mnuRecDel->setEnabled(btnDel->isEnabled());
    mnuRecPaste->setEnabled(btnDel->isEnabled());
}

QString TfraData::WidthFile() const
{
    return WithSlash(WorkDir()) + SafeFileName(Title) + QStringLiteral(".ini");
}

void TfraData::LoadColumnWidths()
{
    const int columns = m_model->columnCount();
    // Results of 100 columns or more keep the default widths, and no ini is read.
    if (columns >= 100)
        return;
    const QFontMetrics fm(grdData1->font());
    const int limit = fm.horizontalAdvance(QString(std::max(Option.DataColWidthV, 1), 'A'));
    // Saved widths are used only for table data with a Title; the transposed grid's shared width
    // is read first.
    const bool remembered = m_tableData && !Title.isEmpty();
    std::unique_ptr<QSettings> ini;
    if (remembered) {
        QDir().mkpath(WithSlash(WorkDir()));
        ini = std::make_unique<QSettings>(WidthFile(), QSettings::IniFormat);
        const int all = ini->value(QStringLiteral("COLWIDTH_H/(ALL)")).toInt();
        if (all > 0)
            grdData2->horizontalHeader()->setDefaultSectionSize(all);
    }
    for (int i = 0; i < columns; ++i) {
        const DbColumn &c = m_model->Columns()[i];
        if (ini) {
            const int saved = ini->value(QStringLiteral("COLWIDTH_V/") + c.name).toInt();
            if (saved > 0) {
                grdData1->setColumnWidth(i, saved);
                continue;
            }
        }
        // The column's own width: its title or its values' size, at most the limit.
        const qint64 chars = std::clamp<qint64>(c.size, 4, 200);
        // The size is clamped to 4..200 characters of '0'; e.g. a column of size 2 named ID gets
        // the width of '0000' (wider than 'ID') plus 8, capped by the limit when DataColWidthV is
        // positive.
        int width = std::max(fm.horizontalAdvance(c.name), fm.horizontalAdvance(QString(int(chars), '0'))) + 8;
        if (Option.DataColWidthV > 0)
            width = std::min(width, limit);
        grdData1->setColumnWidth(i, width);
    }
}

void TfraData::SaveColumnWidths()
{
    // Nothing is saved unless table data has a Title and a first column with a name.
    if (!m_tableData || Title.isEmpty() || m_model->columnCount() == 0 ||
        m_model->Columns()[0].name.isEmpty())
        return;
    QDir().mkpath(WithSlash(WorkDir()));
    QSettings ini(WidthFile(), QSettings::IniFormat);
    for (int i = 0; i < m_model->columnCount(); ++i)
        ini.setValue(QStringLiteral("COLWIDTH_V/") + m_model->Columns()[i].name, grdData1->columnWidth(i));
    // grdData2 stores one width shared by all its columns.
    ini.setValue(QStringLiteral("COLWIDTH_H/(ALL)"), grdData2->horizontalHeader()->defaultSectionSize());
}

void TfraData::SwitchGrid()
{
    // Row and field are read from the grid being hidden and set on the one now shown, so the
    // cursor stays on the same cell.
    const int row = CurrentRow(), field = CurrentField();
    m_verticalShown = !m_verticalShown;
    grdData1->setVisible(m_verticalShown);
    grdData2->setVisible(!m_verticalShown);
    m_transposed->DataShowMode = Option.DataShowMode;
    // No cursor is set when no record was current; a missing field falls back to 0.
    if (row >= 0)
        SetCurrent(row, std::max(0, field));
}

void TfraData::HorizontalScrolled(int value)
{
    // The record-per-column grid reads more when its scroll reaches the end.
    if (!m_verticalShown && value >= grdData2->horizontalScrollBar()->maximum() && m_model->canFetchMore())
        m_model->fetchMore();
}

void TfraData::CurrentRowChanged(int current, int previous)
{
    // Leaving a record writes its change at once.
    if (m_posting || previous < 0 || previous == current || !m_model->IsPending(previous))
        return;
    // m_posting makes a call that arrives while a Post runs return at once.
    m_posting = true;
    const QString message = m_model->Post(previous);
    m_posting = false;
    if (!message.isEmpty())
        ShowMessageBox(message, MB::IconWarning);
}

bool TfraData::PostCurrent()
{
    // True when nothing is pending or the post succeeds; a failure is shown and returns false so
    // the caller does not move on.
    const int row = CurrentRow();
    if (!m_model->IsPending(row))
        return true;
    const QString message = m_model->Post(row);
    if (message.isEmpty())
        return true;
    ShowMessageBox(message, MB::IconWarning);
    return false;
}

bool TfraData::eventFilter(QObject *watched, QEvent *event)
{
    return Guard([&]() -> bool {
        if (event->type() == QEvent::KeyPress && watched->property("tzoCellEditor").toBool()) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_0 && (key->modifiers() & Qt::ControlModifier)) {
                // The editor closes without storing its text; the cell becomes NULL.
                QTableView *grid = VisibleGrid();
                auto *editor = qobject_cast<QWidget *>(watched);
                // RevertModelCache closes the editor without committing its text; SetCurrentNull
                // then writes NULL, only into an editable field.
                Q_EMIT grid->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
                SetCurrentNull();
                return true;
            }
        }
        if ((watched == grdData1 || watched == grdData2) && event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_0 && (key->modifiers() & Qt::ControlModifier)) {
                SetCurrentNull();
                return true;
            }
            // Moving down from the last record of a writable result appends one.
            if (watched == grdData1 && key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier &&
                !m_model->ReadOnly() && m_model->rowCount() > 0 && CurrentRow() == m_model->rowCount() - 1 &&
                !m_model->canFetchMore() && !m_model->IsNewRow(CurrentRow())) {
                // Plain Down on grdData1's last row of a writable model, nothing left to fetch and
                // the row not already new: the current row is posted first; if that fails the
                // cursor stays and the key is still consumed.
                if (PostCurrent()) {
                    const int field = std::max(0, CurrentField());
                    // InsertNewRow returns the index of the row it added at the end, where the
                    // cursor goes.
                    SetCurrent(m_model->InsertNewRow(m_model->rowCount()), field);
                }
                return true;
            }
        }
        return QWidget::eventFilter(watched, event);
    });
}

void TfraData::SetCurrentNull()
{
    const int row = CurrentRow(), field = CurrentField();
    // NULL needs a current cell and a field the model reports as editable.
    if (row >= 0 && field >= 0 && m_model->ColumnEditable(field))
        m_model->SetValue(row, field, QVariant());
}

// The grids' menus go with the edit button: a frame that hides it offers none.
void TfraData::ShowColumnMenu(const QPoint &globalPos, int field)
{
    if (m_readOnly)
        return;
    m_menuField = field;
    // m_menuField is stored before the popup because the menu's actions read it when chosen; -1
    // shows no menu.
    if (field >= 0)
        popColumn->popup(globalPos);
}

void TfraData::ShowRecordMenu(const QPoint &globalPos)
{
    if (m_readOnly)
        return;
    popRecord->popup(globalPos);
}
