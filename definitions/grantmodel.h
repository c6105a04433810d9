#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <Qt>

class TzoDBContext;

// One user or role of the privileges tab with its privilege values, one per
// privilege column: "G" held with the grant option, "*" held, "" not held.
// loaded keeps the values as read; current is what the user made of them.
struct TzoGrantee {
    QString name;
    bool role = false;
    bool loginUser = false;
    bool granted = false; // the catalog has a row for it
    QStringList current, loaded;
};

// The privileges of one object, free of widgets: which privileges its kind
// has, who holds them (read only from the authorisation view of the
// object's own kind), the tri-state the check list shows for a selection,
// and the GRANT / REVOKE statements for the changes.
class TzoGrantModel
{
public:
    explicit TzoGrantModel(int kind);

    int Kind() const { return m_kind; }
    // Column titles ("SELECT" ...) and check list captions ("SELECT(データ問合せ権)" ...).
    QStringList Privileges() const { return m_privileges; }
    QStringList CheckItems() const { return m_checkItems; }
    // Type privileges have no GRANT form that DB2 takes: shown, never changed.
    bool ReadOnly() const;
    // The catalog query of the kind (":OWNER", ":NAME"); "" for kinds without privileges.
    static QString GrantQuery(int kind);

    // Reads the users and roles of the database and the object's privileges.
    // Driver errors propagate.
    void Load(TzoDBContext &db, const QString &schema, const QString &name, bool grantedOnly);
    // The parts of Load: one item per user, then per role, all values empty ...
    void SetGrantees(const QStringList &users, const QStringList &roles, const QString &loginUser);
    // ... the query's rows (grantee, one authority per privilege: 'G', 'Y',
    // 'N'); a grantee with several rows (several grantors) holds the
    // strongest value of each; grantees without an item are left out ...
    void ApplyGrantRows(const QVector<QStringList> &rows);
    // ... and, for "特権付与済みのユーザーのみ表示", only the granted items.
    void KeepGrantedOnly();
    // A routine's specific names (every routine of its name, as the
    // privileges read): the statements name each one, as an overloaded
    // name alone is refused. Without them the routine name is used.
    void SetSpecificNames(const QStringList &names) { m_specificNames = names; }
    static QString SpecificNamesQuery();

    const QVector<TzoGrantee> &Items() const { return m_items; }
    QVector<TzoGrantee> &Items() { return m_items; }

    // What the check list shows for the selected items: unchecked when none
    // holds the privilege (grant option), checked when all do, else greyed.
    Qt::CheckState PrivilegeState(const QList<int> &selected, int privilege) const;
    Qt::CheckState GrantOptionState(const QList<int> &selected, int privilege) const;
    // The check list was clicked: each privilege of each selected item takes
    // its checks; greyed checks leave the values alone.
    void Apply(const QList<int> &selected, const QList<Qt::CheckState> &privilege,
               const QList<Qt::CheckState> &grantOption);
    bool IsChanged() const;

    // The GRANT / REVOKE statements that make the loaded values the current
    // ones, each followed by a separator line.
    void MakeGrantScript(QStringList &lines, const QString &schema, const QString &name,
                         const QString &separator) const;

private:
    int m_kind;
    QStringList m_privileges, m_checkItems;
    QVector<TzoGrantee> m_items;
    QStringList m_specificNames;
};
