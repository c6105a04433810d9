/*
 * Builds and drives the trigger window: a definition tab whose controls map onto a
 * TzoTriggerModel, a source tab holding the whole statement text, and a cross-reference tab.
 * LoadDefinition fetches the model into m_loaded and ShowModel writes it into the controls;
 * EditedModel reads the controls back over a copy of m_loaded, and ApplyEnabling, CreateScript,
 * Compile and GotoError all work from that copy. The m_filling flag is held while code fills
 * controls, so their change signals neither mark the window changed nor refill lists. Compile
 * builds statements from the active tab, previews generated ones, runs them through
 * TzoSourceCompileRunner and sends database errors to the error list, which PageShown moves
 * between the two editors' splitters.
 */
#include "definitions/ui/frmtrigger.h"
#include "controls/contextwindow.h"
#include "controls/guard.h"
#include "controls/messagebox.h"
#include "db/dbcontext.h"
#include "db/objectkind.h"
#include "definitions/defregistry.h"
#include "definitions/ui/columnlistdialog.h"
#include "definitions/ui/ddlpreview.h"
#include "definitions/ui/fracross.h"
#include "definitions/ui/namepanel.h"
#include "definitions/ui/sourceerrorlist.h"
#include "editor/ui/memo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

// For a new trigger an empty tableSchema falls back to the trigger's own schema, so the table box
// starts in the same schema; table itself may stay empty.
TfrmTrigger::TfrmTrigger(TzoContextWindow *objectList, const QString &schema, const QString &name,
                         const QString &tableSchema, const QString &table)
    : TzoForm(objectList, ObjectKind::Trigger, QStringLiteral("TRIGGER"), QStringLiteral("TRIGGER")),
      m_newTableSchema(tableSchema.isEmpty() ? schema : tableSchema), m_newTable(table)
{
    const TzoNamePanel head = AddNamePanel(this, Layout());
    cmbSchema = head.schema;
    txtName = head.name;
    pagObject = head.pages;

    lstError = new SourceErrorList(this);
    tabDefinition = new QWidget(pagObject);
    BuildDefinitionTab();
    pagObject->addTab(tabDefinition, QStringLiteral("定義情報"));
    tabSource = new QWidget(pagObject);
    auto *sl = new QVBoxLayout(tabSource);
    splSource = new QSplitter(Qt::Vertical, tabSource);
    txtSource = new TzoMemo(splSource);
    txtSource->setObjectName(QStringLiteral("txtSource"));
    sl->addWidget(splSource, 1);
    pagObject->addTab(tabSource, QStringLiteral("ソース"));
    auto *cross = new TfraCross(this, pagObject);
    tabCross = AddFramePage(pagObject, cross, QStringLiteral("相関"));
    // The error list is first placed under the body editor, since the definition tab is tab 0;
    // PageShown moves it when another tab is shown.
    lstError->MoveTo(splBody);

    SetSourcePage(tabSource, txtSource);
    SetCrossPage(tabCross, cross);
    AddStandardActions({actCompile, actRefresh, actDelete, actExit});
    SetPageControl(pagObject);

    // currentChanged passes the new index, which is dropped; PageShown reads the active page
    // itself.
    connect(pagObject, &QTabWidget::currentChanged, this, Guarded([this](int) { PageShown(); }));
    connect(lstError, &SourceErrorList::positionChosen, this, Guarded(this, &TfrmTrigger::GotoError));
    cmbSchema->setEditText(schema);
    txtName->setText(name);
    // IsNew is read only after SetObject, so the defaults below fill only a window opened for a
    // trigger not yet stored.
    SetObject(schema, name);
    if (IsNew()) {
        cmbTableOwner->setEditText(m_newTableSchema);
        cmbTable->setEditText(m_newTable);
        txtBody->setText(NewTriggerBody().join(QLatin1Char('\n')));
        // Row granularity is preselected; timing and event stay unchecked until the user picks
        // them, and Validate refuses to compile without both.
        rdoRow->setChecked(true);
    }
    // ApplyEnabling runs last so the update-column, transition and NO CASCADE controls start in
    // the state matching the values just set.
    WatchChanges();
    ApplyEnabling();
}

