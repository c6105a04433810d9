#pragma once
#include <QString>

// Where saved logon passwords live. They are never written to the settings
// file: the desktop's secret store (Secret Service / KWallet) keeps them.
// Without a secret store nothing is saved and the logon dialog asks.
class PasswordVault
{
public:
    virtual ~PasswordVault() = default;
    virtual QString Read(const QString &key) = 0;          // "" when none
    virtual bool Write(const QString &key, const QString &password) = 0;
    virtual void Remove(const QString &key) = 0;
    // Why the last Write failed, in the program's words ("" when it worked):
    // no secret store, a locked one, or one that did not answer in time.
    virtual QString Failure() const { return {}; }
};

// The desktop secret store; tests install their own with SetPasswordVault.
PasswordVault &SystemPasswordVault();
void SetPasswordVault(PasswordVault *vault); // nullptr: back to the desktop store
