// Every window of the main menu opened from its menu entry, as a person opens
// it, in both layouts and at two sizes of the main window.
#include "MainWindowHarness.h"
#include "ReadabilityCheck.h"
#include "core/shell/Main.h"
#include "core/windows/MainMenuTable.h"
#include "core/windows/WindowRegistry.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <ostream>

namespace
{
struct Layout {
    const char *name;
    QSize size;
    bool tabbed;
};
void PrintTo(const Layout &layout, std::ostream *os)
{
    *os << layout.name;
}

const Layout kLayouts[] = {
    {"tabbed_1600x1000", {1600, 1000}, true},
    {"tabbed_1280x800", {1280, 800}, true},
    {"classic_1600x1000", {1600, 1000}, false},
    {"classic_1280x800", {1280, 800}, false},
};

// The window entries a person can reach in the menu: visible, in menus that
// are visible all the way up.
QList<const TMainMenuEntry *> windowEntries(TfrmMain *main)
{
    QList<const TMainMenuEntry *> out;
    for (const TMainMenuEntry &e : MainMenuEntries()) {
        if (e.Kind != TMainMenuKind::Window)
            continue;
        bool reachable = true;
        for (const TMainMenuEntry *at = &e; at && reachable; at = MainMenuEntry(at->Parent))
            reachable = main->MenuEntryVisible(at->Name);
        if (reachable)
            out << &e;
    }
    return out;
}

QString str(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

// The messages a window shows while it opens on the demo set as the
// administrator, by menu entry, each with the reason it is right. Any other
// message (an error of the window's SQL, a failed load) fails the walk.
struct ExpectedMessage {
    const char *entry;
    const char *text; // the message begins with it
    const char *reason;
};
const ExpectedMessage kExpectedMessages[] = {
    {"PDAPrint1", "Please set the server IP and Port",
     "the handheld print service listens on IP and Port of ConfigServer.ini, which the test's settings leave "
     "out; "
     "the window says so and opens without listening"},
};

bool expected(const QString &entry, const QString &text)
{
    for (const ExpectedMessage &m : kExpectedMessages)
        if (*m.entry && entry == QLatin1String(m.entry) && text.startsWith(QString::fromUtf8(m.text)))
            return true;
    return false;
}
} // namespace

class MainWindowPerson : public MainWindowHarness, public ::testing::WithParamInterface<Layout>
{
};

// Every window a menu entry opens, opened from that entry: in the tabbed
// layout it fills the work area; as a classic window its frame lies whole
// inside the work area; either way its controls show whole, and it opens
// without a message the table of expected messages does not list.
TEST_P(MainWindowPerson, EveryMenuWindowOpensWholeInsideTheWorkArea)
{
    const Layout layout = GetParam();
    TfrmMain *main = showMain(layout.size, layout.tabbed);
    ASSERT_EQ(main->TabbedMdi(), layout.tabbed);
    AnsweringMessages quiet(false);
    QStringList faults;
    onDialog = [&faults](QWidget *dialog) {
        for (const QString &f : faultsOf(dialog))
            faults << dialog->objectName() + QStringLiteral(": ") + f;
    };
    const QList<const TMainMenuEntry *> entries = windowEntries(main);
    ASSERT_GT(entries.size(), 100);
    for (const TMainMenuEntry *e : entries) {
        const QString entry = e->Name + QStringLiteral(" (") + e->Caption.trimmed() + QStringLiteral(")");
        // A message while the window opens (or closes) is a fault unless the
        // table above expects it: a window broken by its SQL says so here.
        const qsizetype seen = quiet.texts.size();
        const auto messagesShown = [&] {
            for (qsizetype i = seen; i < quiet.texts.size(); ++i)
                if (!expected(e->Name, quiet.texts.at(i)))
                    faults << entry + QStringLiteral(": shows the message \"") + quiet.texts.at(i) +
                                  QLatin1Char('"');
            quiet.texts.erase(quiet.texts.begin() + seen, quiet.texts.end());
        };
        if (!runMenuEntry(e->Name)) {
            faults << entry + QStringLiteral(": ") + lastMenuFault();
            messagesShown();
            continue;
        }
        if (!dialogsRun().isEmpty()) {
            messagesShown();
            continue; // checked while it was shown
        }
        // The window in front when it is of the class (a new one each time),
        // else the open one of the class.
        const WindowClass *cls = WindowRegistry::instance().find(e->WindowClass);
        QMdiSubWindow *front = main->MdiArea()->activeSubWindow();
        QWidget *window = front && cls && front->widget() && front->widget()->objectName() == cls->formName
                              ? front->widget()
                          : cls ? WindowRegistry::openWindow(cls->formName)
                                : nullptr;
        if (!window) {
            // A window may refuse to open (nothing to show): the table says
            // which, with the message that says why.
            messagesShown();
            continue;
        }
        QMdiSubWindow *frame = frameOf(window);
        if (!frame) {
            faults << entry + QStringLiteral(": not a child window of the main window");
            window->close();
            messagesShown();
            continue;
        }
        const QRect area = workArea()->rect();
        if (layout.tabbed && frame->geometry() != area)
            faults << entry + QStringLiteral(": does not fill the work area (%1,%2 %3x%4 in %5x%6)")
                                  .arg(frame->x()).arg(frame->y()).arg(frame->width()).arg(frame->height())
                                  .arg(area.width()).arg(area.height());
        if (!layout.tabbed && (!area.contains(frame->geometry()) || frame->isMaximized()))
            faults << entry + QStringLiteral(": its frame is not whole inside the work area (%1,%2 %3x%4 in %5x%6)")
                                  .arg(frame->x()).arg(frame->y()).arg(frame->width()).arg(frame->height())
                                  .arg(area.width()).arg(area.height());
        for (const QString &f : faultsInWorkArea(window, workArea()))
            faults << entry + QStringLiteral(": ") + f;
        QPointer<QMdiSubWindow> closing = frame;
        closing->close();
        delete closing.data(); // also when it refused to close
        settleAll();
        messagesShown();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << str(faults).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Layouts, MainWindowPerson, ::testing::ValuesIn(kLayouts),
                         [](const ::testing::TestParamInfo<Layout> &info) { return std::string(info.param.name); });
