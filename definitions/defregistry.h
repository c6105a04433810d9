#pragma once
#include "db/sharedfuncs.h"
#include "definitions/defmodel.h"

#include <QList>
#include <functional>

class TzoContextWindow;
class TzoChildWindow;

// The registry of object kinds. A kind registers, from its own source file:
//   - a script writer: loads the object through the connection and returns
//     its CREATE script (script output, copy and paste, full-text search,
//     save-before/after sources, talvane-cli ddl);
//   - a window factory: opens (or brings to the front) the kind's
//     definition window.
// Example, in the kind's .cpp:
//   static const bool registered = [] {
//       RegisterScriptWriter(ObjectKind::Sequence, ModelScriptWriter<TzoSeqModel, TzoSeqGenerator>());
//       RegisterWindowFactory(ObjectKind::Sequence, [](TzoContextWindow *list, const TzoOpenRequest &r) { ... });
//       return true;
//   }();

// The CREATE script lines (each statement followed by a separator line);
// empty when the object cannot be loaded. Driver errors propagate.
using TzoScriptWriter = std::function<QStringList(TzoDBContext &db, const TzoScriptRequest &request)>;

// What the object list asks a window for. page: 0 definition, 1 source,
// 2 data, 3 cross reference (each window maps it to its tabs); topCount:
// row limit of the windows that show data (0 none); an empty name opens the
// window for a new object. Alias windows also take a target.
struct TzoOpenRequest {
    int kind = 0;
    QString schema;
    QString name;
    int page = 0;
    int topCount = 0;
    bool followAlias = false;
    // An already open window turns to the page too (the cross reference asks
    // for its tab); otherwise it only comes to the front.
    bool selectPage = false;
    QString targetKind, targetName, targetSchema;
};

// The opened (or already open) window; null when nothing opened.
using TzoWindowFactory = std::function<TzoChildWindow *(TzoContextWindow *objectList, const TzoOpenRequest &request)>;

void RegisterScriptWriter(int kind, TzoScriptWriter writer);
void RegisterWindowFactory(int kind, TzoWindowFactory factory);
const TzoScriptWriter *FindScriptWriter(int kind);
const TzoWindowFactory *FindWindowFactory(int kind);
QList<int> ScriptWriterKinds();

// A script writer made of a kind's model and generator: the model is loaded
// for the request's object and the generator writes its CREATE script, blank
// lines dropped as the context's NullLine says. Model needs a default
// constructor; the generator's CreateScript(model, context).
template <class Model, class Generator> TzoScriptWriter ModelScriptWriter()
{
    return [](TzoDBContext &db, const TzoScriptRequest &request) -> QStringList {
        Model model;
        model.id = request.id;
        model.isNew = false;
        if (!model.Load(db))
            return {};
        QStringList lines = Generator().CreateScript(model, request.context);
        RemoveBlankLines(lines, request.context.nullLine);
        return lines;
    };
}

// Removes a kind's writer or factory (tests that stand in for a kind).
void UnregisterScriptWriter(int kind);
void UnregisterWindowFactory(int kind);
