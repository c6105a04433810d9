// The main window's edit actions: they work on the widget that has the focus.
#include "app/core/actionhandlers.h"
#include "app/core/options.h"
#include "app/editdispatch.h"
#include "app/mainwindow.h"
#include "controls/contextwindow.h"
#include "controls/editorcommands.h"
#include "controls/guard.h"
#include "controls/messagebox.h"
#include "db/objectkind.h"

#include <QAction>
#include <QApplication>

namespace {
// EditFormat checks every line against this limit before it changes any selection, so one line
// over 10000 characters stops the whole formatting and leaves the text untouched.
constexpr int MaxFormatLineLength = 10000;

// Shows a warning that quotes the searched text. FindNext, ReplaceOne and ReplaceAll use it when a
// search ends without a match.
void NotFound(const QString &text)
{
    ShowMessageBox(QStringLiteral("検索文字列 ") + text + QStringLiteral(" は見つかりませんでした。"), MB::IconWarning);
}
} // namespace

// Picks the editor the edit commands act on. A focused widget that has editor commands wins. If
// focus is in another top-level window, such as a find dialog, and an editor was used last, that
// editor is chosen. EditorCommandsOf may still give null for it. Focus on a non-editor widget of
// the main window, or no focus at all, gives null.
TzoEditorCommands *TfrmMain::TargetEditor() const
{
    QWidget *focus = QApplication::focusWidget();
    if (TzoEditorCommands *editor = EditorCommandsOf(focus))
        return editor;
    // With the find dialog in front the editor it searches is the last one used.
    if (focus && focus->window() != this && m_lastEditor)
        return EditorCommandsOf(m_lastEditor);
    return nullptr;
}

// Runs the step only when there is a target editor and, if needsWritable is set, it is not
// read-only. It then refreshes the action states, so toggles such as box selection and macro
// recording show their new state. It returns false when nothing ran.
bool TfrmMain::EditorAction(const std::function<void(TzoEditorCommands *)> &run, bool needsWritable)
{
    TzoEditorCommands *editor = TargetEditor();
    if (!editor || (needsWritable && editor->IsReadOnly()))
        return false;
    run(editor);
    UpdateEditActions();
    return true;
}

void TfrmMain::ConnectEditActions()
{
    // Each action is found by its object name, and its trigger is connected with this window as
    // context, so the connection ends with the window.
    auto on = [this](const char *name, auto slot) { connect(Action(name), &QAction::triggered, this, slot); };
    // The standard commands share one slot shape. Each is driven from this table rather than from
    // a hand-written connect.
    const struct {
        const char *name;
        TzoEditCommand command;
    } standard[] = {{"actEditUndo", TzoEditCommand::Undo},   {"actEditRedo", TzoEditCommand::Redo},
                    {"actEditCut", TzoEditCommand::Cut},     {"actEditCopy", TzoEditCommand::Copy},
                    {"actEditPaste", TzoEditCommand::Paste}, {"actEditDelete", TzoEditCommand::Delete},
                    {"actEditSelectAll", TzoEditCommand::SelectAll}};
    for (const auto &s : standard) {
        // The table is local to this function. The command is therefore copied into the lambda,
        // because a reference into the table would not outlive the loop.
        const TzoEditCommand command = s.command;
        // The standard commands and the case changes receive the focus widget itself. They do not
        // use TargetEditor, so the fallback to the last editor does not apply to them.
        on(s.name, [command] { DispatchEdit(QApplication::focusWidget(), command); });
    }
    on("actEditUpperCase", [] { DispatchCase(QApplication::focusWidget(), true); });
    on("actEditLowerCase", [] { DispatchCase(QApplication::focusWidget(), false); });
    on("actEditSelectMode", [this] {
        // Box selection changes no text, so it is allowed in read-only editors; needsWritable is
        // false.
        EditorAction([](TzoEditorCommands *e) { e->SetBoxSelection(!e->IsBoxSelection()); }, false);
    });
    on("actEditFind", [this] { EditFind(false); });
    on("actEditReplace", [this] { EditFind(true); });
    // Next and previous fix the direction here. The find dialog's own button uses the direction
    // stored in m_search instead.
    on("actEditFindNext", [this] { FindNext(true); });
    on("actEditFindPrev", [this] { FindNext(false); });
    on("actEditJump", [this] { EditJump(); });
    on("actEditFormat", [this] { EditFormat(); });
    on("actEditComment", [this] { EditorAction([](TzoEditorCommands *e) { e->ToggleLineComment(); }, true); });
    on("actEditIndentF", [this] { EditorAction([](TzoEditorCommands *e) { e->IndentLines(true); }, true); });
    on("actEditIndentR", [this] { EditorAction([](TzoEditorCommands *e) { e->IndentLines(false); }, true); });
    on("actEditMacroSave", [this] { EditMacroRecord(); });
    // Playback needs a writable editor. With no recorded macro the step does nothing, but
    // EditorAction still refreshes the actions.
    on("actEditMacroExec", [this] {
        EditorAction(
            [](TzoEditorCommands *e) {
                if (e->HasMacro())
                    e->PlayMacro();
            },
            true);
    });
    on("actEditOpen", [this] { EditOpen(); });
}

