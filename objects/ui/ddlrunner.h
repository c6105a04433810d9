#pragma once
#include <QString>
#include <QStringList>

class TfrmObject;

// Runs DDL the object list made itself (paste): the preview when the
// ShowDDL option asks for it, then the execution log on the list's
// connection; returns when the log has closed.
void RunObjectDDL(TfrmObject *objectList, const QStringList &lines, const QString &schema, const QString &name);
