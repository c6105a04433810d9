/*
 * Builds a modal dialog that picks a database from the open object-list windows, a schema and a
 * table name, and shows that table's rows in a data frame. Choosing a database (BindDatabase)
 * refills the schema and name boxes from the stored name-table option and the catalog, then tries
 * to load the rows. Typing in either box closes the rows until Register or another database choice
 * loads them again. Register checks the table in SYSCAT.TABLES, offers to create it when it is
 * absent, and stores "schema.name" for that database in ScriptOption.NameTable. InitialData
 * inserts catalog rows and reloads, and ShowNameTableEditor runs the dialog and returns the stored
 * value.
 */
#include "objects/ui/nametableeditor.h"
#include "db/connectname.h"
#include "app/core/options.h"
#include "controls/guard.h"
#include "controls/messagebox.h"
#include "controls/shell.h"
#include "controls/windowsize.h"
#include "db/dbcontext.h"
#include "db/dberror.h"
#include "objects/nametable.h"
#include "objects/scriptplanner.h"
#include "objects/ui/objectlistwindow.h"
#include "sql/ui/fradata.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Key under which the dialog's geometry is kept: the constructor restores it and the destructor
// stores it.
const QString SizeName = QStringLiteral("NAMETABLE");

// Makes an expanding, fixed-height combo box owned by parent; editable boxes also accept typed
// text that is not in their list.
QComboBox *Box(QWidget *parent, const char *name, bool editable)
{
    auto *b = new QComboBox(parent);
    b->setObjectName(QLatin1String(name));
    b->setEditable(editable);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return b;
}

// Takes every shell context window that is an object list, in the shell's order. When there is no
// shell, or none of its windows is a list, the given window alone is used if it is not null, so
// the result is empty only when both fail.
QList<TfrmObject *> ObjectLists(TfrmObject *fallback)
{
    QList<TfrmObject *> lists;
    if (AppShell())
        for (TzoContextWindow *c : AppShell()->ContextWindows())
            if (auto *list = qobject_cast<TfrmObject *>(c))
                lists << list;
    if (lists.isEmpty() && fallback)
        lists << fallback;
    return lists;
}
} // namespace

