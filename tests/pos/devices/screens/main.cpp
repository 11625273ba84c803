// Shows the customer screen on the monitors of the platform it is started
// with (the offscreen platform with a file of screens in the test), presses
// "Run" and prints what happened, one item a line:
//   screens <count>
//   message <text>             (each message shown)
//   settings shown|hidden      (the settings panel)
//   window <x>,<y> <w>x<h>     (the window's geometry)
//   screen <x>,<y> <w>x<h>     (the geometry of the screen it is on)
// The program folder is the one argument; its settings file may be missing.
#include "platform/ui/MessageService.h"
#include "pos/core/PosContext.h"
#include "pos/devices/DoubleScreen.h"

#include <QApplication>
#include <QFrame>
#include <QScreen>

#include <cstdio>

namespace {

struct PrintedMessages : MessageService {
    MsgAnswer show(const QString &, const QString &text, MsgIcon, MsgButtons) override
    {
        std::printf("message %s\n", text.toUtf8().constData());
        return MsgAnswer::Ok;
    }
};

// No video in this run.
struct NoPlayer : QObject, till::ScreenPlayer {
    explicit NoPlayer(QObject *owner) : QObject(owner) {}
    void Play(const QString &, QWidget *) override {}
    void Close() override {}
};

void printRect(const char *what, const QRect &r)
{
    std::printf("%s %d,%d %dx%d\n", what, r.x(), r.y(), r.width(), r.height());
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (argc != 2)
        return 2;
    till::PosContext.IniFileName = till::PosSettingsFile(QString::fromLocal8Bit(argv[1]));
    PrintedMessages messages;
    const ScopedMessageService installed(&messages);
    till::SetScreenPlayerMaker([](QObject *owner) { return new NoPlayer(owner); });
    std::printf("screens %d\n", int(QGuiApplication::screens().size()));
    till::TfrmDoubelScreen window;
    window.resize(700, 500);
    window.show();
    QApplication::processEvents();
    window.Run();
    QApplication::processEvents();
    std::printf("settings %s\n", window.pnlSettings->isHidden() ? "hidden" : "shown");
    printRect("window", window.geometry());
    printRect("screen", window.screen()->geometry());
    std::fflush(stdout);
    return 0;
}
