// The frame's spreadsheet output.
#include "sql/ui/fradata.h"

#include "app/core/folders.h"
#include "app/core/options.h"
#include "controls/inputguard.h"
#include "controls/messagebox.h"
#include "db/dberror.h"
#include "db/sharedfuncs.h"
#include "db/sqlwait.h"
#include "sql/resultexport.h"
#include "sql/ui/frmxlssql.h"

#include <QFileDialog>
#include <QFileInfo>

void TfraData::ExportToExcel()
{
    // An empty or ".xls" extension is replaced by ".xlsx"; any other extension is kept after
    // lowercasing.
    QString ext = Option.ExcelExt.toLower();
    if (ext.isEmpty() || ext == QLatin1String(".xls"))
        ext = QStringLiteral(".xlsx"); // the engine writes the Open XML format only
    // Proposed path: the Excel folder plus a safe form of the frame title (or "SQL" when the title
    // is empty) plus the extension, made unique by UniqueFileName.
    const QString proposed =
        UniqueFileName(WithSlash(Option.ExcelDir) + SafeFileName(Title.isEmpty() ? QStringLiteral("SQL") : Title) + ext);
    QString file;
    // On this branch only the file is asked for, and the export uses the stored sheet, form and
    // layout options unchanged. On the other branch TfrmXlsSQL writes its entries into Option
    // before accepting, so the options read below already hold them.
    if (Option.ExcelDialog) {
        file = QFileDialog::getSaveFileName(this, QString(), proposed, TfrmXlsSQL::FileFilter());
        if (file.isEmpty())
            return;
    } else {
        TfrmXlsSQL dialog(this, proposed, m_model->IsOpen());
        if (dialog.exec() != QDialog::Accepted)
            return;
        file = dialog.FileName();
    }
    // Reading again re-runs this frame's own statement, nothing of its owner.
    if (!m_model->IsOpen() || Option.ExcelRefresh) {
        try {
            Reload();
            Open();
        } catch (const DbError &e) {
            ShowMessageBox(e.Text(), MB::IconWarning);
        }
    }
    if (!m_model->IsOpen()) {
        ShowMessageBox(QStringLiteral("SQL が結果を返しませんでした。"), MB::IconWarning);
        return;
    }
    TzoXlsExportOptions options;
    options.file = file;
    options.sheet = Option.ExcelSheet;
    options.form = Option.ExcelForm;
    options.mode = Option.ExcelMode;
    options.title = Option.ExcelTitle;
    options.left = Option.ExcelLeft;
    options.top = Option.ExcelTop;
    QString message, note;
    try {
        TzoWaitCursor wait;
        // The callback reports the row count as both value and maximum, and it returns false once
        // Escape is pressed.
        message = ExportResultXlsx(*m_model, options, CommentOf, [this](qint64 rows) {
            Q_EMIT progressChanged(int(rows), int(rows));
            return !EscapePressed();
        }, &note);
    } catch (const DbError &e) {
        message = e.Text();
    }
    // A message from the export or from a DbError ends here without the success message; a note is
    // a warning shown before the success message.
    if (!message.isEmpty()) {
        ShowMessageBox(message, MB::IconWarning);
        return;
    }
    if (!note.isEmpty())
        ShowMessageBox(note, MB::IconWarning);
    ShowMessageBox(QStringLiteral("ファイルに出力しました。"), MB::IconInformation);
}
