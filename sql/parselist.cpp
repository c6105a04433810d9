/*
 * Implements the growable array behind TzoParseList: items sit in one heap block of capacity
 * slots, of which the first count are in use. Add and Insert enlarge the block through Grow, and
 * every indexed accessor goes through Check, which throws ParseListIndexError outside 0..count-1.
 * A copy is rebuilt item by item through Add, so it gets its own block sized by the growth steps
 * rather than by the source's capacity.
 */
#include "sql/parselist.h"

#include <utility>

ParseListIndexError::ParseListIndexError(int index)
    : std::out_of_range("list index out of bounds"),
      message(QStringLiteral("リストのインデックスが範囲を超えています (%1)").arg(index))
{
}

ESQLParseError::ESQLParseError(const QString &message)
    : std::runtime_error(message.toStdString()), message(message)
{
}

TzoParseList::TzoParseList(const TzoParseList &other) { *this = other; }

TzoParseList &TzoParseList::operator=(const TzoParseList &other)
{
    // Self-assignment must return here, since Clear would free the very items the loop then reads.
    if (this == &other)
        return *this;
    Clear();
    for (int i = 0; i < other.count; ++i)
        Add(other.items[i].Name, other.items[i].Alias);
    return *this;
}

TzoParseList::~TzoParseList() { Clear(); }

// Capacities go 0, 4, 8, 12, then 28 (12 is above 8, so 16 more), 44, 60, 76 (60 is not above 64),
// then 95 (76 / 4 = 19).
void TzoParseList::Grow()
{
    // A quarter more above 64 items, 16 more above 8, else 4.
    const int delta = capacity > 64 ? capacity / 4 : capacity > 8 ? 16 : 4;
    auto *grown = new TzoParseItem[capacity + delta];
    for (int i = 0; i < count; ++i)
        grown[i] = std::move(items[i]);
    delete[] items;
    items = grown;
    capacity += delta;
}

int TzoParseList::Add(const QString &name, const QString &alias)
{
    if (count == capacity)
        Grow();
    items[count] = {name, alias};
    return count++;
}

void TzoParseList::Insert(int index, const QString &name, const QString &alias)
{
    // index may equal count, which appends at the end; only the Check accessors exclude count.
    if (index < 0 || index > count)
        throw ParseListIndexError(index);
    if (count == capacity)
        Grow();
    // The tail moves up one slot, last item first, so no item is overwritten before it has been
    // moved.
    for (int i = count; i > index; --i)
        items[i] = std::move(items[i - 1]);
    items[index] = {name, alias};
    ++count;
}

void TzoParseList::Check(int index) const
{
    if (index < 0 || index >= count)
        throw ParseListIndexError(index);
}

QString TzoParseList::GetName(int index) const
{
    Check(index);
    return items[index].Name;
}

QString TzoParseList::GetAlias(int index) const
{
    Check(index);
    return items[index].Alias;
}

void TzoParseList::SetName(int index, const QString &name)
{
    Check(index);
    items[index].Name = name;
}

void TzoParseList::SetAlias(int index, const QString &alias)
{
    Check(index);
    items[index].Alias = alias;
}

void TzoParseList::Clear()
{
    delete[] items;
    items = nullptr;
    count = 0;
    capacity = 0;
}
