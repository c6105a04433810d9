/*
 * Builds message boxes and input dialogs from a flags word. Its low four bits choose the button
 * set, bits 4-7 the icon and bits 8-11 the default button's index, and the result is the clicked
 * button's ID. ShowMessageBox and ShowCheckMessageBox share RunMessageBox, which adds the buttons,
 * the default and the escape button and then runs the box modally. ShowInputBox builds its own
 * dialog.
 */
#include "controls/messagebox.h"

#include <functional>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

QString AppTitle() { return QStringLiteral("Talvane for DB2"); }

namespace {
// One button of a set: the ID returned when it is clicked, its caption, and the Qt role that
// places it in the button row.
struct ButtonSpec {
    int id;
    const char *caption;
    QMessageBox::ButtonRole role;
};

QVector<ButtonSpec> ButtonsFor(int flags)
{
    // Any value without a case of its own gives a single OK button.
    switch (flags & 0xF) {
    case MB::OKCancel:
        return {{IDOK, "OK", QMessageBox::AcceptRole}, {IDCANCEL, "キャンセル", QMessageBox::RejectRole}};
    case MB::AbortRetryIgnore:
        return {{IDABORT, "中止(&A)", QMessageBox::RejectRole},
                {IDRETRY, "再試行(&R)", QMessageBox::AcceptRole},
                {IDIGNORE, "無視(&I)", QMessageBox::AcceptRole}};
    case MB::YesNoCancel:
        return {{IDYES, "はい(&Y)", QMessageBox::YesRole},
                {IDNO, "いいえ(&N)", QMessageBox::NoRole},
                {IDCANCEL, "キャンセル", QMessageBox::RejectRole}};
    case MB::YesNo:
        return {{IDYES, "はい(&Y)", QMessageBox::YesRole}, {IDNO, "いいえ(&N)", QMessageBox::NoRole}};
    case MB::RetryCancel:
        return {{IDRETRY, "再試行(&R)", QMessageBox::AcceptRole},
                {IDCANCEL, "キャンセル", QMessageBox::RejectRole}};
    default:
        return {{IDOK, "OK", QMessageBox::AcceptRole}};
    }
}

QMessageBox::Icon IconFor(int flags)
{
    // Any value in bits 4-7 other than these gives no icon.
    switch (flags & 0xF0) {
    case MB::IconError: return QMessageBox::Critical;
    case MB::IconQuestion: return QMessageBox::Question;
    case MB::IconWarning: return QMessageBox::Warning;
    case MB::IconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// Runs a message box built from the flags. Extra widgets join its layout in
// addWidgets, after the icon and buttons: setting those lays the box out anew
// and would leave anything added earlier floating over the icon and text.
int RunMessageBox(QMessageBox &box, int flags, const std::function<void()> &addWidgets = {})
{
    // Pending events are processed before the modal loop starts.
    QCoreApplication::processEvents();
    box.setWindowTitle(AppTitle());
    box.setIcon(IconFor(flags));
    const auto buttonDefs = ButtonsFor(flags);
    QVector<QPushButton *> buttons;
    for (const auto &def : buttonDefs)
        buttons.append(box.addButton(QString::fromUtf8(def.caption), def.role));
    // The index is clamped to the last button. With YesNo and a default index of 2, min(2, 1) is
    // 1, so No becomes the default.
    const int defIndex = std::min<int>((flags & 0xF00) >> 8, int(buttons.size()) - 1);
    box.setDefaultButton(buttons[defIndex]);
    // Closing the box by Escape or the title bar maps to the Cancel-like button, if any.
    for (int i = 0; i < buttonDefs.size(); ++i)
        if (buttonDefs[i].id == IDCANCEL || (buttonDefs.size() == 1 && buttonDefs[i].id == IDOK))
            box.setEscapeButton(buttons[i]);
    if (addWidgets)
        addWidgets();
    box.exec();
    // The clicked button is mapped back to its ID by position. When no button of the set was
    // clicked, IDCLOSE is returned.
    for (int i = 0; i < buttonDefs.size(); ++i)
        if (box.clickedButton() == buttons[i])
            return buttonDefs[i].id;
    return IDCLOSE;
}
} // namespace

int ShowMessageBox(const QString &text, int flags)
{
    QMessageBox box(QApplication::activeWindow());
    box.setText(text);
    const int result = RunMessageBox(box, flags);
    // A plain message closed without a button still counts as its one button.
    return result == IDCLOSE && (flags & 0xF) == MB::OK ? IDOK : result;
}

int ShowMessageBoxFmt(const QString &format, const QStringList &args, int flags)
{
    QString text = format;
    for (const QString &a : args)
        text = text.arg(a);
    return ShowMessageBox(text, flags);
}

int ShowCheckMessageBox(const QString &text, int flags, QVector<CheckEntry> &checks)
{
    QMessageBox box(QApplication::activeWindow());
    box.setText(text);
    // The check boxes sit on one panel, so they can be placed in the box's grid as a single item.
    auto *panel = new QWidget(&box);
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    QVector<QCheckBox *> boxes;
    for (int i = 0; i < checks.size(); ++i) {
        auto *check = new QCheckBox(checks[i].caption, panel);
        check->setObjectName(QStringLiteral("Check%1").arg(i));
        check->setChecked(checks[i].checked);
        layout->addWidget(check);
        boxes.append(check);
    }
    const int result = RunMessageBox(box, flags, [&box, panel] {
        // Under the text, right of the icon, above the buttons.
        auto *grid = qobject_cast<QGridLayout *>(box.layout());
        // Without a grid layout the panel is left out of the layout.
        if (!grid)
            return;
        // The panel takes the column of the label named qt_msgbox_label when that label is in the
        // grid, else column 1.
        int row = 0, column = 1, rowSpan = 0, columnSpan = 0;
        if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label")); label && grid->indexOf(label) >= 0)
            grid->getItemPosition(grid->indexOf(label), &row, &column, &rowSpan, &columnSpan);
        auto *buttons = box.findChild<QDialogButtonBox *>();
        const int buttonItem = buttons ? grid->indexOf(buttons) : -1;
        // Without a button box in the grid, the panel goes into a new row at the bottom.
        if (buttonItem < 0) {
            grid->addWidget(panel, grid->rowCount(), column);
            return;
        }
        int buttonRow = 0, buttonColumn = 0;
        grid->getItemPosition(buttonItem, &buttonRow, &buttonColumn, &rowSpan, &columnSpan);
        // The button box is taken out and put back one row lower with its old spans. The panel
        // takes its row and spans from the text column to the last column: with 3 columns and
        // column 1, it spans 2.
        grid->removeWidget(buttons);
        grid->addWidget(panel, buttonRow, column, 1, qMax(1, grid->columnCount() - column));
        grid->addWidget(buttons, buttonRow + 1, buttonColumn, rowSpan, columnSpan);
    });
    // The states are copied back whichever button closed the box, Cancel included.
    for (int i = 0; i < checks.size(); ++i)
        checks[i].checked = boxes[i]->isChecked();
    return result;
}

bool ShowInputBox(const QString &caption, const QString &prompt, QString &value, bool numeric,
                  QVector<CheckEntry> *checks)
{
    QCoreApplication::processEvents();
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(caption);
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(prompt, &dialog);
    label->setWordWrap(true);
    layout->addWidget(label);
    auto *edit = new QLineEdit(value, &dialog);
    edit->setObjectName(QStringLiteral("txtValue"));
    if (numeric) {
        // A numeric value takes at most nine digits. The validator accepts the empty text, so the
        // value may come back empty.
        edit->setMaxLength(9);
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), edit));
    } else {
        edit->setMaxLength(255);
    }
    edit->selectAll();
    layout->addWidget(edit);
    QVector<QCheckBox *> boxes;
    if (checks) {
        for (int i = 0; i < checks->size(); ++i) {
            auto *check = new QCheckBox((*checks)[i].caption, &dialog);
            check->setObjectName(QStringLiteral("Check%1").arg(i));
            check->setChecked((*checks)[i].checked);
            layout->addWidget(check);
            boxes.append(check);
        }
    }
    auto *buttons = new QDialogButtonBox(&dialog);
    auto *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // The average character width is the advance of the 52 Latin letters divided by 52. The
    // minimum width is then 45 such characters: with an average of 7 pixels, 180 * 7 / 4 gives
    // 315.
    const int avg = dialog.fontMetrics().horizontalAdvance(
                        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
    dialog.setMinimumWidth(180 * avg / 4);
    edit->setFocus();
    // On Cancel or close, value and the check entries stay as they were.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    value = edit->text();
    // checks is read here only when boxes is non-empty, which requires a non-null checks.
    for (int i = 0; i < boxes.size(); ++i)
        (*checks)[i].checked = boxes[i]->isChecked();
    return true;
}
