/*
 * Binds actToolScriptOption to the script option settings dialog; a context window that is not an
 * object list reaches the dialog as null.
 */
#include "objects/ui/objectservices.h"
#include "app/core/actionhandlers.h"
#include "objects/ui/objectlistwindow.h"
#include "objects/ui/scriptoptiondialog.h"

void InstallObjectServices()
{
    RegisterActionHandler(QStringLiteral("actToolScriptOption"), [](TzoContextWindow *context) {
        ShowScriptOptionSettings(qobject_cast<TfrmObject *>(context));
    });
}
