#pragma once
#include "sql/parselist.h"

#include <QString>
#include <QStringList>

// Statement kinds AnalyzeSql returns.
enum SqlStatementKind {
    skNone = 0,
    skSelect = 1,
    skInsert = 2,
    skUpdate = 3,
    skDelete = 4,
    skCreateView = 5,
};

// Scans one statement (cleaned by CleanSqlLines first) and appends what it
// finds to the caller's lists; nothing is cleared, ViewName excepted.
//   Columns      select items (Name = item up to its last word, Alias = last word),
//                SET pairs (column, value), INSERT pairs (column, value)
//   Tables       table references (Name, Alias)
//   WhereTokens  WHERE / ON condition tokens;  HavingTokens likewise
//   GroupItems   GROUP BY items;  OrderItems (item, direction word)
// An empty errorMessage makes the analysis lenient: keywords and commas are
// looked at inside parentheses too, and a SELECT, INSERT, UPDATE or DELETE
// after a blank starts a further statement analysed into the same lists.
// Otherwise the analysis is strict. Errors raise ESQLParseError carrying
// errorMessage; what was recorded before stays in the lists.
int AnalyzeSql(const QString &text, TzoParseList &Columns, TzoParseList &Tables, QString &ViewName,
               const QString &errorMessage, QStringList &WhereTokens, QStringList &GroupItems,
               QStringList &HavingTokens, TzoParseList &OrderItems);

// The lists of one analysis, for callers that want them together.
struct SqlAnalysis {
    int Kind = skNone;
    TzoParseList Columns, Tables, OrderItems;
    QString ViewName;
    QStringList WhereTokens, GroupItems, HavingTokens;
};
// Runs AnalyzeSql into result; returns false (keeping what was recorded and
// the message in *error) instead of raising.
bool AnalyzeSql(const QString &text, const QString &errorMessage, SqlAnalysis &result,
                QString *error = nullptr);
