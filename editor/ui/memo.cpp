/*
 * TzoMemo is a QsciScintilla editor that turns TzoEditorOptions into Scintilla styles, indicators
 * and behaviour flags, and colours SQL itself. The constructor selects the container lexer, so
 * Scintilla asks StyleNeeded for colours. StyleNeeded keeps, for each line, whether a block
 * comment is still open at its end. Callers work in QString line/index units, which are turned
 * into the UTF-8 byte positions Scintilla uses. Key, input-method and mouse events first serve
 * macro recording, the code assist popup, box selection and caret limits before the kit sees them.
 * ApplySettings must run before the options mean anything, because ApplyStyles and the event
 * handlers read m_options.
 */
#include "editor/ui/memo.h"
#include "controls/fonts.h"
#include "controls/guard.h"
#include "editor/codeassisthost.h"
#include "editor/macrolist.h"
#include "editor/textunits.h"
#include "editor/ui/codeassist.h"
#include "editor/ui/colornumbers.h"
#include "editor/ui/memoprop.h"
#include "editor/ui/memoruler.h"
#include "editor/wordbounds.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QMenu>
#include <QScrollBar>

namespace {
// Function-local static list: each constructor appends its editor and each destructor removes it,
// so AllEditors returns a copy of the editors alive at that moment.
QList<TzoMemo *> &LiveEditors()
{
    static QList<TzoMemo *> editors;
    return editors;
}

const QColor SelectionBack(0, 0, 128); // navy

// The stored font name may not exist here (FixedSys is a Windows font): an
// installed Japanese monospace font stands in, and the kit gets the family found.
QFont ResolveFont(const QString &name, int size)
{
    QFont f = InstalledFont(name, size, true);
    // QFontInfo reports the family actually matched. If that family is not fixed pitch and is not
    // the Japanese fallback, the system fixed font at the requested point size is used instead.
    const QFontInfo info(f);
    // CJK monospace fonts are dual-width: not "fixed pitch" to the matcher, but meant for this.
    if (!info.fixedPitch() && info.family() != JapaneseFallbackFamily(true)) {
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setPointSize(f.pointSize());
        return fixed;
    }
    f.setFamily(info.family());
    return f;
}

// An invalid colour counts as unset and yields the fallback, so every option colour can default to
// the palette or to the default style.
QColor Or(const QColor &c, const QColor &fallback) { return c.isValid() ? c : fallback; }
} // namespace

TzoMemo::TzoMemo(QWidget *parent) : QsciScintilla(parent)
{
    LiveEditors().append(this);
    // UTF-8 mode makes every Scintilla position a byte offset into UTF-8 text. LineText,
    // PositionOf and LineIndexOf all rely on that.
    setUtf8(true);
    // The container lexer leaves colouring to this class: Scintilla emits SCN_STYLENEEDED, and
    // StyleNeeded answers it.
    SendScintilla(SCI_SETLEXER, SCLEX_CONTAINER);
    // Margins 1 and 2 are hidden; margin 0 shows line numbers, and ApplyStyles sets its width
    // (zero when ShowRecNo is off).
    setMarginWidth(1, 0);
    setMarginWidth(2, 0);
    setMarginType(0, NumberMargin);
    m_ruler = new TzoMemoRuler(this);
    connect(this, &QsciScintillaBase::SCN_STYLENEEDED, this, Guarded(this, &TzoMemo::StyleNeeded));
    connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, Guarded(this, &TzoMemo::UpdateUi));
    ApplyControlSettings(this);
}

TzoMemo::~TzoMemo()
{
    // Removed first, so AllEditors never hands out an editor that is being destroyed.
    LiveEditors().removeAll(this);
    // A recording or a replay does not outlive an editor.
    if (m_macros) {
        m_macros->StopRecording();
        m_macros->StopPlaying();
    }
    // The code assist popup goes with the editor; if the pointer is already cleared, deleting null
    // does nothing.
    delete m_assist.data();
}

QList<TzoMemo *> TzoMemo::AllEditors() { return LiveEditors(); }