void TfrmTrigger::BuildDefinitionTab()
{
    auto *v = new QVBoxLayout(tabDefinition);
    auto *group = new QGroupBox(QStringLiteral("起動条件"), tabDefinition);
    auto *g = new QGridLayout(group);
    int row = 0;
    g->addWidget(new QLabel(QStringLiteral("スキーマ"), group), row, 0);
    cmbTableOwner = new QComboBox(group);
    cmbTableOwner->setObjectName(QStringLiteral("cmbTableOwner"));
    cmbTableOwner->setEditable(true);
    g->addWidget(cmbTableOwner, row, 1);
    g->addWidget(new QLabel(QStringLiteral("テーブル"), group), row, 2);
    cmbTable = new QComboBox(group);
    cmbTable->setObjectName(QStringLiteral("cmbTable"));
    cmbTable->setEditable(true);
    g->addWidget(cmbTable, row, 3, 1, 3);
    ++row;
    // Builds a titled box of radio buttons, stores each new button through its pointer and adds it
    // to a new QButtonGroup owned by the form with ids 0, 1, 2 in the order given, so timing reads
    // before 0, after 1, instead 2.
    const auto radios = [&](const QString &title, QButtonGroup *&buttons, std::initializer_list<std::pair<QRadioButton **, const char *>> items) {
        auto *box = new QGroupBox(title, group);
        auto *h = new QHBoxLayout(box);
        buttons = new QButtonGroup(this);
        int id = 0;
        for (const auto &[button, caption] : items) {
            *button = new QRadioButton(QString::fromUtf8(caption), box);
            buttons->addButton(*button, id++);
            h->addWidget(*button);
        }
        return box;
    };
    auto *timing = radios(QStringLiteral("タイミング"), grpTiming, {{&rdoBefore, "前"}, {&rdoAfter, "後"}, {&rdoInstead, "代替"}});
    // NO CASCADE sits inside the timing box but belongs to no button group; ApplyEnabling enables
    // it from the edited model.
    chkNoCascade = new QCheckBox(QStringLiteral("NO CASCADE"), timing);
    timing->layout()->addWidget(chkNoCascade);
    g->addWidget(timing, row, 0, 1, 3);
    auto *event = radios(QStringLiteral("イベント"), grpEvent, {{&rdoInsert, "INSERT"}, {&rdoUpdate, "UPDATE"}, {&rdoDelete, "DELETE"}});
    g->addWidget(event, row, 3, 1, 3);
    ++row;
    lblUpdateColumns = new QLabel(QStringLiteral("変更列"), group);
    g->addWidget(lblUpdateColumns, row, 0);
    txtUpdateColumns = new QLineEdit(group);
    txtUpdateColumns->setObjectName(QStringLiteral("txtUpdateColumns"));
    g->addWidget(txtUpdateColumns, row, 1, 1, 4);
    btnColumns = new QPushButton(QStringLiteral("項目一覧"), group);
    g->addWidget(btnColumns, row, 5);
    ++row;
    // Builds a box with an old and a new label-and-edit pair, returning all four widgets through
    // the reference parameters so ApplyEnabling can enable each side separately.
    const auto pair = [&](const QString &title, QLabel *&lblOld, QLineEdit *&txtOld, QLabel *&lblNew, QLineEdit *&txtNew) {
        auto *box = new QGroupBox(title, group);
        auto *h = new QHBoxLayout(box);
        lblOld = new QLabel(QStringLiteral("旧"), box);
        txtOld = new QLineEdit(box);
        lblNew = new QLabel(QStringLiteral("新"), box);
        txtNew = new QLineEdit(box);
        h->addWidget(lblOld);
        h->addWidget(txtOld);
        h->addWidget(lblNew);
        h->addWidget(txtNew);
        return box;
    };
    g->addWidget(pair(QStringLiteral("遷移変数"), lblOldRow, txtOldRow, lblNewRow, txtNewRow), row, 0, 1, 3);
    g->addWidget(pair(QStringLiteral("遷移表"), lblOldTable, txtOldTable, lblNewTable, txtNewTable), row, 3, 1, 3);
    ++row;
    g->addWidget(radios(QStringLiteral("単位"), grpGranularity, {{&rdoStatement, "ステートメント"}, {&rdoRow, "行"}}), row, 0, 1, 3);
    v->addWidget(group);
    auto *comment = new QHBoxLayout;
    comment->addWidget(new QLabel(QStringLiteral("コメント"), tabDefinition));
    txtComment = new QLineEdit(tabDefinition);
    txtComment->setObjectName(QStringLiteral("txtComment"));
    comment->addWidget(txtComment, 1);
    v->addLayout(comment);
    splBody = new QSplitter(Qt::Vertical, tabDefinition);
    txtBody = new TzoMemo(splBody);
    txtBody->setObjectName(QStringLiteral("txtBody"));
    v->addWidget(splBody, 1);

    // Shared slot for user edits: ignored while controls are being filled, otherwise it
    // re-evaluates which controls apply and marks the window changed.
    const auto changed = Guarded([this] {
        if (m_filling)
            return;
        ApplyEnabling();
        SetChanged(true);
    });
    // idClicked is emitted for clicks, not for setChecked calls, so the selections made in
    // ShowModel and ApplyEnabling do not count as edits.
    for (QButtonGroup *b : {grpTiming, grpEvent, grpGranularity})
        connect(b, &QButtonGroup::idClicked, this, changed);
    // toggled fires on programmatic changes as well and in both directions, hence the m_filling
    // check; entering or leaving instead-of reloads the table box because that timing lists views
    // rather than tables.
    connect(rdoInstead, &QRadioButton::toggled, this, Guarded([this] {
        if (!m_filling)
            FillTableList();
    }));
    connect(chkNoCascade, &QCheckBox::clicked, this, changed);
    // textEdited fires only for typing, so setText in ShowModel never reaches the shared slot.
    for (QLineEdit *e : {txtUpdateColumns, txtOldRow, txtNewRow, txtOldTable, txtNewTable, txtComment})
        connect(e, &QLineEdit::textEdited, this, changed);
    // editTextChanged also fires when FillTableList or ShowModel set the text, which m_filling
    // suppresses; a table change only marks the window changed and does not re-run ApplyEnabling.
    connect(cmbTable, &QComboBox::editTextChanged, this, Guarded([this] {
        if (!m_filling)
            SetChanged(true);
    }));
    // The table list is refreshed when the owner box finishes editing, not on every keystroke.
    connect(cmbTableOwner->lineEdit(), &QLineEdit::editingFinished, this, Guarded([this] { FillTableList(); }));
    // QScintilla emits textChanged for setText too, so the m_filling check keeps ShowModel's load
    // from marking the window changed.
    connect(txtBody, &QsciScintilla::textChanged, this, Guarded([this] {
        if (!m_filling)
            SetChanged(true);
    }));
    connect(btnColumns, &QPushButton::clicked, this, Guarded([this] { ChooseColumns(); }));
}

