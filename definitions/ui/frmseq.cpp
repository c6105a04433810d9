/*
 * Provides the editing window for a sequence: a name panel over a definition tab with numeric
 * edits and flags, plus source and privilege tabs. LoadDefinition reads the sequence and, for an
 * existing one, its current value into m_loaded and the widgets, and EditedModel lays the widgets
 * back over that snapshot. Compiling from the definition tab turns the loaded and edited models
 * into change statements. On the source tab of an existing sequence, BuildStatements re-creates it
 * from the edited lines together with its privilege statements. The increment action draws the
 * next value and reloads, and it is enabled only while nothing is unsaved.
 */
#include "definitions/ui/frmseq.h"
#include "controls/commandwidgets.h"
#include "controls/contextwindow.h"
#include "controls/guard.h"
#include "controls/trackededits.h"
#include "db/dbcontext.h"
#include "db/objectkind.h"
#include "definitions/defregistry.h"
#include "definitions/ui/fragrant.h"
#include "definitions/ui/namepanel.h"
#include "editor/ui/memo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolBar>

// Takes the name before the schema; Open passes its arguments in that order.
TfrmSeq::TfrmSeq(TzoContextWindow *objectList, const QString &name, const QString &schema)
    : TzoForm(objectList, ObjectKind::Sequence, QStringLiteral("SEQUENCE"), QStringLiteral("SEQ"))
{
    const TzoNamePanel head = AddNamePanel(this, Layout());
    cmbSchema = head.schema;
    txtName = head.name;
    pagObject = head.pages;

    tabDefinition = new QWidget(pagObject);
    auto *g = new QGridLayout(tabDefinition);
    // This label and the field under it change meaning with IsNew; ChangedIsNew swaps the text.
    lblStart = new QLabel(QStringLiteral("最終番号"), tabDefinition);
    txtStart = new TzoNumEdit(tabDefinition, true);
    txtMin = new TzoNumEdit(tabDefinition, true);
    txtMax = new TzoNumEdit(tabDefinition, true);
    txtIncrement = new TzoNumEdit(tabDefinition, true);
    txtCache = new TzoNumEdit(tabDefinition, false);
    chkNoMin = new TzoCheckBox(QStringLiteral("NoMinValue"), tabDefinition);
    chkNoMax = new TzoCheckBox(QStringLiteral("NoMaxValue"), tabDefinition);
    chkCycle = new TzoCheckBox(QStringLiteral("繰り返し"), tabDefinition);
    chkOrder = new TzoCheckBox(QStringLiteral("順序保証"), tabDefinition);
    txtStart->setObjectName(QStringLiteral("txtStart"));
    txtMin->setObjectName(QStringLiteral("txtMin"));
    txtMax->setObjectName(QStringLiteral("txtMax"));
    txtIncrement->setObjectName(QStringLiteral("txtIncrement"));
    txtCache->setObjectName(QStringLiteral("txtCache"));
    g->addWidget(lblStart, 0, 0);
    g->addWidget(txtStart, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("範囲(最小)"), tabDefinition), 1, 0);
    g->addWidget(txtMin, 1, 1);
    g->addWidget(chkNoMin, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("　　(最大)"), tabDefinition), 2, 0);
    g->addWidget(txtMax, 2, 1);
    g->addWidget(chkNoMax, 2, 2);
    g->addWidget(new QLabel(QStringLiteral("増　　分"), tabDefinition), 3, 0);
    g->addWidget(txtIncrement, 3, 1);
    g->addWidget(chkCycle, 4, 1);
    g->addWidget(chkOrder, 5, 1);
    g->addWidget(new QLabel(QStringLiteral("キャッシュサイズ"), tabDefinition), 6, 0);
    g->addWidget(txtCache, 6, 1);
    lblCurrent = new QLabel(QStringLiteral("現 在 値"), tabDefinition);
    // A placeholder until LoadDefinition writes the loaded current value; it is hidden for a new
    // sequence.
    pnlCurrent = new QLabel(QStringLiteral("(不明)"), tabDefinition);
    pnlCurrent->setObjectName(QStringLiteral("pnlCurrent"));
    pnlCurrent->setFrameShape(QFrame::Panel);
    pnlCurrent->setFrameShadow(QFrame::Sunken);
    g->addWidget(lblCurrent, 7, 0);
    g->addWidget(pnlCurrent, 7, 1);
    // The stretch column and row keep the grid packed into the top-left corner.
    g->setColumnStretch(3, 1);
    g->setRowStretch(8, 1);
    pagObject->addTab(tabDefinition, QStringLiteral("定義情報"));

    tabSource = new QWidget(pagObject);
    auto *sl = new QVBoxLayout(tabSource);
    auto *memo = new TzoMemo(tabSource);
    sl->addWidget(memo);
    pagObject->addTab(tabSource, QStringLiteral("ソース"));
    auto *grant = new TfraGrant(this, pagObject);
    tabGrant = AddFramePage(pagObject, grant, QStringLiteral("特権"));
    SetSourcePage(tabSource, memo);
    SetGrantPage(tabGrant, grant);

    actIncrement = MakeAction(this, QStringLiteral("actIncrement"), QStringLiteral("加算(&I)"), -1,
                              QStringLiteral("SEQUENCEの現在値に増分値を加算します。"));
    AddStandardActions({actCompile, actDelete, actRefresh, actIncrement, actExit});
    SetPageControl(pagObject);

    connect(actIncrement, &QAction::triggered, this, Guarded([this] { Increment(); }));
    // Each "no limit" box disables its limit edit while checked; UpdateLimitEdits keeps the two in
    // step.
    connect(chkNoMin, &QCheckBox::toggled, this, Guarded([this] { UpdateLimitEdits(); }));
    connect(chkNoMax, &QCheckBox::toggled, this, Guarded([this] { UpdateLimitEdits(); }));
    // Keeps the increment action disabled while there are unsaved edits.
    connect(this, &TzoForm::changedFlagChanged, this, Guarded([this] { UpdateIncrement(); }));
    cmbSchema->setEditText(schema);
    txtName->setText(name);
    SetObject(schema, name);
    WatchChanges();
}

