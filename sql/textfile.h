#pragma once
#include <QString>
#include <QStringList>

// Script and history files. Reading: a UTF-8 byte order mark or bytes that
// are valid UTF-8 are UTF-8; anything else is read in the legacy encoding
// chosen in the options (CP932 unless set), and bytes that encoding cannot
// read either are refused with the file and the byte offset, never replaced.
// Writing: in the encoding, byte order mark and line ends the file was read
// with, so that an unchanged text is written back byte for byte; new files
// are UTF-8 with CR LF line ends.

// How a text file is stored.
struct TextFileFormat {
    QString Encoding = QStringLiteral("UTF-8"); // a name the converters know: UTF-8, CP932, EUC-JP ...
    bool Bom = false;                          // UTF-8 with a byte order mark
    QString LineBreak = QStringLiteral("\r\n");
    bool FinalBreak = true;                    // the last line ends with a line break
    bool IsUtf8() const;
    // The encoding as the window shows it: "UTF-8", "UTF-8 (BOM)", "CP932".
    QString Caption() const;
};

// The legacy encoding from the options (CP932 unless set).
QString LegacyEncoding();
// True when the converters know the encoding (Qt's own or ICU's names).
bool IsKnownEncoding(const QString &name);
// The encodings offered for choice in the windows and the options.
QStringList OfferedEncodings();

// Splits text at CR LF, LF or CR. A final line end does not make an empty
// last line.
QStringList SplitTextLines(const QString &text);

// Decodes file contents. encoding empty: UTF-8 when it is (a byte order mark
// or valid bytes), else the legacy encoding; otherwise that encoding only.
// False with badOffset set to the first byte that cannot be read.
bool DecodeTextFile(const QByteArray &bytes, const QString &encoding, QString &text, TextFileFormat &format,
                    qsizetype &badOffset);
// Encodes text; false with badChar set to the index of the first character
// the encoding cannot hold.
bool EncodeText(const QString &text, const QString &encoding, QByteArray &bytes, qsizetype &badChar);
// The lines as stored in format: encoded, with its line ends and byte order mark.
bool EncodeTextLines(const QStringList &lines, const TextFileFormat &format, QByteArray &bytes, QString *error);

// False with error set (in the program's words, naming the file and, for
// bytes that cannot be read, their offset) when the file cannot be read.
// encoding: as DecodeTextFile. format receives how the file is stored.
bool ReadTextLines(const QString &path, QStringList &lines, QString *error = nullptr,
                   TextFileFormat *format = nullptr, const QString &encoding = QString());
// A script that is run without being shown first: read as above, so a file
// that is neither UTF-8 nor the legacy encoding is refused, never guessed at.
bool ReadScriptLines(const QString &path, QStringList &lines, QString *error = nullptr,
                     TextFileFormat *format = nullptr, const QString &encoding = QString());
// Atomic write: the old file stays whole when writing fails. A character the
// encoding cannot hold fails the write with its line and column.
bool WriteTextLines(const QString &path, const QStringList &lines, QString *error = nullptr,
                    const TextFileFormat &format = TextFileFormat());
