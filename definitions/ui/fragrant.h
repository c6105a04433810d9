#pragma once
#include "definitions/grantmodel.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QRadioButton;
class QTreeWidget;
class TzoForm;
class TzoDBContext;

// The privileges tab ("特権"): who holds which privilege on the object, and
// a check list that changes them for the selected users and roles. The
// owning window's compile takes MakeGrantScript on this tab.
class TfraGrant : public QWidget
{
    Q_OBJECT
public:
    explicit TfraGrant(TzoForm *owner, QWidget *parent = nullptr);

    // Fills the list for the object (the owning window's kind).
    void LoadGrants(const QString &schema, const QString &name);
    // Loads from a model already read (tests, or callers with their own reading).
    void Show(const TzoGrantModel &model);
    void MakeGrantScript(QStringList &lines, const QString &schema, const QString &name, const QString &separator) const;
    const TzoGrantModel *Model() const { return m_model.get(); }
    QList<int> SelectedItems() const;

    QGroupBox *rdoShow;
    QRadioButton *rdoGranted, *rdoAll;
    QGroupBox *grpCheck;
    QTreeWidget *chkList; // privilege (column 0) and grant option (column 1) checks
    QLabel *lblNote;
    QTreeWidget *lstUser;

private:
    void BuildColumns();
    void FillList();
    void SelectionChanged();
    void CheckClicked();
    void RefreshRows();
    TzoForm *m_owner;
    std::unique_ptr<TzoGrantModel> m_model;
    bool m_updating = false;
};
