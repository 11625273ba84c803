/*
 * Drives the real main window from a test: SetUp registers the account set, logs in and installs a
 * runner that takes over modal dialogs, showMain then builds the window, and the menu helpers walk
 * to an entry with mouse and key events. Each menu run first clears the fault text and the dialog
 * list, so both describe the latest run, and openFromMenu reads that list to tell a dialog from a
 * child window. The input helpers settle the event queue before they return, so a test can check
 * the result at once.
 */
#include "MainWindowHarness.h"

#include "ReadabilityCheck.h"
#include "apps/backoffice/windows/BackOfficeWindows.h"
#include "common/IniFile.h"
#include "core/shell/Main.h"
#include "core/windows/MainMenuTable.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

namespace
{
// The menus from the menu bar down to the entry's own menu.
QList<const TMainMenuEntry *> menuPath(const QString &name)
{
    // Built from the entry upwards by prepending: an entry in B, itself in A, gives [A, B]. An
    // unknown entry or one without a parent gives an empty path, which runMenuEntry reports as a
    // fault.
    QList<const TMainMenuEntry *> path;
    const TMainMenuEntry *entry = MainMenuEntry(name);
    QString parent = entry ? entry->Parent : QString();
    while (!parent.isEmpty()) {
        const TMainMenuEntry *menu = MainMenuEntry(parent);
        if (!menu)
            break;
        path.prepend(menu);
        parent = menu->Parent;
    }
    return path;
}

// QPoint(-1, -1) stands for "no spot given"; a widget of 100 by 40 is then hit at (49, 19).
QPoint centreOr(QWidget *w, QPoint at)
{
    return at == QPoint(-1, -1) ? w->rect().center() : at;
}
} // namespace

// Defined here, not in the header, because the unique_ptr to TfrmMain needs the complete type to
// destroy it.
MainWindowHarness::MainWindowHarness() = default;
MainWindowHarness::~MainWindowHarness() = default;

QString MainWindowHarness::templateName()
{
    return server().demoTemplate();
}

void MainWindowHarness::SetUp()
{
    AccountFolderPg::SetUp();
    // A fatal assertion in the base only returns from the base's own SetUp, so it has to be
    // checked here before going on.
    if (HasFatalFailure())
        return;
    messages = std::make_unique<MessageRecorder>();
    m_registered = RegisterBackOfficeWindows();
    SetProgramFolder(m_folder);
    addSet(1, QStringLiteral("Demo"), dbName());
    const std::optional<TAccountInfo> set = ReadAccountInfo(1);
    ASSERT_TRUE(set.has_value());
    ASSERT_TRUE(GetAccountSet(*set, m_folder, m_config));
    ASSERT_TRUE(logIn(QStringLiteral("Administrator")));
    m_runner = std::make_unique<ScopedModalRunner>([this](QWidget *dialog) {
        m_dialogs << dialog->objectName();
        dialog->show();
        settleAll();
        // The handler may close or even delete the dialog; the guarded pointer turns null then,
        // and the closing step is skipped.
        QPointer<QWidget> guard(dialog);
        if (onDialog)
            onDialog(dialog);
        if (guard && guard->isVisible()) {
            if (auto *d = qobject_cast<QDialog *>(guard.data()))
                d->reject();
            else
                guard->close();
        }
    });
}

// The main window goes while the runner and the recorder still live, so a dialog or message during
// its closing still meets them. The window names registered in SetUp are removed again, since the
// registry outlives the test.
void MainWindowHarness::TearDown()
{
    closeMain();
    m_runner.reset();
    closeTopLevelWindows();
    for (const QString &name : std::as_const(m_registered))
        WindowRegistry::instance().remove(name);
    SetProgramFolder(QString());
    messages.reset();
    AccountFolderPg::TearDown();
}

bool MainWindowHarness::logIn(const QString &operatorName, const QString &password)
{
    return LoginOperator(operatorName, password).has_value();
}

TfrmMain *MainWindowHarness::showMain(QSize size, bool tabbed)
{
    // Written before the window is built, so that the new window finds the setting.
    WriteIniString(m_config, QStringLiteral("MainForm"), QStringLiteral("MainShowFlag"),
                   tabbed ? QStringLiteral("True") : QStringLiteral("False"));
    return showMain(size);
}

TfrmMain *MainWindowHarness::showMain(QSize size)
{
    closeMain();
    m_main = std::make_unique<TfrmMain>();
    m_main->resize(size);
    m_main->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_main.get()));
    settleAll();
    return m_main.get();
}

void MainWindowHarness::closeMain()
{
    if (!m_main)
        return;
    // Child windows go through their own close first (nothing is asked of a
    // window without edits), then the main window goes without its question.
    for (QMdiSubWindow *sub : m_main->MdiArea()->subWindowList())
        delete sub;
    m_main.reset();
    settleAll();
}