void TzoMemo::SetPopupMenu(QMenu *menu) { m_popupMenu = menu; }

TzoCodeAssist *TzoMemo::CodeAssistPopup() const { return m_assist.data(); }
void TzoMemo::SetCodeAssistPopup(TzoCodeAssist *popup) { m_assist = popup; }

void TzoMemo::ApplySettings(const TzoEditorOptions &options, const QStringList &reserveWords)
{
    // Stored before anything else, because ApplyStyles, LayoutRuler and UpdateSearchMarks read
    // m_options rather than the argument.
    m_options = options;
    m_colorizer.SetReservedWords(reserveWords);
    m_reserveWords = reserveWords;

    setAutoIndent(options.AutoIndent);
    setBackspaceUnindents(options.BackSpaceUnIndent);
    // Rectangular selections may always reach into virtual space; the caret may reach it only with
    // FreeCaret, which HandleCaretLimits also checks.
    SendScintilla(SCI_SETVIRTUALSPACEOPTIONS,
                  SCVS_RECTANGULARSELECTION | (options.FreeCaret ? SCVS_USERACCESSIBLE : 0));
    setIndentationsUseTabs(!options.SoftTab);
    // A TabSize of zero or less falls back to a width of 8.
    setTabWidth(options.TabSize > 0 ? options.TabSize : 8);
    setTabIndents(options.TabIndent);
    // Drops are accepted only with SelMove, so dragging a selection to move it works only when
    // that option is set.
    viewport()->setAcceptDrops(options.SelMove);
    setSelectionForegroundColor(Qt::white);
    setSelectionBackgroundColor(SelectionBack);
    SendScintilla(SCI_SETMARGINLEFT, 0, long(TzoMemoProp::LeftTextMargin));
    ApplyStyles();
    LayoutRuler();
    // New reserved words change how text is classified, so all styling is dropped and rebuilt
    // lazily.
    RestyleAll();
    UpdateSearchMarks();
    viewport()->update();
}

void TzoMemo::ApplyStyles()
{
    const QPalette pal = palette();
    const QFont f = ResolveFont(m_options.FontName, m_options.FontSize);
    const QColor text = Or(ColorFromNumber(m_options.FontColor), pal.color(QPalette::Text));
    const QColor back = Or(ColorFromNumber(m_options.Color), pal.color(QPalette::Base));
    const QByteArray family = f.family().toUtf8();
    // STYLE_DEFAULT is set first, and SCI_STYLECLEARALL copies it to every style. The per-class
    // overrides must therefore come after the clear, or it would wipe them.
    SendScintilla(SCI_STYLESETFONT, uintptr_t(STYLE_DEFAULT), family.constData());
    SendScintilla(SCI_STYLESETSIZE, STYLE_DEFAULT, long(f.pointSize()));
    SendScintilla(SCI_STYLESETFORE, STYLE_DEFAULT, text);
    SendScintilla(SCI_STYLESETBACK, STYLE_DEFAULT, back);
    SendScintilla(SCI_STYLECLEARALL);
    const struct {
        int style, fore, back;
    } classes[] = {
        {int(SqlTextClass::Comment), m_options.CommentColor, m_options.CommentBkColor},
        {int(SqlTextClass::String), m_options.ConstColor, m_options.ConstBkColor},
        {int(SqlTextClass::Reserved), m_options.ReserveColor, m_options.ReserveBkColor},
    };
    // Each SQL class falls back to the default text and back colours when its own option is unset.
    for (const auto &c : classes) {
        SendScintilla(SCI_STYLESETFORE, c.style, Or(ColorFromNumber(c.fore), text));
        SendScintilla(SCI_STYLESETBACK, c.style, Or(ColorFromNumber(c.back), back));
    }
    SendScintilla(SCI_STYLESETBACK, STYLE_LINENUMBER, ColorFromNumber(SysColorBtnFace));
    setCaretForegroundColor(text);

    if (m_options.ShowRecNo) {
        // The margin fits LineNumberDigits nines in the line-number style, plus LineNumberMargin
        // on each side. For example, a text width of 40 and a margin of 4 give 48.
        const QByteArray digits(TzoMemoProp::LineNumberDigits, '9');
        const int w = int(SendScintilla(SCI_TEXTWIDTH, STYLE_LINENUMBER, digits.constData()));
        setMarginWidth(0, w + 2 * TzoMemoProp::LineNumberMargin);
    } else {
        setMarginWidth(0, 0);
    }

    // Search hits: a solid box under the text and, when set, a text colour.
    SendScintilla(SCI_INDICSETSTYLE, 8, long(INDIC_FULLBOX));
    SendScintilla(SCI_INDICSETUNDER, 8, long(1));
    SendScintilla(SCI_INDICSETALPHA, 8, long(255));
    SendScintilla(SCI_INDICSETOUTLINEALPHA, 8, long(255));
    SendScintilla(SCI_INDICSETFORE, 8, Or(ColorFromNumber(m_options.SearchBkColor), back));
    SendScintilla(SCI_INDICSETSTYLE, 9, long(INDIC_TEXTFORE));
    SendScintilla(SCI_INDICSETFORE, 9, Or(ColorFromNumber(m_options.SearchColor), text));
}

