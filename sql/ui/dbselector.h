#pragma once
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolBar;
class QWidget;
class QVBoxLayout;
class QMenu;
class TzoContextWindow;
class TzoDBContext;

// The database drop-down of the SQL and script windows: the entries of the
// main window's database selector ("USER @ DATABASE"), each standing for an
// object list window and its connection.

// The main window's entries; without a main window the fallback's own entry.
QStringList DatabaseEntries(TzoContextWindow *fallback);
// The object list window of an entry (null when it is gone).
TzoContextWindow *ContextOfEntry(const QString &entry, TzoContextWindow *fallback);
// The connection context of an object list window (null when it has none).
TzoDBContext *DbOf(TzoContextWindow *context);

// Refills combo with the entries and selects selected; false when that
// entry is no longer there (the window then closes).
bool ReloadDatabaseCombo(QComboBox *combo, const QString &selected, TzoContextWindow *fallback);

// The tool bar's database drop-down "cmbDBName" and separator box
// "txtSeparater", each after its label, and the check box "chkTerminator"
// that makes the separator a terminator written at the end of statements.
struct TzoDatabaseBoxes {
    QComboBox *database = nullptr;
    QLineEdit *separator = nullptr;
    QCheckBox *terminator = nullptr;
};
TzoDatabaseBoxes AddDatabaseBoxes(QToolBar *bar, const QString &databaseLabel);

// The command bar of a workbench window ("tolCmd", captions under the
// images) added to its layout; without a shell to show the window's menu,
// the window gets a menu bar of its own holding menu.
// Takes the boxes' separator and rule into the options for the whole program
// (an empty box keeps the stored separator); false after telling the user
// when the separator cannot serve as a terminator.
bool TakeSeparatorBoxes(QLineEdit *separator, QCheckBox *terminator);
// The terminator a run uses: the separator under the terminator rule, else empty.
QString CurrentTerminator();

QToolBar *AddCommandBar(QWidget *window, QVBoxLayout *layout, QMenu *menu);
