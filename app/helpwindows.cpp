#include "app/helpwindows.h"
#include "app/core/registry.h"
#include "controls/guard.h"
#include "controls/images.h"
#include "controls/messagebox.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QUrl>
#include <QVBoxLayout>

#ifndef TALVANE_VERSION
#define TALVANE_VERSION "0.0.0"
#endif

QString HomePageUrl(TzoHomePage page)
{
    const char *name = page == TzoHomePage::Top ? "Top" : page == TzoHomePage::Tech ? "Tech" : "FAQ";
    const char *def = page == TzoHomePage::Top    ? "https://talvane.example.org/"
                      : page == TzoHomePage::Tech ? "https://talvane.example.org/tips/"
                                                  : "https://talvane.example.org/faq/";
    TzoRegistry &reg = Registry();
    reg.OpenKey(QStringLiteral("\\Software\\Halvex\\ZEPH\\HOMEPAGE"));
    const QString url = reg.ReadStrDef(QLatin1String(name), QLatin1String(def));
    reg.CloseKey();
    return url;
}

bool OpenHomePage(TzoHomePage page)
{
    const QUrl url(HomePageUrl(page), QUrl::StrictMode);
    // Only web addresses: the setting must not start local programs or files.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        return false;
    return QDesktopServices::openUrl(url);
}

QString ProgramVersion() { return QStringLiteral(TALVANE_VERSION); }

QString SupportInformation()
{
    QStringList lines;
    lines << AppTitle();
    lines << QStringLiteral("バージョン: ") + ProgramVersion();
    lines << QStringLiteral("プログラム: ") + QApplication::applicationFilePath();
    lines << QStringLiteral("OS: ") + QSysInfo::prettyProductName() + " (" + QSysInfo::kernelType() + " " +
                 QSysInfo::kernelVersion() + ", " + QSysInfo::currentCpuArchitecture() + ")";
    lines << QStringLiteral("Qt: ") + QString::fromLatin1(qVersion()) + QStringLiteral(" (ビルド時 ") +
                 QStringLiteral(QT_VERSION_STR) + ")";
    lines << QStringLiteral("ウィンドウシステム: ") + QGuiApplication::platformName();
    return lines.join('\n');
}

TfrmAbout::TfrmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(MainImage(0).pixmap(48, 48));
    top->addWidget(icon, 0, Qt::AlignTop);
    auto *text = new QLabel(this);
    text->setObjectName(QStringLiteral("lblVersion"));
    text->setText(QStringLiteral("<b>%1</b><br>バージョン %2<br>Qt %3")
                      .arg(AppTitle().toHtmlEscaped(), ProgramVersion(), QString::fromLatin1(qVersion())));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    top->addWidget(text, 1);
    layout->addLayout(top);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

TfrmSupport::TfrmSupport(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSupport"));
    setWindowTitle(QStringLiteral("サポート情報"));
    resize(520, 260);
    auto *layout = new QVBoxLayout(this);
    auto *info = new QPlainTextEdit(SupportInformation(), this);
    info->setObjectName(QStringLiteral("txtInfo"));
    info->setReadOnly(true);
    layout->addWidget(info);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *copy = buttons->addButton(QStringLiteral("コピー(&C)"), QDialogButtonBox::ActionRole);
    buttons->addButton(QStringLiteral("閉じる"), QDialogButtonBox::AcceptRole);
    connect(copy, &QPushButton::clicked, this, Guarded([info] { QApplication::clipboard()->setText(info->toPlainText()); }));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}
