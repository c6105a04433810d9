#pragma once
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

// What the find and replace dialogs share with find next / previous.
struct TzoSearchState {
    QString text, replaceText;
    bool matchCase = false;
    bool forward = true;
};

// The modeless find dialog ("検索"). findNextRequested is sent with the state filled.
class TfrmFind : public QDialog
{
    Q_OBJECT
public:
    TfrmFind(TzoSearchState &state, QWidget *parent = nullptr);
    void Prefill(const QString &text); // text to search; the edit gets the focus

Q_SIGNALS:
    void findNextRequested();

protected:
    void Store();
    TzoSearchState &m_state;
    QLineEdit *m_find = nullptr;
    QCheckBox *m_case = nullptr;
    QRadioButton *m_up = nullptr, *m_down = nullptr;
};

// The modeless replace dialog ("置換"). Always searches forwards.
class TfrmReplace : public TfrmFind
{
    Q_OBJECT
public:
    TfrmReplace(TzoSearchState &state, QWidget *parent = nullptr);

Q_SIGNALS:
    void replaceOneRequested();
    void replaceAllRequested();

private:
    QLineEdit *m_replace = nullptr;
};