// Clearing the styling resets the end-styled position to 0. The next paint then calls StyleNeeded
// from the first line, which also rebuilds m_commentOpen from the top.
void TzoMemo::RestyleAll()
{
    // Styles come back lazily as text is shown.
    SendScintilla(SCI_CLEARDOCUMENTSTYLE);
}

// --- text in QString units -------------------------------------------------

int TzoMemo::LineCount() const { return int(SendScintilla(SCI_GETLINECOUNT)); }

// An out-of-range line gives an empty string. The range stops before the line end characters, and
// its bytes are read straight from Scintilla's buffer and decoded as UTF-8.
QString TzoMemo::LineText(int line) const
{
    if (line < 0 || line >= LineCount())
        return QString();
    const long start = SendScintilla(SCI_POSITIONFROMLINE, line);
    const long end = SendScintilla(SCI_GETLINEENDPOSITION, line);
    if (end <= start)
        return QString();
    const char *p = reinterpret_cast<const char *>(SendScintilla(SCI_GETRANGEPOINTER, start, end - start));
    return QString::fromUtf8(p, end - start);
}

QStringList TzoMemo::Lines() const
{
    QStringList lines;
    const int n = LineCount();
    lines.reserve(n);
    for (int i = 0; i < n; ++i)
        lines.append(LineText(i));
    return lines;
}

long TzoMemo::PositionOf(int line, int index) const
{
    // The line is clamped into the document, which always has at least one line. The QString index
    // is then turned into a byte offset within that line.
    line = qBound(0, line, LineCount() - 1);
    return SendScintilla(SCI_POSITIONFROMLINE, line) + Utf8OffsetFromIndex(LineText(line), index);
}

// Inverse of PositionOf: the byte distance from the line start becomes a QString index.
void TzoMemo::LineIndexOf(long position, int &line, int &index) const
{
    line = int(SendScintilla(SCI_LINEFROMPOSITION, position));
    const long start = SendScintilla(SCI_POSITIONFROMLINE, line);
    const QString text = LineText(line);
    index = IndexFromUtf8Offset(text, int(position - start));
}

void TzoMemo::GetCaret(int &line, int &index) const
{
    LineIndexOf(SendScintilla(SCI_GETCURRENTPOS), line, index);
}

void TzoMemo::SetCaret(int line, int index)
{
    const long pos = PositionOf(line, index);
    SendScintilla(SCI_GOTOPOS, pos);
}

QRect TzoMemo::CaretRect() const
{
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    // Scintilla reports the point in viewport coordinates; it is mapped to this widget's
    // coordinates and given a height of one line.
    const int x = int(SendScintilla(SCI_POINTXFROMPOSITION, 0UL, pos));
    const int y = int(SendScintilla(SCI_POINTYFROMPOSITION, 0UL, pos));
    return QRect(viewport()->mapTo(this, QPoint(x, y)), QSize(1, LineHeight()));
}

