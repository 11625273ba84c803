// The home screen and its dialogs at the default font and at 1.25 times its
// size: every button and label shows its text whole, inside the window and
// clear of the others. Set VELTO_SCREENSHOTS to a folder to get a picture of
// each there for a person to look at.
#include "MessageRecorder.h"
#include "ReadabilityCheck.h"

#include "pos/core/PosContext.h"
#include "pos/core/TillWindows.h"
#include "pos/home/Bulletins.h"
#include "pos/home/CurrentStock.h"
#include "pos/home/FunKeySet.h"
#include "pos/home/LockDialogs.h"
#include "pos/home/MainWindow.h"

#include <QDir>
#include <QListWidget>
#include <QStackedWidget>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace till;

namespace {

// Every window command shows, as it will once their windows are built.
struct AllCommandsRegistered {
    AllCommandsRegistered()
    {
        for (const HomeCommand &c : HomeCommands())
            if (!c.WindowClass.isEmpty() && !TillWindowRegistry::instance().contains(c.WindowClass))
                guards.push_back(std::make_unique<ScopedTillWindowClass>(
                    TillWindowClass{c.WindowClass, c.Caption, [](QWidget *) -> QWidget * { return nullptr; }}));
    }
    std::vector<std::unique_ptr<ScopedTillWindowClass>> guards;
};

void save(QWidget *w, const QString &shots, const QString &name, double scale)
{
    if (!shots.isEmpty())
        w->grab().save(QStringLiteral("%1/%2_%3.png").arg(shots, name).arg(int(scale * 100)));
}

} // namespace

TEST(HomeReadability, TheHomeScreenShowsEveryCommandWhole)
{
    const QString shots = qEnvironmentVariable("VELTO_SCREENSHOTS");
    if (!shots.isEmpty())
        QDir().mkpath(shots);
    MessageRecorder messages;
    AllCommandsRegistered all;
    ResetPosContext();
    PosContext.CashierName = QStringLiteral("Demo cashier");
    PosContext.ShopName = QStringLiteral("Market Street Shop");
    PosContext.OverFlag = 1;
    for (const double scale : {1.0, 1.25}) {
        FontScale font(scale);
        TfrmMain home;
        home.setWindowState(Qt::WindowNoState); // the size of a common till screen
        home.resize(1024, 768);
        home.show();
        settle();
        for (const char *subject : {"Opening hours over the holidays", "New price labels"})
            home.lstInformation->addItem(QString::fromUtf8(subject));
        for (int page : {0, 1}) {
            home.ShowPage(page);
            settle();
            const QStringList faults = faultsOf(&home);
            EXPECT_TRUE(faults.isEmpty()) << "page " << page << " at " << scale << "x font:\n"
                                          << faults.join('\n').toStdString();
            save(&home, shots, QStringLiteral("Home_page%1").arg(page), scale);
        }
    }
    ResetPosContext();
}

TEST(HomeReadability, TheHomeDialogsShowTheirTextsWhole)
{
    const QString shots = qEnvironmentVariable("VELTO_SCREENSHOTS");
    MessageRecorder messages; // the stock query and the keys find no store here
    struct Opening {
        const char *name;
        std::function<std::unique_ptr<QWidget>()> make;
    } openings[] = {
        {"LockScreen", [] { return std::unique_ptr<QWidget>(new TfrmLockScreen); }},
        {"OpenLock", [] { return std::unique_ptr<QWidget>(new TfrmOpenLock); }},
        {"Bulletin", [] { return std::unique_ptr<QWidget>(new TfrmGG); }},
        {"CurrentStock", [] { return std::unique_ptr<QWidget>(new TfrmQryCKCurrStore); }},
        {"FunKeySet", [] { return std::unique_ptr<QWidget>(new TfrmFunKeySet); }},
    };
    for (const double scale : {1.0, 1.25}) {
        FontScale font(scale);
        for (const Opening &o : openings) {
            std::unique_ptr<QWidget> w = o.make();
            w->show();
            settle();
            const QStringList faults = faultsOf(w.get());
            EXPECT_TRUE(faults.isEmpty()) << o.name << " at " << scale << "x font:\n" << faults.join('\n').toStdString();
            save(w.get(), shots, QString::fromLatin1(o.name), scale);
        }
    }
}
