#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class TzoSQLQuery;

// The access plan of one statement, read from the explain tables of the
// connected user, and the operator tree built from it. Free of widgets: the
// explain frame shows the tree, tests build it from rows.

// One row of the plan query.
struct TzoExplainRow {
    QString StatementType; // "S", "I", "U", "D" ...
    QString OperatorId;
    QString OperatorType;
    QString ObjectName;
    QVariant TotalCost;
    QVariant Buffers;
    QString TargetId; // the operator it feeds; "" or "-1" when none
};

// A plan operator: the root is the statement ("SELECT STATEMENT" ...).
struct TzoPlanNode {
    QString Text;
    QString Object, Cost, Buffers, OperatorId;
    int Parent = -1; // index of its parent in the node list; -1 for the root
    int Level = 0;   // 0 for the root
};

// Rounds to two decimals, halves to even, in the shortest decimal form
// (12.345 -> "12.34", 3 -> "3"). NULL gives "".
QString PlanNumberText(const QVariant &value);

// Builds the nodes in the order the rows give them. A row whose TargetId is
// "-1" is left out unless it is operator 1. The parent of a row is the newest
// node with the operator id it names; when there is none (a child listed
// before its parent) the root.
QList<TzoPlanNode> BuildPlanTree(const QList<TzoExplainRow> &rows);

// Node indexes in tree order (each node followed by its children, depth first).
QList<int> PlanTreeOrder(const QList<TzoPlanNode> &nodes);

// The operator text as copied and exported: two blanks per level and "┗"
// before nodes below the root.
QString PlanIndentedText(const TzoPlanNode &node);

// Clipboard text: one line per node in tree order, the indented text and the
// object, cost and buffers joined by separator, CR LF and TAB in fields
// replaced by a blank, every line ending in CR LF.
QString PlanCopyText(const QList<TzoPlanNode> &nodes, const QString &separator);

// Runs the explain on a query of the connection.
class TzoExplainReader
{
public:
    enum Status { Ok, NoTables, Failed };

    // requester: the user the explain tables record (EXPLAIN_REQUESTER).
    TzoExplainReader(TzoSQLQuery &query, const QString &requester);

    // The explain tables are there and readable (nothing is changed): the
    // user's own, else SYSTOOLS's, where DB2 creates them by default and
    // where its EXPLAIN writes when the user has none.
    bool HaveTables();
    // "" for the user's own explain tables, "SYSTOOLS." for SYSTOOLS's.
    QString TablePrefix() const { return m_prefix; }
    // sql with the explain tables' names prefixed.
    static QString Qualified(const QString &sql, const QString &prefix);
    // Explains statement: only the rows of this explain are read (this
    // requester, the explain time it made), operators in id order, and only
    // they are deleted afterwards. Failed leaves error set.
    Status Explain(const QString &statement, QList<TzoExplainRow> &rows, QString &error);

    // The texts sent (for the tests and the fake connection).
    static const QString ProbeSql, LatestSql, PlanSql, DeleteSql;
    // "EXPLAIN ALL WITH SNAPSHOT FOR " + the statement; ":NAME" markers
    // become "?" unless it is a CREATE statement.
    static QString ExplainSql(const QString &statement);

private:
    QString LatestTime();
    TzoSQLQuery &m_query;
    QString m_requester;
    QString m_prefix;
};

extern const QString ExplainNoTablesText; // "実行計画を使用できません。" ...
extern const QString ExplainFailedText;   // "実行計画を表示できません。"

// The column captions of the plan view.
QStringList PlanHeaders(); // "操作", "オブジェクト", "COST", "BUFFERS"
// Writes the plan as a workbook: the captions in row 1, one row per node in
// tree order from row 2, columns 1 and 2 50 characters wide. Returns an
// error text, "" on success; an existing file is replaced only when the
// whole workbook could be written.
QString ExportPlanWorkbook(const QList<TzoPlanNode> &nodes, const QString &path);
