/*
 * Generic reading, writing and defaulting of an option record through its OptionTable. Each
 * function walks the table in order and uses std::visit on the field's member pointer, choosing at
 * compile time among bool, int, QString and string-list handling. The field's default function
 * supplies the value when the store holds none.
 */
#pragma once
#include "app/core/options.h"
#include "app/core/registry.h"

// A field's default that is a fixed value.
template <class T> std::function<QVariant()> Fixed(T value)
{
    // The value is captured by copy, so every call returns a new QVariant holding that same value.
    return [value] { return QVariant::fromValue(value); };
}

// Reads and writes an option record through its field table on the open key.
// Lists are stored as their text, lines separated by CR LF.
template <class Record> void ReadRecord(const TzoRegistry &reg, const OptionTable<Record> &table, Record &r)
{
    for (const auto &f : table) {
        // The default is evaluated at each read, so defaults built on folder strings see their
        // current value.
        const QVariant def = f.defaultValue();
        const QString name = QString::fromLatin1(f.name);
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(r.*member)>;
                if constexpr (std::is_same_v<T, bool>)
                    r.*member = reg.ReadBoolDef(name, def.toBool());
                else if constexpr (std::is_same_v<T, int>)
                    r.*member = reg.ReadIntDef(name, def.toInt());
                else if constexpr (std::is_same_v<T, QString>)
                    r.*member = reg.ReadStrDef(name, def.toString());
                else {
                    // An empty stored text falls back to the default list, so an empty list, which
                    // WriteRecord saves as empty text, reads back as the default.
                    const QString text = reg.ReadStrDef(name, QString());
                    QStringList lines = text.isEmpty() ? def.toStringList()
                                                       : text.split(QStringLiteral("\r\n"));
                    // The trailing CR LF written by WriteRecord leaves an empty last piece:
                    // "a\r\nb\r\n" splits into a, b and "", and the "" is dropped.
                    if (!lines.isEmpty() && lines.last().isEmpty())
                        lines.removeLast();
                    r.*member = lines;
                }
            },
            f.member);
    }
}

template <class Record> void WriteRecord(TzoRegistry &reg, const OptionTable<Record> &table, const Record &r)
{
    for (const auto &f : table) {
        // Read-only fields are loaded but never saved back.
        if (f.readOnly)
            continue;
        const QString name = QString::fromLatin1(f.name);
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(r.*member)>;
                if constexpr (std::is_same_v<T, bool>)
                    reg.WriteBool(name, r.*member);
                else if constexpr (std::is_same_v<T, int>)
                    reg.WriteInteger(name, r.*member);
                else if constexpr (std::is_same_v<T, QString>)
                    reg.WriteString(name, r.*member);
                else
                    reg.WriteString(name, (r.*member).isEmpty() ? QString()
                                                                 : (r.*member).join(QStringLiteral("\r\n")) + "\r\n");
            },
            f.member);
    }
}

// A record filled with the defaults of its table.
template <class Record> Record DefaultRecord(const OptionTable<Record> &table)
{
    Record r;
    for (const auto &f : table) {
        const QVariant def = f.defaultValue();
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(r.*member)>;
                // The default's QVariant is converted to the member's type, so each field's
                // default must hold that type or one QVariant converts from.
                r.*member = def.template value<T>();
            },
            f.member);
    }
    return r;
}
