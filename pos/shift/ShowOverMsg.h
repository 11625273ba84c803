#pragma once
#include "pos/core/ShiftRecords.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace till {

// "Hand over mesage": showing it closes the open shift (CloseShiftRecord)
// and shows the shift's figures. "Print" prints the summary (the template
// when PrintModel is "1", else the text summary when the till has a
// printer) and closes; "Exit" or Esc closes; Ctrl+Alt+Y (right 6) opens the
// hand-over template in the designer. Leaving never reopens the shift.
class TfrmShowOverMsg : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmShowOverMsg(QWidget *parent = nullptr);

    QLabel *lblCashier, *lblTime;
    // The nine figures, in the order of ShiftSummary::Lines.
    QLabel *lblValues[9];
    QPushButton *btnPrint, *btnExit;

    // What showing does: the drawer, the cashier and the time, closing the
    // shift and its figures. False when the shift could not be closed.
    bool FormShow();
    // "Print".
    void Print();
    bool closed() const { return m_closed; }
    const ShiftSummary &summary() const { return m_summary; }

    // The captions of the nine figures.
    static const QStringList &Captions();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ShiftSummary m_summary;
    bool m_closed = false;
    bool m_shown = false;
};

} // namespace till
