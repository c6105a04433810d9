#pragma once
#include "definitions/indexmodel.h"
#include "definitions/ui/form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class TfraStorage;
struct TzoOpenRequest;

// "INDEX": one index of a table. The DDL comes from TzoIndexGenerator (only
// compression is altered; every other change re-creates the index in one
// unit of work).
class TfrmIndex : public TzoForm
{
    Q_OBJECT
public:
    TfrmIndex(TzoContextWindow *objectList, const QString &schema, const QString &name, const QString &table = {});
    static TzoChildWindow *Open(TzoContextWindow *objectList, const TzoOpenRequest &request);

    TzoIndexModel EditedModel() const;
    bool Validate() override;
    TzoObjectId CompileTarget() const override;

    QComboBox *cmbSchema, *cmbTableOwner, *cmbTableName;
    QLineEdit *txtName;
    QCheckBox *chkUnique, *chkReverse, *chkStatistics, *chkCluster, *chkInclude;
    QListWidget *lstColumns, *lstKeys, *lstInclude;
    QWidget *tabDefinition, *tabSource, *tabStorage, *tabGrant;
    QTabWidget *pagObject;
    TfraStorage *fraStorage;
    void AddTo(QListWidget *target);
    void RemoveFrom(QListWidget *list);

protected:
    bool LoadDefinition() override;
    TzoStatementList DefinitionStatements() override;
    QStringList CreateScript() override;
    QString DropStatement() override;
    void ChangedIsNew() override;

private:
    void ReloadTableColumns();
    TzoIndexModel m_loaded;
    QString m_newTable;
};
