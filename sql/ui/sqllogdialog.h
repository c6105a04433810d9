#pragma once
#include <QDialog>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;
class TzoMemo;

// "SQL 一覧": the SQL history, each entry shown by its first five lines, the
// whole text in a preview; entries can be moved, deleted (their files stay)
// and searched. "選択(&S)" picks an entry for the SQL window.
class TfrmSQLLog : public QDialog
{
    Q_OBJECT
public:
    // index: the history list it edits; folder: where its files are.
    TfrmSQLLog(QStringList &index, const QString &folder, QWidget *parent = nullptr);
    ~TfrmSQLLog() override;

    // The entry chosen with "選択(&S)", -1 when none.
    int ChosenIndex() const { return m_chosen; }

    void Choose();
    void MoveSelected(int delta);
    void DeleteSelected();
    void Search();
    // Entries the last search marked.
    QList<int> Marked() const;

    QListWidget *lstSQL = nullptr;
    TzoMemo *txtPreview = nullptr;
    QLineEdit *txtSearch = nullptr;
    QPushButton *btnSelect = nullptr, *btnExit = nullptr, *btnUp = nullptr, *btnDown = nullptr,
                *btnDelete = nullptr, *btnSearch = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Fill();
    void ShowPreview();
    QStringList &m_index;
    QString m_folder;
    int m_chosen = -1;
};

// First five lines of an entry joined with blanks ("" when unreadable).
QString SqlLogSummary(const QStringList &lines);