TzoChildWindow *TfrmTrigger::Open(TzoContextWindow *objectList, const TzoOpenRequest &request)
{
    // The object list's pages: 1 source, 3 cross reference, else the definition.
    const int page = request.page == 1 ? 1 : request.page == 3 ? 2 : 0;
    // An already open window for the request is returned with the mapped tab index; only otherwise
    // is a new window built.
    if (TzoForm *open = TzoForm::ShowOpen(ObjectKind::Trigger, objectList, request, page))
        return open;
    auto *w = new TfrmTrigger(objectList, request.schema, request.name, request.targetSchema, request.targetName);
    // A window without a name opens on tab 0, because ChangedIsNew hides the source and
    // cross-reference tabs for a new trigger; request page 3 with an empty name still shows the
    // definition tab.
    w->Present(request.name.isEmpty() ? 0 : page);
    return w;
}

void TfrmTrigger::ChangedIsNew()
{
    TzoForm::ChangedIsNew();
    const bool isNew = IsNew();
    cmbSchema->setEnabled(isNew);
    txtName->setEnabled(isNew);
    // Source and cross-reference tabs are hidden while the trigger is new, so it is defined only
    // through the controls.
    for (QWidget *tab : {tabSource, tabCross})
        pagObject->setTabVisible(pagObject->indexOf(tab), !isNew);
    if (isNew)
        txtName->setFocus();
}

