#pragma once
#include <QKeyCombination>
#include <QList>
#include <QString>

namespace till {

// What a home-screen command does.
enum class HomeAction {
    TakeOver, HandOver, ChangePassword, OtherPage, Sales, Parameters, SwitchMode, Exit,
    SaleList, Goods, Cards, PromotionGoods, CurrentStock, MainPage,
};

// One button of the home screen and its key.
struct HomeCommand {
    QString Name;    // object name of the button ("btnSales")
    QString Caption; // "Sales(F6)"
    QKeyCombination Key;
    int Page;        // 0 the main page, 1 the other page
    HomeAction Action;
    QString WindowClass; // the till window it opens; empty for commands built into the home screen
    bool OnlineOnly = false;
};

// The two pages' commands, in their order.
const QList<HomeCommand> &HomeCommands();
// The command of a key; nullptr when none has it.
const HomeCommand *HomeCommandForKey(QKeyCombination key);

// The till commands that open a window, and how many of their classes are
// registered in the till window registry.
struct TillCommandCoverage {
    int WindowCommands = 0;
    int Opening = 0;
};
TillCommandCoverage HomeCommandCoverage();
// "till commands: N of M open a window".
QString TillCommandCoverageLine();
// A command's button shows: built-in, or its window class is registered.
bool HomeCommandAvailable(const HomeCommand &command);

} // namespace till
