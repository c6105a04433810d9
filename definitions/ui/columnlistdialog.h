#pragma once
#include <QDialog>

class QListWidget;
class TzoMemo;

// "項目一覧": chooses and orders column names from a table's columns.
class TfrmColumnList : public QDialog
{
    Q_OBJECT
public:
    TfrmColumnList(QWidget *parent, const QStringList &all, const QStringList &chosen);
    QStringList Chosen() const;
    // Shows the dialog; true when OK was pressed (chosen then holds the list).
    static bool Edit(QWidget *parent, const QStringList &all, QStringList &chosen);

    QListWidget *lstAll, *lstChosen;
    void AddSelected();
    void RemoveSelected();
    void Move(int delta);
};

// "文字列の編集": a multi-line text editor for a default value or a comment.
class TfrmMemo : public QDialog
{
    Q_OBJECT
public:
    TfrmMemo(QWidget *parent, const QString &text);
    QString Text() const;
    // True when OK was pressed with a changed text (text then holds it).
    static bool Edit(QWidget *parent, QString &text);
    TzoMemo *txtMemo;
};
