// The till's window registry: classes by name, modal runs, release.
#include "pos/core/TillWindows.h"

#include <QDialog>
#include <QPointer>
#include <gtest/gtest.h>

using namespace till;

namespace {
// Counts every Probe built in this process, so a test compares it with a value taken just before
// its own run, not with a fixed number.
int g_made = 0;
class Probe : public QDialog {
public:
    explicit Probe(QWidget *owner) : QDialog(owner) { ++g_made; setObjectName(QStringLiteral("frmProbe")); }
    bool result = false;
};
} // namespace

TEST(TillWindowRegistry, AddsFindsAndRefusesDuplicates)
{
    ScopedTillWindowClass probe(MakeTillWindowClass<Probe>(QStringLiteral("TfrmProbe"), QStringLiteral("Probe")));
    ASSERT_TRUE(probe.added());
    // Names match without regard to case: the class added as TfrmProbe is found as tfrmprobe, and
    // TFRMPROBE below is refused as a duplicate.
    EXPECT_TRUE(TillWindowRegistry::instance().contains(QStringLiteral("tfrmprobe")));
    EXPECT_FALSE(TillWindowRegistry::instance().add(
        MakeTillWindowClass<Probe>(QStringLiteral("TFRMPROBE"), QStringLiteral("again"))));
    // A class with an empty factory is refused when it is added, not later when it is run.
    EXPECT_FALSE(TillWindowRegistry::instance().add(TillWindowClass{QStringLiteral("TfrmNoFactory"), {}, {}}));
    EXPECT_FALSE(TillWindowRegistry::instance().runModal(QStringLiteral("TfrmUnknown")));
}

TEST(TillWindowRegistry, RunsModallyReadsResultsAndReleases)
{
    ScopedTillWindowClass probe(MakeTillWindowClass<Probe>(QStringLiteral("TfrmProbe"), QStringLiteral("Probe")));
    // A QPointer turns null when its object is destroyed, so the release can be checked without
    // touching a dead window.
    QPointer<QWidget> ran;
    // The runner receives the window in place of a user's modal session; the result it sets here
    // is what the read callback must find before the window is released.
    ScopedTillModalRunner runner([&](QWidget *w) {
        ran = w;
        static_cast<Probe *>(w)->result = true;
    });
    bool prepared = false, read = false;
    const int before = g_made;
    EXPECT_TRUE(TillWindowRegistry::instance().runModal(
        QStringLiteral("TfrmProbe"), nullptr, [&](QWidget *) { prepared = true; },
        [&](QWidget *w) { read = static_cast<Probe *>(w)->result; }));
    EXPECT_EQ(g_made, before + 1);
    EXPECT_TRUE(prepared);
    EXPECT_TRUE(read);
    EXPECT_TRUE(ran.isNull()); // released after the run
}

TEST(TillWindowRegistry, AFactoryThatRefusesShowsNothing)
{
    ScopedTillWindowClass refusing(
        TillWindowClass{QStringLiteral("TfrmRefusing"), {}, [](QWidget *) -> QWidget * { return nullptr; }});
    bool ran = false;
    ScopedTillModalRunner runner([&](QWidget *) { ran = true; });
    // A registered name whose factory returns null still counts as handled and gives true; false
    // is the answer for an unknown name.
    EXPECT_TRUE(TillWindowRegistry::instance().runModal(QStringLiteral("TfrmRefusing")));
    EXPECT_FALSE(ran);
}
