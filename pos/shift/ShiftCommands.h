#pragma once
#include <QString>

namespace till {

// The windows the two shift commands open, behind one interface, so the
// commands run with scripted answers in tests.
class ShiftDialogs {
public:
    virtual ~ShiftDialogs() = default;
    // TfrmGetBoxMoney with `proposal` (the cash the last hand-over left)
    // selected: false when cancelled, else the typed text in `*amount`.
    virtual bool GetBoxMoney(const QString &proposal, QString *amount) = 0;
    // TfrmShowOverMsg, which closes the shift and shows its figures.
    virtual void ShowOverMsg() = 0;
    // The login page for the next cashier: true when one logged in.
    virtual bool NextCashierLogin() = 0;
};

// "Take over the shift(F2)": right 1; refused while a shift is open (naming
// the cashier on duty); the drawer amount (empty counts as 0) opens the
// shift. True when a shift was opened.
bool TakeOverShift(ShiftDialogs &dialogs);

// How "Hand over the shift(F3)" ended.
enum class HandOver {
    NotDone,        // refused, declined, or the shift could not be closed
    NextCashier,    // closed, and the next cashier logged in
    NobodyLoggedIn, // closed, and nobody logged in: the program ends
};
// "Hand over the shift(F3)": right 2; an open shift; the question; held
// bills may be cancelled; the summary closes the shift; online the waiting
// data are sent; then the next cashier logs in.
HandOver HandOverShift(ShiftDialogs &dialogs);

} // namespace till
