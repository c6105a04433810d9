#pragma once
#include "app/core/editoroptions.h"

#include <QDialog>
#include <QMap>
#include <QStringList>

class QCheckBox;
class QFontComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;
class TzoColorButton;

// "エディタオプション": every editor setting and the reserved word list.
class TfrmEditorOption : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmEditorOption(QWidget *parent = nullptr);

    void SetOptions(const TzoEditorOptions &options, const QStringList &words);
    TzoEditorOptions Options() const;
    QStringList Words() const;

    // Reserved word list commands (the buttons).
    bool AddWord(const QString &word);
    void DeleteSelectedWords();
    void RestoreBuiltInWords();

private:
    QWidget *DisplayPage();
    QWidget *CaretPage();
    QWidget *MarkPage();
    QWidget *ColorPage();
    QWidget *WordPage();
    void SetWords(const QStringList &words);

    TzoEditorOptions m_options; // values the dialog has no control for pass through
    QFontComboBox *cmbFont = nullptr;
    QSpinBox *txtFontSize = nullptr, *txtTabSize = nullptr, *txtRulerSize = nullptr;
    QMap<QString, QCheckBox *> m_checks;       // boolean field name -> box
    QMap<QString, TzoColorButton *> m_colors;  // colour field name -> button
    QListWidget *lstWords = nullptr;
    QLineEdit *txtWord = nullptr;
};

// Opens the dialog on prpEditor; on OK the values and the reserved words
// replace the current ones (saved with the other options at the end) and
// every open editor takes them. Returns whether OK was pressed.
bool ShowEditorOptionDialog(QWidget *parent);
