/*
 * Holds the main window's actions, tool bar buttons and shortcut rules as plain tables and
 * functions that create no widgets. The order of MainActionTable is both the order in which
 * actions are made and the shortcut precedence. MainShortcutClaims lists claims in that order,
 * then the shortcut table's other actions, the refresh item and the user commands.
 * ResolveShortcuts then gives each key to its first claimant and records every later claim as a
 * conflict for ConflictMessage. DatabaseActionStates and NeedsCurrentDatabase turn the database
 * selector's state into enabled flags and run permission.
 */
#include "app/mainactions.h"
#include "app/shortcuts.h"

#include <QRegularExpression>
#include <QSet>

// A function-local static built on the first call, so the returned reference and the pointers
// FindMainAction hands out stay valid for the rest of the run.
const std::vector<TzoActionInfo> &MainActionTable()
{
    // Only actViewField gives a fixed shortcut; every other entry keeps the empty default and gets
    // its key from the shortcut table or MenuOnlyShortcut.
    static const std::vector<TzoActionInfo> table = {
        {"actDBCommit", "コミット(&C)", "", 15},
        {"actDBRollback", "ロールバック(&R)", "", 16},
        {"actDBLogon", "データベース接続(&L)", "", 13},
        {"actDBLogoff", "データベース切断(&D)", "", 14},
        {"actFileExit", "終了(&X)", "", -1},
        {"actEditUndo", "元に戻す(&U)", "", 19},
        {"actEditRedo", "やり直し(&R)", "", -1},
        {"actEditCut", "切り取り(&T)", "", 20},
        {"actEditCopy", "コピー(&C)", "", 21},
        {"actEditPaste", "貼り付け(&P)", "", 22},
        {"actEditDelete", "削除(&D)", "", -1},
        {"actEditSelectAll", "すべて選択(&L)", "", -1},
        {"actEditSelectMode", "矩形選択モード(&B)", "", -1},
        {"actEditFind", "検索(&F)", "", 23},
        {"actEditReplace", "置換(&E)...", "", -1},
        {"actEditFindNext", "次を検索(&S)", "", -1},
        {"actEditFindPrev", "前を検索(&P)", "", -1},
        {"actEditJump", "行ジャンプ(&J)...", "", -1},
        {"actEditFormat", "SQL整形(&O)", "", -1},
        {"actEditComment", "コメント挿入/削除", "", -1},
        {"actEditUpperCase", "大文字に変更", "", -1},
        {"actEditLowerCase", "小文字に変更", "", -1},
        {"actEditIndentF", "インデント", "", -1},
        {"actEditIndentR", "逆インデント", "", -1},
        {"actEditMacroSave", "マクロ記録開始", "", -1},
        {"actEditMacroExec", "マクロ実行", "", -1},
        {"actEditOpen", "定義情報", "", -1},
        {"actViewSQL", "SQL実行(&S)", "", 10},
        {"actViewScript", "スクリプト実行", "", 11},
        {"actViewField", "表・列", "", 12, "Ctrl+T"},
        {"actViewTemplate", "SQLリファレンス", "", -1},
        {"actViewComp", "オブジェクト比較(&C)", "", -1},
        {"actViewSQLCatch", "SQLキャッチ(&C)", "SQLキャッチ|データベースで実行されているSQL文を監視します。", 105},
        {"actViewSQLCRUD", "テーブルアクセス表(&A)", "", 106},
        {"actToolIndexAdviser", "インデックスアドバイザ(&I)", "", -1},
        {"actAdminUser", "ユーザー情報(&U)", "", 3},
        {"actAdminStorage", "表スペース情報(&T)", "", 69},
        {"actAdminSession", "アプリケーション情報(&S)", "", 5},
        {"actAdminLock", "ロック情報(&L)", "", 6},
        {"actAdminDatabase", "データベース情報(&D)", "", 1},
        {"actAdminBackup", "バックアップ(&B)", "バックアップ|選択中のデータベースをバックアップします。", 7},
        {"actAdminRestore", "復元(&R)", "", 8},
        {"actToolCommandSetup", "ユーザー定義コマンドの登録(&M)", "", -1},
        {"actToolReportSetup", "レポート定義の登録(&R)", "", -1},
        {"actToolOption", "オプション(&P)...", "", -1},
        {"actToolEditorOption", "エディタオプション(&E)...", "", -1},
        {"actToolScriptOption", "スクリプト出力オプション(&S)...", "", -1},
        {"actWindowCascade", "重ねて表示(&C)", "", 25},
        {"actWindowTileH", "上下に並べて表示(&H)", "", 26},
        {"actWindowTileV", "左右に並べて表示(&V)", "", 27},
        {"actWindowArrange", "アイコンの整列(&A)", "", -1},
        {"actWindowMinimizeAll", "全てを最小化(&M)", "", -1},
        {"actWindowClose", "閉じる(&L)", "", -1},
        {"actHelp", "Talvane ヘルプ(&C)", "", -1},
        {"actHelpHomePageTop", "Talvane ホームページ(&P)", "", -1},
        {"actHelpHomePageTech", "Talvane 便利機能紹介(&T)", "", -1},
        {"actHelpHomePageFAQ", "Talvane FAQ(&F)", "", -1},
        {"actHelpAbout", "バージョン情報(&A)...", "", -1},
        {"actHelpSupport", "サポート情報(&S)...", "", -1},
    };
    return table;
}

