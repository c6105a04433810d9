#pragma once
#include <QWidget>

class TzoMemo;

// The column ruler above the text of an editor: a tick per column, a number
// every RulerSize columns and a mark at the caret's column.
class TzoMemoRuler : public QWidget
{
    Q_OBJECT
public:
    explicit TzoMemoRuler(TzoMemo *memo);
    int RulerHeight() const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    TzoMemo *m_memo;
};