int TzoMemo::LineHeight() const { return int(SendScintilla(SCI_TEXTHEIGHT, 0)); }

// Sums the widths of margins 0 to 4, giving the x where text starts in the viewport.
int TzoMemo::TextAreaLeft() const
{
    int left = 0;
    for (int m = 0; m < 5; ++m)
        left += int(SendScintilla(SCI_GETMARGINWIDTHN, m));
    return left;
}

// --- words -----------------------------------------------------------------

void TzoMemo::SelectWordAtIndex(int line, int index)
{
    // Word bounds are found in QString units, then both ends are turned into byte positions from
    // the same line start.
    const QString text = LineText(line);
    const TzoWordRange r = WordRangeAt(text, index);
    const long base = SendScintilla(SCI_POSITIONFROMLINE, line);
    const long start = base + Utf8OffsetFromIndex(text, r.start);
    const long end = base + Utf8OffsetFromIndex(text, r.end);
    SendScintilla(SCI_SETSEL, start, end);
}

void TzoMemo::SelectWordAt(const QPoint &viewportPos)
{
    // Returns -1 when the point is not close to any text, so a click on empty space selects
    // nothing.
    const long pos = SendScintilla(SCI_POSITIONFROMPOINTCLOSE, viewportPos.x(), viewportPos.y());
    if (pos < 0)
        return;
    int line, index;
    LineIndexOf(pos, line, index);
    // A click on the right half of the last character lands past it.
    const QString text = LineText(line);
    // Moving back from the line end lets a word that ends the line still be found; on an empty
    // line the index stays 0.
    if (index >= text.size() && index > 0)
        --index;
    SelectWordAtIndex(line, index);
}

QString TzoMemo::WordAtCaret() const
{
    int line, index;
    GetCaret(line, index);
    return DottedWordBefore(LineText(line), index);
}

// --- events ----------------------------------------------------------------

bool TzoMemo::event(QEvent *e)
{
    // The program's shortcuts (Ctrl+T, Ctrl+-, F3 ...) win over the kit's own
    // key bindings, as accelerators of the main window do.
    if (e->type() == QEvent::ShortcutOverride) {
        // With Ctrl, Alt or Meta held, the override skips QsciScintilla's own handling of it. The
        // kit then does not claim the key, and the application shortcut fires.
        const auto *ke = static_cast<QKeyEvent *>(e);
        if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return QsciScintillaBase::event(e);
    }
    return QsciScintilla::event(e);
}

// Native codes and modifiers are kept with the Qt ones, so a replay can rebuild an equivalent key
// event.
void TzoMemo::RecordKey(const QKeyEvent *e)
{
    if (!m_macros || !m_macros->IsRecording())
        return;
    TzoMacroEntry entry;
    entry.kind = TzoMacroEntry::KeyPress;
    entry.key = e->key();
    entry.modifiers = e->modifiers();
    entry.text = e->text();
    entry.autoRepeat = e->isAutoRepeat();
    entry.nativeScanCode = e->nativeScanCode();
    entry.nativeVirtualKey = e->nativeVirtualKey();
    entry.nativeModifiers = e->nativeModifiers();
    m_macros->Record(entry);
}

