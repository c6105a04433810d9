#pragma once
#include "sql/sqlerrorpos.h"

#include <QListWidget>

class QSplitter;

// The compile error list "lstError" of the windows that run their own
// source (trigger, procedure, function): below the editor in a splitter,
// with no height until an error arrives. It moves with the shown tab into
// that tab's splitter. A double click asks for the caret at the position
// the message names.
class SourceErrorList : public QListWidget
{
    Q_OBJECT
public:
    explicit SourceErrorList(QWidget *parent = nullptr);

    // Becomes the last pane of splitter, keeping its height.
    void MoveTo(QSplitter *splitter);
    // The message as the only line, the list height taken from the editor.
    void ShowError(const QString &message, int height);
    // Emptied and no height.
    void Collapse();
    bool HasError() const { return count() > 0; }

Q_SIGNALS:
    void positionChosen(const TzoErrorPosition &position);

private:
    void ApplyHeight();
    int m_height = 0;
};
