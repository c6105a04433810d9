#pragma once
#include <QHash>
#include <QKeySequence>
#include <QString>
#include <QStringList>
#include <vector>

// The main window's actions as data: name, caption, hint and image, in the
// order of the action table. That order also decides which action keeps a
// shortcut that two of them claim.
struct TzoActionInfo {
    const char *name;
    const char *caption;
    const char *hint;  // "" = the caption without its accelerator
    int image;         // main image index, -1 = none
    const char *fixedShortcut = ""; // for actions outside the shortcut table
};

const std::vector<TzoActionInfo> &MainActionTable();
const TzoActionInfo *FindMainAction(const QString &name);
// The caption without "(&X)", "&" and a trailing "...".
QString PlainCaption(const QString &caption);
QString ActionHint(const TzoActionInfo &info);

// New-object buttons of the tool bar: name, hint and object kind (= image).
struct TzoNewObjectButton {
    const char *name;
    const char *hint;
    int kind;
};
const std::vector<TzoNewObjectButton> &NewObjectButtons();

// Shortcuts that menu items carry on their own: Ctrl+M on the macro play item,
// Ctrl+O on the editor pop-up's definition item. Used while the action itself
// has none.
QKeySequence MenuOnlyShortcut(const QString &actionName);

// Which database-dependent actions are enabled, by the number of selector
// entries, whether an entry is selected, and the selected one's server version.
struct TzoDatabaseState {
    int entries = 0;
    bool hasCurrent = false;
    int serverVersion = 0;
};
QHash<QString, bool> DatabaseActionStates(const TzoDatabaseState &state);
// Actions that open a window on the current database and do nothing without one.
bool NeedsCurrentDatabase(const QString &actionName);

// One claim to a shortcut: who wants which key, in precedence order.
struct TzoShortcutClaim {
    QString owner;   // action or menu item name
    QString caption; // shown in the warning
    QKeySequence key;
};
struct TzoShortcutConflict {
    QString keeper, keeperCaption, loser, loserCaption;
    QKeySequence key;
};
// Keeps each key for its first claimant; later claims lose the key. Returns
// the owners' final keys; conflicts are appended to `conflicts`.
QHash<QString, QKeySequence> ResolveShortcuts(const std::vector<TzoShortcutClaim> &claims,
                                              QVector<TzoShortcutConflict> *conflicts);
QString ConflictMessage(const TzoShortcutConflict &conflict);

// Everything that claims a key in the main window, in precedence order: the
// action table (the shortcut table's keys, fixed keys such as Ctrl+T, the
// menu-only Ctrl+M and Ctrl+O), the object list's actions, F5 of the view
// menu's refresh and the user commands (owner "usercmd:" + name). shortcuts:
// the current keys of the shortcut table's actions, by action name.
struct TzoCommandKey {
    QString name;
    QKeySequence key;
};
inline const QString RefreshOwner = QStringLiteral("mnuViewRefresh");
inline const QString RefreshCaption = QStringLiteral("最新の情報に更新(&R)");
QString UserCommandOwner(const QString &name);
std::vector<TzoShortcutClaim> MainShortcutClaims(const QHash<QString, QKeySequence> &shortcuts,
                                                 const QVector<TzoCommandKey> &commands);
// The claim other than owner's that holds key, null when none does.
const TzoShortcutClaim *ClaimOfKey(const std::vector<TzoShortcutClaim> &claims, const QKeySequence &key,
                                   const QString &owner);
