#pragma once
// The back office as a person meets it, for tests that drive windows the way
// a person does: the real main window (TfrmMain, its menu bar and its MDI
// area) on the demo account set, registered in the test's own account
// register as the set "Demo", with the administrator logged in through the
// real login routine. Windows are opened by their menu entries, by mouse
// and keyboard on the menu bar and its menus; the helpers below click and
// type with real events.
//
// Dialogs that an entry opens modally are handed to the test's dialog
// handler (onDialog) while they are shown, then closed; nothing waits for
// an answer nobody gives.
#include "AccountFixture.h"
#include "MessageRecorder.h"

#include <QPoint>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QMdiSubWindow;
class TfrmMain;

// Answers every question one way, so that nothing waits for an answer, and
// keeps the texts: Yes, or No to a yes/no question and Cancel to others; a plain
// message gets OK. It answers while it lives, above any other service.
class AnsweringMessages : public MessageService
{
public:
    explicit AnsweringMessages(bool yes) : m_yes(yes), m_guard(this) {}
    MsgAnswer show(const QString &, const QString &text, MsgIcon, MsgButtons buttons) override
    {
        texts << text;
        if (buttons == MsgButtons::Ok)
            return MsgAnswer::Ok;
        if (m_yes)
            return MsgAnswer::Yes;
        return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Cancel;
    }
    QStringList texts;

private:
    bool m_yes;
    ScopedMessageService m_guard;
};

class MainWindowHarness : public AccountFolderPg
{
public:
    MainWindowHarness();
    ~MainWindowHarness() override;

protected:
    QString templateName() override;
    void SetUp() override;
    void TearDown() override;

    // The main window at `size` (the size of the whole window), tabbed or
    // classic as the workstation's setting says; shown and settled, with the
    // workbench and the desktop it opens at its first show. A main window
    // shown before is destroyed first (without the exit question).
    TfrmMain *showMain(QSize size, bool tabbed);
    // The same, as the workstation's setting stands.
    TfrmMain *showMain(QSize size);
    TfrmMain *main() const { return m_main.get(); }
    void closeMain();

    // Runs the main-menu entry `name` as a person does: a click on its top
    // menu in the menu bar, then the arrow keys through the menus down to it
    // and Enter. False (with the reason in lastMenuFault()) when the entry
    // cannot be reached: a hidden entry or menu.
    bool runMenuEntry(const QString &name);
    QString lastMenuFault() const { return m_menuFault; }
    // runMenuEntry, then the window it showed: the active child window of
    // the MDI area, or the dialog it ran (already closed by then: see
    // onDialog); nullptr when it showed none.
    QWidget *openFromMenu(const QString &name);
    // A new window of the registered class `cls` in the main window's MDI
    // area: from its menu entry where the menu bar reaches one, else opened
    // by name as the workbench and drill-downs open it; nullptr when none
    // opened.
    QWidget *openWindowClass(const QString &cls);

    // Called with each dialog run modally while it is shown; the dialog is
    // closed afterwards unless the handler closed it.
    std::function<void(QWidget *dialog)> onDialog;
    // The dialogs run since the last runMenuEntry (object names).
    QStringList dialogsRun() const { return m_dialogs; }

    // The MDI area's work area and the frame of a child window.
    QWidget *workArea() const;
    static QMdiSubWindow *frameOf(QWidget *child);
    // The open child windows (the widgets inside the MDI frames).
    QList<QWidget *> childWindows() const;

    // Real events.
    static void click(QWidget *w, QPoint at = QPoint(-1, -1), Qt::MouseButton button = Qt::LeftButton);
    static void doubleClick(QWidget *w, QPoint at = QPoint(-1, -1));
    static void type(QWidget *w, const QString &text);
    static void press(QWidget *w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Lets pending events, layouts and deletions settle.
    static void settleAll();

    // Logs `operatorName` in through the real login routine (as the login
    // wizard's operator page does); false when refused.
    bool logIn(const QString &operatorName, const QString &password = QString());

    // Every message and question while the test runs; questions take the
    // answers scripted here (an unscripted one fails the test).
    std::unique_ptr<MessageRecorder> messages;
    QStringList m_registered;

private:
    std::unique_ptr<TfrmMain> m_main;
    QString m_menuFault;
    QStringList m_dialogs;
    std::unique_ptr<ScopedModalRunner> m_runner;
};
