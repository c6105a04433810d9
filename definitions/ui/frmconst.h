#pragma once
#include "definitions/constmodel.h"
#include "definitions/ui/form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QStackedWidget;
class TzoStringGrid;
struct TzoOpenRequest;

// "CONSTRAINT": a primary, unique, foreign key or check constraint of a
// table. Never altered: a change drops and adds it in one unit of work, and
// replacing a key brings back the foreign keys of other tables on it.
class TfrmConst : public TzoForm
{
    Q_OBJECT
public:
    TfrmConst(TzoContextWindow *objectList, const QString &table, const QString &name, const QString &schema);
    static TzoChildWindow *Open(TzoContextWindow *objectList, const TzoOpenRequest &request);

    TzoConstraintModel EditedModel() const;
    bool Validate() override;
    TzoObjectId CompileTarget() const override;

    QComboBox *cmbSchema, *cmbTableName, *cmbConstType;
    QLineEdit *txtName;
    QListWidget *lstColumns, *lstKeys;
    QComboBox *cmbRefSchema, *cmbRefTable, *cmbRefKey, *cmbDelete, *cmbUpdate;
    TzoStringGrid *grdForeign;
    QPlainTextEdit *txtCheck;
    QCheckBox *chkEnforced, *chkQueryOpt;
    QStackedWidget *pages;
    void FillPairs();

protected:
    bool LoadDefinition() override;
    TzoStatementList DefinitionStatements() override;
    QStringList CreateScript() override;
    QString DropStatement() override;
    void ChangedIsNew() override;

private:
    TzoConstraintModel m_loaded;
};
