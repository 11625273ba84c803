/*
 * Holds the home screen's commands in one fixed table and answers questions about it. A key is
 * looked up by scanning the table, while availability and coverage compare each command's window
 * class with the till window registry. The registry is asked anew on each call, so both answers
 * depend on which classes are registered by then.
 */
#include "pos/home/HomeCommands.h"

#include "pos/core/TillWindows.h"

namespace till {

const QList<HomeCommand> &HomeCommands()
{
    // Built on the first call and const afterwards, so the pointers HomeCommandForKey returns stay
    // valid until the program ends.
    static const QList<HomeCommand> commands = [] {
        const auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { return QKeyCombination(m, k); };
        QList<HomeCommand> c;
        // The values follow the field order of HomeCommand, so a new field belongs at its end or
        // in each entry. An empty {} means no window class, and a left-out last value leaves
        // OnlineOnly false.
        c.append({QStringLiteral("btnTakeOver"), QStringLiteral("Take over the shift(F2)"), key(Qt::Key_F2), 0,
                  HomeAction::TakeOver, {}});
        c.append({QStringLiteral("btnHandOver"), QStringLiteral("Hand over the shift(F3)"), key(Qt::Key_F3), 0,
                  HomeAction::HandOver, {}});
        c.append({QStringLiteral("btnChangePassword"), QStringLiteral("Change password(F4)"), key(Qt::Key_F4), 0,
                  HomeAction::ChangePassword, TillWindow::ChangePassword, true});
        c.append({QStringLiteral("btnOther"), QStringLiteral("Other features(F5)"), key(Qt::Key_F5), 0,
                  HomeAction::OtherPage, {}});
        c.append({QStringLiteral("btnSales"), QStringLiteral("Sales(F6)"), key(Qt::Key_F6), 0, HomeAction::Sales,
                  TillWindow::Sale});
        c.append({QStringLiteral("btnParameters"), QStringLiteral("Parameters setting(F7)"), key(Qt::Key_F7), 0,
                  HomeAction::Parameters, TillWindow::SystemSet});
        c.append({QStringLiteral("btnSwitchMode"), QStringLiteral("Switch Work Mode(F8)"), key(Qt::Key_F8), 0,
                  HomeAction::SwitchMode, {}});
        c.append({QStringLiteral("btnExit"), QStringLiteral("Exit System(Esc)"), key(Qt::Key_Escape), 0,
                  HomeAction::Exit, {}});
        c.append({QStringLiteral("btnSaleList"), QStringLiteral("Look Sales list(F9)"), key(Qt::Key_F9), 1,
                  HomeAction::SaleList, TillWindow::SaleList});
        c.append({QStringLiteral("btnGoods"), QStringLiteral("Look Goods(F10)"), key(Qt::Key_F10), 1,
                  HomeAction::Goods, TillWindow::Goods});
        c.append({QStringLiteral("btnCards"), QStringLiteral("Look member data(F11)"), key(Qt::Key_F11), 1,
                  HomeAction::Cards, TillWindow::Cards});
        c.append({QStringLiteral("btnPromotion"), QStringLiteral("Sales promotion goods(F12)"), key(Qt::Key_F12), 1,
                  HomeAction::PromotionGoods, TillWindow::PromotionGoods});
        c.append({QStringLiteral("btnCurrentStock"), QStringLiteral("Current stock(Ctrl+K)"),
                  key(Qt::Key_K, Qt::ControlModifier), 1, HomeAction::CurrentStock, TillWindow::CurrentStock, true});
        c.append({QStringLiteral("btnCommon"), QStringLiteral("Common features(Ctrl+F1)"),
                  key(Qt::Key_F1, Qt::ControlModifier), 1, HomeAction::MainPage, {}});
        // Esc appears on both pages. HomeCommandForKey finds btnExit first, which makes no
        // difference to the action because both entries carry HomeAction::Exit.
        c.append({QStringLiteral("btnExit2"), QStringLiteral("Exit System(Esc)"), key(Qt::Key_Escape), 1,
                  HomeAction::Exit, {}});
        return c;
    }();
    return commands;
}

const HomeCommand *HomeCommandForKey(QKeyCombination key)
{
    // The page is not considered, and modifiers must match exactly: Ctrl+F1 finds btnCommon, while
    // F1 alone finds nothing.
    for (const HomeCommand &c : HomeCommands())
        if (c.Key == key)
            return &c;
    return nullptr;
}

TillCommandCoverage HomeCommandCoverage()
{
    TillCommandCoverage coverage;
    for (const HomeCommand &c : HomeCommands()) {
        // Commands built into the home screen count in neither number, so Opening can never exceed
        // WindowCommands.
        if (c.WindowClass.isEmpty())
            continue;
        ++coverage.WindowCommands;
        if (TillWindowRegistry::instance().contains(c.WindowClass))
            ++coverage.Opening;
    }
    return coverage;
}

QString TillCommandCoverageLine()
{
    const TillCommandCoverage c = HomeCommandCoverage();
    // Eight entries name a window class; with only the current stock registered the line reads
    // "till commands: 1 of 8 open a window".
    return QStringLiteral("till commands: %1 of %2 open a window").arg(c.Opening).arg(c.WindowCommands);
}

bool HomeCommandAvailable(const HomeCommand &command)
{
    // The test for an empty class comes first, so built-in commands show whatever the registry
    // holds.
    return command.WindowClass.isEmpty() || TillWindowRegistry::instance().contains(command.WindowClass);
}

} // namespace till
