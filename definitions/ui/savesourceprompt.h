#pragma once
#include <QString>

class TzoContextWindow;

// Saving a definition window's source before and after a compile on the
// window's database: the save dialog (when the option asks for it) on the
// shell, errors shown to the user.
void SaveSourceBefore(TzoContextWindow *context, const QString &schema, const QString &name, int kind);
void SaveSourceAfter(TzoContextWindow *context, const QString &schema, const QString &name, int kind);
