/*
 * Wraps SaveSource for the moments before and after a compile; both public functions call Save.
 * Save finds the window's database and passes a chooser that shows the save dialog with SQL, text
 * and all-file filters. Any error, returned or thrown, appears in a warning box titled for the
 * moment.
 */
#include "definitions/ui/savesourceprompt.h"
#include "controls/contextwindow.h"
#include "controls/messagebox.h"
#include "controls/shell.h"
#include "db/dbcontext.h"
#include "objects/savesource.h"

#include <QFileDialog>

namespace {
void Save(TzoContextWindow *context, TzoSourceMoment moment, const QString &schema, const QString &name, int kind)
{
    TzoDBContext *db = context ? context->DbContext() : nullptr;
    // Without a context or a database nothing is saved and nothing is shown.
    if (!db)
        return;
    QString error;
    const TzoChooseFile choose = [](const QString &proposed, const QString &title) {
        return QFileDialog::getSaveFileName(ShellDialogParent(), title, proposed,
                                            QStringLiteral("SQLファイル(*.sql);;テキストファイル(*.txt);;"
                                                           "すべてのファイル(*.*)"));
    };
    try {
        SaveSource(*db, moment, schema, name, kind, choose, error);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    if (!error.isEmpty())
        ShowMessageBox(SourceSaveTitle(moment) + QStringLiteral(": ") + error, MB::OK | MB::IconWarning);
}
} // namespace

void SaveSourceBefore(TzoContextWindow *context, const QString &schema, const QString &name, int kind)
{
    Save(context, TzoSourceMoment::Before, schema, name, kind);
}

void SaveSourceAfter(TzoContextWindow *context, const QString &schema, const QString &name, int kind)
{
    Save(context, TzoSourceMoment::After, schema, name, kind);
}