// Recomputes the state of the editor-dependent actions from the current target editor. The record
// action's label switches between start and stop, and the action is enabled only for a writable
// editor.
void TfrmMain::UpdateEditActions()
{
    TzoEditorCommands *editor = TargetEditor();
    const bool writable = editor && !editor->IsReadOnly();
    const bool recording = editor && editor->IsMacroRecording();
    QAction *record = Action("actEditMacroSave");
    record->setText(recording ? QStringLiteral("マクロ記録終了") : QStringLiteral("マクロ記録開始"));
    record->setEnabled(writable);
    // writable is false when there is no editor, so HasMacro is only called on an existing one.
    // Playback stays disabled while a recording is running.
    Action("actEditMacroExec")->setEnabled(writable && editor->HasMacro() && !recording);
    Action("actEditSelectMode")->setChecked(editor && editor->IsBoxSelection());
    // Formatting depends only on a formatter being available, not on the editor. EditFormat makes
    // its own editor checks.
    Action("actEditFormat")->setEnabled(SqlFormatter() != nullptr);
}

// One action both starts and stops recording. EditorAction's refresh afterwards switches the
// action's label.
void TfrmMain::EditMacroRecord()
{
    EditorAction(
        [](TzoEditorCommands *e) {
            if (e->IsMacroRecording())
                e->StopMacroRecording();
            else
                e->StartMacroRecording();
        },
        true);
}

// The find and replace dialogs exclude each other: opening one closes the other. Each is created
// only when its pointer is null and deletes itself on close. Both are built on m_search, and
// FindNext, ReplaceOne and ReplaceAll read their text and options from m_search.
void TfrmMain::EditFind(bool replace)
{
    TzoEditorCommands *editor = TargetEditor();
    // The selection is read before either dialog is shown and activated, so Prefill receives the
    // selection of the editor the command came from.
    const QString selected = editor ? editor->SelectedText() : QString();
    if (replace) {
        if (m_findDialog)
            m_findDialog->close();
        if (!m_replaceDialog) {
            m_replaceDialog = new TfrmReplace(m_search, this);
            m_replaceDialog->setAttribute(Qt::WA_DeleteOnClose);
            // The replace dialog's find-next always searches forward. The find dialog's version
            // (below) follows m_search.forward.
            connect(m_replaceDialog, &TfrmFind::findNextRequested, this, Guarded([this] { FindNext(true); }));
            connect(m_replaceDialog, &TfrmReplace::replaceOneRequested, this, Guarded(this, &TfrmMain::ReplaceOne));
            connect(m_replaceDialog, &TfrmReplace::replaceAllRequested, this, Guarded(this, &TfrmMain::ReplaceAll));
        }
        m_replaceDialog->Prefill(selected);
        // Showing, raising and activating brings back a dialog that is already open but hidden or
        // behind other windows.
        m_replaceDialog->show();
        m_replaceDialog->raise();
        m_replaceDialog->activateWindow();
        return;
    }
    if (m_replaceDialog)
        m_replaceDialog->close();
    if (!m_findDialog) {
        m_findDialog = new TfrmFind(m_search, this);
        m_findDialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_findDialog, &TfrmFind::findNextRequested, this, Guarded([this] { FindNext(m_search.forward); }));
    }
    m_findDialog->Prefill(selected);
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
}

// Without a target editor nothing happens. Without search text it opens the find dialog instead of
// searching. A failed search shows the not-found warning.
void TfrmMain::FindNext(bool forward)
{
    TzoEditorCommands *editor = TargetEditor();
    if (!editor)
        return;
    if (m_search.text.isEmpty()) {
        EditFind(false);
        return;
    }
    if (!editor->FindText(m_search.text, m_search.matchCase, forward))
        NotFound(m_search.text);
}

// Replaces only a selection equal to the search text under the current case rule, then selects the
// next match forward. For example, with "abc" searched without case and "ABC" selected, the
// selection is replaced and the next match is selected. A non-matching selection is only searched
// past.
void TfrmMain::ReplaceOne()
{
    TzoEditorCommands *editor = TargetEditor();
    if (!editor || editor->IsReadOnly() || m_search.text.isEmpty())
        return;
    const Qt::CaseSensitivity cs = m_search.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (editor->HasSelection() && editor->SelectedText().compare(m_search.text, cs) == 0)
        editor->ReplaceSelection(m_search.replaceText);
    if (!editor->FindText(m_search.text, m_search.matchCase, true))
        NotFound(m_search.text);
}

