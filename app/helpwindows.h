#pragma once
#include <QDialog>
#include <QString>

// The three web pages of the help menu. The addresses are settings (values
// Top, Tech and FAQ under the key HOMEPAGE); without one the top page is the
// program's own documentation and the others are left out of the menu.
enum class TzoHomePage { Top, Tech, FAQ };
QString HomePageUrl(TzoHomePage page); // empty: no page
// The documentation installed with the program (or the checkout's README); empty when none.
QString DocumentationFile();
bool OpenHomePage(TzoHomePage page);

QString ProgramVersion();
// Program version and path, operating system, window toolkit version.
QString SupportInformation();

// "バージョン情報"
class TfrmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);
};

// "サポート情報"
class TfrmSupport : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSupport(QWidget *parent = nullptr);
};
