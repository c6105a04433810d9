/*
 * Shows an error that escaped a guarded handler in an error message box, with a generic message
 * when the error's text is empty.
 */
#include "controls/guard.h"
#include "controls/messagebox.h"
#include "db/dberror.h"

#include <QString>

void ShowUnhandledError(const std::exception &error)
{
    const auto *db = dynamic_cast<const DbError *>(&error);
    const QString text = db ? db->Text() : QString::fromUtf8(error.what());
    ShowMessageBox(text.isEmpty() ? QStringLiteral("エラーが発生しました。") : text, MB::OK | MB::IconError);
}

void ShowUnhandledError() { ShowMessageBox(QStringLiteral("エラーが発生しました。"), MB::OK | MB::IconError); }
