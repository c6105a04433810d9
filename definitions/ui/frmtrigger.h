#pragma once
#include "definitions/sourcecompile.h"
#include "definitions/triggerddl.h"
#include "definitions/ui/form.h"
#include "sql/sqlerrorpos.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSplitter;
class SourceErrorList;
struct TzoOpenRequest;

// "TRIGGER": one trigger's parts in controls with its body, its whole
// CREATE TRIGGER text, and cross references. Unlike the other definition
// windows it runs its statements itself (TzoSourceCompileRunner) and lists
// a compile error below the editor.
class TfrmTrigger : public TzoForm, public TzoSourceCompileHost
{
    Q_OBJECT
public:
    // For a new trigger (name empty) table names the subject table.
    TfrmTrigger(TzoContextWindow *objectList, const QString &schema, const QString &name,
                const QString &tableSchema = {}, const QString &table = {});
    static TzoChildWindow *Open(TzoContextWindow *objectList, const TzoOpenRequest &request);

    // The controls as a model.
    TzoTriggerModel EditedModel() const;
    const TzoTriggerModel &LoadedModel() const { return m_loaded; }

    QComboBox *cmbSchema;
    QLineEdit *txtName;
    QTabWidget *pagObject;
    QWidget *tabDefinition, *tabSource, *tabCross;
    QComboBox *cmbTableOwner, *cmbTable;
    QRadioButton *rdoBefore, *rdoAfter, *rdoInstead;
    QRadioButton *rdoInsert, *rdoUpdate, *rdoDelete;
    QRadioButton *rdoStatement, *rdoRow;
    QButtonGroup *grpTiming, *grpEvent, *grpGranularity;
    QCheckBox *chkNoCascade;
    QLineEdit *txtUpdateColumns;
    QLabel *lblUpdateColumns;
    QPushButton *btnColumns;
    QLineEdit *txtOldRow, *txtNewRow, *txtOldTable, *txtNewTable;
    QLabel *lblOldRow, *lblNewRow, *lblOldTable, *lblNewTable;
    QLineEdit *txtComment;
    TzoMemo *txtBody, *txtSource;
    QSplitter *splBody, *splSource;
    SourceErrorList *lstError;

    // Enables the controls by timing, event and granularity.
    void ApplyEnabling();
    // "項目一覧".
    void ChooseColumns();
    // Fills the table box with the owner's tables, or views for "代替".
    void FillTableList();
    // The caret to the position of the error line's message.
    void GotoError(const TzoErrorPosition &position);
    TzoCompileResult Compile() override;
    TzoObjectId CompileTarget() const override;

    // TzoSourceCompileHost
    void SaveSource(bool after, const TzoObjectId &id) override { TzoForm::SaveSource(after, id); }
    void Finished(const TzoObjectId &id) override { TzoForm::Finished(id); }
    void Succeeded() override;

protected:
    bool LoadDefinition() override;
    bool Validate() override;
    QStringList CreateScript() override;
    QString DropStatement() override;
    void ChangedIsNew() override;

private:
    void BuildDefinitionTab();
    void ShowModel(const TzoTriggerModel &m);
    void PageShown();
    TzoTriggerModel m_loaded;
    QString m_newTableSchema, m_newTable;
    bool m_filling = false;
};
