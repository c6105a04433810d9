#pragma once
#include <QByteArray>
#include <QString>

// Standard output of talvane-cli with every write checked: a failed or short
// write (a full disk, a file size limit, /dev/full) is remembered, later
// writes are skipped, and Finish reports it, so that no command says it
// succeeded when its output did not arrive whole.
class CliOutput
{
public:
    // False once any write has failed.
    bool Write(const QByteArray &bytes);
    bool Write(const QString &text) { return Write(text.toUtf8()); }
    bool Failed() const { return m_failed; }
    // Flushes; on failure prints "cannot write to standard output" with the
    // reason once on standard error. True when everything arrived.
    bool Finish();

private:
    bool m_failed = false;
    bool m_reported = false;
    int m_errno = 0;
};

// The one standard output of the process.
CliOutput &CliStdout();
