#pragma once
#include <QStringList>

// The reserved words the editor colours and the formatter recognises: the
// built-in DB2 words plus the user's.
extern QStringList ReserveWordList;

const QStringList &BuiltInReservedWords(); // the 513 built-in words, in their fixed order
void AddReservedWords(QStringList &list);  // appends the built-in words
void SortReservedWords(QStringList &list); // case-insensitive order, duplicates kept