// Returns true to swallow the key. Left at column 0 on any line but the first is swallowed, unless
// the caret is in virtual space. Right at a line end is swallowed unless FreeCaret is set or the
// line is the last. Keys with modifiers other than Shift or keypad are never stopped.
bool TzoMemo::HandleCaretLimits(QKeyEvent *e)
{
    // Without NextLine the caret stops at the ends of a line.
    if (m_options.NextLine || (e->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
        return false;
    if (e->key() != Qt::Key_Left && e->key() != Qt::Key_Right)
        return false;
    const long pos = SendScintilla(SCI_GETCURRENTPOS);
    const int line = int(SendScintilla(SCI_LINEFROMPOSITION, pos));
    const long virt = SendScintilla(SCI_GETSELECTIONNCARETVIRTUALSPACE, long(SendScintilla(SCI_GETMAINSELECTION)));
    if (e->key() == Qt::Key_Left)
        return pos == SendScintilla(SCI_POSITIONFROMLINE, line) && virt == 0 && line > 0;
    return pos == SendScintilla(SCI_GETLINEENDPOSITION, line) && !m_options.FreeCaret &&
           line + 1 < LineCount();
}

void TzoMemo::keyPressEvent(QKeyEvent *e)
{
    Guard([&] {
        // Recording comes first, so keys that the assist popup or the later checks consume are
        // still in the macro.
        RecordKey(e);
        if (m_assist && m_assist->KeyPress(e))
            return;
        if (e->key() == Qt::Key_F6 && !(e->modifiers() & ~Qt::KeypadModifier)) {
            RequestCodeAssist();
            return;
        }
        if (HandleCaretLimits(e))
            return;
        // True only when a non-empty selection spans more than one line.
        const bool multiLine = !SelectionIsEmpty() &&
                               SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_GETSELECTIONSTART)) !=
                                   SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_GETSELECTIONEND));
        if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) && multiLine && !isReadOnly() &&
            !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            if (m_options.TabIndent) {
                // With TabIndent, Tab indents and Shift+Tab unindents every line of the selection.
                if (e->key() == Qt::Key_Backtab)
                    Unindent();
                else
                    Indent();
                return;
            }
            // Backtab without TabIndent falls through to the kit's normal handling.
            if (e->key() == Qt::Key_Tab) {
                // Without TabIndent a Tab types over the selection like any character.
                replaceSelectedText(m_options.SoftTab ? QString(m_options.TabSize, QLatin1Char(' '))
                                                      : QStringLiteral("\t"));
                return;
            }
        }
        if (m_boxMode && (e->modifiers() & Qt::ShiftModifier)) {
            switch (e->key()) {
            case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
            case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown: {
                // Box mode: extending the selection keeps it rectangular.
                QKeyEvent boxed(e->type(), e->key(), e->modifiers() | Qt::AltModifier, e->text(),
                                e->isAutoRepeat(), ushort(e->count()));
                QsciScintilla::keyPressEvent(&boxed);
                e->setAccepted(boxed.isAccepted());
                return;
            }
            default:
                break;
            }
        }
        QsciScintilla::keyPressEvent(e);
    });
}

void TzoMemo::inputMethodEvent(QInputMethodEvent *e)
{
    // Only non-empty commits are recorded, as text entries rather than keys, and the assist popup
    // sees the same text.
    if (m_macros && m_macros->IsRecording() && !e->commitString().isEmpty()) {
        TzoMacroEntry entry;
        entry.kind = TzoMacroEntry::InputMethod;
        entry.text = e->commitString();
        m_macros->Record(entry);
    }
    if (m_assist && !e->commitString().isEmpty())
        m_assist->InputMethodCommit(e->commitString());
    QsciScintilla::inputMethodEvent(e);
}

void TzoMemo::mousePressEvent(QMouseEvent *e)
{
    // Any press closes the assist popup before the click is handled.
    CloseAssist();
    if (m_boxMode && e->button() == Qt::LeftButton) {
        // Box mode: a drag selects a rectangle, as with the kit's own modifier.
        QMouseEvent boxed(e->type(), e->position(), e->scenePosition(), e->globalPosition(), e->button(),
                          e->buttons(), e->modifiers() | Qt::AltModifier);
        QsciScintilla::mousePressEvent(&boxed);
        return;
    }
    QsciScintilla::mousePressEvent(e);
}

void TzoMemo::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::RightButton)
        CloseAssist();
    QsciScintilla::mouseReleaseEvent(e);
}

void TzoMemo::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Only a left double-click uses this class's word bounds; other buttons keep the kit's
    // behaviour.
    if (e->button() != Qt::LeftButton) {
        QsciScintilla::mouseDoubleClickEvent(e);
        return;
    }
    CloseAssist();
    SelectWordAt(e->position().toPoint());
}

