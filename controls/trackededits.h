#pragma once
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

// The change-tracking edit controls of the definition windows. Each keeps a
// saved copy of its value (taken when the window loads): IsChanged tells
// whether the value differs from it. edited() is sent for changes the user
// makes (never for values set by the program); the window marks itself
// changed on it. Enter moves to the next control; in edits and combo boxes
// Left at the first character and Right behind the last move to the
// previous or next control, and in edits Up and Down do too.
class TzoTrackedControl
{
public:
    virtual ~TzoTrackedControl() = default;
    virtual bool IsChanged() const = 0;
    virtual bool IsEmpty() const = 0; // the text is empty after trimming blanks
    virtual void SaveValue() = 0;
    // Save the value whenever the control receives the focus.
    bool AutoSave() const { return m_autoSave; }
    void SetAutoSave(bool on) { m_autoSave = on; }

private:
    bool m_autoSave = false;
};

class TzoStrEdit : public QLineEdit, public TzoTrackedControl
{
    Q_OBJECT
public:
    explicit TzoStrEdit(QWidget *parent = nullptr);
    bool IsChanged() const override { return text() != m_saved; }
    bool IsEmpty() const override { return text().trimmed().isEmpty(); }
    void SaveValue() override { m_saved = text(); }
    QString SavedValue() const { return m_saved; }
    // Typed letters become capitals (name fields); the window turns this off
    // when lower-case names are allowed.
    bool UpperCase() const { return m_upper; }
    void SetUpperCase(bool on) { m_upper = on; }

Q_SIGNALS:
    void edited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_saved;
    bool m_upper = false;
};

// A numeric edit: digits, and a leading minus sign when AllowMinus is set.
class TzoNumEdit : public TzoStrEdit
{
    Q_OBJECT
public:
    explicit TzoNumEdit(QWidget *parent = nullptr, bool allowMinus = false);
    bool AllowMinus() const { return m_allowMinus; }
    void SetAllowMinus(bool on);

private:
    bool m_allowMinus = false;
};

class TzoComboBox : public QComboBox, public TzoTrackedControl
{
    Q_OBJECT
public:
    explicit TzoComboBox(QWidget *parent = nullptr, bool editable = true);
    bool IsChanged() const override { return currentText() != m_saved; }
    bool IsEmpty() const override { return currentText().trimmed().isEmpty(); }
    void SaveValue() override { m_saved = currentText(); }
    QString SavedValue() const { return m_saved; }
    bool UpperCase() const { return m_upper; }
    void SetUpperCase(bool on) { m_upper = on; }
    void setEditable(bool editable);

Q_SIGNALS:
    void edited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void HookLineEdit();
    QString m_saved;
    bool m_upper = false;
};

class TzoCheckBox : public QCheckBox, public TzoTrackedControl
{
    Q_OBJECT
public:
    explicit TzoCheckBox(const QString &text = QString(), QWidget *parent = nullptr);
    bool IsChanged() const override { return checkState() != m_saved; }
    bool IsEmpty() const override { return text().trimmed().isEmpty(); }
    void SaveValue() override { m_saved = checkState(); }
    Qt::CheckState SavedValue() const { return m_saved; }

Q_SIGNALS:
    void edited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    Qt::CheckState m_saved = Qt::Unchecked;
};

// Every tracked control below root (root included).
QList<TzoTrackedControl *> TrackedControls(QWidget *root);
