#pragma once
#include "app/core/editoroptions.h"

#include <QPointer>
#include <QStringList>

class QMenu;
class TzoMemo;
class TzoMacroList;

// The appearance every SQL editor takes: the EDITOR values of the settings,
// the fixed settings that go with them, the reserved word list, the editor
// pop-up menu and the shared macro list. The program has one, prpEditor,
// working on the option records that LoadOptions fills and SaveOptions writes.
class TzoMemoProp
{
public:
    TzoMemoProp(TzoEditorOptions &options, QStringList &reserveWords);

    TzoEditorOptions &Options() const { return *m_options; }
    QStringList &ReserveWords() const { return *m_words; }

    // The main window's editor menu ("popEditor"); editors without one show
    // the kit's own.
    QMenu *PopupMenu() const;
    void SetPopupMenu(QMenu *menu);

    TzoMacroList *Macros() const;

    // Settings that are not stored: always the same.
    static constexpr int LineNumberDigits = 5;
    static constexpr int LineNumberMargin = 2; // pixels each side of the numbers
    static constexpr int LeftTextMargin = 2;

    // Gives one editor, or every open editor, the current settings.
    void ApplyTo(TzoMemo *memo) const;
    void ApplyToAll() const;

private:
    TzoEditorOptions *m_options;
    QStringList *m_words;
    mutable QPointer<QMenu> m_menu;
};

extern TzoMemoProp prpEditor;

// A new editor's settings, pop-up menu and macro list from prpEditor.
void ApplyControlSettings(TzoMemo *memo);
