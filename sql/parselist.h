#pragma once
#include <QString>
#include <stdexcept>

// Raised for an index outside 0..Count-1 of a list.
class ParseListIndexError : public std::out_of_range {
public:
    explicit ParseListIndexError(int index);
    QString Message() const { return message; }

private:
    QString message;
};

// Raised by AnalyzeSql with the message its caller passed in.
class ESQLParseError : public std::runtime_error {
public:
    explicit ESQLParseError(const QString &message);
    QString Message() const { return message; }

private:
    QString message;
};

struct TzoParseItem {
    QString Name;
    QString Alias;
};

// An ordered list of (Name, Alias) pairs filled by AnalyzeSql: tables with
// their aliases, select items with their last word, ORDER BY items with
// their direction.
class TzoParseList {
public:
    TzoParseList() = default;
    TzoParseList(const TzoParseList &other);
    TzoParseList &operator=(const TzoParseList &other);
    ~TzoParseList();

    int Count() const { return count; }
    int Capacity() const { return capacity; }
    int Add(const QString &name, const QString &alias);
    void Insert(int index, const QString &name, const QString &alias);
    QString GetName(int index) const;
    QString GetAlias(int index) const;
    void SetName(int index, const QString &name);
    void SetAlias(int index, const QString &alias);
    void Clear();

private:
    void Check(int index) const;
    void Grow();

    TzoParseItem *items = nullptr;
    int count = 0;
    int capacity = 0;
};