void TfrmTrigger::ApplyEnabling()
{
    // The model decides which parts apply from the current timing, event and granularity, so the
    // rules live in TzoTriggerModel::Enabling rather than here.
    const TzoTriggerModel m = EditedModel();
    const TzoTriggerEnabling on = m.Enabling();
    // The update-column edit, its label and the column button share one flag.
    for (QWidget *w : {static_cast<QWidget *>(txtUpdateColumns), static_cast<QWidget *>(lblUpdateColumns),
                       static_cast<QWidget *>(btnColumns)})
        w->setEnabled(on.updateColumns);
    txtNewRow->setEnabled(on.newRow);
    lblNewRow->setEnabled(on.newRow);
    txtOldRow->setEnabled(on.oldRow);
    lblOldRow->setEnabled(on.oldRow);
    txtNewTable->setEnabled(on.newTable);
    lblNewTable->setEnabled(on.newTable);
    txtOldTable->setEnabled(on.oldTable);
    lblOldTable->setEnabled(on.oldTable);
    rdoStatement->setEnabled(on.statement);
    chkNoCascade->setEnabled(on.noCascade);
    // Only AFTER triggers run per statement: the others run per row.
    if (!on.statement && rdoStatement->isChecked())
        rdoRow->setChecked(true);
}

TzoTriggerModel TfrmTrigger::EditedModel() const
{
    // Starting from the loaded copy keeps model fields that have no control at their loaded
    // values; every field with a control is overwritten below.
    TzoTriggerModel m = m_loaded;
    m.isNew = IsNew();
    m.id = CompileTarget();
    m.tableSchema = cmbTableOwner->currentText().trimmed();
    m.table = cmbTable->currentText().trimmed();
    // A group with no checked button yields None, as for a new trigger before a timing or event is
    // clicked, or after ShowModel displayed a None value.
    m.timing = rdoBefore->isChecked()    ? TzoTriggerTiming::Before
               : rdoAfter->isChecked()   ? TzoTriggerTiming::After
               : rdoInstead->isChecked() ? TzoTriggerTiming::InsteadOf
                                         : TzoTriggerTiming::None;
    m.event = rdoInsert->isChecked()   ? TzoTriggerEvent::Insert
              : rdoUpdate->isChecked() ? TzoTriggerEvent::Update
              : rdoDelete->isChecked() ? TzoTriggerEvent::Delete
                                       : TzoTriggerEvent::None;
    m.granularity = rdoStatement->isChecked() ? TzoTriggerGranularity::Statement
                    : rdoRow->isChecked()     ? TzoTriggerGranularity::Row
                                              : TzoTriggerGranularity::None;
    m.noCascade = chkNoCascade->isChecked();
    m.updateColumns = txtUpdateColumns->text().trimmed();
    m.oldRow = txtOldRow->text().trimmed();
    m.newRow = txtNewRow->text().trimmed();
    m.oldTable = txtOldTable->text().trimmed();
    m.newTable = txtNewTable->text().trimmed();
    // The body is rebuilt from the editor's lines joined with newlines; the comment is the one
    // text field kept untrimmed.
    m.body = txtBody->Lines().join(QLatin1Char('\n'));
    m.comment = txtComment->text();
    return m;
}

