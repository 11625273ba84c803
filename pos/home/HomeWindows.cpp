/*
 * Hands the home screen's five window classes to the till window registry, from which other code
 * opens them by class name.
 */
#include "pos/home/HomeWindows.h"

#include "pos/core/TillWindows.h"
#include "pos/home/Bulletins.h"
#include "pos/home/CurrentStock.h"
#include "pos/home/FunKeySet.h"
#include "pos/home/LockDialogs.h"

namespace till {

QStringList RegisterHomeWindows()
{
    // The current stock passes its own function, which can refuse by returning nullptr; the others
    // use the class template.
    return AddTillWindowClasses({
        {TillWindow::CurrentStock, QStringLiteral("Current stock"), &MakeCurrentStockWindow},
        MakeTillWindowClass<TfrmGG>(TillWindow::Bulletin, QStringLiteral("Information")),
        MakeTillWindowClass<TfrmLockScreen>(TillWindow::LockScreen, QStringLiteral("Lock machine")),
        MakeTillWindowClass<TfrmOpenLock>(TillWindow::OpenLock, QStringLiteral("Unlock machine")),
        MakeTillWindowClass<TfrmFunKeySet>(TillWindow::FunKeySet, QStringLiteral("自定义按键")),
    });
}

} // namespace till