bool MainWindowHarness::runMenuEntry(const QString &name)
{
    m_menuFault.clear();
    m_dialogs.clear();
    const TMainMenuEntry *entry = MainMenuEntry(name);
    QAction *item = m_main ? m_main->MenuItem(name) : nullptr;
    const QList<const TMainMenuEntry *> path = menuPath(name);
    // From here on the path has at least one menu, so path.first() is valid.
    if (!entry || !item || path.isEmpty()) {
        m_menuFault = QStringLiteral("%1: no such entry in a menu").arg(name);
        return false;
    }
    QMenuBar *bar = m_main->menuBar();
    QMenu *menu = m_main->Menu(path.first()->Name);
    const QRect title = bar->actionGeometry(menu->menuAction());
    if (!menu->menuAction()->isVisible() || title.isEmpty()) {
        m_menuFault = QStringLiteral("%1: its menu %2 is not in the menu bar").arg(name, path.first()->Name);
        return false;
    }
    QTest::mouseClick(bar, Qt::LeftButton, {}, title.center());
    if (!QTest::qWaitFor([menu] { return menu->isVisible(); }, 2000)) {
        m_menuFault = QStringLiteral("%1: the menu %2 did not open").arg(name, path.first()->Name);
        return false;
    }
    // Down through each menu to the next step; Right opens a submenu.
    const auto walkTo = [this, &name](QMenu *in, QAction *target) {
        // Checked first, as the arrow keys would never land on a hidden item.
        if (!target->isVisible()) {
            m_menuFault = QStringLiteral("%1: %2 is hidden").arg(name, target->objectName());
            return false;
        }
        for (int presses = 0; in->activeAction() != target; ++presses) {
            // Bounds the walk, so an item that never becomes active ends in a fault, not an
            // endless loop: a menu of 3 actions gets at most 5 presses.
            if (presses > in->actions().size() + 1) {
                m_menuFault = QStringLiteral("%1: the arrow keys do not reach %2").arg(name, target->objectName());
                return false;
            }
            QTest::keyClick(in, Qt::Key_Down);
        }
        return true;
    };
    // Starts at 1 because the click has already opened path[0]. For [A, B] the single pass walks
    // to B's title in A and opens B, leaving `menu` at B for the last walk to the entry.
    for (int i = 1; i < path.size(); ++i) {
        QMenu *sub = m_main->Menu(path.at(i)->Name);
        if (!walkTo(menu, sub->menuAction()))
            break;
        QTest::keyClick(menu, Qt::Key_Right);
        if (!QTest::qWaitFor([sub] { return sub->isVisible(); }, 2000)) {
            m_menuFault = QStringLiteral("%1: the submenu %2 did not open").arg(name, path.at(i)->Name);
            break;
        }
        menu = sub;
    }
    // A fault set in the loop skips the last walk. Open menus are closed before returning, since a
    // popup left open would catch the input of the test's next step.
    if (!m_menuFault.isEmpty() || !walkTo(menu, item)) {
        QTest::keyClick(menu, Qt::Key_Escape);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *open = qobject_cast<QMenu *>(w); open && open->isVisible())
                open->close();
        return false;
    }
    QTest::keyClick(menu, Qt::Key_Return);
    settleAll();
    return true;
}

QWidget *MainWindowHarness::openFromMenu(const QString &name)
{
    QPointer<QWidget> dialog;
    // The test's own handler is wrapped, not replaced, and put back below even when the run fails.
    const auto previous = onDialog;
    onDialog = [&dialog, previous](QWidget *d) {
        dialog = d;
        if (previous)
            previous(d);
    };
    const bool ran = runMenuEntry(name);
    onDialog = previous;
    if (!ran)
        return nullptr;
    // The pointer is null if the dialog was deleted on closing; after several dialogs it is the
    // last one.
    if (!m_dialogs.isEmpty())
        return dialog;
    QMdiSubWindow *now = m_main->MdiArea()->activeSubWindow();
    return now ? now->widget() : nullptr;
}

QWidget *MainWindowHarness::openWindowClass(const QString &cls)
{
    // Needs a main window from showMain. An entry that yields no window is passed over for the
    // next one of the same class.
    for (const TMainMenuEntry &entry : MainMenuEntries())
        if (entry.Kind == TMainMenuKind::Window && entry.WindowClass == cls && m_main->MenuEntryVisible(entry.Name))
            if (QWidget *w = openFromMenu(entry.Name))
                return w;
    QWidget *w = WindowRegistry::instance().open(cls);
    settleAll();
    // Only a window that landed in an MDI frame counts as opened.
    return frameOf(w) ? w : nullptr;
}

QWidget *MainWindowHarness::workArea() const
{
    return m_main ? m_main->MdiArea()->viewport() : nullptr;
}

QMdiSubWindow *MainWindowHarness::frameOf(QWidget *child)
{
    return child ? qobject_cast<QMdiSubWindow *>(child->parentWidget()) : nullptr;
}

QList<QWidget *> MainWindowHarness::childWindows() const
{
    QList<QWidget *> out;
    if (!m_main)
        return out;
    // isHidden() is true only for a frame that was itself hidden, so one merely waiting for its
    // parent to be shown still counts.
    for (QMdiSubWindow *sub : m_main->MdiArea()->subWindowList())
        if (sub->widget() && !sub->isHidden())
            out << sub->widget();
    return out;
}

void MainWindowHarness::click(QWidget *w, QPoint at, Qt::MouseButton button)
{
    // The pointer comes to the spot first, as a hand moves it there.
    QTest::mouseMove(w, centreOr(w, at));
    QTest::mouseClick(w, button, {}, centreOr(w, at));
    settleAll();
}

void MainWindowHarness::doubleClick(QWidget *w, QPoint at)
{
    QTest::mouseMove(w, centreOr(w, at));
    QTest::mouseDClick(w, Qt::LeftButton, {}, centreOr(w, at));
    settleAll();
}

void MainWindowHarness::type(QWidget *w, const QString &text)
{
    // Every key goes to `w`, even if the focus moves away midway.
    QTest::keyClicks(w, text);
    settleAll();
}

void MainWindowHarness::press(QWidget *w, int key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(w, Qt::Key(key), modifiers);
    settleAll();
}

void MainWindowHarness::settleAll()
{
    settle();
    // Processing events alone can leave deleteLater() objects alive outside an event loop, so
    // their deletion is forced; the second settle handles what the deletions set off.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    settle();
}
