#pragma once
#include "pos/home/HomeCommands.h"
#include "pos/shift/ShiftCommands.h"

#include <QHash>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedWidget;

namespace till {

// The till's home screen between sales: two pages of large buttons, each
// with its key (the keys work whichever page shows), and the bulletins of
// the last 15 days under "Information". Commands that open a window do so
// through the till window registry; a command whose window class is not
// registered is hidden and its key does nothing. The window lives for the
// whole run; closing it asks the exit question.
class TfrmMain : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    QStackedWidget *pgcMain; // page 0 "tsMain", page 1 "tsOther"
    QListWidget *lstInformation;
    QLabel *lblCashier, *lblShop, *lblMode;
    QPushButton *Button(HomeAction action, int page = -1) const;

    // The windows of the shift commands (the real ones unless replaced).
    void SetShiftDialogs(ShiftDialogs *dialogs); // not owned; nullptr: the real ones
    // What ends the program (after a hand-over nobody logged in after, or a
    // clearing): by default the window closes without the question and the
    // application quits.
    std::function<void()> EndProgram;
    bool Ended() const { return m_ended; }

    // The key handler of the window: true when a command took the key.
    bool HandleKey(QKeyCombination key);
    // Runs a command (as its button or key does).
    void Run(HomeAction action);

    // The commands.
    void TakeOver();
    void HandOver();
    void ChangePassword();
    void Sales();
    void SwitchWorkMode();
    void ShowPage(int page);
    void OpenWindow(const QString &windowClass);
    void CurrentStock();
    // Ctrl+Alt+Shift+C: right 6, the question, ClearLocalData; the program
    // ends when it cleared or failed.
    void ClearData();

    // What showing does: skins, bulletins, cashier/shop/mode texts, the main page.
    void FormShow();
    // Fills the bulletin list (online only).
    void InitFZAffiMsg();
    // Opens the bulletin of a list item (TfrmGG).
    void ShowBulletin(QListWidgetItem *item);
    // The exit question: true when the cashier answered Yes.
    bool CanClose();
    // The cashier, shop and work-mode texts.
    void RefreshStatus();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    class HomeShiftDialogs;
    void End();
    void UpdateButtons();

    QHash<QString, QPushButton *> m_buttons; // by object name
    std::unique_ptr<ShiftDialogs> m_realDialogs;
    std::unique_ptr<ShiftDialogs> m_homeDialogs;
    ShiftDialogs *m_dialogs = nullptr;
    bool m_ended = false;
    bool m_closing = false;
};

} // namespace till
