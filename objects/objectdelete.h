#pragma once
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// Deleting the selected objects of the object list, free of widgets.
struct TzoDeleteItem {
    int kind = 0;
    QString schema, name;
    QString table; // a constraint's table
    QString specificName; // a routine's, when known: the DROP names that one routine
    bool sequenceAlias = false; // an alias of a sequence (DB2 10.1 and later)
};

// The DROP (or ALTER TABLE ... DROP CONSTRAINT) statement; empty for kinds
// that are removed from the list without one.
QString DropStatement(const TzoDeleteItem &item);

struct TzoDeleteOutcome {
    QVector<int> deleted;   // indexes into the items, in the order deleted
    QVector<int> failed;    // still there at the end (stay selected)
    QStringList failures;   // "SCHEMA.NAME: error" for each failed item
    QString stopError;      // the error that ended the run (shown as the driver's error); empty otherwise
    bool stopped = false;   // Escape
    // The final message, or empty when the run ended on an error or Escape.
    QString Message() const;
};

// The passes over the selection: an item that fails stays selected and,
// with ignoreErrors and more than one item left, the run goes on; a pass
// that deleted something and left failures starts another pass over them;
// a pass that deletes nothing ends the run. Without ignoreErrors, or when
// the failing item is the only one left, the error ends the run.
class TzoDeleteRun
{
public:
    std::function<void(const QString &statement)> exec;        // throws on error
    std::function<QString(const TzoDeleteItem &)> resolveTable; // a constraint without its table
    // A routine's specific name; "" when the name is overloaded (the plain
    // DROP then fails with DB2's own message).
    std::function<QString(const TzoDeleteItem &)> resolveSpecific;
    std::function<bool(int index, int running, int count)> progress; // false: Escape
    std::function<void(int index)> removed;                   // the item left the list
    bool ignoreErrors = false;

    TzoDeleteOutcome Run(const QVector<TzoDeleteItem> &items);
};
