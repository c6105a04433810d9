#pragma once
// Helpers for the definition window tests: answering message boxes as they
// show, and an object list window on a scripted connection.
#include "objects/ui/objectlistwindow.h"
#include "tests/fakeconnection.h"
#include "tests/modalanswers.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

// An object list window of user APP on database db over a scripted connection.
inline std::unique_ptr<TfrmObject> FakeObjectList(FakeConnection **fake, const QString &db = QStringLiteral("SAMPLE"))
{
    auto f = std::make_unique<FakeConnection>();
    *fake = f.get();
    return std::make_unique<TfrmObject>(QStringLiteral("pw"), QStringLiteral("app"), db, std::move(f));
}

