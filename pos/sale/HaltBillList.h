#pragma once
#include <QDialog>
#include <QString>

class QTableWidget;

namespace till
{

class PosStore;

// The pick list "Get halt bill": the held bills above (number, date,
// cashier, guide, amount), the lines of the current one below; Enter or a
// double click picks it (blnSave, strHalOrderNo, strEmployeeNo).
class TfrmHaltSaleOrder : public QDialog
{
    Q_OBJECT
public:
    TfrmHaltSaleOrder(const PosStore &local, QWidget *parent = nullptr);

    bool blnSave = false;
    QString strHalOrderNo, strEmployeeNo;
    QTableWidget *grdBills, *grdLines;

    // Reads the held bills again.
    void LoadBills();
    // Shows the lines of the current bill.
    void LoadLines();
    // Picks the current bill and closes.
    void Pick();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    const PosStore &m_local;
};

} // namespace till
