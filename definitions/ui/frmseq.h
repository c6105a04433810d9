#pragma once
#include "definitions/seqmodel.h"
#include "definitions/ui/form.h"

class QComboBox;
class QLabel;
class QLineEdit;
class TzoCheckBox;
class TzoNumEdit;
struct TzoOpenRequest;

// "SEQUENCE": one sequence. Changes are one ALTER SEQUENCE (a new number to
// go on with restarts it there); only the edited source re-creates it, in one
// unit of work with its privileges and a restart where it stopped.
class TfrmSeq : public TzoForm
{
    Q_OBJECT
public:
    TfrmSeq(TzoContextWindow *objectList, const QString &name, const QString &schema);
    static TzoChildWindow *Open(TzoContextWindow *objectList, const TzoOpenRequest &request);

    TzoSeqModel EditedModel() const;
    const TzoSeqModel &LoadedModel() const { return m_loaded; }
    bool Validate() override;
    TzoObjectId CompileTarget() const override;
    TzoStatementList BuildStatements() override;
    // "加算(&I)": draws the next value and reloads.
    void Increment();

    QComboBox *cmbSchema;
    QLineEdit *txtName;
    QTabWidget *pagObject;
    QWidget *tabDefinition, *tabSource, *tabGrant;
    QLabel *lblStart, *lblCurrent, *pnlCurrent;
    TzoNumEdit *txtStart, *txtMin, *txtMax, *txtIncrement, *txtCache;
    TzoCheckBox *chkNoMin, *chkNoMax, *chkCycle, *chkOrder;
    QAction *actIncrement;

protected:
    bool LoadDefinition() override;
    TzoStatementList DefinitionStatements() override;
    QStringList CreateScript() override;
    QString DropStatement() override;
    void ChangedIsNew() override;

private:
    void UpdateLimitEdits();
    void UpdateIncrement();
    TzoSeqModel m_loaded;
};
