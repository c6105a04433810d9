#pragma once
#include "definitions/mqtmodel.h"
#include "definitions/ui/form.h"
#include "editor/codeassisthost.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TfraData;
class TfraStorage;
class TzoCheckBox;
class TzoCodeAssistCatalog;
class TzoStringGrid;
struct TzoOpenRequest;

// "MQT": a materialized query table. Only the storage frame's alterable
// clauses are altered; every other change re-creates it in one unit of work
// (DROP, CREATE, population, indexes, privileges; a user-maintained MQT's
// rows copied aside first and put back). Its rows show on the data tab.
class TfrmMView : public TzoForm, public TzoCodeAssistHost
{
    Q_OBJECT
public:
    TfrmMView(TzoContextWindow *objectList, const QString &schema, const QString &name, int topCount = 0);
    ~TfrmMView() override;
    static TzoChildWindow *Open(TzoContextWindow *objectList, const TzoOpenRequest &request);

    TzoMqtModel EditedModel() const;
    const TzoMqtModel &LoadedModel() const { return m_loaded; }
    bool Validate() override;
    TzoObjectId CompileTarget() const override;
    TzoCompileResult Compile() override;
    TzoStatementList BuildStatements() override;
    bool CanClose() override;
    // "データを表示": reloads, then runs the data query; false after a refusal.
    bool RunDataQuery();
    // The data query as built now ("" with the warning shown when refused).
    QString DataQuery();
    // "更新(&F)".
    void RefreshData();
    void ShowColumnList();

    TzoCodeAssistCatalog *CodeAssistCatalog() override;
    QString CodeAssistSchema() const override;

    QComboBox *cmbSchema;
    QLineEdit *txtName;
    QTabWidget *pagObject;
    QWidget *tabDefinition, *tabSource, *tabData, *tabStorage, *tabGrant, *tabCross;
    QRadioButton *rdoAuto, *rdoManual;
    TzoCheckBox *chkOptimize;
    TzoMemo *txtQuery;
    TfraStorage *fraStorage;
    TfraData *fraData;
    TzoStringGrid *grdWhere;
    QComboBox *cmbWhere;
    QLineEdit *txtCount;
    QPushButton *btnShowData, *btnColumns, *btnWhere;
    QAction *actRefreshData;
    QStringList displayColumns;

protected:
    bool LoadDefinition() override;
    QStringList CreateScript() override;
    QString DropStatement() override;
    void ChangedIsNew() override;

private:
    void BuildDataTab();
    void FillWhereGrid();
    void UpdateRefresh();
    TzoMqtModel m_loaded;
    TzoMqtPlan m_plan;
    bool m_havePlan = false;
    int m_topCount = 0;
    std::unique_ptr<TzoCodeAssistCatalog> m_catalog;
};