// A linear search by exact name that returns null for names outside the table. MainShortcutClaims
// uses that null to tell the shortcut table's extra actions from the main ones.
const TzoActionInfo *FindMainAction(const QString &name)
{
    for (const auto &a : MainActionTable())
        if (name == QLatin1String(a.name))
            return &a;
    return nullptr;
}

QString PlainCaption(const QString &caption)
{
    // The order of removals matters: "置換(&E)..." loses "(&E)" and then "...", giving "置換". If the
    // lone '&' were removed first, "(E)" would be left behind. A bare "&X" loses only its
    // ampersand.
    QString text = caption;
    text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    text.remove(QRegularExpression(QStringLiteral("\\.\\.\\.$")));
    text.remove('&');
    return text.trimmed();
}

QString ActionHint(const TzoActionInfo &info)
{
    // An empty hint falls back to the plain caption, so "コミット(&C)" gives "コミット".
    const QString hint = QString::fromUtf8(info.hint);
    return hint.isEmpty() ? PlainCaption(QString::fromUtf8(info.caption)) : hint;
}

const std::vector<TzoNewObjectButton> &NewObjectButtons()
{
    // Table order is tool bar order. The kind is both the image index and the value passed to
    // RunNewObject.
    static const std::vector<TzoNewObjectButton> buttons = {
        {"btnNewTable", "新規テーブル", 45},      {"btnNewIndex", "新規インデックス", 46},
        {"btnNewView", "新規ビュー", 47},         {"btnNewProc", "新規プロシージャ", 51},
        {"btnNewFunc", "新規ファンクション", 52}, {"btnNewType", "新規タイプ", 55},
        {"btnNewTrigger", "新規トリガー", 57},    {"btnNewSeq", "新規シーケンス", 58},
        {"btnNewSynonym", "新規エイリアス", 60},  {"btnNewMView", "新規マテリアライズド照会表", 61},
        {"btnNewConst", "新規制約", 66},
    };
    return buttons;
}

QKeySequence MenuOnlyShortcut(const QString &actionName)
{
    if (actionName == QLatin1String("actEditMacroExec"))
        return QKeySequence(QStringLiteral("Ctrl+M"));
    if (actionName == QLatin1String("actEditOpen"))
        return QKeySequence(QStringLiteral("Ctrl+O"));
    return {};
}

QHash<QString, bool> DatabaseActionStates(const TzoDatabaseState &state)
{
    const bool any = state.entries > 0;
    // Worked case: entries 2 with no selection gives any = true and current = false. The
    // new-object buttons and the first list are then on, while btnNewType and the administration
    // actions are off. Entries 0 makes both flags false whatever hasCurrent says.
    const bool current = state.hasCurrent && any;
    QHash<QString, bool> on;
    for (const auto &b : NewObjectButtons())
        on.insert(QString::fromLatin1(b.name), any);
    // A type can only be created on servers from version 8 on.
    on.insert(QStringLiteral("btnNewType"), current && state.serverVersion >= 80000);
    // btnNewType already got the loop's value; the insert before this replaces it, because
    // QHash::insert overwrites.
    for (const char *name : {"actDBCommit", "actDBRollback", "actViewScript", "actViewSQLCatch", "actViewSQLCRUD",
                             "actDBLogoff", "actViewSQL", "actViewField", "actViewTemplate", "actViewComp",
                             "actToolIndexAdviser"})
        on.insert(QString::fromLatin1(name), any);
    for (const char *name : {"actAdminUser", "actAdminStorage", "actAdminSession", "actAdminLock", "actAdminDatabase",
                             "actAdminBackup", "actAdminRestore"})
        on.insert(QString::fromLatin1(name), current);
    return on;
}

