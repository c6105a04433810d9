/*
 * Shows the SQL history in a dialog where row i of lstSQL stands for entry i of the caller's index
 * list, and moves and deletes edit that list in place. The text of an entry is read through
 * ReadSqlHistoryEntry from the folder, for the summaries built by Fill, for the preview and for
 * the search. Search stores a hit flag in Qt::UserRole for each row and colours hits blue, and
 * Marked returns the flagged rows. Choose stores the selected row in m_chosen and accepts. On the
 * list, Return or Enter runs Choose and Delete removes the selected rows.
 */
#include "sql/ui/sqllogdialog.h"
#include "controls/guard.h"

#include "controls/messagebox.h"
#include "controls/windowsize.h"
#include "editor/ui/memo.h"
#include "editor/ui/memoprop.h"
#include "sql/sqlhistory.h"
#include "sql/sqltext.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

static const QString MultiMoveText =
    QStringLiteral("同時に複数行を移動する事は出来ません。１行だけ選択して下さい。");

// mid copes with fewer than five lines, and an empty list gives an empty summary.
QString SqlLogSummary(const QStringList &lines) { return lines.mid(0, 5).join(u' '); }

// m_index is a reference, so the caller's list must outlive the dialog, and it receives every move
// and delete made here.
TfrmSQLLog::TfrmSQLLog(QStringList &index, const QString &folder, QWidget *parent)
    : QDialog(parent), m_index(index), m_folder(folder)
{
    setObjectName(QStringLiteral("frmSQLLog"));
    setWindowTitle(QStringLiteral("SQL 一覧"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    const auto button = [this, buttons](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    btnSelect = button("btnSelect", QStringLiteral("選択(&S)"));
    btnExit = button("btnExit", QStringLiteral("終了(&X)"));
    btnUp = button("btnUp", QStringLiteral("上に移動"));
    btnDown = button("btnDown", QStringLiteral("下に移動"));
    btnDelete = button("btnDelete", QStringLiteral("削除"));
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    buttons->addWidget(txtSearch, 1);
    btnSearch = button("btnSearch", QStringLiteral("検索"));
    layout->addLayout(buttons);

    auto *split = new QSplitter(Qt::Vertical, this);
    lstSQL = new QListWidget(split);
    lstSQL->setObjectName(QStringLiteral("lstSQL"));
    lstSQL->setSelectionMode(QAbstractItemView::ExtendedSelection);
    txtPreview = new TzoMemo(split);
    txtPreview->setObjectName(QStringLiteral("txtPreview"));
    ApplyControlSettings(txtPreview);
    txtPreview->setReadOnly(true);
    layout->addWidget(split, 1);

    connect(btnSelect, &QPushButton::clicked, this, Guarded(this, &TfrmSQLLog::Choose));
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnUp, &QPushButton::clicked, this, Guarded([this] { MoveSelected(-1); }));
    connect(btnDown, &QPushButton::clicked, this, Guarded([this] { MoveSelected(1); }));
    connect(btnDelete, &QPushButton::clicked, this, Guarded(this, &TfrmSQLLog::DeleteSelected));
    connect(btnSearch, &QPushButton::clicked, this, Guarded(this, &TfrmSQLLog::Search));
    connect(txtSearch, &QLineEdit::returnPressed, this, Guarded(this, &TfrmSQLLog::Search));
    connect(txtSearch, &QLineEdit::textEdited, this, Guarded([this](const QString &text) {
        const int pos = txtSearch->cursorPosition();
        txtSearch->setText(AsciiUpper(text)); // the search is in capitals
        txtSearch->setCursorPosition(pos);
    }));
    connect(lstSQL, &QListWidget::itemDoubleClicked, this, Guarded(this, &TfrmSQLLog::Choose));
    connect(lstSQL, &QListWidget::currentRowChanged, this, Guarded(this, &TfrmSQLLog::ShowPreview));
    // Lets eventFilter take Return, Enter and Delete on the list before the list handles them.
    lstSQL->installEventFilter(this);

    resize(560, 420);
    // The destructor stores the size under the same "SQLLOG" name.
    RestoreWindowSize(this, QStringLiteral("SQLLOG"));
    Fill();
}

TfrmSQLLog::~TfrmSQLLog() { StoreWindowSize(this, QStringLiteral("SQLLOG")); }

void TfrmSQLLog::Fill()
{
    lstSQL->clear();
    for (int i = 0; i < m_index.size(); ++i) {
        QStringList lines;
        // The result is not checked, so an entry that cannot be read still adds a row and row i
        // stays paired with index entry i.
        ReadSqlHistoryEntry(m_index, m_folder, i, lines);
        lstSQL->addItem(SqlLogSummary(lines));
    }
}

void TfrmSQLLog::ShowPreview()
{
    QStringList lines;
    // Runs on every current-row change and after each delete, so the preview follows the current
    // row.
    ReadSqlHistoryEntry(m_index, m_folder, lstSQL->currentRow(), lines);
    txtPreview->setText(lines.join(u'\n'));
}

void TfrmSQLLog::Choose()
{
    const QList<QListWidgetItem *> selected = lstSQL->selectedItems();
    // With several rows selected, only the first selected item counts. A row with no index entry
    // behind it is ignored.
    const int row = selected.isEmpty() ? -1 : lstSQL->row(selected.first());
    if (row < 0 || row >= m_index.size())
        return;
    m_chosen = row;
    accept();
}

void TfrmSQLLog::MoveSelected(int delta)
{
    const QList<QListWidgetItem *> selected = lstSQL->selectedItems();
    // Moving needs exactly one selected row: several give a warning and none does nothing.
    if (selected.size() > 1) {
        ShowMessageBox(MultiMoveText, MB::OK | MB::IconWarning);
        return;
    }
    if (selected.isEmpty())
        return;
    const int row = lstSQL->row(selected.first());
    const int target = row + delta;
    // The target must exist both in the list and in the index, so Up on the first row and Down on
    // the last do nothing.
    if (target < 0 || target >= lstSQL->count() || target >= m_index.size())
        return;
    // The index entries and the list item are moved the same way so both stay in step. The item is
    // selected again so that repeated presses keep moving the same entry.
    m_index.swapItemsAt(row, target);
    QListWidgetItem *item = lstSQL->takeItem(row);
    lstSQL->insertItem(target, item);
    lstSQL->clearSelection();
    lstSQL->setCurrentRow(target);
    item->setSelected(true);
}

void TfrmSQLLog::DeleteSelected()
{
    QList<int> rows;
    for (QListWidgetItem *item : lstSQL->selectedItems())
        rows << lstSQL->row(item);
    // Rows are removed from the highest down, so a removal never shifts a row still to be removed.
    // With rows 1 and 3 selected, 3 goes first and row 1 stays where it was.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (const int row : rows) {
        // The index entry is removed only when it exists, but the list item is always removed.
        if (row < m_index.size())
            m_index.removeAt(row);
        delete lstSQL->takeItem(row);
    }
    ShowPreview();
}

void TfrmSQLLog::Search()
{
    // Both the search text and the entry text go through AsciiUpper, so matching ignores ASCII
    // case. An empty search leaves the earlier marks as they are.
    const QString text = AsciiUpper(txtSearch->text().trimmed());
    if (text.isEmpty())
        return;
    for (int i = 0; i < lstSQL->count() && i < m_index.size(); ++i) {
        QStringList lines;
        // An entry that cannot be read keeps its earlier mark and colour.
        if (!ReadSqlHistoryEntry(m_index, m_folder, i, lines))
            continue;
        const bool hit = AsciiUpper(lines.join(QStringLiteral("\r\n"))).contains(text);
        lstSQL->item(i)->setData(Qt::UserRole, hit);
        lstSQL->item(i)->setForeground(hit ? QBrush(Qt::blue) : QBrush());
    }
}

QList<int> TfrmSQLLog::Marked() const
{
    QList<int> rows;
    for (int i = 0; i < lstSQL->count(); ++i)
        if (lstSQL->item(i)->data(Qt::UserRole).toBool())
            rows << i;
    return rows;
}

bool TfrmSQLLog::eventFilter(QObject *watched, QEvent *event)
{
    // Return, Enter and Delete on the list are handled and consumed; every other event goes to
    // QDialog.
    return Guard([&]() -> bool {
        if (watched == lstSQL && event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Choose();
                return true;
            }
            if (key == Qt::Key_Delete) {
                DeleteSelected();
                return true;
            }
        }
        return QDialog::eventFilter(watched, event);
    });
}
