// talvane-cli list: what the object list shows for a schema and kind node.
#include "cli/command.h"
#include "cli/connect_options.h"
#include "cli/output.h"
#include "cli/signals.h"
#include "db/copytext.h"
#include "db/dbcontext.h"
#include "db/dberror.h"
#include "objects/objectlistmodel.h"

static const char *const ListUsage =
    "Usage: talvane-cli list --db ALIAS [--user NAME] [--password-env VAR]\n"
    "                        [--owner SCHEMA] [--kind KIND] [--detail]\n\n"
    "Prints what the object list shows for the node of SCHEMA and KIND (default %:\n"
    "every schema, every kind): a first line with the column captions, then one line\n"
    "per object in the list's order (by name), in the text format of query (tabs between\n"
    "columns, NULL as \\N, backslash escapes). SCHEMA is a LIKE pattern. KIND is TABLE,\n"
    "VIEW, INDEX, ALIAS, MQT, CONSTRAINT, FUNCTION, PROCEDURE, TRIGGER, TYPE or SEQUENCE.\n"
    "--detail lists the kind's detail columns, as the object list does with its detail\n"
    "option (kinds that have one list: TABLE, INDEX, SEQUENCE, ALIAS, MQT).\n\nOptions:\n";

// Checks the kind before connecting, then fills the object list model with the node's query and
// sorts it as a new list would be. It prints the captions and rows in the query text format.
// Argument errors return 2, database errors 1, and signals 128 plus their number.
static int RunList(const QStringList &arguments)
{
    QStringList args = arguments;
    CliConnectOptions options;
    // Both default to "%", the LIKE pattern matching every schema and every kind.
    QString owner = QStringLiteral("%"), kind = QStringLiteral("%"), error;
    if (!TakeOption(args, QStringLiteral("--owner"), owner, error)
        || !TakeOption(args, QStringLiteral("--kind"), kind, error)
        || !(error = TakeConnectOptions(args, options)).isEmpty()) {
        PrintCliError(error);
        return 2;
    }
    // --detail selects the kind's detail columns. Any argument left after it is unexpected, since
    // list takes no positional ones.
    const bool detail = args.removeAll(QStringLiteral("--detail")) > 0;
    if (!args.isEmpty()) {
        PrintCliError(QStringLiteral("list: unexpected argument \"%1\" (see list --help)").arg(args.first().section(u'=', 0, 0)));
        return 2;
    }
    // The kind is compared in upper case, so "table" and " TABLE " both work.
    kind = kind.trimmed().toUpper();
    // An owner made only of blanks means every schema.
    if (owner.trimmed().isEmpty())
        owner = QStringLiteral("%");
    // Checked before connecting: a kind the list does not know lists nothing.
    if (BuildObjectListQuery(kind, OwnerCondition(owner, 0, {}), QStringLiteral("%"), detail, 0).sql.isEmpty()) {
        PrintCliError(QStringLiteral("list: unknown kind \"%1\" (see list --help)").arg(kind));
        return 2;
    }
    TzoDBContext context;
    if (!CliOpen(context, options))
        return 1;
    const CliCancelScope cancel(context);
    // Built again with the server version now known; the earlier call passed 0 only to test the
    // kind.
    ObjectListModel model(BuildObjectListQuery(kind, OwnerCondition(owner, 0, {}), QStringLiteral("%"), detail,
                                               context.ServerVersion));
    bool stopped = false;
    try {
        // The callback stops filling once a signal is seen and records that in stopped.
        model.Fill(context.qryObject, [&stopped](int) { return !(stopped = CliSignal() != 0); });
    } catch (const DbError &e) {
        // A database error after a signal is reported as the cancelled statement rather than as
        // the database's message.
        if (const int sig = CliSignal()) {
            PrintCliError(QStringLiteral("interrupted by %1: the statement was cancelled").arg(QLatin1String(CliSignalName(sig))));
            return 128 + sig;
        }
        PrintDbError(e);
        return 1;
    }
    // An interrupted fill prints nothing at all, not even the captions.
    if (stopped) {
        const int sig = CliSignal();
        PrintCliError(QStringLiteral("interrupted by %1: nothing was printed").arg(QLatin1String(CliSignalName(sig))));
        return 128 + sig;
    }
    model.Sort(1); // a new list is sorted by its caption column

    const QVector<ObjectListColumn> &columns = model.Query().columns;
    QByteArray out;
    QVariantList fields;
    // The first line holds the column captions.
    for (const ObjectListColumn &c : columns)
        fields << c.title;
    AppendCopyTextRow(out, fields);
    for (const ObjectListRow &row : model.Rows()) {
        fields.clear();
        // A sub-item the row does not have shows empty; one without a column is not shown.
        for (qsizetype i = 0; i < columns.size(); ++i)
            fields << (i < row.texts.size() ? row.texts[i] : QString());
        AppendCopyTextRow(out, fields);
        // The text is flushed once it passes 1048576 bytes (1 << 20). A failed write ends the
        // loop, and Finish reports it.
        if (out.size() > (1 << 20)) {
            if (!CliStdout().Write(out))
                break;
            out.clear();
        }
    }
    CliStdout().Write(out);
    return CliStdout().Finish() ? 0 : 1;
}

static const QByteArray ListHelp = QByteArray(ListUsage) + CliConnectUsage;
static CliCommand list("list", "print what the object list shows for a schema and kind", RunList, ListHelp.constData());
