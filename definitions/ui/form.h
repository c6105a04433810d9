#pragma once
#include "controls/childwindow.h"
#include "definitions/compileprotocol.h"
#include "definitions/scriptcontext.h"

#include <QPointer>

class QAction;
class QMenu;
class QMenuBar;
class QTabWidget;
class QToolBar;
class QVBoxLayout;
class TfraCross;
class TfraGrant;
class TzoContextWindow;
struct TzoOpenRequest;
class TzoDBContext;
class TzoMemo;

// A definition window's identity: two windows of one identity are one window.
struct TzoFormIdentity {
    int kind = 0;
    QString schema;
    QString name; // empty for a new object
    QString database;
    bool operator==(const TzoFormIdentity &) const = default;
};

// "KIND - 新規" for a new object, else "KIND - SCHEMA.NAME @ DATABASE".
QString DefinitionTitle(const QString &kindWord, const QString &schema, const QString &name, const QString &database);
// A task caption: longer than 12 characters is cut to 12 and "…".
QString DefinitionTaskCaption(const QString &text);
// The warning for empty name fields ("" when both are filled); name first.
QString NameFieldsProblem(const QString &schema, const QString &name, bool *nameMissing = nullptr);

// The base of every definition window. How a kind's window uses it:
//
//   class TfrmIndex : public TzoForm {
//     TfrmIndex(TzoContextWindow *list, const QString &schema, const QString &name)
//       : TzoForm(list, ObjectKind::Index, "INDEX", "INDEX") {
//         ... build pages into Layout(), tracked edits, grids ...
//         AddStandardActions({actCompile, actRefresh, actDelete, actOutput, actExit});
//         SetPageControl(pagMain);
//         SetObject(schema, name);          // title, IsNew := name is empty
//         WatchChanges();                   // tracked edits and grids set Changed
//     }
//     bool LoadDefinition() override;       // model.Load(Db()) into the controls
//     bool Validate() override;             // RequireNameFields(...) + the kind's checks
//     TzoStatementList DefinitionStatements() override;  // generator's CREATE / change
//                                           // script; a DROP and its re-CREATE go between
//                                           // BeginGroup/EndGroup so a failure rolls both back
//     TzoObjectId CompileTarget() const override;  // new objects: schema and name as typed
//     QStringList CreateScript() override;  // the "ソース" tab and "ファイル保存(&S)"
//     QString DropStatement() override;     // "削除(&D)"
//   };
//   // optional standard tabs: SetSourcePage(tab, memo), SetGrantPage(tab, fraGrant),
//   // SetCrossPage(tab, fraCross): loaded when active, compiled by the base.
//   // opening (the kind's window factory):
//   if (TzoForm *open = TzoForm::ShowOpen(kind, list, request, page)) return open;
//   auto *w = new TfrmIndex(list, schema, name); w->Present(page);
//
// Present adds the window to the main window (task button), restores its
// size (GUI\<settings key>) and loads it. Compile runs the compile protocol
// (compileprotocol.h) with this window as host; the tab-change and close
// guards ask "情報が変更されています。コンパイルしますか？".
class TzoForm : public TzoChildWindow, public TzoCompileHost
{
    Q_OBJECT
public:
    // kindWord: the title's first word; settingsKey: the window's GUI key.
    TzoForm(TzoContextWindow *objectList, int kind, const QString &kindWord, const QString &settingsKey,
            QWidget *parent = nullptr);
    ~TzoForm() override;

    TzoContextWindow *ObjectList() const;
    // The connection context; throws when the object list window is gone.
    TzoDBContext &Db() const;
    QString DatabaseName() const;

    QString KindWord() const { return m_kindWord; }
    QString SettingsKey() const { return m_settingsKey; }
    QString Schema() const { return m_schema; }
    QString ObjectName() const { return m_name; }
    // The object shown; sets IsNew when the name is empty, and the title.
    void SetObject(const QString &schema, const QString &name);
    TzoFormIdentity Identity() const;
    // The open definition window of that identity, optionally brought to the front.
    static TzoForm *FindOpen(const TzoFormIdentity &id, bool show);
    // A window factory's first step: the open window of the request's object
    // (of kind, in objectList's database) brought to the front and, when the
    // request asks and page is not -1, turned to page. Null for a new object
    // or when none is open.
    static TzoForm *ShowOpen(int kind, TzoContextWindow *objectList, const TzoOpenRequest &request, int page = -1);

    bool IsNew() const { return m_isNew; }
    void SetIsNew(bool isNew); // calls ChangedIsNew
    bool Changed() const { return m_changed; }
    void SetChanged(bool changed);
    // Scripts come from the kinds' script writers, never from a window.
    bool ScriptMode() const { return false; }
    // The option "UserLowerName" as it was when the window opened.
    bool AllowLowerCase() const { return m_allowLower; }
    // A name as typed into a name field: trimmed, upper case unless lower case is allowed.
    QString TypedName(const QString &text) const { return m_allowLower ? text.trimmed() : text.trimmed().toUpper(); }
    QString SchemaPrefix(const QString &schema, const QString &owner) const;
    // The context the window's generator writes with.
    TzoScriptContext ScriptContext() const;

