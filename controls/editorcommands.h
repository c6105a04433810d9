#pragma once
#include <QString>

class QWidget;

// What the main window's edit actions need of an SQL editor. The program's
// SQL editor implements it; the main window finds it on the focused widget
// (or one of its parents) with dynamic_cast. Positions are 0-based lines and
// character indexes within a line.
class TzoEditorCommands
{
public:
    virtual ~TzoEditorCommands() = default;

    virtual void EditUndo() = 0;
    virtual void EditRedo() = 0;
    virtual void EditCut() = 0;
    virtual void EditCopy() = 0;
    virtual void EditPaste() = 0;
    virtual void EditClear() = 0; // deletes the selection
    virtual void EditSelectAll() = 0;
    virtual bool IsReadOnly() const = 0;

    virtual QString Text() const = 0;
    virtual int LineCount() const = 0;
    virtual QString LineText(int line) const = 0; // without its line end
    virtual bool HasSelection() const = 0;
    virtual QString SelectedText() const = 0;
    virtual void GetSelection(int &lineFrom, int &indexFrom, int &lineTo, int &indexTo) const = 0;
    virtual void SetSelection(int lineFrom, int indexFrom, int lineTo, int indexTo) = 0;
    // Replaces the selection (or inserts at the caret) as one undo step.
    virtual void ReplaceSelection(const QString &text) = 0;
    // Puts the caret at the start of a line and shows it.
    virtual void GotoLine(int line) = 0;
    // Searches from the caret and selects the hit; false when none.
    virtual bool FindText(const QString &text, bool caseSensitive, bool forward) = 0;

    // Commands of the editor extensions; editors without them keep the defaults.
    virtual bool IsBoxSelection() const { return false; }
    virtual void SetBoxSelection(bool) {}
    virtual void ToggleLineComment() {}
    virtual void IndentLines(bool /*forward*/) {}
    virtual bool IsMacroRecording() const { return false; }
    virtual void StartMacroRecording() {}
    virtual void StopMacroRecording() {}
    virtual bool HasMacro() const { return false; }
    virtual void PlayMacro() {}
};

// The editor of a widget: the widget itself or its nearest parent that
// implements the commands; null when there is none.
TzoEditorCommands *EditorCommandsOf(QWidget *widget);
