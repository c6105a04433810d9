#pragma once
#include "definitions/typemodel.h"
#include "definitions/ui/form.h"
#include "editor/codeassisthost.h"

#include <memory>

class QComboBox;
class QLineEdit;
class QListWidget;
class QSplitter;
class TzoCodeAssistCatalog;
struct TzoOpenRequest;

// "TYPE": one distinct or structured type, edited as its CREATE text and run
// by the window itself (no preview, no execution log): an existing type is
// dropped and created again in one unit of work, so a failing CREATE brings
// it back; errors go to the list under the editor. No "サンプル" button: a
// new type's editor gets the template of both kinds when its name is left.
class TfrmType : public TzoForm, public TzoCodeAssistHost
{
    Q_OBJECT
public:
    TfrmType(TzoContextWindow *objectList, const QString &name, const QString &schema);
    ~TfrmType() override;
    static TzoChildWindow *Open(TzoContextWindow *objectList, const TzoOpenRequest &request);

    TzoCompileResult Compile() override;
    bool Validate() override;
    // The template for an empty editor, or the rename of the schema or name
    // in every line, as the field is left.
    void SchemaLeft();
    void NameLeft();
    // Double click on an error: the caret to the line and column it names.
    void JumpToError(int row);

    TzoCodeAssistCatalog *CodeAssistCatalog() override;
    QString CodeAssistSchema() const override;

    QComboBox *cmbSchema;
    QLineEdit *txtName;
    QTabWidget *pagObject;
    QWidget *tabSource, *tabGrant, *tabCross;
    TzoMemo *txtSource;
    QListWidget *lstError;
    QSplitter *splitter;

protected:
    bool LoadDefinition() override;
    QStringList CreateScript() override;
    QString DropStatement() override;
    void ChangedIsNew() override;
    bool SourcePageActive() const override { return true; }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowErrors(const QStringList &errors);
    QString TypedSchema() const;
    QString TypedName() const;
    TzoTypeModel m_loaded;
    QString m_schemaAtFocus, m_nameAtFocus;
    std::unique_ptr<TzoCodeAssistCatalog> m_catalog;
};
