#pragma once
#include <QStringView>

// A line that holds a command of DB2's command-line processor rather than SQL
// (ECHO, CONNECT, TERMINATE, "!" shell lines, EXPORT, LOAD, RUNSTATS, GET DB
// CFG, LIST ...), judged by its first words. Only meaningful where a
// statement starts: a column named LIST inside a select list is no command.
bool IsClpCommandLine(QStringView line);
