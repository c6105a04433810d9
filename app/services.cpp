#include "app/services.h"
#include "app/core/actionhandlers.h"
#include "app/core/optionstore.h"
#include "app/optiondialog.h"
#include "app/usercommandwindow.h"
#include "controls/shell.h"
#include "editor/ui/editorservices.h"
#include "objects/ui/objectlistwindow.h"
#include "objects/ui/objectservices.h"
#include "sql/ui/sqlservices.h"

#include <QApplication>

namespace {
QWidget *DialogParent() { return ShellDialogParent() ? ShellDialogParent() : QApplication::activeWindow(); }
} // namespace

void InstallProgramServices()
{
    InstallObjectListLogon();
    InstallObjectServices();
    InstallSqlWorkbench();
    InstallEditorServices();
    // The main window rebuilds its command menu after the one and rebinds
    // its shortcuts after the other.
    RegisterActionHandler(QStringLiteral("actToolCommandSetup"), [](TzoContextWindow *) {
        ShowUserCommandWindow(DialogParent());
    });
    RegisterActionHandler(QStringLiteral("actToolOption"), [](TzoContextWindow *) {
        // Saved at once as well as at the end, so a later crash keeps them.
        if (ShowOptionDialog(DialogParent()))
            SaveOptions();
    });
}
