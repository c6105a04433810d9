#pragma once
#include "app/core/options.h"

#include <QString>

// Lays SQL text out in the house style: clause keywords in a six-character
// column, list items one per line, conditions broken at AND/OR, procedural
// blocks indented, words case-converted as the options say. Any text gives a
// result; the formatted text always reads as the same tokens as the input
// (literals, quoted names and comments are copied unchanged).
// Callers pass the stored options (FormatOption). Line breaks written by the
// formatter are CR LF unless lineBreak says otherwise.
QString FormatSql(const QString &text, const TFormatOption &option);
QString FormatSql(const QString &text, const TFormatOption &option, const QString &lineBreak);
