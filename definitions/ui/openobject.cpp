/*
 * Turns an object list request into a window. NormalizeOpenRequest maps kinds that have no window
 * of their own onto the kind whose window shows them. OpenObjectWindow then looks up the factory
 * registered for the result and calls it.
 */
#include "definitions/ui/openobject.h"
#include "controls/childwindow.h"
#include "controls/shell.h"
#include "db/objectkind.h"

#include <QToolBar>

TzoOpenRequest NormalizeOpenRequest(const TzoOpenRequest &request)
{
    using namespace ObjectKind;
    TzoOpenRequest r = request;
    switch (r.kind) {
    case 2: r.kind = User; break;
    case UserSchema:
    case Profile: r.kind = Schema; break;
    case TablePartition:
    case IndexPartition:
        r.kind = r.kind == TablePartition ? Table : Index;
        // A partition opens its owner by the text before the first ".", e.g. "T1.P2" opens T1.
        r.name = r.name.section(QLatin1Char('.'), 0, 0);
        // The row count is reset only when a table partition opens its table; an index keeps it.
        if (r.kind == Table)
            r.topCount = 0;
        break;
    default: break;
    }
    return r;
}

TzoChildWindow *OpenObjectWindow(TzoContextWindow *objectList, const TzoOpenRequest &request, QString *why)
{
    const TzoOpenRequest r = NormalizeOpenRequest(request);
    const TzoWindowFactory *factory = FindWindowFactory(r.kind);
    if (!factory) {
        if (why)
            *why = (NameOfKind(r.kind).isEmpty() ? QStringLiteral("このオブジェクト") : NameOfKind(r.kind)) +
                   QStringLiteral(" のウィンドウはまだ使用できません。");
        return nullptr;
    }
    // The focus leaves the list first, as a click on the tool bar would take it.
    if (AppShell())
        if (QToolBar *bar = AppShell()->ToolBar(QStringLiteral("pnlDB")))
            bar->setFocus();
    try {
        return (*factory)(objectList, r);
    } catch (...) {
        // The window reports its own load problems; nothing opens.
        return nullptr;
    }
}
