#pragma once
#include "app/core/editoroptions.h"
#include "controls/editorcommands.h"
#include "editor/sqlcolorizer.h"

#include <Qsci/qsciscintilla.h>
#include <QPointer>
#include <QStringList>
#include <functional>

class QMenu;
class TzoCodeAssist;
class TzoCodeAssistHost;
class TzoMacroList;
class TzoMemoRuler;

// The program's SQL editor: the kit's editor with SQL colouring, word
// selection up to SQL delimiters, code assist, keyboard macros and the line
// commands of the main window's edit menu.
//
// Positions: the kit counts UTF-8 bytes; everything public here speaks in
// lines and QString indexes, converted in one place (PositionOf / LineIndexOf).
class TzoMemo : public QsciScintilla, public TzoEditorCommands
{
    Q_OBJECT
public:
    explicit TzoMemo(QWidget *parent = nullptr);
    ~TzoMemo() override;

    static QList<TzoMemo *> AllEditors();

    // Settings (normally through prpEditor / ApplyControlSettings).
    void ApplySettings(const TzoEditorOptions &options, const QStringList &reserveWords);
    const TzoEditorOptions &Settings() const { return m_options; }
    void SetPopupMenu(QMenu *menu);
    void SetMacroList(TzoMacroList *list) { m_macros = list; }
    TzoMacroList *MacroListOf() const { return m_macros; }
    const TzoSqlColorizer &Colorizer() const { return m_colorizer; }
    const QStringList &ReservedWords() const { return m_reserveWords; }

    // Text in lines and QString indexes.
    int LineCount() const override;
    QString LineText(int line) const override; // without the line end
    QStringList Lines() const;
    void GetCaret(int &line, int &index) const;
    // Whether nothing is selected, asked of the editor itself: the kit's
    // hasSelectedText() keeps saying yes after typing over a selection.
    bool SelectionIsEmpty() const;
    void SetCaret(int line, int index);
    long PositionOf(int line, int index) const;
    void LineIndexOf(long position, int &line, int &index) const;

    // The main window's edit commands.
    void EditUndo() override { UndoCommand(false); }
    void EditRedo() override { UndoCommand(true); }
    void EditCut() override { cut(); }
    void EditCopy() override { copy(); }
    void EditPaste() override { paste(); }
    void EditClear() override { removeSelectedText(); }
    void EditSelectAll() override { selectAll(); }
    void GetSelection(int &lineFrom, int &indexFrom, int &lineTo, int &indexTo) const override;
    void SetSelection(int lineFrom, int indexFrom, int lineTo, int indexTo) override;
    void ReplaceSelection(const QString &text) override;
    void GotoLine(int line) override;
    bool FindText(const QString &text, bool caseSensitive, bool forward) override;
    void SetBoxSelection(bool on) override;
    void ToggleLineComment() override { ToggleComment(); }
    void IndentLines(bool forward) override { forward ? Indent() : Unindent(); }
    bool IsMacroRecording() const override;
    bool HasMacro() const override;

    // Word selection (double click) up to the SQL delimiters.
    virtual void SelectWordAt(const QPoint &viewportPos);
    void SelectWordAtIndex(int line, int index);
    // The dotted word that ends at the caret.
    QString WordAtCaret() const;

    // Main window edit commands.
    void Indent();
    void Unindent();
    void ToggleComment();
    void ToggleBoxSelection();
    bool IsBoxSelection() const override;
    // The undo message: ignored when read-only; redo when asked.
    void UndoCommand(bool redo);
    // Formats the selection widened to whole lines, or the whole text, with
    // formatter. Refuses (with the message) when a line exceeds 10000 characters.
    bool FormatWith(const std::function<QString(const QString &)> &formatter);
    static constexpr int FormatLineLimit = 10000;

    // Keyboard macros on the shared list.
    void StartMacroRecording() override;
    void StopMacroRecording() override;
    virtual void CancelMacroRecording();
    void PlayMacro() override;
    virtual void StopMacroPlaying();

    // Search hits shown in the search colours (empty text: none).
    void SetSearchHighlight(const QString &text, bool matchCase);

    // Code assist. The host is the window that knows the connection; without
    // one set, the nearest ancestor that implements the interface.
    void SetCodeAssistHost(TzoCodeAssistHost *host) { m_host = host; }
    TzoCodeAssistHost *CodeAssistHost() const;
    TzoCodeAssist *CodeAssistPopup() const;
    void RequestCodeAssist(); // F6
    void SetCodeAssistPopup(TzoCodeAssist *popup);
    // Remembered pop-up geometry.
    QSize assistSize{256, 150};
    int assistColumnWidths[2] = {125, 90};

    // Pixel rectangle of the caret in the editor's coordinates.
    QRect CaretRect() const;
    // Line height in pixels.
    int LineHeight() const;

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;

private:
    // The edit command interface's questions; on the editor itself they are
    // QScintilla's isReadOnly(), text(), hasSelectedText() and selectedText().
    bool IsReadOnly() const override { return isReadOnly(); }
    QString Text() const override { return text(); }
    bool HasSelection() const override { return !SelectionIsEmpty(); }
    QString SelectedText() const override { return selectedText(); }

    void StyleNeeded(int position);
    void UpdateUi(int updated);
    void RestyleAll();
    void ApplyStyles();
    void PaintMarks(QPainter &p, const QRect &area);
    void UpdateSearchMarks();
    void CloseAssist();
    void RecordKey(const QKeyEvent *e);
    bool HandleCaretLimits(QKeyEvent *e);
    enum class LineCommand { Indent, Unindent, Comment };
    void RunLineCommand(LineCommand command);
    void LayoutRuler();
    friend class TzoMemoRuler;
    int TextAreaLeft() const;

    TzoEditorOptions m_options;
    TzoSqlColorizer m_colorizer;
    QStringList m_reserveWords;
    QPointer<QMenu> m_popupMenu;
    TzoMacroList *m_macros = nullptr;
    TzoCodeAssistHost *m_host = nullptr;
    QPointer<TzoCodeAssist> m_assist;
    TzoMemoRuler *m_ruler = nullptr;
    QString m_searchText;
    bool m_searchMatchCase = false;
    std::vector<unsigned char> m_styleBuffer;
    std::vector<unsigned char> m_commentOpen; // per line: a "/*" is open at its end
    bool m_boxMode = false;
    int m_wheelRemainder = 0; // high-resolution wheels send parts of a notch
};