bool NeedsCurrentDatabase(const QString &actionName)
{
    // Both RunHandler and UpdateDatabaseActions check this set; either one alone would leave a
    // window openable without a database.
    static const QSet<QString> names = {
        "actViewSQL",      "actViewScript",   "actViewField",        "actViewTemplate", "actViewComp",
        "actViewSQLCatch", "actViewSQLCRUD",  "actToolIndexAdviser", "actAdminUser",    "actAdminStorage",
        "actAdminSession", "actAdminLock",    "actAdminDatabase",    "actAdminBackup",  "actAdminRestore",
    };
    return names.contains(actionName);
}

QHash<QString, QKeySequence> ResolveShortcuts(const std::vector<TzoShortcutClaim> &claims,
                                              QVector<TzoShortcutConflict> *conflicts)
{
    QHash<QString, QKeySequence> result;
    // Holds pointers into claims, which outlive this loop. A null value from taken.value means the
    // key is still free.
    QHash<QKeySequence, const TzoShortcutClaim *> taken;
    for (const auto &c : claims) {
        // Owners without a key still get an entry, so callers can apply an empty shortcut and
        // clear an old one.
        if (c.key.isEmpty()) {
            result.insert(c.owner, QKeySequence());
            continue;
        }
        // Only the first chord is compared and kept: a claim of "Ctrl+K, Ctrl+C" is stored and
        // tested as Ctrl+K.
        const QKeySequence key(c.key[0]); // one chord per action
        if (const TzoShortcutClaim *first = taken.value(key)) {
            // The loser keeps an explicit empty key. If an owner appears twice, its later entry
            // replaces the earlier one in result.
            result.insert(c.owner, QKeySequence());
            if (conflicts)
                conflicts->append({first->owner, first->caption, c.owner, c.caption, key});
            continue;
        }
        taken.insert(key, &c);
        result.insert(c.owner, key);
    }
    return result;
}

QString ConflictMessage(const TzoShortcutConflict &c)
{
    // With three arguments, QString::arg fills %1 to %3, and %3 is filled at both of its places.
    return QStringLiteral("ショートカット %1 は「%2」と「%3」に重複して割り当てられています。「%3」の割り当てを外しました。")
        .arg(c.key.toString(QKeySequence::NativeText), PlainCaption(c.keeperCaption), PlainCaption(c.loserCaption));
}

// The prefix keeps user command names apart from action names in the shared result hash.
QString UserCommandOwner(const QString &name) { return QStringLiteral("usercmd:") + name; }

std::vector<TzoShortcutClaim> MainShortcutClaims(const QHash<QString, QKeySequence> &shortcuts,
                                                 const QVector<TzoCommandKey> &commands)
{
    std::vector<TzoShortcutClaim> claims;
    for (const auto &info : MainActionTable()) {
        const QString name = QLatin1String(info.name);
        // A key in shortcuts wins even when it is empty. An empty result then still falls back to
        // the menu-only key.
        QKeySequence key = shortcuts.contains(name) ? shortcuts.value(name) : QKeySequence(QLatin1String(info.fixedShortcut));
        if (key.isEmpty())
            key = MenuOnlyShortcut(name);
        claims.push_back({name, QString::fromUtf8(info.caption), key});
    }
    // The object list's actions take their keys from here as well.
    for (const auto &e : ShortcutTable()) {
        const QString name = QLatin1String(e.actionName);
        // Names already claimed from the action table are skipped, so each action claims only
        // once, with the earlier precedence.
        if (!FindMainAction(name))
            claims.push_back({name, name, shortcuts.value(name)});
    }
    // Refresh comes after all actions, so an action given F5 keeps it and the refresh item loses
    // it.
    claims.push_back({RefreshOwner, RefreshCaption, QKeySequence(Qt::Key_F5)});
    for (const auto &c : commands)
        claims.push_back({UserCommandOwner(c.name), c.name, c.key});
    return claims;
}

const TzoShortcutClaim *ClaimOfKey(const std::vector<TzoShortcutClaim> &claims, const QKeySequence &key,
                                   const QString &owner)
{
    // Compares first chords only, like ResolveShortcuts, and returns the earliest matching claim,
    // which is the one that holds the key.
    if (key.isEmpty())
        return nullptr;
    const QKeySequence wanted(key[0]);
    for (const auto &c : claims)
        if (c.owner != owner && !c.key.isEmpty() && QKeySequence(c.key[0]) == wanted)
            return &c;
    return nullptr;
}
