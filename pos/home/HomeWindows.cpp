#include "pos/home/HomeWindows.h"

#include "pos/core/TillWindows.h"
#include "pos/home/Bulletins.h"
#include "pos/home/CurrentStock.h"
#include "pos/home/FunKeySet.h"
#include "pos/home/LockDialogs.h"

namespace till {

QStringList RegisterHomeWindows()
{
    const TillWindowClass classes[] = {
        {TillWindow::CurrentStock, QStringLiteral("Current stock"), &MakeCurrentStockWindow},
        MakeTillWindowClass<TfrmGG>(TillWindow::Bulletin, QStringLiteral("Information")),
        MakeTillWindowClass<TfrmLockScreen>(TillWindow::LockScreen, QStringLiteral("Lock machine")),
        MakeTillWindowClass<TfrmOpenLock>(TillWindow::OpenLock, QStringLiteral("Unlock machine")),
        MakeTillWindowClass<TfrmFunKeySet>(TillWindow::FunKeySet, QStringLiteral("自定义按键")),
    };
    QStringList added;
    for (const TillWindowClass &c : classes)
        if (TillWindowRegistry::instance().add(c))
            added << c.className;
    return added;
}

} // namespace till
