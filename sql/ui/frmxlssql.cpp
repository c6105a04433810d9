/*
 * Builds the Excel export dialog from the stored Excel options and a proposed file name, checks
 * the entries when "開始" is clicked and writes them back into Option before accepting.
 * ColumnLetters fills the start-column combo with 256 spreadsheet column names, and FileFilter is
 * used both by the browse buttons here and by the frame's plain save dialog. After exec returns
 * Accepted the caller takes only FileName from the dialog; every other setting reaches the export
 * through Option. Start rows are shown one-based and stored zero-based.
 */
#include "sql/ui/frmxlssql.h"
#include "controls/guard.h"

#include "app/core/options.h"
#include "controls/messagebox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

// Bijective base 26: index 0 gives "A", 25 gives "Z", 26 gives "AA". For index 255, n is 256,
// (256-1)%26 is 21 for 'V', then n becomes 255/26 = 9, and 8 gives 'I', so the result is "IV". A
// negative index gives an empty string.
QString TfrmXlsSQL::ColumnLetters(int index)
{
    QString letters;
    for (int n = index + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar('A' + (n - 1) % 26));
    return letters;
}

QString TfrmXlsSQL::FileFilter()
{
    return QStringLiteral("Excelファイル(*.xlsx);;すべてのファイル(*.*)");
}

