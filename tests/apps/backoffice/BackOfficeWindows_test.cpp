// The back office's window registry as the program fills it.
#include "apps/backoffice/windows/BackOfficeWindows.h"
#include "core/windows/WindowRegistry.h"
#include "core/shell/Main.h"
#include "core/windows/MainMenuTable.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <iostream>

namespace {
// Removes the classes a test registered.
struct Unregister {
    // Holds just the names the registering call returned, so classes that were registered before
    // the test stay in place.
    QStringList names;
    ~Unregister()
    {
        for (const QString &n : names)
            WindowRegistry::instance().remove(n);
    }
};
} // namespace

TEST(BackOfficeWindows, PrintsHowManyMenuEntriesOpenAWindow)
{
    // The guard's destructor also runs when an ASSERT leaves the test early, so no class leaks
    // into the next test.
    Unregister unregister{RegisterBackOfficeWindows()};

    const QString line = MenuCoverageLine();
    std::cout << line.toStdString() << std::endl;
    const QRegularExpressionMatch m =
        QRegularExpression("^menu entries: (\\d+) of (\\d+) open a window$").match(line);
    ASSERT_TRUE(m.hasMatch()) << line.toStdString();

    // Counts again from the menu table, independently of the printed line. Entries of another kind
    // than Window count in neither number.
    int windowEntries = 0, registered = 0;
    for (const TMainMenuEntry &e : MainMenuEntries()) {
        if (e.Kind != TMainMenuKind::Window)
            continue;
        ++windowEntries;
        registered += WindowRegistry::instance().contains(e.WindowClass) ? 1 : 0;
    }
    EXPECT_EQ(m.captured(2).toInt(), windowEntries);
    EXPECT_EQ(m.captured(1).toInt(), registered);
}

TEST(BackOfficeWindows, RegisteringTwiceAddsNothing)
{
    Unregister unregister{RegisterBackOfficeWindows()};
    // The first call's classes are still registered here because the guard lives to the end of the
    // test.
    EXPECT_TRUE(RegisterBackOfficeWindows().isEmpty());
}
