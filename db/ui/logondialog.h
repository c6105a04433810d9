#pragma once
#include "db/logonprofiles.h"

#include <QDialog>
#include <functional>

class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QToolButton;
class QTreeWidgetItem;

// The logon dialog: saved profiles, user ID, password and database alias.
class TfrmLogon : public QDialog
{
    Q_OBJECT
public:
    TfrmLogon(TzoRegistry &reg, PasswordVault &vault, QWidget *parent = nullptr);

    void SetValues(const QString &user, const QString &password, const QString &database);
    QString UserID() const;
    QString Password() const;
    QString Database() const;
    bool SaveChecked() const;

    // Fills the list from the settings; a profile matching the user and
    // database fields fills in its saved password.
    void LoadProfiles();
    void SaveProfiles(bool saveLast);
    QVector<LogonProfile> Profiles() const; // in the list's current order

    QTreeWidget *lstUserID = nullptr;
    QLineEdit *txtUserID = nullptr, *txtPassword = nullptr, *txtDatabase = nullptr;
    QCheckBox *chkSave = nullptr;
    QPushButton *btnOk = nullptr, *btnCancel = nullptr;
    QAction *actUp = nullptr, *actDown = nullptr, *actDel = nullptr;

public Q_SLOTS:
    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateActions();
    void ChooseProfile(QTreeWidgetItem *item);
    void MoveSelected(int delta);
    void DeleteSelected();
    TzoRegistry &m_reg;
    PasswordVault &m_vault;
};

// Opens a connection: throws (std::exception) with the driver's message on failure.
using LogonConnector = std::function<void(const QString &user, const QString &password, const QString &database)>;

// The logon: fills the dialog (from the arguments, else the last logon),
// shows it unless autoConnect, connects, and on failure shows the error and
// the dialog again with the same values. True when a connection opened.
bool ShowLogonDialog(const QString &database, const QString &user, bool autoConnect, const QString &password,
                     const LogonConnector &connect);
bool ShowLogonDialog(const QString &database, const QString &user, bool autoConnect, const QString &password,
                     const LogonConnector &connect, TzoRegistry &reg, PasswordVault &vault);