TzoObjectId TfrmTrigger::CompileTarget() const
{
    // An existing trigger compiles under its stored schema and name, whose fields are disabled for
    // it; a new one uses the typed fields passed through TypedName.
    if (!IsNew())
        return {ObjectKind::Trigger, Schema(), ObjectName()};
    return {ObjectKind::Trigger, TypedName(cmbSchema->currentText()), TypedName(txtName->text())};
}

void TfrmTrigger::ShowModel(const TzoTriggerModel &m)
{
    // m_filling stays set while the controls are written so their slots neither mark the window
    // changed nor refill the table list.
    m_filling = true;
    cmbTableOwner->setEditText(m.tableSchema);
    // An exclusive group will not leave all its buttons unchecked, so exclusivity is dropped while
    // clearing and setting; this lets a None value show as no selection, and exclusivity is
    // restored afterwards.
    for (QButtonGroup *b : {grpTiming, grpEvent, grpGranularity})
        b->setExclusive(false);
    for (QButtonGroup *b : {grpTiming, grpEvent, grpGranularity})
        for (QAbstractButton *button : b->buttons())
            button->setChecked(false);
    rdoBefore->setChecked(m.timing == TzoTriggerTiming::Before);
    rdoAfter->setChecked(m.timing == TzoTriggerTiming::After);
    rdoInstead->setChecked(m.timing == TzoTriggerTiming::InsteadOf);
    rdoInsert->setChecked(m.event == TzoTriggerEvent::Insert);
    rdoUpdate->setChecked(m.event == TzoTriggerEvent::Update);
    rdoDelete->setChecked(m.event == TzoTriggerEvent::Delete);
    rdoStatement->setChecked(m.granularity == TzoTriggerGranularity::Statement);
    rdoRow->setChecked(m.granularity == TzoTriggerGranularity::Row);
    for (QButtonGroup *b : {grpTiming, grpEvent, grpGranularity})
        b->setExclusive(true);
    chkNoCascade->setChecked(m.noCascade);
    txtUpdateColumns->setText(m.updateColumns);
    txtOldRow->setText(m.oldRow);
    txtNewRow->setText(m.newRow);
    txtOldTable->setText(m.oldTable);
    txtNewTable->setText(m.newTable);
    txtComment->setText(m.comment);
    txtBody->setText(m.body);
    txtBody->SetCaret(0, 0);
    // The rdoInstead toggle was suppressed above, so the table list is filled here for the loaded
    // owner and timing; FillTableList restores m_filling to the value it found on entry.
    m_filling = false;
    FillTableList();
    m_filling = true;
    // The table text is set after the refill because FillTableList keeps whatever text the box
    // already had; m_filling stops editTextChanged from marking the window changed.
    cmbTable->setEditText(m.table);
    m_filling = false;
    ApplyEnabling();
}

bool TfrmTrigger::LoadDefinition()
{
    // A new trigger has nothing stored, so loading succeeds and leaves the constructor's defaults
    // in place.
    if (IsNew())
        return true;
    TzoTriggerModel m;
    m.id = {ObjectKind::Trigger, Schema(), ObjectName()};
    if (!m.Load(Db()))
        return false;
    // m_loaded is replaced only after a successful load, and EditedModel builds on it.
    m_loaded = m;
    ShowModel(m);
    return true;
}

void TfrmTrigger::FillTableList()
{
    const QString owner = cmbTableOwner->currentText().trimmed();
    const QString current = cmbTable->currentText();
    QStringList names;
    // With an empty owner nothing is fetched and the table box is just emptied; an instead-of
    // trigger is offered the owner's views, any other timing its tables.
    if (!owner.isEmpty())
        Db().FetchObjectNames(names, owner, rdoInstead->isChecked() ? QStringLiteral("VIEW") : QStringLiteral("TABLE"));
    // The previous flag is saved rather than cleared, so a call from inside ShowModel leaves
    // m_filling as ShowModel set it.
    const bool was = m_filling;
    m_filling = true;
    // clear() also empties the edit text, so the text present before the refill is put back after
    // the items are added.
    cmbTable->clear();
    cmbTable->addItems(names);
    cmbTable->setEditText(current);
    // The schema list is fetched only while the owner box has no items, in practice on the first
    // call; the typed owner text survives addItems.
    if (cmbTableOwner->count() == 0) {
        QStringList schemas;
        Db().ListSchemas(schemas);
        const QString ownerText = cmbTableOwner->currentText();
        cmbTableOwner->addItems(schemas);
        cmbTableOwner->setEditText(ownerText);
    }
    m_filling = was;
}

