/*
 * Defines the shared editor appearance record and its field table, so the generic option functions
 * can load, save and default it. Colour defaults use the stored colour number formats declared
 * with the record.
 */
#include "app/core/editoroptions.h"
#include "app/core/optionio.h"

TzoEditorOptions EditorOptions;

// Every default here is a fixed value, and the stored name is the stringified member name.
#define F(name, def) {#name, &TzoEditorOptions::name, Fixed(def)}
const OptionTable<TzoEditorOptions> &EditorOptionFields()
{
    static const OptionTable<TzoEditorOptions> fields = {
        F(FontName, QStringLiteral("FixedSys")), F(FontSize, 10), F(FontColor, SysColorWindowText),
        F(Color, SysColorWindow), F(AutoIndent, false), F(BackSpaceUnIndent, false),
        F(FreeCaret, false), F(InTab, false), F(NextLine, true), F(TabIndent, false),
        F(SoftTab, false), F(TabSize, 8), F(SelMove, true), F(ShowRecNo, true), F(ShowRuler, true),
        F(RulerSize, 10), F(EOFColor, NoColor), F(CRColor, 0x808000), F(ULColor, NoColor),
        F(TABColor, 0xC0C0C0), F(SemiSpaceColor, NoColor), F(SpaceColor, 0xC0C0C0),
        F(CommentColor, 0x008000), F(CommentBkColor, NoColor), F(ConstColor, NoColor),
        F(ConstBkColor, NoColor), F(ReserveColor, 0xFF0000), F(ReserveBkColor, NoColor),
        F(SearchColor, NoColor), F(SearchBkColor, 0xC0C0C0),
    };
    return fields;
}
#undef F

// Built from the table, so a field left out of it keeps its in-class zero.
TzoEditorOptions DefaultEditorOptions() { return DefaultRecord(EditorOptionFields()); }