// Page 1 opens the source tab; any other page opens the definition tab.
TzoChildWindow *TfrmSeq::Open(TzoContextWindow *objectList, const TzoOpenRequest &request)
{
    if (TzoForm *open = TzoForm::ShowOpen(ObjectKind::Sequence, objectList, request))
        return open;
    auto *w = new TfrmSeq(objectList, request.name, request.schema);
    w->Present(request.page == 1 ? 1 : 0);
    return w;
}

void TfrmSeq::ChangedIsNew()
{
    TzoForm::ChangedIsNew();
    cmbSchema->setEnabled(IsNew());
    txtName->setEnabled(IsNew());
    // A new sequence's first field is its start value; for an existing one, it is the number it
    // goes on with (m.next), as the EditedModel branch shows.
    lblStart->setText(IsNew() ? QStringLiteral("初 期 値") : QStringLiteral("最終番号"));
    pagObject->setTabVisible(pagObject->indexOf(tabSource), !IsNew());
    pagObject->setTabVisible(pagObject->indexOf(tabGrant), !IsNew());
    lblCurrent->setVisible(!IsNew());
    pnlCurrent->setVisible(!IsNew());
    actIncrement->setVisible(!IsNew());
    UpdateIncrement();
}

void TfrmSeq::UpdateIncrement() { actIncrement->setEnabled(!Changed() && !IsNew()); }

void TfrmSeq::UpdateLimitEdits()
{
    txtMin->setEnabled(!chkNoMin->isChecked());
    txtMax->setEnabled(!chkNoMax->isChecked());
}

// For an existing sequence, a failed definition load returns false. The current value is then read
// separately, and its result is not checked.
bool TfrmSeq::LoadDefinition()
{
    TzoSeqModel m;
    m.id = {ObjectKind::Sequence, Schema(), ObjectName()};
    if (!IsNew()) {
        if (!m.Load(Db()))
            return false;
        m.LoadCurrentValue(Db());
    }
    m_loaded = m;
    // The edit of an existing sequence holds the number it goes on with.
    txtStart->setText(IsNew() ? m.start : m.next);
    txtMin->setText(m.minValue);
    txtMax->setText(m.maxValue);
    txtIncrement->setText(m.increment);
    txtCache->setText(m.cache);
    chkNoMin->setChecked(m.noMin);
    chkNoMax->setChecked(m.noMax);
    chkCycle->setChecked(m.cycle);
    chkOrder->setChecked(m.order);
    // As long as the type's numbers, never shorter than what was loaded
    // (a shorter limit would cut the loaded text).
    for (TzoNumEdit *e : {txtStart, txtMin, txtMax, txtIncrement})
        e->setMaxLength(qMax(m.EditLength(), int(e->text().size())));
    // The cache size edit has a fixed limit of 11 characters, whatever the type's length.
    txtCache->setMaxLength(11);
    pnlCurrent->setText(m.currentValue);
    UpdateLimitEdits();
    UpdateIncrement();
    return true;
}

