#pragma once
#include "app/core/workspace.h"
#include "controls/objectdrag.h"

#include <QStringList>
#include <QWidget>
#include <functional>

class QAbstractItemView;
class QListView;
class QMenu;
class QStackedLayout;
class QStandardItem;
class QStandardItemModel;
class QTreeView;
class TzoContextWindow;

// Workspace edits on the entry list, without widgets.
// Appends the objects not yet present; returns how many were added.
int AddWorkSpaceObjects(QVector<TzoWorkSpace> &entries, const QString &connect,
                        const QVector<TzoDraggedObject> &objects);
// The entry with the same kind, name, schema and connection; -1 when none.
int FindWorkSpaceEntry(const QVector<TzoWorkSpace> &entries, const TzoWorkSpace &key);
// Indexes of the entries of the open connections, ordered by title.
QVector<int> VisibleWorkSpaceEntries(const QVector<TzoWorkSpace> &entries, const QStringList &connects);

// The workspace list lstWorkSpace: favourite objects of the open
// connections, in icon (0) or report (3) style. Every change is written to
// the settings store at once.
class TzoWorkSpaceList : public QWidget
{
    Q_OBJECT
public:
    explicit TzoWorkSpaceList(QWidget *parent = nullptr);

    // The open connection contexts, in selector order; set by the main window.
    std::function<QList<TzoContextWindow *>()> Contexts;

    // Rebuilds the list from the store, leaving out one closing context.
    void Refresh(TzoContextWindow *excluded = nullptr);

    int Style() const { return m_style; }
    void SetStyle(int style); // 0 icons, 3 report

    // Shown entries, in list order.
    QVector<TzoWorkSpace> Items() const;
    void SelectRows(const QList<int> &rows);
    QList<int> SelectedRows() const;

    // Actions of the pop-up menu.
    bool DropObjects(const QString &connect, const QVector<TzoDraggedObject> &objects);
    void RenameRow(int row, const QString &title);
    void DeleteSelected();
    // mode -1 = the OpenMode option; topCount for data (0 = none).
    void OpenSelected(int mode, int topCount = 0);
    void OpenSelectedWithCount(); // asks for the row count
    void ExecuteSelected();

    QAbstractItemView *CurrentView() const;
    QMenu *PopupMenu() const { return m_popup; }
    QStandardItemModel *Model() const { return m_model; }

Q_SIGNALS:
    void dockRequested(int align); // 1 top, 2 bottom, 3 left, 4 right
    void styleChanged(int style);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildPopup();
    void ItemChanged(QStandardItem *item);
    TzoContextWindow *FindContext(const QString &connect) const;
    bool AcceptsDrag(QObject *source, const QMimeData *mime) const;

    QStandardItemModel *m_model = nullptr;
    QListView *m_icons = nullptr;
    QTreeView *m_report = nullptr;
    QStackedLayout *m_stack = nullptr;
    QMenu *m_popup = nullptr;
    QAction *m_exec = nullptr;
    int m_style = 0;
    bool m_filling = false;
};