TfrmXlsSQL::TfrmXlsSQL(QWidget *parent, const QString &fileName, bool dataOpen) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmXlsSQL"));
    setWindowTitle(QStringLiteral("EXCEL出力(SQL結果)"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Puts the edit in a row where it takes the spare width and adds a "..." tool button that runs
    // browse when clicked.
    const auto withBrowse = [this](QLineEdit *edit, const std::function<void()> &browse) {
        auto *row = new QHBoxLayout;
        row->addWidget(edit, 1);
        auto *button = new QToolButton(this);
        button->setText(QStringLiteral("..."));
        connect(button, &QToolButton::clicked, this, browse);
        row->addWidget(button);
        return row;
    };
    txtFile = new QLineEdit(fileName, this);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    form->addRow(QStringLiteral("保存ファイル名"), withBrowse(txtFile, [this] {
                     // Trailing slashes and backslashes are chopped before the text becomes the
                     // dialog's start path.
                     QString start = txtFile->text();
                     while (start.endsWith('/') || start.endsWith('\\'))
                         start.chop(1);
                     const QString f = QFileDialog::getSaveFileName(this, QString(), start, FileFilter());
                     // A cancelled file dialog returns an empty name and leaves the entry as it
                     // was.
                     if (!f.isEmpty())
                         txtFile->setText(f);
                 }));
    txtSheet = new QLineEdit(Option.ExcelSheet, this);
    txtSheet->setObjectName(QStringLiteral("txtSheet"));
    form->addRow(QStringLiteral("シート名"), txtSheet);
    txtForm = new QLineEdit(Option.ExcelForm, this);
    txtForm->setObjectName(QStringLiteral("txtForm"));
    form->addRow(QStringLiteral("フォームファイル"), withBrowse(txtForm, [this] {
                     const QString f = QFileDialog::getOpenFileName(this, QString(), txtForm->text(), FileFilter());
                     if (!f.isEmpty())
                         txtForm->setText(f);
                 }));
    layout->addLayout(form);

    auto *mode = new QGroupBox(QStringLiteral("出力方向"), this);
    auto *modeLayout = new QHBoxLayout(mode);
    rdoVertical = new QRadioButton(QStringLiteral("縦方向"), mode);
    rdoHorizontal = new QRadioButton(QStringLiteral("横方向"), mode);
    modeLayout->addWidget(rdoVertical);
    modeLayout->addWidget(rdoHorizontal);
    (Option.ExcelMode == 1 ? rdoHorizontal : rdoVertical)->setChecked(true);
    layout->addWidget(mode);

    auto *title = new QGroupBox(QStringLiteral(" 列タイトル出力 "), this);
    auto *titleLayout = new QHBoxLayout(title);
    rdoTitleName = new QRadioButton(QStringLiteral("項目名を使用"), title);
    rdoTitleComment = new QRadioButton(QStringLiteral("コメントを使用"), title);
    rdoTitleNone = new QRadioButton(QStringLiteral("出力しない"), title);
    // ExcelTitle 1 checks the comment button, 2 checks none, and any other value checks item
    // names; Start writes back the same 0/1/2 mapping.
    for (QRadioButton *b : {rdoTitleName, rdoTitleComment, rdoTitleNone})
        titleLayout->addWidget(b);
    (Option.ExcelTitle == 1 ? rdoTitleComment : Option.ExcelTitle == 2 ? rdoTitleNone : rdoTitleName)
        ->setChecked(true);
    layout->addWidget(title);

    auto *start = new QGroupBox(QStringLiteral("開始位置"), this);
    auto *startLayout = new QHBoxLayout(start);
    cmbLeft = new QComboBox(start);
    cmbLeft->setObjectName(QStringLiteral("cmbLeft"));
    for (int i = 0; i < 256; ++i)
        cmbLeft->addItem(ColumnLetters(i));
    // A stored column outside 0..255 is clamped, so it selects "A" or "IV".
    cmbLeft->setCurrentIndex(std::clamp(Option.ExcelLeft, 0, 255));
    // Shown one-based: a stored ExcelTop of 0 appears as "1".
    txtTop = new QLineEdit(QString::number(Option.ExcelTop + 1), start);
    txtTop->setObjectName(QStringLiteral("txtTop"));
    // The validator admits 0 to 999999999; Start narrows the accepted range to 1..65536.
    txtTop->setValidator(new QIntValidator(0, 999999999, txtTop));
    startLayout->addWidget(new QLabel(QStringLiteral("桁"), start));
    startLayout->addWidget(cmbLeft);
    startLayout->addWidget(new QLabel(QStringLiteral("行"), start));
    startLayout->addWidget(txtTop);
    layout->addWidget(start);

    chkRefresh = new QCheckBox(QStringLiteral("最新のデータを読み直してから出力する"), this);
    chkRefresh->setObjectName(QStringLiteral("chkRefresh"));
    chkRefresh->setChecked(Option.ExcelRefresh);
    // Without open data the checkbox is disabled, and Start then leaves Option.ExcelRefresh as it
    // was.
    chkRefresh->setEnabled(dataOpen);
    layout->addWidget(chkRefresh);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *ok = new QPushButton(QStringLiteral("開始"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, Guarded(this, &TfrmXlsSQL::Start));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Trimmed, so the checks in Start and the caller both see the name without surrounding blanks.
QString TfrmXlsSQL::FileName() const { return txtFile->text().trimmed(); }

// The checks run in order: row, form file, output file, overwrite. The first failure shows a
// message, focuses its field and returns, so the dialog stays open and Option is not changed.
void TfrmXlsSQL::Start()
{
    bool ok = false;
    const int top = txtTop->text().toInt(&ok);
    // toInt fails on empty text, so a blank row is rejected here, as are "0" and "65537".
    if (!ok || top < 1 || top > 65536) {
        ShowMessageBox(QStringLiteral("行は 1 ～ 65536 の範囲で指定して下さい。"), MB::IconWarning);
        txtTop->setFocus();
        return;
    }
    const QString form = txtForm->text().trimmed();
    // An empty form entry means none; only a non-empty path has to exist.
    if (!form.isEmpty() && !QFileInfo::exists(form)) {
        ShowMessageBox(form + QStringLiteral(" が存在しません。"), MB::IconWarning);
        txtForm->setFocus();
        return;
    }
    if (FileName().isEmpty()) {
        ShowMessageBox(QStringLiteral("保存ファイル名を入力して下さい。"), MB::IconWarning);
        txtFile->setFocus();
        return;
    }
    // The overwrite question defaults to No; any answer other than Yes keeps the dialog open.
    if (QFileInfo::exists(FileName()) &&
        ShowMessageBox(FileName() + QStringLiteral(" はすでに存在します。\r\n上書きしますか？"),
                       MB::YesNo | MB::IconQuestion | MB::DefButton2) != IDYES)
        return;
    Option.ExcelSheet = txtSheet->text().trimmed();
    Option.ExcelForm = form;
    Option.ExcelMode = rdoHorizontal->isChecked() ? 1 : 0;
    Option.ExcelTitle = rdoTitleComment->isChecked() ? 1 : rdoTitleNone->isChecked() ? 2 : 0;
    Option.ExcelLeft = cmbLeft->currentIndex();
    // Stored zero-based: an entered row of 1 stores 0.
    Option.ExcelTop = top - 1;
    if (chkRefresh->isEnabled())
        Option.ExcelRefresh = chkRefresh->isChecked();
    accept();
}
