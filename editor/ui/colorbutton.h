#pragma once
#include <QPushButton>

class QCheckBox;

// A colour number chooser: a swatch that opens the colour dialog, and, where
// "no colour" is allowed, a check box that switches the colour on and off.
class TzoColorButton : public QWidget
{
    Q_OBJECT
public:
    TzoColorButton(const QString &caption, bool allowNone, QWidget *parent = nullptr);
    void SetNumber(int number);
    int Number() const;
    QCheckBox *Check() const { return m_check; }
    QPushButton *Button() const { return m_button; }

private:
    void Choose();
    void Paint();
    QCheckBox *m_check = nullptr;
    QPushButton *m_button;
    int m_number = 0;
    int m_lastColor = 0; // the colour to come back to when switched on again
};