void TzoMemo::wheelEvent(QWheelEvent *e)
{
    const QPoint delta = e->angleDelta();
    // Modified, horizontal or purely horizontal wheels keep the kit's scrolling.
    if (e->modifiers() != Qt::NoModifier || delta.y() == 0 || qAbs(delta.x()) > qAbs(delta.y())) {
        QsciScintilla::wheelEvent(e);
        return;
    }
    // One line per notch, whatever the system's setting.
    m_wheelRemainder += delta.y();
    const int lines = m_wheelRemainder / 120;
    m_wheelRemainder -= lines * 120;
    if (lines != 0)
        SendScintilla(SCI_LINESCROLL, 0UL, long(-lines));
    e->accept();
}

void TzoMemo::focusOutEvent(QFocusEvent *e)
{
    CloseAssist();
    QsciScintilla::focusOutEvent(e);
}

void TzoMemo::resizeEvent(QResizeEvent *e)
{
    // Closing before the resize keeps the popup from staying at a stale position. The ruler is
    // laid out after the base class has resized the viewport.
    CloseAssist();
    QsciScintilla::resizeEvent(e);
    LayoutRuler();
}

void TzoMemo::contextMenuEvent(QContextMenuEvent *e)
{
    // The editor's own menu wins, then the shared one from prpEditor; with neither, Scintilla's
    // default menu appears.
    if (QMenu *menu = m_popupMenu ? m_popupMenu.data() : prpEditor.PopupMenu()) {
        menu->exec(e->globalPos());
        e->accept();
        return;
    }
    QsciScintilla::contextMenuEvent(e);
}

void TzoMemo::UpdateUi(int updated)
{
    // Scrolling closes the popup. Marks are recomputed on vertical scroll or content change,
    // because only visible lines carry them.
    if (updated & (SC_UPDATE_H_SCROLL | SC_UPDATE_V_SCROLL))
        CloseAssist();
    if (updated & (SC_UPDATE_V_SCROLL | SC_UPDATE_CONTENT))
        UpdateSearchMarks();
    // With an underline colour set, a caret move repaints the viewport so the line underline
    // follows it.
    if ((updated & SC_UPDATE_SELECTION) && m_options.ULColor != NoColor)
        viewport()->update(); // the underline follows the caret line
    if (m_ruler)
        m_ruler->update();
}

bool TzoMemo::SelectionIsEmpty() const { return SendScintilla(SCI_GETSELECTIONEMPTY) != 0; }

void TzoMemo::CloseAssist()
{
    if (m_assist)
        CloseCodeAssist(this);
}

void TzoMemo::UndoCommand(bool redo)
{
    // A read-only editor ignores undo and redo.
    if (isReadOnly())
        return;
    if (redo)
        this->redo();
    else
        undo();
}

// --- styling ---------------------------------------------------------------

