#pragma once
#include "definitions/viewddl.h"
#include "definitions/ui/form.h"

class QComboBox;
class QLineEdit;
class QSplitter;
class DataConditionPanel;
class TfraData;
class TfraExplan;
class TzoStringGrid;
struct TzoOpenRequest;

// "VIEW": a view's columns and comments, its source (changed by dropping the
// view and running the edited text), its rows, the access plan of its query,
// privileges and cross references. The DDL comes from TzoViewGenerator.
class TfrmView : public TzoForm
{
    Q_OBJECT
public:
    TfrmView(TzoContextWindow *objectList, const QString &schema, const QString &name, int topCount = 0);
    static TzoChildWindow *Open(TzoContextWindow *objectList, const TzoOpenRequest &request);

    // The grid and the comment as a model.
    TzoViewModel EditedModel() const;
    const TzoViewModel &LoadedModel() const { return m_loaded; }

    QComboBox *cmbSchema;
    QLineEdit *txtName;
    QLineEdit *txtComment;
    QTabWidget *pagObject;
    QWidget *tabDefinition, *tabSource, *tabData, *tabPlan, *tabGrant, *tabCross;
    TzoStringGrid *grdColumn;
    TzoMemo *txtSource;
    DataConditionPanel *pnlCondition;
    QSplitter *splData, *splPlan;
    TfraData *fraData;
    TfraExplan *fraExplan;

    // "データ": the condition panel onto the tab, the query to the data frame.
    bool RunDataQuery();
    // "実行計画": the condition panel onto the tab, the query to the plan frame.
    bool RunExplain();
    // Leaving the schema box or the name edit.
    void NameFieldLeft(bool schemaField);
    TzoCompileResult Compile() override;
    TzoObjectId CompileTarget() const override;

protected:
    bool LoadDefinition() override;
    bool Validate() override;
    TzoStatementList BuildStatements() override;
    TzoStatementList DefinitionStatements() override;
    QStringList CreateScript() override;
    QString DropStatement() override;
    void ChangedIsNew() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildDefinitionTab();
    void FillGrid(const TzoViewModel &m);
    void EllipsisClicked(int col, int row);
    TzoViewModel m_loaded;
    QString m_savedSchema, m_savedName;
    int m_topCount = 0;
};
