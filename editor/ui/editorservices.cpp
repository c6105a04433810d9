#include "editor/ui/editorservices.h"

#include "app/core/actionhandlers.h"
#include "app/core/options.h"
#include "app/core/optionstore.h"
#include "editor/ui/editoroptiondialog.h"
#include "sql/sqlformatter.h"

#include "controls/shell.h"

#include <QApplication>

QString FormatWithStoredOptions(const QString &sql)
{
    // An editor on this system holds LF line ends; text pasted from Windows
    // may hold CR LF: the formatter's breaks follow what is there.
    const QString lineBreak = sql.contains(QLatin1String("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    return FormatSql(sql, FormatOption, lineBreak);
}

void InstallEditorServices()
{
    SetSqlFormatter(&FormatWithStoredOptions);
    RegisterActionHandler(QStringLiteral("actToolEditorOption"), [](TzoContextWindow *) {
        // Saved at once as well as at the end, so a later crash keeps them.
        if (ShowEditorOptionDialog(ShellDialogParent() ? ShellDialogParent() : QApplication::activeWindow()))
            SaveOptions();
    });
}