void TzoMemo::StyleNeeded(int position)
{
    // Styling starts at the beginning of the line holding the first unstyled byte and runs through
    // the whole line containing position, so ClassifyLine always sees complete lines.
    const long endStyled = SendScintilla(SCI_GETENDSTYLED);
    const int firstLine = int(SendScintilla(SCI_LINEFROMPOSITION, endStyled));
    const int lastLine = int(SendScintilla(SCI_LINEFROMPOSITION, long(position)));
    const long start = SendScintilla(SCI_POSITIONFROMLINE, firstLine);
    const long end = lastLine + 1 < LineCount() ? SendScintilla(SCI_POSITIONFROMLINE, lastLine + 1)
                                                : SendScintilla(SCI_GETLENGTH);
    // The styling start is set even when there is nothing to style.
    SendScintilla(SCI_STARTSTYLING, start, 0L);
    if (end <= start)
        return;
    const long length = end - start;
    const char *text = reinterpret_cast<const char *>(SendScintilla(SCI_GETRANGEPOINTER, start, length));
    // One style byte per text byte, as SCI_SETSTYLINGEX expects.
    m_styleBuffer.assign(size_t(length), 0);
    unsigned char *styles = m_styleBuffer.data();
    // Whether a comment is open at each line's end. Styling always runs on
    // from the first unstyled line, so the entry of the line before it is
    // current (an edit never moves the lines before its own).
    const int lineCount = LineCount();
    // Grows with 1024 spare entries, so typing new lines does not resize the vector each time.
    if (int(m_commentOpen.size()) < lineCount)
        m_commentOpen.resize(size_t(lineCount) + 1024, 0);
    bool open = firstLine > 0 && m_commentOpen[size_t(firstLine - 1)];
    // Lines are found in the text itself: asking the kit per line costs more
    // than colouring them.
    long ls = 0;
    int line = firstLine;
    while (ls < length) {
        long le = ls;
        while (le < length && text[le] != '\n' && text[le] != '\r')
            ++le;
        long next = le;
        if (next < length)
            next += (text[next] == '\r' && next + 1 < length && text[next + 1] == '\n') ? 2 : 1;
        open = m_colorizer.ClassifyLine(text + ls, int(le - ls), open, styles + ls);
        // The line end inside an open comment is comment too.
        std::fill(styles + le, styles + next,
                  static_cast<unsigned char>(open ? SqlTextClass::Comment : SqlTextClass::Plain));
        // Bytes past the last counted line are still styled, but their state is not stored.
        if (line < lineCount)
            m_commentOpen[size_t(line)] = open;
        ++line;
        ls = next;
    }
    SendScintilla(SCI_SETSTYLINGEX, length, reinterpret_cast<const char *>(styles));
}

// --- search hits -----------------------------------------------------------

void TzoMemo::SetSearchHighlight(const QString &text, bool matchCase)
{
    m_searchText = text;
    m_searchMatchCase = matchCase;
    UpdateSearchMarks();
}

void TzoMemo::UpdateSearchMarks()
{
    // Both indicators are cleared over the whole document first, so marks left by earlier text or
    // an earlier scroll position disappear.
    const long length = SendScintilla(SCI_GETLENGTH);
    for (int ind : {8, 9}) {
        SendScintilla(SCI_SETINDICATORCURRENT, ind);
        SendScintilla(SCI_INDICATORCLEARRANGE, 0UL, length);
    }
    if (m_searchText.isEmpty())
        return;
    // Only what is on screen: a large script is not searched as a whole.
    const int first = int(SendScintilla(SCI_GETFIRSTVISIBLELINE));
    const int last = qMin(first + int(SendScintilla(SCI_LINESONSCREEN)) + 1, LineCount() - 1);
    const QByteArray needle = m_searchText.toUtf8();
    long from = SendScintilla(SCI_POSITIONFROMLINE, first);
    const long to = last + 1 < LineCount() ? SendScintilla(SCI_POSITIONFROMLINE, last + 1) : length;
    SendScintilla(SCI_SETSEARCHFLAGS, m_searchMatchCase ? SCFIND_MATCHCASE : 0);
    const bool textColour = m_options.SearchColor != NoColor;
    const bool backColour = m_options.SearchBkColor != NoColor;
    while (from < to) {
        SendScintilla(SCI_SETTARGETSTART, from);
        SendScintilla(SCI_SETTARGETEND, to);
        // A match moves the target to the found range, whose end is read back next.
        const long found = SendScintilla(SCI_SEARCHINTARGET, uintptr_t(needle.size()), needle.constData());
        if (found < 0)
            break;
        const long foundEnd = SendScintilla(SCI_GETTARGETEND);
        if (backColour) {
            SendScintilla(SCI_SETINDICATORCURRENT, 8);
            SendScintilla(SCI_INDICATORFILLRANGE, found, foundEnd - found);
        }
        if (textColour) {
            SendScintilla(SCI_SETINDICATORCURRENT, 9);
            SendScintilla(SCI_INDICATORFILLRANGE, found, foundEnd - found);
        }
        // Searching resumes at the match end; advancing at least one byte keeps an empty match
        // from looping forever.
        from = qMax(foundEnd, found + 1);
    }
}

