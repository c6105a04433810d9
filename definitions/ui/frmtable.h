#pragma once
#include "definitions/tablerecreate.h"
#include "definitions/ui/form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class DataConditionPanel;
class TfraData;
class TfraStorage;
class TzoStringGrid;
struct TzoOpenRequest;

// "TABLE": a regular table's columns, constraints, source, data, storage,
// privileges and cross references. The DDL comes from TzoTableGenerator and
// BuildTablePlan; this window holds widgets and wiring.
class TfrmTable : public TzoForm
{
    Q_OBJECT
public:
    TfrmTable(TzoContextWindow *objectList, const QString &schema, const QString &name, int topCount = 0);
    static TzoChildWindow *Open(TzoContextWindow *objectList, const TzoOpenRequest &request);

    // The grid and the controls as a model (the trailing empty row left out).
    TzoTableModel EditedModel() const;
    const TzoTableModel &LoadedModel() const { return m_loaded; }
    // The active tab as the generator names it.
    TzoTableTab ActiveTab() const;

    QComboBox *cmbSchema;
    QLineEdit *txtName;
    QLineEdit *txtComment;
    QCheckBox *chkInvalid;
    QTabWidget *pagObject;
    QWidget *tabDefinition, *tabSource, *tabData, *tabStorage, *tabGrant, *tabCross;
    TzoStringGrid *grdColumn;
    QTreeWidget *lstConst;
    TfraStorage *fraStorage;
    TfraData *fraData;
    DataConditionPanel *pnlCondition;
    TzoStringGrid *grdWhere;
    QComboBox *cmbWhere;
    QLineEdit *txtCount;
    QAction *actColAdd, *actColDelete, *actColUp, *actColDown;

    // The data tab's query from the condition grid; false after a refusal.
    bool RunDataQuery();
    void MoveColumn(int delta);
    void DeleteConstraintNode(QTreeWidgetItem *item);
    TzoCompileResult Compile() override;
    // A new table's names as they are created (folded to capitals).
    TzoObjectId CompileTarget() const override;

protected:
    bool LoadDefinition() override;
    bool Validate() override;
    TzoStatementList BuildStatements() override;
    QStringList CreateScript() override;
    QString DropStatement() override;
    TzoExecOutcome Execute(TzoStatementList &statements) override;
    void ChangedIsNew() override;

private:
    void BuildDefinitionTab();
    void BuildDataTab();
    void FillGrid(const TzoTableModel &m);
    void FillTree(const TzoTableModel &m);
    void FillWhereGrid();
    void CellEntered(int col, int row);
    void CellEdited(int col, int row);
    void EllipsisClicked(int col, int row);
    TzoTableModel m_loaded;
    TzoTablePlan m_plan;
    bool m_havePlan = false;
    TzoExecOutcome m_outcome;
    QStringList m_typeList;
    int m_topCount = 0;
};