void TfrmTrigger::ChooseColumns()
{
    const QString owner = cmbTableOwner->currentText().trimmed();
    const QString table = cmbTable->currentText().trimmed();
    QStringList all;
    // Column names come from the catalog in column-number order; the stored schema is compared
    // after TRIM, while the table name must match exactly.
    for (const QStringList &row : Db().QueryRows(
             QStringLiteral("SELECT COLNAME FROM SYSCAT.COLUMNS WHERE TRIM(TABSCHEMA) = :OWNER AND TABNAME = :NAME"
                            " ORDER BY COLNO"),
             {{QStringLiteral("OWNER"), owner}, {QStringLiteral("NAME"), table}}))
        all << row.value(0);
    QStringList chosen;
    // Existing entries are parsed back from the comma list: empty pieces are skipped and a quoted
    // name loses its quotes with doubled quotes undone, e.g. "A""B" becomes A"B; a lone quote has
    // size 1 and is kept as it is.
    for (const QString &part : txtUpdateColumns->text().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        QString name = part.trimmed();
        if (name.size() > 1 && name.startsWith(QLatin1Char('"')) && name.endsWith(QLatin1Char('"')))
            name = name.mid(1, name.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        if (!name.isEmpty())
            chosen << name;
    }
    const QStringList before = chosen;
    // Cancelling, or returning the same selection that was parsed, leaves both the field and the
    // changed flag untouched.
    if (!TfrmColumnList::Edit(this, all, chosen) || chosen == before)
        return;
    QStringList quoted;
    for (const QString &name : std::as_const(chosen))
        quoted << QuoteName(name, AllowLowerCase());
    txtUpdateColumns->setText(quoted.join(QStringLiteral(", ")));
    SetChanged(true);
}

bool TfrmTrigger::Validate()
{
    // Name fields are required on every tab; the table, timing and event checks apply only on the
    // definition tab, since the source tab compiles its text as typed.
    if (!RequireNameFields(cmbSchema, txtName))
        return false;
    if (!PageActive(tabDefinition))
        return true;
    // Warns, moves focus to the offending control and returns false so each check can return its
    // result directly.
    const auto refuse = [this](const QString &text, QWidget *field) {
        Warn(text);
        field->setFocus();
        return false;
    };
    if (cmbTable->currentText().trimmed().isEmpty())
        return refuse(QStringLiteral("テーブル名を入力して下さい。"), cmbTable);
    // Granularity is not checked here.
    if (!grpTiming->checkedButton())
        return refuse(QStringLiteral("トリガーの起動タイミングを指定して下さい。"), rdoBefore);
    if (!grpEvent->checkedButton())
        return refuse(QStringLiteral("トリガーの起動イベントを指定して下さい。"), rdoInsert);
    return true;
}

// Generated from the edited controls, not from m_loaded.
QStringList TfrmTrigger::CreateScript() { return TzoTriggerGenerator().CreateScript(EditedModel(), ScriptContext()); }

QString TfrmTrigger::DropStatement()
{
    // Drops the stored trigger, never the typed name.
    return TzoTriggerGenerator().DropStatement({ObjectKind::Trigger, Schema(), ObjectName()}, ScriptContext());
}

void TfrmTrigger::Succeeded()
{
    // After a successful run the error list is collapsed before the done message appears.
    lstError->Collapse();
    ShowMessageBox(TzoSourceCompileRunner::DoneText, MB::OK | MB::IconInformation);
}

TzoCompileResult TfrmTrigger::Compile()
{
    // Pending edits are committed first so EditedModel and the source lines include text still
    // being typed.
    CommitPendingEdit();
    if (!Validate())
        return TzoCompileResult::Invalid;
    const TzoScriptContext c = ScriptContext();
    const TzoObjectId id = CompileTarget();
    TzoTriggerGenerator generator;
    TzoStatementList list(c.separator);
    // The statements come from the active tab: the source editor's lines, or the script generated
    // from the controls; on the cross-reference tab neither branch runs and the list keeps its
    // constructed state.
    if (PageActive(tabSource))
        list = generator.CompileStatements(id, !IsNew(), txtSource->Lines(), c);
    else if (PageActive(tabDefinition))
        list = generator.CompileStatements(id, !IsNew(), generator.CreateScript(EditedModel(), c), c);
    // A blank list ends the compile without running anything, though Finished is still called for
    // the target.
    if (list.IsBlank()) {
        Warn(NothingChangedText);
        TzoForm::Finished(id);
        return TzoCompileResult::NothingChanged;
    }
    // Only generated statements are previewed, since source-tab text runs as typed; declining the
    // preview cancels without running.
    if (!PageActive(tabSource) && !Preview(list, id.schema, id.name))
        return TzoCompileResult::Cancelled;
    TzoSourceCompileResult r;
    // Any exception while constructing or running the runner becomes a Failed result carrying its
    // message, handled below like a reported failure.
    try {
        TzoSourceCompileRunner runner(Db(), *this);
        r = runner.Run(list, id, !IsNew());
    } catch (const std::exception &e) {
        r = {TzoSourceCompileResult::Failed, QString::fromUtf8(e.what())};
    }
    // Actions are refreshed after every run, whatever its outcome.
    UpdateActions();
    switch (r.status) {
    case TzoSourceCompileResult::Done:
        return TzoCompileResult::Done;
    case TzoSourceCompileResult::DbFailed: {
        // The error list takes half of the height left after the toolbar and one splitter handle,
        // e.g. 600 pixels with a 30 pixel toolbar and 5 pixel handle leaves 565 and gives a 282
        // pixel list.
        const int client = height() - tolCmd->height() - (splBody ? splBody->handleWidth() : 0);
        lstError->ShowError(r.message, client / 2);
        Warn(TzoSourceCompileRunner::ErrorText);
        return TzoCompileResult::Failed;
    }
    // A failure outside the database shows its message in a dialog instead of the list.
    case TzoSourceCompileResult::Failed:
        Warn(TzoSourceCompileRunner::ErrorText);
        ShowError(r.message);
        return TzoCompileResult::Failed;
    }
    // Reached only for a status outside the three handled, which counts as a failure.
    return TzoCompileResult::Failed;
}

void TfrmTrigger::PageShown()
{
    // The error list and its splitter follow the shown tab.
    if (PageActive(tabSource))
        lstError->MoveTo(splSource);
    else if (PageActive(tabDefinition))
        lstError->MoveTo(splBody);
}

void TfrmTrigger::GotoError(const TzoErrorPosition &position)
{
    // On the source tab the reported position applies directly to the editor's lines.
    if (PageActive(tabSource)) {
        const TzoCaret caret = ErrorCaret(txtSource->Lines(), position);
        txtSource->setFocus();
        txtSource->SetCaret(caret.line, caret.index);
        return;
    }
    // The server counts the lines of the whole CREATE; the body editor holds
    // the statement's body only.
    const int header = TzoTriggerGenerator().HeaderLineCount(EditedModel(), ScriptContext());
    // The generated header's line count is passed with the body lines so the server's position can
    // be placed within the body editor.
    const TzoCaret caret = ErrorCaret(txtBody->Lines(), position, header);
    txtBody->setFocus();
    txtBody->SetCaret(caret.line, caret.index);
}

// Runs during static initialization and registers Open as the trigger window factory; the bool
// exists only to make the lambda run.
static const bool triggerWindowRegistered = [] {
    RegisterWindowFactory(ObjectKind::Trigger, &TfrmTrigger::Open);
    return true;
}();