TfrmNameTable::TfrmNameTable(TfrmObject *objectList, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNameTable"));
    setWindowTitle(QStringLiteral("スクリプト名テーブル"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    cmbDatabase = Box(this, "cmbDatabase", false);
    cmbSchema = Box(this, "cmbSchema", true);
    cmbName = Box(this, "cmbName", true);
    form->addRow(QStringLiteral("データベース"), cmbDatabase);
    form->addRow(QStringLiteral("スキーマ"), cmbSchema);
    form->addRow(QStringLiteral("名前"), cmbName);
    layout->addLayout(form);
    fraData = new TfraData(this);
    layout->addWidget(fraData, 1);
    auto *buttons = new QHBoxLayout;
    btnRegister = new QPushButton(QStringLiteral("登録(&C)"), this);
    btnRegister->setObjectName(QStringLiteral("btnRegister"));
    btnInitial = new QPushButton(QStringLiteral("初期データ登録"), this);
    btnInitial->setObjectName(QStringLiteral("btnInitial"));
    btnClose = new QPushButton(QStringLiteral("終了(&X)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(btnRegister);
    buttons->addWidget(btnInitial);
    buttons->addStretch();
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);

    const QList<TfrmObject *> lists = ObjectLists(objectList);
    for (TfrmObject *list : lists)
        cmbDatabase->addItem(list->ConnectText(), QVariant::fromValue<QObject *>(list));
    RestoreWindowSize(this, SizeName);

    connect(cmbDatabase, &QComboBox::currentIndexChanged, this, Guarded(this, &TfrmNameTable::BindDatabase));
    // Changing the table closes its rows.
    for (QComboBox *box : {cmbSchema, cmbName})
        connect(box, &QComboBox::editTextChanged, this, Guarded([this] {
            // The shown rows belong to the previous table name, so they are closed and
            // initial-data registration is disabled until LoadRows succeeds again.
            fraData->CloseData();
            btnInitial->setEnabled(false);
            UpdateCaption();
        }));
    connect(btnRegister, &QPushButton::clicked, this, Guarded([this] { Register(); }));
    connect(btnInitial, &QPushButton::clicked, this, Guarded(this, &TfrmNameTable::InitialData));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    // indexOf gives -1 when objectList is null or not among the lists, so the first entry is
    // chosen. addItem has already made item 0 current, and setting 0 again would emit no signal,
    // so the equal case calls BindDatabase directly. Example: lists [A, B] with objectList B gives
    // index 1, and setCurrentIndex(1) fires the connected signal.
    const int index = std::max(0, int(lists.indexOf(objectList)));
    if (cmbDatabase->currentIndex() == index)
        BindDatabase(index);
    else
        cmbDatabase->setCurrentIndex(index);
}

TfrmNameTable::~TfrmNameTable()
{
    StoreWindowSize(this, SizeName);
}

void TfrmNameTable::BindDatabase(int index)
{
    // Null when the index is -1 or the item holds no list; the frame then gets no context and the
    // method stops after clearing.
    m_list = qobject_cast<TfrmObject *>(cmbDatabase->itemData(index).value<QObject *>());
    fraData->CloseData();
    fraData->SetContext(m_list ? &m_list->Db() : nullptr);
    btnInitial->setEnabled(false);
    if (!m_list)
        return;
    QStringList users;
    try {
        m_list->Db().ListUsers(users);
    } catch (...) {
        // The box still takes a typed schema.
    }
    // The stored value is split at its last dot, so "APP.NAMES" gives schema APP and name NAMES. A
    // value without a dot, the empty one included, is taken as a bare name in the connection's
    // current schema.
    const QString stored = NameTableFor(ScriptOption.NameTable, m_list->DatabaseName());
    const int dot = int(stored.lastIndexOf(QLatin1Char('.')));
    const QString schema = dot >= 0 ? stored.left(dot) : m_list->Db().Connection().CurrentSchema;
    const QString name = dot >= 0 ? stored.mid(dot + 1) : stored;
    {
        // Blocks the boxes' signals so that filling them does not run the edit handler for each
        // intermediate text; the caption is updated once afterwards.
        const QSignalBlocker b1(cmbSchema), b2(cmbName);
        cmbSchema->clear();
        cmbSchema->addItems(users);
        cmbSchema->setEditText(schema);
        QStringList tables;
        try {
            // Table names are listed only for the resolved schema; a failure leaves the list empty
            // but keeps the typed name.
            m_list->Db().FetchObjectNames(tables, schema, QStringLiteral("TABLE"));
        } catch (...) {
        }
        cmbName->clear();
        cmbName->addItems(tables);
        cmbName->setEditText(name);
    }
    UpdateCaption();
    try {
        LoadRows();
    } catch (...) {
        // A missing or unsuitable table is for 登録 to tell.
    }
}

void TfrmNameTable::UpdateCaption()
{
    // Uses the trimmed box texts, so an empty schema still shows the dot; the database part is
    // empty when no list is bound.
    setWindowTitle(QStringLiteral("スクリプト名テーブル編集 - ") + cmbSchema->currentText().trimmed() + QLatin1Char('.') +
                   cmbName->currentText().trimmed() + QStringLiteral(" @ ") +
                   (m_list ? DatabaseShortName(m_list->DatabaseName()) : QString()));
}

// Always begins by closing the data and disabling initial-data registration, so with no list, an
// empty schema or an empty name the frame stays closed. The button is enabled only after Open
// returns; if Reload or Open throws, it stays disabled and the exception reaches the caller.
void TfrmNameTable::LoadRows()
{
    const QString schema = cmbSchema->currentText().trimmed(), name = cmbName->currentText().trimmed();
    fraData->CloseData();
    btnInitial->setEnabled(false);
    if (!m_list || schema.isEmpty() || name.isEmpty())
        return;
    fraData->Title = schema + QLatin1Char('.') + name;
    fraData->SetSQL(NameTableSelectSql(schema, name));
    fraData->Reload();
    fraData->Open();
    btnInitial->setEnabled(true);
}

// Checks the name first, then the schema, and focuses the box that is empty. Answering No to the
// creation question throws nothing, so the flow still reaches the store at the end and returns
// true.
bool TfrmNameTable::Register()
{
    const QString schema = cmbSchema->currentText().trimmed(), name = cmbName->currentText().trimmed();
    if (name.isEmpty()) {
        ShowMessageBox(QStringLiteral("名前を入力して下さい。"), MB::OK | MB::IconWarning);
        cmbName->setFocus();
        return false;
    }
    if (schema.isEmpty()) {
        ShowMessageBox(QStringLiteral("スキーマ名を入力して下さい。"), MB::OK | MB::IconWarning);
        cmbSchema->setFocus();
        return false;
    }
    if (!m_list)
        return false;
    try {
        // A table the catalog does not know is offered to be created.
        bool exists = false;
        {
            // TRIM on TABSCHEMA lets schemas stored with trailing blanks match; the name is
            // compared as typed. The query is closed before any further statement runs on the
            // connection.
            TzoSQLQuery &q = m_list->Db().OpenQueryParams(
                QStringLiteral("SELECT 1 FROM SYSCAT.TABLES WHERE TRIM(TABSCHEMA) = :OWNER AND TABNAME = :NAME"),
                QMap<QString, QString>{{QStringLiteral("OWNER"), schema}, {QStringLiteral("NAME"), name}});
            exists = !q.Eof();
            q.Close();
        }
        if (!exists) {
            // After creation the rows are not loaded here, so the frame stays closed until the
            // next load.
            if (ShowMessageBox(QStringLiteral("テーブルが見つかりません。新規作成しますか？"),
                               MB::YesNo | MB::IconQuestion) == IDYES)
                m_list->Db().ExecSQL(NameTableCreateSql(schema, name));
        } else {
            // A column mismatch from the select surfaces as the DbError handled below.
            LoadRows();
        }
    } catch (const DbError &e) {
        // Either code is reported as a table layout mismatch; both error paths return false
        // without storing anything.
        if (e.Db2Code() == QLatin1String("SQL0206N") || e.SqlState() == QLatin1String("42703")) {
            ShowMessageBox(QStringLiteral("テーブルレイアウトが一致しません。"), MB::OK | MB::IconWarning);
            return false;
        }
        ShowMessageBox(e.Text(), MB::OK | MB::IconError);
        return false;
    }
    // Kept per database name, the key BindDatabase and ShowNameTableEditor read it back with.
    SetNameTableFor(ScriptOption.NameTable, m_list->DatabaseName(), schema + QLatin1Char('.') + name);
    return true;
}

void TfrmNameTable::InitialData()
{
    // Only a successful LoadRows leaves the frame open, so this check agrees with the button's
    // enabled state.
    if (!m_list || !fraData->IsOpen())
        return;
    // The single check box chooses all objects or only owned ones; its checked state is read back
    // after the dialog closes.
    QVector<CheckEntry> checks{{QStringLiteral("全オブジェクトを登録する(非チェック時は所有オブジェクトのみ)"), false}};
    if (ShowCheckMessageBox(QStringLiteral("初期データを登録しますか？"), MB::YesNo | MB::IconQuestion, checks) != IDYES)
        return;
    const QString schema = cmbSchema->currentText().trimmed(), name = cmbName->currentText().trimmed();
    try {
        // The frame is closed before the insert. Any std::exception from building or inserting the
        // rows is shown, and the rows are reloaded either way.
        fraData->CloseData();
        const QVector<TzoNameTableRow> rows = InitialNameTableRows(m_list->Db(), checks[0].checked, schema);
        InsertNameTableRows(m_list->Db(), schema, name, rows);
    } catch (const std::exception &e) {
        ShowMessageBox(QStringLiteral("初期データを登録できませんでした。登録は取り消されました。\n") +
                           QString::fromUtf8(e.what()),
                       MB::OK | MB::IconError);
    }
    try {
        LoadRows();
    } catch (const std::exception &e) {
        ShowMessageBox(QString::fromUtf8(e.what()), MB::OK | MB::IconError);
    }
}

QString ShowNameTableEditor(TfrmObject *objectList)
{
    // The list is both the preselected database and the parent. The option is read after exec, so
    // the result reflects a successful Register; it is empty for a null list.
    TfrmNameTable editor(objectList, objectList);
    editor.exec();
    return objectList ? NameTableFor(ScriptOption.NameTable, objectList->DatabaseName()) : QString();
}
