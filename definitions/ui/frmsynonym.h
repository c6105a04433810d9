#pragma once
#include "controls/trackededits.h"
#include "definitions/aliasmodel.h"
#include "definitions/ui/form.h"

#include <functional>

class QComboBox;
class QLineEdit;
struct TzoOpenRequest;

// A combo box that asks for its items as its list drops down.
class TzoDropDownComboBox : public TzoComboBox
{
public:
    using TzoComboBox::TzoComboBox;
    std::function<void()> beforeDropDown;
    void showPopup() override
    {
        if (beforeDropDown)
            beforeDropDown();
        TzoComboBox::showPopup();
    }
};

// "ALIAS": an alias of a table, view, alias or (from 9.7) sequence, public
// or in a schema. Changed by CREATE OR REPLACE from 9.7, below it by DROP and
// CREATE in one unit of work.
class TfrmSynonym : public TzoForm
{
    Q_OBJECT
public:
    TfrmSynonym(TzoContextWindow *objectList, const QString &targetKind, const QString &targetName,
                const QString &targetSchema, const QString &name, const QString &schema);
    static TzoChildWindow *Open(TzoContextWindow *objectList, const TzoOpenRequest &request);

    TzoAliasModel EditedModel() const;
    bool Validate() override;
    TzoObjectId CompileTarget() const override;
    TzoStatementList BuildStatements() override;
    void Finished(const TzoObjectId &id) override;
    // "参照(&O)": opens the object the alias stands for.
    TzoChildWindow *Reference();
    // The target name box's list: the target schema's objects of the kind.
    void FillTargetNames();
    void PublicClicked();

    QComboBox *cmbSchema;
    QLineEdit *txtName;
    QTabWidget *pagObject;
    QWidget *tabDefinition, *tabSource, *tabCross;
    TzoCheckBox *chkPublic;
    TzoComboBox *cmbTargetSchema, *cmbTargetType;
    TzoDropDownComboBox *cmbTargetName;
    QAction *actReference;

protected:
    bool LoadDefinition() override;
    TzoStatementList DefinitionStatements() override;
    QStringList CreateScript() override;
    QString DropStatement() override;
    void ChangedIsNew() override;

private:
    void UpdateReference();
    TzoAliasModel m_loaded;
    QString m_targetKind, m_targetName, m_targetSchema;
};
