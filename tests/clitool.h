#pragma once
// The command-line tool as the tests run it: built beside the test program.
#include "sql/textfile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

inline QString CliPath() { return QCoreApplication::applicationDirPath() + QStringLiteral("/talvane-cli"); }

// Skips the test (from its body or SetUp) when the tool was not built.
#define REQUIRE_CLI()                                                                                                  \
    do {                                                                                                               \
        if (!QFileInfo::exists(CliPath()))                                                                             \
            GTEST_SKIP() << "talvane-cli was not built";                                                               \
    } while (0)

// Tests that hand the tool script files written into a temporary folder.
class CliScriptTest : public ::testing::Test
{
protected:
    void SetUp() override { REQUIRE_CLI(); }
    QString Script(const QString &name, const QStringList &lines)
    {
        const QString path = dir.filePath(name);
        WriteTextLines(path, lines);
        return path;
    }
    QTemporaryDir dir;
};
