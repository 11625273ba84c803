// The till's window registry as the program fills it.
#include "apps/pos/windows/PosWindows.h"
#include "pos/core/TillWindows.h"
#include "pos/home/HomeCommands.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <iostream>

using namespace till;

namespace {
// Removes the classes a test registered.
struct Unregister {
    QStringList names;
    // Runs even when ASSERT_TRUE leaves the test early, so the shared registry does not carry
    // these classes into later tests.
    ~Unregister()
    {
        for (const QString &n : names)
            TillWindowRegistry::instance().remove(n);
    }
};
} // namespace

TEST(PosWindows, PrintsHowManyTillCommandsOpenAWindow)
{
    // Keeps the names from the first call, since the repeat call below is expected to return none
    // and would leave nothing to remove.
    Unregister unregister{RegisterTillWindows()};
    EXPECT_TRUE(RegisterTillWindows().isEmpty()); // registering twice adds nothing

    const QString line = TillCommandCoverageLine();
    std::cout << line.toStdString() << std::endl;
    const QRegularExpressionMatch m =
        QRegularExpression("^till commands: (\\d+) of (\\d+) open a window$").match(line);
    // Must stop here on a mismatch: the captures read below would be empty and convert to 0.
    ASSERT_TRUE(m.hasMatch()) << line.toStdString();
    int windowCommands = 0, registered = 0;
    for (const HomeCommand &c : HomeCommands()) {
        if (c.WindowClass.isEmpty())
            continue;
        ++windowCommands;
        // Counts commands, not distinct classes: two commands naming one registered class add 2 to
        // both totals.
        registered += TillWindowRegistry::instance().contains(c.WindowClass) ? 1 : 0;
    }
    EXPECT_EQ(m.captured(2).toInt(), windowCommands);
    EXPECT_EQ(m.captured(1).toInt(), registered);
    // The counts alone would also agree at "0 of 0", so particular windows are checked by name.
    EXPECT_TRUE(TillWindowRegistry::instance().contains(TillWindow::CurrentStock));
    for (const QString &sale : {TillWindow::Sale, TillWindow::ChangePassword, TillWindow::SaleList, TillWindow::Goods,
                                TillWindow::PromotionGoods, TillWindow::Cards})
        EXPECT_TRUE(TillWindowRegistry::instance().contains(sale)) << sale.toStdString();
    for (const QString &device : {TillWindow::SystemSet, TillWindow::DoubleScreen, TillWindow::DownloadOptions})
        EXPECT_TRUE(TillWindowRegistry::instance().contains(device)) << device.toStdString();
}
