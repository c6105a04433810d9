#pragma once
#include "editor/codeassistfilter.h"

#include <QTreeWidget>

class QSizeGrip;
class TzoMemo;

// The code-assist pop-up: a two-column list on the editor that never takes
// the focus. The editor keeps the keyboard and hands each key to KeyPress
// first; what the user types goes both into the editor and into the filter.
class TzoCodeAssist : public QTreeWidget
{
    Q_OBJECT
public:
    TzoCodeAssist(TzoMemo *editor, const TzoAssistList &list);

    // Returns true when the editor must not handle the key itself.
    bool KeyPress(QKeyEvent *e);
    void InputMethodCommit(const QString &text);

    const TzoAssistFilter &Filter() const { return m_filter; }
    int CurrentRow() const;
    // Inserts the current row's name over the typed prefix and closes.
    void Accept();

protected:
    void wheelEvent(QWheelEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void Refill();
    void AppendRows(int from);
    void MoveTo(int row);
    void Grow(int rows);

    TzoMemo *m_editor;
    TzoAssistFilter m_filter;
    int m_anchorLine = 0, m_anchorIndex = 0; // where the typed prefix starts
    QSizeGrip *m_grip;
};

// F6: opens code assist in the editor for the word before its caret (does
// nothing when the CodeAssist option is off or a pop-up is open). A single
// candidate is inserted at once. Returns whether anything was offered.
bool ShowCodeAssist(TzoMemo *editor, TzoCodeAssistCatalog &catalog, const QString &defaultSchema,
                    const QString &routineSchema = QString(), const QString &routineName = QString());
// Closes the editor's pop-up, remembering its size and column widths.
void CloseCodeAssist(TzoMemo *editor);
// The dotted word that ends at the caret.
QString WordAtCaret(TzoMemo *editor);

// The table an alias stands for in the SQL text of the editor; "" when none.
QString AliasTableInText(const QStringList &lines, const QString &alias);
