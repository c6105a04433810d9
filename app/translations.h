#pragma once
#include <QStringList>

// Qt's own dialogs (file dialogs and their list headers, colour and font
// dialogs, standard buttons) in Japanese: Qt's Japanese catalogues from Qt's
// translations folder, and from share/talvane/translations beside an
// installed program. Returns the catalogues loaded (none: Qt speaks English).
QStringList InstallQtJapanese();
