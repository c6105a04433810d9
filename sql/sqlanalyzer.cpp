/*
 * Splits one SQL statement into lists in a single character scan, with no grammar: select or SET
 * columns with aliases, tables with aliases, WHERE and HAVING tokens, GROUP BY items and ORDER BY
 * items. In lenient mode it does this for every statement in the text. SqlTextAnalyzer::Run tracks
 * quotes and parenthesis depth. At each blank it calls Keyword on the next word, which switches
 * the clause state, and Close turns the current item S..end into an entry of that state's list. S
 * marks where the item starts, M the split between expression and alias, and Q the first '=' of a
 * SET item. An empty error message selects lenient mode, in which a further SELECT, INSERT, UPDATE
 * or DELETE word ends the statement and AnalyzeSql restarts there.
 */
#include "sql/sqlanalyzer.h"

#include "sql/sqltext.h"

namespace {

bool IsBlank(QChar c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Every non-ASCII character counts as a word character, so names written in other scripts are read
// as one word.
bool IsWordChar(QChar c)
{
    const char16_t u = c.unicode();
    return u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')
        || u == '#' || u == '$' || u == '_';
}

bool IsCompareChar(QChar c) { return c == '!' || c == '<' || c == '=' || c == '>'; }

// The states start at 1, so 0 means no clause yet; Close adds nothing in that state.
enum State { sSelect = 1, sSet, sInsertColumns, sInsertValues, sTables, sCondition, sGroup, sHaving, sOrder };

struct AnalyzerKeyword {
    const char *text;
    int kind;
};
// FindStatement tries these at each position, in this order. CREATE VIEW matches only with exactly
// one space between the words.
const AnalyzerKeyword Keywords[] = {
    {"SELECT", skSelect}, {"INSERT", skInsert}, {"UPDATE", skUpdate}, {"DELETE", skDelete},
    {"CREATE VIEW", skCreateView},
};

// One pass of the clause analyser over one statement of the text.
class SqlTextAnalyzer {
public:
    // lenient is fixed by whether the message is empty. The lists are references that several Run
    // calls append to.
    SqlTextAnalyzer(const QString &text, TzoParseList &columns, TzoParseList &tables, QString &viewName,
              const QString &message, QStringList &whereTokens, QStringList &groupItems,
              QStringList &havingTokens, TzoParseList &orderItems)
        : t(text), Columns(columns), Tables(tables), ViewName(viewName), message(message),
          WhereTokens(whereTokens), GroupItems(groupItems), HavingTokens(havingTokens),
          OrderItems(orderItems), lenient(message.isEmpty())
    {
    }

    // Analyses the statement found from begin on; further is where a further
    // statement starts (lenient mode), or -1.
    int Run(qsizetype begin, qsizetype &further);

private:
    [[noreturn]] void Fail() { throw ESQLParseError(message); }
    // Clamps the range to the text and strips characters up to the space on both ends, so control
    // characters are trimmed too.
    QString Trimmed(qsizetype from, qsizetype to) const
    {
        from = std::max<qsizetype>(from, 0);
        to = std::min(to, t.size());
        while (from < to && t[from].unicode() <= ' ')
            ++from;
        while (to > from && t[to - 1].unicode() <= ' ')
            --to;
        return t.mid(from, to - from);
    }
    // Starts a new item at pos with no alias split and no '=' seen yet.
    void Restart(qsizetype pos)
    {
        S = M = pos;
        Q = -1;
    }
    void AddPair(TzoParseList &list, QString name, QString alias);
    void AddToken(qsizetype from, qsizetype to);
    void Close(qsizetype end);
    qsizetype Keyword(qsizetype i, qsizetype j, qsizetype k);
    qsizetype FindStatement(qsizetype begin);

    const QString &t;
    TzoParseList &Columns, &Tables;
    QString &ViewName;
    const QString &message;
    QStringList &WhereTokens, &GroupItems, &HavingTokens;
    TzoParseList &OrderItems;
    const bool lenient;

    int kind = skNone;
    int state = 0;
    int depth = 0;
    qsizetype S = 0, M = 0, Q = -1;
    qsizetype stop = 0;
    qsizetype further = -1;
    bool leftRight = false, inner = false, outer = false, join = false;
    QStringList values;
};

void SqlTextAnalyzer::AddPair(TzoParseList &list, QString name, QString alias)
{
    // A table item with no alias of its own is split at its first blank; the rest, after any
    // further blanks, becomes the alias.
    if (state == sTables && alias.isEmpty()) {
        const qsizetype blank = name.indexOf(' ');
        if (blank >= 0) {
            qsizetype from = blank + 1;
            while (from < name.size() && name[from].unicode() <= ' ')
                ++from;
            alias = name.mid(from);
            name.truncate(blank);
        }
    }
    // An item with only an alias keeps it as its name; an item with neither is dropped.
    if (name.isEmpty() && !alias.isEmpty()) {
        name = alias;
        alias.clear();
    }
    if (name.isEmpty() && alias.isEmpty())
        return;
    list.Add(name, alias);
}

void SqlTextAnalyzer::AddToken(qsizetype from, qsizetype to)
{
    const QString token = Trimmed(from, to);
    if (token.isEmpty())
        return;
    (state == sCondition ? WhereTokens : HavingTokens).append(token);
}

void SqlTextAnalyzer::Close(qsizetype end)
{
    // M == S means no blank-preceded word started the item, for example "b" right after a comma,
    // so the whole item becomes the name. "SELECT A.X XX" has M at XX and gives name A.X with
    // alias XX. "SELECT A.X" gives an empty name with alias A.X, which AddPair turns into name
    // A.X.
    if (M == S)
        M = end;
    switch (state) {
    case sSelect:
        AddPair(Columns, Trimmed(S, M), Trimmed(M, end));
        break;
    case sSet:
        // "SET A = B + 1" gives column A with alias "B + 1". An item without '=' is all name.
        if (Q < 0)
            AddPair(Columns, Trimmed(S, end), QString());
        else
            AddPair(Columns, Trimmed(S, Q), Trimmed(Q + 1, end));
        break;
    case sInsertColumns:
        AddPair(Columns, Trimmed(S, end), QString());
        break;
    case sInsertValues: {
        const QString value = Trimmed(S, end);
        if (!value.isEmpty())
            values.append(value);
        break;
    }
    case sTables:
        AddPair(Tables, Trimmed(S, M), Trimmed(M, end));
        break;
    // Only the text since the last token is added; earlier parts were added as tokens during the
    // scan.
    case sCondition:
    case sHaving:
        AddToken(M, end);
        break;
    case sGroup: {
        const QString item = Trimmed(S, end);
        if (!item.isEmpty())
            GroupItems.append(item);
        break;
    }
    case sOrder:
        AddPair(OrderItems, Trimmed(S, M), Trimmed(M, end));
        break;
    }
}

// The word t[j..k) follows the blank at i. Returns where the scan goes on.
qsizetype SqlTextAnalyzer::Keyword(qsizetype i, qsizetype j, qsizetype k)
{
    Q_UNUSED(i);
    const QString word = AsciiUpper(QStringView(t).mid(j, k - j));
    auto is = [&word](const char *w) { return word == QLatin1String(w); };

    // Only the select list is closed here. Whatever else is pending is dropped by the restart,
    // such as the words between DELETE and FROM.
    if (is("FROM")) {
        if (state == sSelect)
            Close(j);
        state = sTables;
        Restart(k);
        return k;
    }
    // "A LEFT OUTER JOIN B" closes A only at LEFT, because the flags stop OUTER and JOIN from
    // closing again. A bare INNER or OUTER closes the table itself, and a bare JOIN closes only
    // when none of these words came first.
    if (state == sTables && (is("LEFT") || is("RIGHT"))) {
        Close(j);
        leftRight = true;
        Restart(k);
        return k;
    }
    if (state == sTables && (is("INNER") || is("OUTER"))) {
        if (!leftRight)
            Close(j);
        (is("INNER") ? inner : outer) = true;
        Restart(k);
        return k;
    }
    if (state == sTables && is("JOIN")) {
        if (!leftRight && !inner && !outer)
            Close(j);
        join = true;
        Restart(k);
        return k;
    }
    // ON ends the joined table, and its condition tokens go to WhereTokens. The join flags reset
    // for the next join.
    if (state == sTables && join && is("ON")) {
        Close(j);
        state = sCondition;
        leftRight = inner = outer = join = false;
        Restart(k);
        return k;
    }
    // Reaching these in the select list means FROM was missing, which fails. INSERT column and
    // value lists are not closed here because their ')' closes them.
    if (is("WHERE") || is("GROUP") || is("ORDER")) {
        if (state == sSelect)
            Fail();
        if (state != sInsertColumns && state != sInsertValues)
            Close(j);
        state = is("WHERE") ? sCondition : is("GROUP") ? sGroup : sOrder;
        Restart(k);
        return k;
    }
    if (is("HAVING")) {
        if (state == sSelect || state == sOrder)
            Fail();
        if (state != sInsertColumns && state != sInsertValues)
            Close(j);
        state = sHaving;
        Restart(k);
        return k;
    }
    // In UPDATE the table is closed at SET. In any other state the state switches without a
    // restart.
    if (kind == skUpdate && is("SET")) {
        if (state == sTables) {
            Close(j);
            Restart(k);
        }
        state = sSet;
        return k;
    }
    // The item after INSERT INTO, GROUP BY or ORDER BY starts after these words.
    if (is("INTO") || is("BY")) {
        Restart(k);
        return k;
    }
    if (kind == skInsert && is("VALUES")) {
        if (state == sTables) {
            Close(j);
            Restart(k);
        }
        state = sInsertValues;
        return k;
    }
    // The view name is the text from after CREATE VIEW up to AS; it is taken only while still in
    // the table state.
    if (kind == skCreateView && is("AS")) {
        if (state == sTables)
            ViewName = Trimmed(S, j);
        Restart(k);
        return k;
    }
    if (kind == skCreateView && is("SELECT") && !ViewName.isEmpty()) {
        // The select list of the view starts after SELECT, not after AS.
        state = sSelect;
        Restart(k);
        return k;
    }
    // Always throws, in lenient mode too, because an empty message is still thrown.
    if (is("UNION") || is("FOR"))
        Fail();
    // In lenient mode, stop moves to the new statement word so the scan loop ends, and further
    // tells AnalyzeSql where to run again. In strict mode the word is skipped like any other.
    if (is("SELECT") || is("INSERT") || is("UPDATE") || is("DELETE")) {
        if (lenient) {
            further = j;
            stop = j;
            return j;
        }
        return k;
    }
    // No word characters followed the blanks (k == j), and a '(' comes next. In "INSERT INTO T (A,
    // B)" this closes T and starts the column list.
    if (j < stop && t[j] == '(' && kind == skInsert && state == sTables) {
        Close(j);
        state = sInsertColumns;
        Restart(j + 1);
        return j;
    }
    // The '/' must follow a blank that is not a tab, and be followed by a blank or the end of the
    // text.
    if (j < stop && t[j] == '/' && IsBlank(t[j - 1]) && t[j - 1] != '\t'
        && (j + 1 >= stop || IsBlank(t[j + 1]))) {
        // A "/" alone on its line ends the statement.
        if (!lenient) {
            stop = j;
            return j;
        }
        return j + 1;
    }
    // Any other word becomes the split between expression and alias. Returning j when k == j lets
    // the main loop handle the non-word character.
    M = j;
    return k > j ? k : j;
}

qsizetype SqlTextAnalyzer::FindStatement(qsizetype begin)
{
    const QStringView text(t);
    // The keywords are matched anywhere, even inside a longer word or a literal. For the
    // six-letter words the scan starts just after the word.
    for (qsizetype p = begin; p < t.size(); ++p) {
        for (const AnalyzerKeyword &keyword : Keywords) {
            const qsizetype len = qsizetype(qstrlen(keyword.text));
            if (p + len <= t.size()
                && text.mid(p, len).compare(QLatin1String(keyword.text), Qt::CaseInsensitive) == 0) {
                kind = keyword.kind;
                return p + (kind == skCreateView ? 12 : 6);
            }
        }
    }
    return -1;
}

int SqlTextAnalyzer::Run(qsizetype begin, qsizetype &furtherAt)
{
    furtherAt = -1;
    kind = skNone;
    const qsizetype start = FindStatement(begin);
    if (start < 0)
        return skNone;
    // Only SELECT starts in the select list; INSERT, UPDATE, DELETE and CREATE VIEW start in the
    // table state.
    state = kind == skSelect ? sSelect : sTables;
    depth = 0;
    Restart(std::min(start, t.size()));
    stop = t.size();
    further = -1;
    leftRight = inner = outer = join = false;
    values.clear();
    // Records how many columns were there before, so INSERT pairs values only with the columns
    // this statement added.
    const int columnsAtStart = Columns.Count();
    QChar quote;

    qsizetype i = S;
    while (i < stop) {
        const QChar c = t[i];
        // A doubled quote stays inside the literal. In a condition the whole literal becomes one
        // token.
        if (!quote.isNull()) {
            if (c == quote) {
                if (i + 1 < stop && t[i + 1] == quote) { // doubled quote: still inside
                    i += 2;
                    continue;
                }
                if (depth == 0 && (state == sCondition || state == sHaving))
                    AddToken(M, i + 1);
                M = i + 1;
                quote = QChar();
            }
            ++i;
            continue;
        }
        if (IsBlank(c)) {
            // In strict mode blanks inside parentheses are skipped, so the words of a subquery
            // never reach Keyword.
            if (depth != 0 && !lenient) {
                ++i;
                continue;
            }
            if (state == sCondition || state == sHaving) {
                AddToken(M, i);
                M = i;
            }
            qsizetype j = i;
            while (j < stop && IsBlank(t[j]))
                ++j;
            qsizetype k = j;
            while (k < stop && IsWordChar(t[k]))
                ++k;
            i = Keyword(i, j, k);
            continue;
        }
        if (IsCompareChar(c)) {
            if (depth == 0 || lenient) {
                // Comparison runs become tokens of their own: "WHERE A>=1" gives A, >= and 1.
                if (state == sCondition) {
                    qsizetype r = i;
                    while (r < stop && IsCompareChar(t[r]))
                        ++r;
                    AddToken(M, i);
                    WhereTokens.append(t.mid(i, r - i));
                    M = r;
                    i = r;
                    continue;
                }
                // Q keeps only the first '=', which is used by SET items.
                if (c == '=' && Q < 0)
                    Q = i;
            }
            ++i;
            continue;
        }
        if (c == '"' || c == '\'') {
            // Before the view name is known, double quotes are scanned as plain characters and do
            // not start a quoted span.
            if (c == '"' && kind == skCreateView && ViewName.isEmpty()) {
                ++i;
                continue;
            }
            if (depth == 0 && (state == sCondition || state == sHaving))
                AddToken(M, i);
            M = i;
            quote = c;
            ++i;
            continue;
        }
        if (c == '(') {
            // At depth 0, '(' starts the INSERT column list from the table state. In the values
            // state it starts a new row: values is cleared, so only the last parenthesised row is
            // kept.
            if (depth == 0) {
                if (kind == skInsert && state == sTables) {
                    Close(i);
                    state = sInsertColumns;
                    Restart(i + 1);
                } else if (state == sInsertValues) {
                    values.clear();
                    Restart(i + 1);
                } else if (state == sCondition || state == sHaving) {
                    AddToken(M, i);
                }
                M = i;
            }
            ++depth;
            ++i;
            continue;
        }
        if (c == ')') {
            // A ')' with no matching '(' always fails.
            if (--depth < 0)
                Fail();
            if (depth == 0) {
                if (state == sCondition || state == sHaving) {
                    AddToken(M, i + 1);
                } else if (state == sInsertColumns) {
                    Close(i);
                    state = sInsertValues;
                    Restart(i + 1);
                } else if (state == sInsertValues) {
                    Close(i);
                    Restart(i + 1);
                }
                M = i + 1;
            }
            ++i;
            continue;
        }
        // Commas split items at depth 0, at any depth in lenient mode, and at depth 1 inside the
        // INSERT lists. A comma in WHERE or HAVING fails.
        if (c == ',' && (depth == 0 || lenient
                         || (depth == 1 && (state == sInsertColumns || state == sInsertValues)))) {
            if (state == sCondition || state == sHaving)
                Fail();
            Close(i);
            Restart(i + 1);
        }
        ++i;
    }

    // The last item is closed here, except in the INSERT lists, which their ')' has already
    // closed.
    if (!Trimmed(S, stop).isEmpty() && state != sInsertColumns && state != sInsertValues)
        Close(stop);
    if (!quote.isNull())
        Fail();
    if (!lenient && depth > 0)
        Fail();
    // "INSERT INTO T (A, B) VALUES (1, 2)" gives A with alias 1 and B with alias 2, and a count
    // mismatch fails. Without a column list, each value is added with an empty name.
    if (kind == skInsert) {
        const int added = Columns.Count() - columnsAtStart;
        if (added > 0) {
            if (added != values.size())
                Fail();
            for (int n = 0; n < added; ++n)
                Columns.SetAlias(columnsAtStart + n, values[n]);
        } else {
            for (const QString &value : values)
                Columns.Add(QString(), value);
        }
    }
    furtherAt = further;
    return kind;
}

} // namespace

// Returns the kind of the first statement. Further statements append to the same lists, and only
// the last statement's view name is kept.
int AnalyzeSql(const QString &text, TzoParseList &Columns, TzoParseList &Tables, QString &ViewName,
               const QString &errorMessage, QStringList &WhereTokens, QStringList &GroupItems,
               QStringList &HavingTokens, TzoParseList &OrderItems)
{
    ViewName.clear();
    SqlTextAnalyzer analyzer(text, Columns, Tables, ViewName, errorMessage, WhereTokens, GroupItems,
                       HavingTokens, OrderItems);
    qsizetype further = -1;
    const int kind = analyzer.Run(0, further);
    // Lenient mode: each further statement is analysed in turn (a loop, so
    // whole editor texts of many statements cost no stack).
    while (further >= 0) {
        ViewName.clear();
        const qsizetype begin = further;
        analyzer.Run(begin, further);
    }
    return kind;
}

// A parse failure gives false and copies its message to *error when error is not null.
bool AnalyzeSql(const QString &text, const QString &errorMessage, SqlAnalysis &result, QString *error)
{
    try {
        result.Kind = AnalyzeSql(text, result.Columns, result.Tables, result.ViewName, errorMessage,
                                 result.WhereTokens, result.GroupItems, result.HavingTokens,
                                 result.OrderItems);
        return true;
    } catch (const ESQLParseError &e) {
        if (error)
            *error = e.Message();
        return false;
    }
}
