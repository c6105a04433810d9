#pragma once
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QStringList>
#include <QVariant>
#include <memory>

// The settings tree of the program: QSettings("Halvex", "ZEPH") with the key
// layout of the Windows registry it mirrors ("\" in key paths becomes "/").
// Values are kept as registry types would be: booleans as integers 0/1,
// integers, strings. A key is "opened" (like a registry key) and the reads
// and writes work on the open key.
class TzoRegistry
{
public:
    TzoRegistry();                               // the user's store
    explicit TzoRegistry(const QString &iniFile); // a private file (tests, tools)

    // Opens a key by absolute path ("\Software\Halvex\ZEPH\FORMAT" or
    // "FORMAT"; both address the same key). Always succeeds.
    void OpenKey(const QString &path);
    void CloseKey();
    QString CurrentPath() const { return m_key; }

    bool ValueExists(const QString &name) const;
    QStringList GetValueNames() const;
    QStringList GetKeyNames() const;
    bool KeyExists(const QString &path) const;
    void DeleteKey(const QString &path); // with all subkeys
    void DeleteValue(const QString &name);

    // Tolerant reads: never throw; the default when missing or not of the type.
    bool ReadBoolDef(const QString &name, bool def) const;
    int ReadIntDef(const QString &name, int def) const;
    QString ReadStrDef(const QString &name, const QString &def) const;

    void WriteBool(const QString &name, bool value);
    void WriteInteger(const QString &name, int value);
    void WriteString(const QString &name, const QString &value);

    // Why the settings file could not be used ("" when it is fine). A file
    // that cannot be read, or a folder in its place, is kept as it is: this
    // run works on defaults in a store of its own and never saves over it.
    QString Problem() const { return m_problem; }

    // Raw access for callers with needs of their own.
    QVariant ReadRaw(const QString &name) const;
    void Flush();
    QSettings &Settings() { return *m_settings; }

private:
    QString FullName(const QString &name) const;
    void UseFile(std::unique_ptr<QSettings> settings);
    std::unique_ptr<QSettings> m_settings;
    std::unique_ptr<QTemporaryDir> m_standIn; // holds this run's settings when the file is unusable
    QString m_problem;
    QString m_key; // relative to the root, "/"-separated, no leading slash
};

// Normalises "\Software\Halvex\ZEPH\GUI\MAIN" and "GUI\MAIN" to "GUI/MAIN".
QString NormalizeKeyPath(const QString &path);

// The key path of a window's values ("\\Software\\Halvex\\ZEPH\\GUI\\NAME").
QString WindowKey(const QString &name);

// The shared store of the program. Tests may redirect it to a private file.
TzoRegistry &Registry();
void SetRegistryFile(const QString &iniFile); // empty: back to the user's store
