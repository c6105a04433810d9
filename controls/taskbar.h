#pragma once
#include <QHash>
#include <QPointer>
#include <QScrollArea>

class QAction;
class QActionGroup;
class QMenu;
class QToolBar;

// The task caption: texts longer than 12 characters are cut to 10 plus "…".
QString TaskButtonCaption(const QString &title);

// The main window's task bar (scrTask holding the tool bar tolTask): one
// grouped, check-style button per window, 104 pixels wide. Clicking a button
// asks for its window; the pop-up's "閉じる" asks to close the active window.
class TzoTaskBar : public QScrollArea
{
    Q_OBJECT
public:
    explicit TzoTaskBar(QWidget *parent = nullptr);

    QAction *AddButton(QWidget *window, const QIcon &icon, const QString &title, const QString &hint);
    void RemoveButton(QWidget *window);
    void SetTitle(QWidget *window, const QString &title); // caption by the task rule
    void SetHint(QWidget *window, const QString &hint);
    void SetIcon(QWidget *window, const QIcon &icon);
    void Press(QWidget *window); // null releases every button

    QAction *Button(QWidget *window) const;
    QList<QAction *> Buttons() const;
    QToolBar *ToolBar() const { return m_bar; }
    QMenu *PopupMenu() const { return m_popup; }
    QWidget *WindowAt(const QPoint &pos) const; // in this widget's coordinates

    QSize sizeHint() const override;

Q_SIGNALS:
    void windowClicked(QWidget *window);
    void closeActiveRequested();

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void FitButton(QAction *action);
    QToolBar *m_bar = nullptr;
    QActionGroup *m_group = nullptr;
    QMenu *m_popup = nullptr;
    QHash<QWidget *, QAction *> m_buttons;
};
