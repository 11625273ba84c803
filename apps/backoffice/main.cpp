// Torvex, the back office.
//
// Start-up: the application object (titled "Velto Management System"), the
// window classes built so far, the main window, then the start-up dialogue
// (TfrmMain::IniMain): settings, splash, connection to the database server,
// login. When it says the program must end, the program ends before its
// message loop; otherwise the main window opens maximized.
//
// A cancelled login ends the program with exit code 0; a server it cannot
// reach ends it with exit code 1.
//
// Without a screen to show message boxes on (the "offscreen" and "minimal"
// platforms), messages are written to standard error and questions are
// answered No, so the program never waits for an answer nobody can give.
#include "apps/backoffice/windows/BackOfficeWindows.h"
#include "core/reporting/ReportEngineService.h"
#include "core/shell/Application.h"
#include "core/framework/TimerGuard.h"
#include "core/routines/LoginContext.h"
#include "core/shell/Main.h"
#include "documents/balance/DayBalance.h"
#include "platform/ui/MessageService.h"

#include <QGuiApplication>

#include <cstdio>

namespace
{
// Messages on standard error; questions answered No or Cancel.
class StderrMessageService : public MessageService
{
public:
    MsgAnswer show(const QString &caption, const QString &text, MsgIcon, MsgButtons buttons) override
    {
        const QString line = caption.isEmpty() ? text : caption + QStringLiteral(": ") + text;
        std::fprintf(stderr, "Torvex: %s\n", line.toLocal8Bit().constData());
        switch (buttons) {
        case MsgButtons::Ok:
            return MsgAnswer::Ok;
        case MsgButtons::YesNo:
            return MsgAnswer::No;
        default:
            return MsgAnswer::Cancel;
        }
    }
};

void say(const char *text)
{
    std::fprintf(stderr, "Torvex: %s\n", text);
}
} // namespace

int main(int argc, char **argv)
{
    TorvexApplication app(argc, argv);

    StderrMessageService headless;
    const QString platform = QGuiApplication::platformName();
    std::optional<ScopedMessageService> noScreen;
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        noScreen.emplace(&headless);

    RegisterBackOfficeWindows();
    InstallReportEngine();
    // The daily balance without its window: the main window's Timer2 at the
    // "Auto.ini" times, and data processing in the new set.
    SetDayBalanceRun([](const QSqlDatabase &db) {
        TDayBalance(db, LoginContext.UserName, LoginContext.MinusStorage).Run();
    });
    TfrmMain frmMain;

    bool run = false;
    try {
        run = frmMain.IniMain();
    } catch (const std::exception &error) {
        app.handleError(error);
        return 1;
    }
    if (!run) {
        switch (frmMain.StartStop()) {
        case TStartStop::NoOperator:
            return 0; // the operator cancelled the login
        case TStartStop::NotConnected:
            say("the database server named in ConfigServer.ini (section SysSet) could not be reached. "
                "The program ends.");
            return 1;
        default:
            return 1;
        }
    }
    frmMain.showMaximized();
    return app.exec();
}
