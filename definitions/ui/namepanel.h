#pragma once
class QComboBox;
class QLineEdit;
class QTabWidget;
class QVBoxLayout;
class QString;
class QWidget;

// The head of a definition window: an editable schema box and a name box
// in one row, then the window's page control filling the rest.
struct TzoNamePanel {
    QComboBox *schema = nullptr;
    QLineEdit *name = nullptr;
    QTabWidget *pages = nullptr;
};
TzoNamePanel AddNamePanel(QWidget *window, QVBoxLayout *layout);

// A page of the page control holding one frame that fills it.
QWidget *AddFramePage(QTabWidget *pages, QWidget *frame, const QString &caption);
