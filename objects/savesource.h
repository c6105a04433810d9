#pragma once
#include <QString>
#include <functional>

class TzoDBContext;

// Saving an object's script before and after a change (the definition
// windows call these around their compile step), free of widgets: the save
// dialog is a callback. Returns the file written, or empty when nothing was
// saved (option off, dialog cancelled, or an error, which goes to error).
enum class TzoSourceMoment { Before, After };

// chooseFile(proposed path, title) -> the path to write, empty to cancel;
// only called when the dialog option is on.
using TzoChooseFile = std::function<QString(const QString &proposed, const QString &title)>;

QString SaveSource(TzoDBContext &db, TzoSourceMoment moment, const QString &schema, const QString &name, int kind,
                   const TzoChooseFile &chooseFile, QString &error);

// "変更前ソースの保存" / "変更後ソースの保存": the title of the dialog and of errors.
QString SourceSaveTitle(TzoSourceMoment moment);
