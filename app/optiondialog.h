#pragma once
#include "app/core/options.h"
#include "app/mainactions.h"

#include <QDialog>
#include <QHash>
#include <QKeySequence>
#include <QMap>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// "オプション": the program's settings and the main window's shortcuts,
// edited over copies. Nothing global changes before OK: the formatter
// preview formats with the dialog's own copy of the seven format values.
class TfrmOption : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmOption(QWidget *parent = nullptr);

    // commands: the user commands' keys, which the duplicate check sees too.
    void SetValues(const TzoOption &option, const TFormatOption &format, const QHash<QString, QKeySequence> &shortcuts,
                   const QVector<TzoCommandKey> &commands = {});
    // The settings as the controls hold them. Values without a control, and
    // a font whose list has no selection, stay as given to SetValues.
    TzoOption Options() const;
    TFormatOption FormatOptions() const;
    QHash<QString, QKeySequence> Shortcuts() const;

    // The checks of OK: false after the warning, with its tab active.
    bool CheckValues();
    // A key released on a shortcut row; false when it changed nothing.
    bool ApplyKey(QTreeWidgetItem *row, int key, Qt::KeyboardModifiers modifiers);
    QTreeWidgetItem *ShortcutRow(const QString &actionName) const;
    QString PreviewText() const;

    void accept() override;

    // Controls by object name ("chkFind", "txtSQLTop", "rdoSort", "lstDataFontName").
    QTabWidget *pagOption = nullptr;
    QTreeWidget *tvShortCut = nullptr;
    QPlainTextEdit *txtFormat = nullptr, *txtAutoSQL = nullptr;
    QCheckBox *CheckBox(const QString &name) const { return m_checks.value(name); }
    QLineEdit *Edit(const QString &name) const { return m_edits.value(name); }
    QButtonGroup *Radio(const QString &name) const { return m_radios.value(name); }
    QComboBox *Combo(const QString &name) const { return m_combos.value(name); }
    QListWidget *FontList(const QString &name) const { return m_fontLists.value(name); }
    QLabel *Sample(const QString &fontList) const { return m_samples.value(fontList); }
    QToolButton *KindButton(const QString &setting) const { return m_kinds.value(setting); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *ObjectListPage();
    QWidget *DefinitionPage();
    QWidget *SqlPage();
    QWidget *DataPage();
    QWidget *FormatPage();
    QWidget *KeyPage();
    QWidget *OutputPage();
    QWidget *DetailPage();

    QCheckBox *MakeCheck(QWidget *parent, const char *name);
    QLineEdit *MakeEdit(QWidget *parent, const char *name, bool numeric);
    QWidget *MakeRadio(QWidget *parent, const char *name, const QString &caption, const QStringList &items);
    QComboBox *MakeCombo(QWidget *parent, const char *name, const QStringList &items);
    QWidget *MakeFontBox(QWidget *parent, const QString &caption, const char *list, const char *size);
    QWidget *MakePathRow(QWidget *parent, const char *name, bool folder, const QString &title);
    void ChoosePath(QLineEdit *edit, bool folder, const QString &title);
    void ShowFontSample(const QString &list);
    void FontSizeLeft(const QString &list, QLineEdit *size);
    void UpdateEnabling();
    void UpdatePreview();
    void BuildShortcutTree(const QHash<QString, QKeySequence> &shortcuts);

    TzoOption m_option;
    TFormatOption m_format;
    QVector<TzoCommandKey> m_commands;
    QString m_lastIndent;
    QMap<QString, QCheckBox *> m_checks;
    QMap<QString, QLineEdit *> m_edits;
    QMap<QString, QButtonGroup *> m_radios;
    QMap<QString, QComboBox *> m_combos;
    QMap<QString, QListWidget *> m_fontLists;
    QMap<QString, QLabel *> m_samples;         // by font list name
    QMap<QString, QLineEdit *> m_sampleSizes;  // by font list name
    QMap<QString, QToolButton *> m_kinds;      // by setting name
};

// Opens the dialog on the current settings. On OK they replace the settings,
// the shortcuts and the formatter values, and every open object list follows
// the tree order, the search panel and row selection. Returns whether OK was pressed.
bool ShowOptionDialog(QWidget *parent);

// The sample the formatter preview formats.
QString FormatPreviewSample();
