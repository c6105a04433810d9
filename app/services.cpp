#include "app/services.h"
#include "editor/ui/editorservices.h"
#include "objects/ui/objectlistwindow.h"
#include "objects/ui/objectservices.h"
#include "sql/ui/sqlservices.h"

void InstallProgramServices()
{
    InstallObjectListLogon();
    InstallObjectServices();
    InstallSqlWorkbench();
    InstallEditorServices();
}
