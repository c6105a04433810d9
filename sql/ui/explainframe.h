#pragma once
#include "db/sqlquery.h"
#include "sql/explainplan.h"

#include <QWidget>

class QToolButton;
class QTreeWidget;
class TzoSQLConnection;

// The access plan frame: the plan of one statement as a tree of operators
// with object, cost and buffers; copy to the clipboard and export to a
// workbook. The SQL window shows it on "実行計画", the view window too.
class TfraExplan : public QWidget
{
    Q_OBJECT
public:
    explicit TfraExplan(QWidget *parent = nullptr);

    // The connection the explain runs on and the user its tables record.
    void SetConnection(TzoSQLConnection *connection, const QString &requester);
    // The statement of the next explain.
    void SetSQL(const QString &text);
    QString SQL() const { return m_sql; }

    // Builds the tree for the statement. The frame reports its own errors
    // (missing explain tables, a statement that cannot be explained); the
    // result tells the owner what happened, error holding the database's text.
    TzoExplainReader::Status Explain(QString *error = nullptr);
    // Shows these nodes (what Explain does after reading them).
    void ShowPlan(const QList<TzoPlanNode> &nodes);
    const QList<TzoPlanNode> &Nodes() const { return m_nodes; }

    // "結果をクリップボードにコピーする".
    void CopyPlan();
    // "結果をExcelファイルに出力する": asks for the file, then ExportTo.
    void ExportPlan();
    // Writes the workbook and tells the outcome; true on success.
    bool ExportTo(const QString &path);

    QToolButton *btnExcel = nullptr, *btnCopy = nullptr;
    QTreeWidget *lstPlan = nullptr;

Q_SIGNALS:
    // For the status bar, passed on by the owning window.
    void progressChanged(int done, int total);
    void objectCountChanged();

private:
    TzoSQLQuery qryPlan;
    QString m_sql, m_requester;
    QList<TzoPlanNode> m_nodes;
};
