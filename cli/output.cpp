/*
 * Implements CliOutput's checked writes to standard output. The first failed fwrite or fflush is
 * remembered with its errno, later writes are skipped, and Finish reports the failure once.
 */
#include "cli/output.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

bool CliOutput::Write(const QByteArray &bytes)
{
    if (m_failed)
        return false;
    if (bytes.isEmpty())
        return true;
    // errno is cleared first, so 0 afterwards means the write set no reason, and Finish prints
    // "write failed".
    errno = 0;
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size())) {
        m_failed = true;
        m_errno = errno;
    }
    return !m_failed;
}

bool CliOutput::Finish()
{
    if (!m_failed) {
        errno = 0;
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            m_failed = true;
            m_errno = errno;
        }
    }
    if (m_failed && !m_reported) {
        m_reported = true;
        std::fprintf(stderr, "talvane-cli: cannot write to standard output: %s\n",
                     m_errno ? std::strerror(m_errno) : "write failed");
    }
    return !m_failed;
}

CliOutput &CliStdout()
{
    static CliOutput out;
    return out;
}
