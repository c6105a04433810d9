#include "app/core/commandline.h"
#include "app/core/folders.h"
#include "app/core/registry.h"
#include "app/mainwindow.h"
#include "app/services.h"
#include "app/translations.h"
#include "controls/messagebox.h"

#include <QApplication>
#include <QFontDatabase>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTimer>
#include <cstdio>

namespace {
// Japanese captions need a font with CJK glyphs; prefer one when installed.
void ChooseFont()
{
    const QStringList families = QFontDatabase::families(QFontDatabase::Japanese);
    for (const char *preferred : {"Noto Sans CJK JP", "IPAexGothic", "IPAGothic", "VL Gothic", "TakaoPGothic"})
        if (families.contains(QLatin1String(preferred))) {
            QFont font = QApplication::font();
            font.setFamilies({QLatin1String(preferred), font.family()});
            QApplication::setFont(font);
            return;
        }
}

// TALVANE_SCREENSHOT=file.png: saves a picture of the main window once it has
// shown and ends the program (for checking the window under a real X server).
void ScheduleScreenshot(TfrmMain &main)
{
    const QString file = qEnvironmentVariable("TALVANE_SCREENSHOT");
    if (file.isEmpty())
        return;
    QTimer::singleShot(1500, &main, [&main, file] {
        const QPixmap picture = main.screen()->grabWindow(main.winId());
        const bool saved = picture.save(file);
        std::fprintf(stderr, "%s %s\n", saved ? "saved" : "could not save", qPrintable(file));
        QApplication::exit(saved ? 0 : 1);
    });
}
} // namespace

int main(int argc, char *argv[])
{
    // Read before the window system is needed, so --help works anywhere.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    TzoCommandLine line = ParseCommandLine(arguments);
    if (line.help) {
        std::fputs(CommandLineHelp().toLocal8Bit().constData(), stdout);
        return 0;
    }
    // The password is ours now: take it out of the process listing.
    MaskPasswordArguments(argc, argv);

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Halvex"));
    QApplication::setApplicationName(QStringLiteral("ZEPH"));
    QApplication::setApplicationDisplayName(AppTitle());
    QApplication::setApplicationVersion(QStringLiteral(TALVANE_VERSION));
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    ResolvePassword(line, [&env](const QString &name) {
        return env.contains(name) ? env.value(name) : QString();
    });
    SetStartupCommandLine(line);

    ChooseFont();
    InstallQtJapanese(); // the program speaks Japanese: Qt's own dialogs too
    InitFolders();
    if (const QString problem = Registry().Problem(); !problem.isEmpty())
        ShowMessageBox(problem, MB::OK | MB::IconWarning); // once, at start
    InstallProgramServices();
    TfrmMain main;
    main.show();
    ScheduleScreenshot(main);
    return app.exec();
}
