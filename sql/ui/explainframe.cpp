/*
 * Builds the access-plan frame: a vertical tool bar with export and copy buttons beside a
 * four-column tree. SetConnection and SetSQL prepare qryPlan and the statement; Explain reads rows
 * through TzoExplainReader, turns them into nodes with BuildPlanTree and passes them to ShowPlan,
 * which keeps them in m_nodes. CopyPlan and ExportTo work from m_nodes, so they output the plan
 * last shown.
 */
#include "sql/ui/explainframe.h"
#include "controls/guard.h"

#include "app/core/folders.h"
#include "app/core/options.h"
#include "controls/images.h"
#include "controls/messagebox.h"
#include "db/sharedfuncs.h"
#include "db/sqlwait.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

TfraExplan::TfraExplan(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fraExplan"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *tools = new QToolBar(this);
    tools->setOrientation(Qt::Vertical);
    btnExcel = new QToolButton(tools);
    btnExcel->setObjectName(QStringLiteral("btnExcel"));
    btnExcel->setIcon(MainImage(44));
    btnExcel->setToolTip(QStringLiteral("結果をExcelファイルに出力する"));
    btnCopy = new QToolButton(tools);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    btnCopy->setIcon(MainImage(21));
    btnCopy->setToolTip(QStringLiteral("結果をクリップボードにコピーする"));
    tools->addWidget(btnExcel);
    tools->addWidget(btnCopy);
    layout->addWidget(tools);

    lstPlan = new QTreeWidget(this);
    lstPlan->setObjectName(QStringLiteral("lstPlan"));
    lstPlan->setColumnCount(4);
    lstPlan->setHeaderLabels(PlanHeaders());
    lstPlan->setIndentation(19);
    lstPlan->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstPlan->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstPlan->setExpandsOnDoubleClick(false);
    lstPlan->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstPlan->header()->setStretchLastSection(false);
    lstPlan->header()->resizeSection(0, 200);
    lstPlan->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    lstPlan->header()->resizeSection(2, 100);
    lstPlan->header()->resizeSection(3, 70);
    layout->addWidget(lstPlan);

    connect(btnCopy, &QToolButton::clicked, this, Guarded(this, &TfraExplan::CopyPlan));
    connect(btnExcel, &QToolButton::clicked, this, Guarded(this, &TfraExplan::ExportPlan));
}

void TfraExplan::SetConnection(TzoSQLConnection *connection, const QString &requester)
{
    // The query is closed before the connection changes, so no open result stays on the previous
    // connection.
    qryPlan.Close();
    qryPlan.SetConnection(connection);
    m_requester = requester;
}

void TfraExplan::SetSQL(const QString &text) { m_sql = text; }

TzoExplainReader::Status TfraExplan::Explain(QString *error)
{
    TzoWaitCursor wait;
    TzoExplainReader reader(qryPlan, m_requester);
    QList<TzoExplainRow> rows;
    QString message;
    const TzoExplainReader::Status status = reader.Explain(m_sql, rows, message);
    // error receives the reader's message for every status, empty or not.
    if (error)
        *error = message;
    // Without explain tables only the warning shows: the previous tree and m_nodes stay as they
    // were.
    if (status == TzoExplainReader::NoTables) {
        ShowMessageBox(ExplainNoTablesText, MB::OK | MB::IconWarning);
        return status;
    }
    // For Failed the rows read are still shown first, then a warning that adds the database text
    // after a blank line when there is any.
    ShowPlan(BuildPlanTree(rows));
    if (status == TzoExplainReader::Failed)
        ShowMessageBox(ExplainFailedText + (message.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + message),
                       MB::OK | MB::IconWarning);
    return status;
}

void TfraExplan::ShowPlan(const QList<TzoPlanNode> &nodes)
{
    m_nodes = nodes;
    lstPlan->setUpdatesEnabled(false);
    lstPlan->clear();
    QList<QTreeWidgetItem *> items;
    for (const TzoPlanNode &node : nodes) {
        // Nodes must come parent first: a Parent that is negative or not yet created makes a
        // top-level item, e.g. Parent 0 hangs under the first node, while Parent 5 with only 3
        // items goes to the top.
        auto *item = node.Parent >= 0 && node.Parent < items.size() ? new QTreeWidgetItem(items[node.Parent])
                                                                     : new QTreeWidgetItem(lstPlan);
        item->setText(0, node.Text);
        item->setText(1, node.Object);
        item->setText(2, node.Cost);
        item->setText(3, node.Buffers);
        // The operator id rides in column 0's user role.
        item->setData(0, Qt::UserRole, node.OperatorId);
        if (node.Text.contains(QLatin1String("TBSCAN")))
            item->setForeground(0, QColor(Qt::red)); // a table scan is what the user looks for
        items << item;
    }
    // Updates stay off while the tree is rebuilt, then every node is expanded.
    lstPlan->expandAll();
    lstPlan->setUpdatesEnabled(true);
}

void TfraExplan::CopyPlan()
{
    if (Option.PasteDialog) {
        // The dialog, shown only when Option.PasteDialog is set, starts from the stored comma or
        // tab choice; No cancels the copy, Yes stores the choice.
        QVector<CheckEntry> checks{{QStringLiteral("カンマ区切りにする(非チェック時はタブ区切り)"), Option.PasteColumn == 1}};
        if (ShowCheckMessageBox(QStringLiteral("結果をクリップボードにコピーしますか？"), MB::YesNo | MB::IconQuestion,
                                checks) != IDYES)
            return;
        Option.PasteColumn = checks[0].checked ? 1 : 0;
    }
    const QString separator = Option.PasteColumn == 1 ? QStringLiteral(",") : QStringLiteral("\t");
    QApplication::clipboard()->setText(PlanCopyText(m_nodes, separator));
    ShowMessageBox(QStringLiteral("クリップボードに出力しました。"), MB::OK | MB::IconInformation);
    // The owning window is told after a copy, as after an export.
    Q_EMIT objectCountChanged();
}

void TfraExplan::ExportPlan()
{
    // The suggested file is EXECUTEPLAN plus the stored extension (.xlsx when none) in the last
    // export folder or the documents folder, passed through UniqueFileName.
    const QString initial = UniqueFileName(WithSlash(Option.ExcelDir.isEmpty() ? DocDir : Option.ExcelDir) +
                                           QStringLiteral("EXECUTEPLAN") +
                                           (Option.ExcelExt.isEmpty() ? QStringLiteral(".xlsx") : Option.ExcelExt));
    const QString path = QFileDialog::getSaveFileName(
        this, QString(), initial, QStringLiteral("Excelファイル (*.xlsx);;すべてのファイル (*)"));
    if (!path.isEmpty())
        ExportTo(path);
}

bool TfraExplan::ExportTo(const QString &path)
{
    // The wait cursor covers only the write, so it is gone before any message box.
    QString error;
    {
        TzoWaitCursor wait;
        error = ExportPlanWorkbook(m_nodes, path);
    }
    Q_EMIT objectCountChanged();
    if (!error.isEmpty()) {
        ShowMessageBox(error, MB::OK | MB::IconWarning);
        return false;
    }
    ShowMessageBox(QStringLiteral("ファイルに出力しました。"), MB::OK | MB::IconInformation);
    // Only a successful export remembers its folder, with a trailing slash.
    Option.ExcelDir = WithSlash(QFileInfo(path).absolutePath());
    return true;
}