// txtStart feeds start while the sequence is new and next afterwards. All number texts are
// trimmed, and the schema and name are read only while new.
TzoSeqModel TfrmSeq::EditedModel() const
{
    TzoSeqModel m = m_loaded;
    if (IsNew()) {
        m.id.schema = TypedName(cmbSchema->currentText());
        m.id.name = TypedName(txtName->text());
        m.start = txtStart->text().trimmed();
    } else {
        m.next = txtStart->text().trimmed();
    }
    m.isNew = IsNew();
    m.minValue = txtMin->text().trimmed();
    m.maxValue = txtMax->text().trimmed();
    m.increment = txtIncrement->text().trimmed();
    m.cache = txtCache->text().trimmed();
    m.noMin = chkNoMin->isChecked();
    m.noMax = chkNoMax->isChecked();
    m.cycle = chkCycle->isChecked();
    m.order = chkOrder->isChecked();
    return m;
}

TzoObjectId TfrmSeq::CompileTarget() const
{
    const TzoSeqModel m = EditedModel();
    return {ObjectKind::Sequence, m.id.schema, m.id.name};
}

// Value checks run only on the definition tab. The issue's field name picks the edit that gets the
// focus, and any field not matched falls back to the increment edit.
bool TfrmSeq::Validate()
{
    if (!RequireNameFields(cmbSchema, txtName))
        return false;
    if (pagObject->currentWidget() != tabDefinition)
        return true;
    const TzoSeqIssue issue = TzoSeqGenerator::Validate(EditedModel());
    if (issue.ok())
        return true;
    Warn(issue.message);
    if (issue.field == QLatin1String("min"))
        txtMin->setFocus();
    else if (issue.field == QLatin1String("max"))
        txtMax->setFocus();
    else if (issue.field == QLatin1String("cache"))
        txtCache->setFocus();
    else if (issue.field == QLatin1String("start"))
        txtStart->setFocus();
    else
        txtIncrement->setFocus();
    return false;
}

// On the source tab of an existing sequence, the current privileges are fetched outside script
// mode and passed with the edited lines, so the re-creation can grant them again. Otherwise the
// base compile path is used.
TzoStatementList TfrmSeq::BuildStatements()
{
    if (!IsNew() && SourcePageActive()) {
        TzoScriptContext c = ScriptContext();
        c.scriptMode = false;
        const QStringList grants = SequenceGrantStatements(Db(), Schema(), ObjectName(), c);
        return TzoSeqGenerator().SourceRecreation(m_loaded, SourceEditor()->Lines(), grants, c);
    }
    return TzoForm::BuildStatements();
}

// Built from the difference between the loaded snapshot and the widgets.
TzoStatementList TfrmSeq::DefinitionStatements()
{
    return TzoSeqGenerator().ChangeScript(m_loaded, EditedModel(), ScriptContext());
}

QStringList TfrmSeq::CreateScript() { return TzoSeqGenerator().CreateScript(EditedModel(), ScriptContext()); }

QString TfrmSeq::DropStatement()
{
    TzoScriptContext c = ScriptContext();
    c.scriptMode = false;
    return TzoSeqGenerator().DropStatement({ObjectKind::Sequence, Schema(), ObjectName()}, c);
}

// Refused while the sequence is new or edited, because the reload would discard the edits. Drawing
// a value advances the sequence on the server, and the reload then shows its new state.
void TfrmSeq::Increment()
{
    if (IsNew() || Changed())
        return;
    TzoSeqModel::DrawNext(Db(), {ObjectKind::Sequence, Schema(), ObjectName()});
    LoadFromCatalog();
}

// Runs during static initialization and registers Open as the window factory for sequences.
static const bool sequenceWindowRegistered = [] {
    RegisterWindowFactory(ObjectKind::Sequence, &TfrmSeq::Open);
    return true;
}();
