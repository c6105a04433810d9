#pragma once
#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QLineEdit;

// The full-text search dialog "全文検索".
class TfrmGrep : public QDialog
{
    Q_OBJECT
public:
    TfrmGrep(const QString &text, bool haveSelection, QWidget *parent = nullptr);
    QLineEdit *txtFind;
    QButtonGroup *rdoTarget; // 0 selected, 1 listed, 2 listed again without the filter, 3 all objects
    QCheckBox *chkCase;
    void accept() override;
    // The text to search for: upper-cased unless the case counts.
    QString SearchText() const;
};

// True when the script holds the text: as it stands with caseSensitive,
// else in the upper-cased script (text is then already upper case).
bool ScriptContains(const QStringList &lines, const QString &text, bool caseSensitive);