// --- code assist -------------------------------------------------------------

TzoCodeAssistHost *TzoMemo::CodeAssistHost() const
{
    // An explicitly set host wins; otherwise the nearest ancestor widget that implements the host
    // interface is used.
    if (m_host)
        return m_host;
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (auto *host = dynamic_cast<TzoCodeAssistHost *>(w))
            return host;
    return nullptr;
}

void TzoMemo::RequestCodeAssist()
{
    TzoCodeAssistHost *host = CodeAssistHost();
    TzoCodeAssistCatalog *catalog = host ? host->CodeAssistCatalog() : nullptr;
    // Without a host or a catalog, F6 does nothing.
    if (!catalog)
        return;
    QString schema, name;
    // When the host reports no routine, the schema and name are passed on empty.
    if (!host->CodeAssistRoutine(schema, name))
        schema.clear(), name.clear();
    ShowCodeAssist(this, *catalog, host->CodeAssistSchema(), schema, name);
}

// --- edit commands -----------------------------------------------------------

void TzoMemo::GetSelection(int &lineFrom, int &indexFrom, int &lineTo, int &indexTo) const
{
    // Scintilla's selection start never exceeds its end, so the first pair is the earlier one
    // whichever way the selection was made.
    LineIndexOf(SendScintilla(SCI_GETSELECTIONSTART), lineFrom, indexFrom);
    LineIndexOf(SendScintilla(SCI_GETSELECTIONEND), lineTo, indexTo);
}

void TzoMemo::SetSelection(int lineFrom, int indexFrom, int lineTo, int indexTo)
{
    SendScintilla(SCI_SETSEL, PositionOf(lineFrom, indexFrom), PositionOf(lineTo, indexTo));
}

void TzoMemo::ReplaceSelection(const QString &text)
{
    // Bracketing makes the replacement a single undo step.
    beginUndoAction();
    replaceSelectedText(text);
    endUndoAction();
}

void TzoMemo::GotoLine(int line)
{
    SendScintilla(SCI_GOTOLINE, qBound(0, line, LineCount() - 1));
    SendScintilla(SCI_SCROLLCARET);
}

bool TzoMemo::FindText(const QString &text, bool caseSensitive, bool forward)
{
    // An empty string returns false and leaves the search highlight as it was.
    if (text.isEmpty())
        return false;
    const QByteArray needle = text.toUtf8();
    SendScintilla(SCI_SETSEARCHFLAGS, caseSensitive ? SCFIND_MATCHCASE : 0);
    const long length = SendScintilla(SCI_GETLENGTH);
    if (forward) {
        // Starting at the selection end lets a repeated forward search move past the match it just
        // selected.
        SendScintilla(SCI_SETTARGETSTART, SendScintilla(SCI_GETSELECTIONEND));
        SendScintilla(SCI_SETTARGETEND, length);
    } else {
        // A target that runs backwards searches backwards.
        SendScintilla(SCI_SETTARGETSTART, SendScintilla(SCI_GETSELECTIONSTART));
        SendScintilla(SCI_SETTARGETEND, 0L);
    }
    const long found = SendScintilla(SCI_SEARCHINTARGET, uintptr_t(needle.size()), needle.constData());
    // The highlight is updated even when nothing is found, so all visible hits of the new text are
    // marked.
    SetSearchHighlight(text, caseSensitive);
    if (found < 0)
        return false;
    SendScintilla(SCI_SETSEL, found, SendScintilla(SCI_GETTARGETEND));
    SendScintilla(SCI_SCROLLCARET);
    return true;
}

void TzoMemo::SetBoxSelection(bool on)
{
    // The toggle runs only when the requested state differs from m_boxMode, so repeated calls with
    // the same value change nothing.
    if (on != m_boxMode)
        ToggleBoxSelection();
}

// Without a macro list, both queries answer false.
bool TzoMemo::IsMacroRecording() const { return m_macros && m_macros->IsRecording(); }
bool TzoMemo::HasMacro() const { return m_macros && m_macros->CanPlay(); }