    // The standard tabs, filled by the base on every load when active and
    // compiled by it: "ソース" (the CREATE script, run as it stands), "特権"
    // (the grant script) and "相関". page is the tab page holding them.
    void SetSourcePage(QWidget *page, TzoMemo *editor);
    void SetGrantPage(QWidget *page, TfraGrant *frame);
    void SetCrossPage(QWidget *page, TfraCross *frame);
    TzoMemo *SourceEditor() const;
    TfraGrant *GrantFrame() const;
    TfraCross *CrossFrame() const;

    QVBoxLayout *Layout() const { return m_layout; }
    QTabWidget *PageControl() const { return m_pages; }
    void SetPageControl(QTabWidget *pages);

    // Shows the window in the main window on the given tab and loads it.
    void Present(int page = 0);
    // Turns an open window to the tab as a click on it would (asking first
    // when changed); false when it stays where it was.
    bool ShowPage(int page);
    // Becoming active selects this window's database in the shell's selector.
    void Activated() override;
    // Reads the definition from the catalog into the controls, then saves
    // the tracked values and grid snapshots; Changed := false.
    bool LoadFromCatalog();
    // Queues Reload (the window message of the frames).
    void PostReload();

    // Actions ("作成(&C)", "戻す(&R)" ...); a window adds those it uses.
    QAction *actCompile, *actRefresh, *actDelete, *actOutput, *actPrint, *actSave, *actExit;
    QToolBar *tolCmd;
    QMenuBar *mnuMain;
    QMenu *mnuObject;
    void AddStandardActions(const QList<QAction *> &actions);
    void UpdateActions();

    // "作成(&C)": the compile protocol.
    virtual TzoCompileResult Compile();
    // "戻す(&R)": asks when changed, then loads again.
    void Reload() override;
    // "削除(&D)".
    virtual void DeleteObject();
    // "ファイル保存(&S)".
    void SaveScriptFile();

    // The window's CREATE script (source tab, save to file, print).
    virtual QStringList CreateScript() { return {}; }
    // The DROP statement of the delete action (quoted schema and name).
    virtual QString DropStatement() { return {}; }
    // The title; the routine and type windows have their own.
    virtual QString MakeTitle() const;
    void UpdateTitle();

    bool CanClose() override;
    virtual void LoadWindowSettings();
    virtual void SaveWindowSettings();

    // Validation helper: warns and focuses the empty field (name first).
    bool RequireNameFields(QWidget *schemaField, QWidget *nameField);

    // TzoCompileHost: the steps every window shares. BuildStatements takes
    // the source or grant tab when one is active, else DefinitionStatements.
    TzoStatementList BuildStatements() override;
    void CommitPendingEdit() override;
    TzoObjectId CompileTarget() const override;
    bool IsNewObject() const override { return IsNew(); }
    void Warn(const QString &text) override;
    bool Preview(TzoStatementList &statements, const QString &schema, const QString &name) override;
    void SaveSource(bool after, const TzoObjectId &id) override;
    TzoExecOutcome Execute(TzoStatementList &statements) override;
    void Finished(const TzoObjectId &id) override;
    void ShowError(const QString &message) override;

Q_SIGNALS:
    void changedFlagChanged(bool changed);

protected:
    // IsNew was set: the title and the controls that depend on it.
    virtual void ChangedIsNew();
    // Reads the object into the controls; false when the catalog has no row.
    // Driver errors propagate.
    virtual bool LoadDefinition() { return true; }
    // The window's DDL for its definition tabs: the CREATE script of a new
    // object, the change script of an existing one.
    virtual TzoStatementList DefinitionStatements() { return TzoStatementList(ScriptContext().separator); }
    // The "ソース" tab is active (compile runs its text unchanged).
    virtual bool SourcePageActive() const { return PageActive(m_sourcePage); }
    bool PageActive(const QWidget *page) const;
    // Every tracked control's and grid's edits set Changed.
    void WatchChanges();
    // The part's controls (a filter, a search) never set Changed.
    void KeepOutOfChanges(QWidget *part);

private:
    void PageChanging(int index);
    void SwitchPage(int delta);
    QString TextOf(QWidget *field) const;

    QString m_kindWord, m_settingsKey;
    QString m_schema, m_name;
    bool m_isNew = true, m_changed = false, m_allowLower = false;
    QVBoxLayout *m_layout = nullptr;
    QPointer<QTabWidget> m_pages;
    QPointer<QWidget> m_sourcePage, m_grantPage, m_crossPage;
    QPointer<TzoMemo> m_sourceEditor;
    QPointer<TfraGrant> m_grant;
    QPointer<TfraCross> m_cross;
    int m_lastPage = -1;
    bool m_switching = false;
};
