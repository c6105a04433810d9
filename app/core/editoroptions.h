#pragma once
#include "app/core/options.h"

// Colour numbers as stored: 0x00BBGGRR, system colours 0xFF0000nn, and
// NoColor for "no colour" (a mark with this colour is hidden).
constexpr int NoColor = 0x1FFFFFFF;
constexpr int SysColorWindow = int(0xFF000005u);
constexpr int SysColorWindowText = int(0xFF000008u);
constexpr int SysColorBtnFace = int(0xFF00000Fu);

// The editor appearance shared by every SQL editor of the program.
struct TzoEditorOptions {
    QString FontName;
    int FontSize = 0, FontColor = 0, Color = 0;
    bool AutoIndent = false, BackSpaceUnIndent = false, FreeCaret = false, InTab = false,
         NextLine = false, TabIndent = false, SoftTab = false;
    int TabSize = 0;
    bool SelMove = false, ShowRecNo = false, ShowRuler = false;
    int RulerSize = 0;
    int EOFColor = 0, CRColor = 0, ULColor = 0, TABColor = 0, SemiSpaceColor = 0, SpaceColor = 0;
    int CommentColor = 0, CommentBkColor = 0, ConstColor = 0, ConstBkColor = 0, ReserveColor = 0,
        ReserveBkColor = 0, SearchColor = 0, SearchBkColor = 0;
};

const OptionTable<TzoEditorOptions> &EditorOptionFields();
TzoEditorOptions DefaultEditorOptions();

// The stored editor appearance, loaded with the other options; the editor
// property holder applies it to each editor.
extern TzoEditorOptions EditorOptions;