void TfrmMain::ReplaceAll()
{
    TzoEditorCommands *editor = TargetEditor();
    if (!editor || editor->IsReadOnly() || m_search.text.isEmpty())
        return;
    editor->SetSelection(0, 0, 0, 0);
    int count = 0;
    // Each search starts behind the previous replacement, so a replacement
    // that contains the searched text is not found again.
    while (editor->FindText(m_search.text, m_search.matchCase, true)) {
        editor->ReplaceSelection(m_search.replaceText);
        ++count;
    }
    if (count == 0)
        NotFound(m_search.text);
}

void TfrmMain::EditJump()
{
    TzoEditorCommands *editor = TargetEditor();
    if (!editor)
        return;
    QString text;
    if (!ShowInputBox(QStringLiteral("行ジャンプ"), QStringLiteral("指定行"), text, true))
        return;
    bool ok = false;
    const int line = text.trimmed().toInt(&ok);
    if (!ok || line < 1 || line > editor->LineCount()) {
        ShowMessageBox(QStringLiteral("指定行 ") + text + QStringLiteral(" は見つかりませんでした。"), MB::IconWarning);
        return;
    }
    editor->GotoLine(line - 1);
}

// Needs a formatter and a writable target editor. The text to format is either the selection
// widened to whole lines or the whole text, and it is replaced by the formatter's output in a
// single ReplaceSelection.
void TfrmMain::EditFormat()
{
    const TzoSqlFormatter *formatter = SqlFormatter();
    TzoEditorCommands *editor = TargetEditor();
    if (!formatter || !editor || editor->IsReadOnly())
        return;
    for (int line = 0; line < editor->LineCount(); ++line)
        if (editor->LineText(line).size() > MaxFormatLineLength) {
            ShowMessageBox(QStringLiteral("1行の文字数が10000文字を超えているため、整形できません。"), MB::IconWarning);
            return;
        }
    if (editor->HasSelection()) {
        int l1, i1, l2, i2;
        editor->GetSelection(l1, i1, l2, i2);
        // Whole lines selected end at the start of the next line, which is
        // not part of the selection.
        if (i2 == 0 && l2 > l1)
            --l2;
        editor->SetSelection(l1, 0, l2, int(editor->LineText(l2).size()));
    } else {
        editor->EditSelectAll();
    }
    const QString text = editor->SelectedText();
    editor->ReplaceSelection((*formatter)(text));
}

// Opens the database objects named by the editor's selection in the current list window. The
// selection is trimmed and upper-cased. Text before the first dot is the schema; without a dot,
// the window's user name is the schema. For example, " hr.emp " gives schema HR and name EMP.
void TfrmMain::EditOpen()
{
    TzoEditorCommands *editor = TargetEditor();
    TzoContextWindow *context = CurrentListWindow();
    if (!editor || !context)
        return;
    const QString selected = editor->SelectedText().trimmed().toUpper();
    if (selected.isEmpty())
        return;
    QString schema, name;
    const int dot = selected.indexOf('.');
    if (dot >= 0) {
        schema = selected.left(dot);
        name = selected.mid(dot + 1);
    } else {
        schema = context->UserName();
        name = selected;
    }
    try {
        // Both halves bind :NAME and :OWNER. The routine half maps ROUTINETYPE 'P' to PROCEDURE
        // and 'F' to FUNCTION, and DISTINCT collapses same-named routines to one row per schema
        // and type. Each row returns the trimmed schema and the type text.
        const QVector<QStringList> rows = context->QueryRows(
            // OBJECTOWNERS has routines under their specific names: they are looked up by name in ROUTINES.
            QStringLiteral("SELECT TRIM(OBJECTSCHEMA), OBJECTTYPE FROM SYSIBMADM.OBJECTOWNERS WHERE OBJECTNAME = :NAME"
                           " AND TRIM(OBJECTSCHEMA) = :OWNER AND OBJECTTYPE NOT IN ('FUNCTION', 'PROCEDURE', 'METHOD')"
                           " UNION SELECT DISTINCT TRIM(ROUTINESCHEMA), CASE ROUTINETYPE WHEN 'P' THEN 'PROCEDURE'"
                           " ELSE 'FUNCTION' END FROM SYSCAT.ROUTINES WHERE ROUTINENAME = :NAME"
                           " AND TRIM(ROUTINESCHEMA) = :OWNER AND ROUTINETYPE IN ('F', 'P')"),
            {{QStringLiteral("NAME"), name}, {QStringLiteral("OWNER"), schema}});
        // Every usable row opens an object, so a name that matches several object types opens once
        // for each type. Rows with fewer than two columns are skipped.
        for (const QStringList &row : rows) {
            if (row.size() < 2)
                continue;
            const int kind = KindOfName(row[1]);
            // Partition kinds and types that KindOfName does not map are not opened.
            if (kind == ObjectKind::TablePartition || kind == ObjectKind::IndexPartition ||
                kind == ObjectKind::Unknown)
                continue;
            // row[0] is the trimmed schema from the query. The name is the one from the selection,
            // and the configured open mode is passed along.
            context->OpenObject(kind, row[0], name, Option.OpenMode);
        }
    } catch (...) {
        // Nothing to open: the selection named no object of this database.
    }
}
