#pragma once
#include "controls/contextwindow.h"
#include "db/dbcontext.h"
#include "objects/objectlistquery.h"

#include <memory>

class QComboBox;
class QSplitter;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TzoListView;
class TzoObjectActions;
class TfrmSQL;

// Item data (column 0) the DROP needs: the hidden field of the list query.
constexpr int DropDetailRole = Qt::UserRole + 1;

// The object list window: what a logon creates. It owns the connection
// context of its database (every other window of that database is bound to
// it), shows the schemas and object kinds as a tree and lists the catalog
// objects of the selected node.
class TfrmObject : public TzoContextWindow
{
    Q_OBJECT
public:
    // Opens the connection; a failure throws the driver's error (DbError) and
    // leaves no window behind. driver: a connection to use instead of ODBC (tests).
    TfrmObject(const QString &password, const QString &user, const QString &database,
               std::unique_ptr<DbConnection> driver = {}, QWidget *parent = nullptr);
    ~TfrmObject() override;

    TzoDBContext &Db() { return *m_db; }
    TzoDBContext *DbContext() override { return m_db.get(); }

    // TzoContextWindow
    QString UserName() const override;
    QString DatabaseName() const override;
    int ServerVersion() const override;
    void Commit() override;
    void Rollback() override;
    QVector<QStringList> QueryRows(const QString &sql, const QMap<QString, QString> &params) override;
    void RunNewObject(int kind) override;
    void OpenObject(int kind, const QString &schema, const QString &name, int mode, int topCount = 0) override;
    void ExecuteRoutine(int kind, const QString &schema, const QString &name) override;
    void RunUserCommand(const QString &name) override;
    // A new SQL window on this database that runs the text (user commands).
    TfrmSQL *OpenSqlWindowWith(const QString &sql);
    void RunReport(const QString &name, int mode) override;
    int ItemCount() const override;
    int SelectedCount() const override;
    void SetReportStyle(bool report) override;
    void Reload() override;
    bool CanClose() override;

    void BuildObjectTree();
    // Lists the objects of the selected tree node; ignoreFilter leaves the filter box out.
    void FillObjectList(bool ignoreFilter = false);
    void SaveColumnWidths();
    int DisplayMode() const { return m_displayMode; }
    // The prefix of the current list's stored column widths: its kind ("SOURCE" for all kinds).
    QString ColumnKeyPrefix() const { return m_columnKeyPrefix; }
    TzoObjectActions *Actions() const { return m_actions; }
    QMenu *MergedMenu() const override;
    void Activated() override; // the paste item follows what other windows copied
    void RefreshUserCommandMenu() override;
    void RefreshReportMenu() override;
    void SetDisplayMode(int mode); // 2 asks for the schema setting first
    // Follows changed options: the tree order (its button, then a rebuild)
    // when it differs from previousTreeSort, the search panel, row selection.
    void ApplyListOptions(int previousTreeSort);
    QStringList SchemaSetting() const { return m_schemaSetting; }

    // Renames a table or index of the current schema; false (old name kept) on error.
    bool RenameObject(QTreeWidgetItem *item, const QString &newName);

    QTreeWidget *lstTree = nullptr;
    TzoListView *lstObject = nullptr;
    QComboBox *cmbFind = nullptr, *cmbTree = nullptr;
    QToolButton *btnWhere = nullptr, *btnGrep = nullptr;
    QToolButton *btnTree1 = nullptr, *btnTree2 = nullptr, *btnLevel0 = nullptr, *btnLevel1 = nullptr;

Q_SIGNALS:
    // An object of the list was asked to open (Enter, double click).
    void openRequested(int kind, const QString &schema, const QString &name);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void CreateWidgets();
    void ReadLayout();
    void WriteLayout();
    QStringList SelectedNodePath() const;
    void ApplyFilterHistory(const QString &text);
    void UpdateLevelHints();
    void ShowStatus(const QString &text);
    void ShowTreeMenu(QTreeWidgetItem *item, const QPoint &globalPos);
    static int NodeLevel(const QTreeWidgetItem *item);
    QString TreeKey() const;

    std::unique_ptr<TzoDBContext> m_db;
    QSplitter *m_splitter = nullptr;
    QString m_columnKeyPrefix;
    QVector<ObjectListColumn> m_columns;
    QStringList m_schemaSetting;
    QStringList m_filterHistory;
    int m_displayMode = 0;
    bool m_filling = false;
    QString m_renameOld;
    TzoObjectActions *m_actions = nullptr;
};

// Installs the logon dialog of the main window: each successful logon opens
// an object list window on the new connection.
void InstallObjectListLogon();
