#pragma once
#include "sql/textfile.h"

class QComboBox;
class QToolBar;

// The tool bar's "文字コード" drop-down ("cmbEncoding"): it shows the encoding
// the text was read in, and the user picks the one it is saved in.
QComboBox *AddEncodingBox(QToolBar *bar);
// Shows format's encoding (added to the list when it is not offered).
void ShowEncoding(QComboBox *box, const TextFileFormat &format);
// format with the encoding chosen in the box (its line ends kept).
TextFileFormat ChosenFormat(const QComboBox *box, TextFileFormat format);
