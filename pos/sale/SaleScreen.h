#pragma once
#include "platform/db/DataSet.h"
#include "pos/sale/Pricing.h"

#include <QDialog>
#include <QKeySequence>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QWidget;

namespace till
{

// One action of the sale screen: its button, key and cashier right.
struct SaleAction {
    QString name;    // "btZDZK"
    QString caption; // "Full bill disc. [F3]"
    QKeySequence key;
    int right = 0;   // 0: none
    QString refusal; // shown without the right
};
// The actions in the order of their buttons (the help action last, without
// a button).
const std::vector<SaleAction> &SaleActions();

// The sale screen "前台销售": the open bill (header dtsMain, lines
// dtsDetail, both in memory over the local store's sale tables), the goods
// box, the line actions within the cashier's rights, and Gathering, which
// hands the bill to the payment dialog that saves it.
//
// Dialogs the screen opens go through replaceable functions so that tests
// drive the screen without running them.
class TfrmQTSale : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmQTSale(QWidget *parent = nullptr);
    ~TfrmQTSale() override;

    static QString windowClass() { return QStringLiteral("TfrmQTSale"); }

    DataSet dtsMain;
    DataSet dtsDetail;
    int intSerialNo = 1;
    bool blnGoodsFocus = true;
    const QString strMainSQL = QStringLiteral("Select * From QTSaleOrder Where 1=2");
    const QString strDetailSQL = QStringLiteral(
        " Select a.*, GoodsCode,BarCode,ProduceArea,GoodsNAme,Model,BaseUnit,b.MinSPrice  From "
        "QTSaleOrderDetail a    Left Join JBGoods b On a.GoodsNo=b.GoodsNo Where 1=2");

    // The numeric or text input of an action (caption, label, 1 integer /
    // 2 text / 3 number); empty when cancelled. Default: TfrmRootInput.
    std::function<std::optional<QString>(const QString &caption, const QString &label, int type)> Ask;
    // The payment dialog for the open bill; true when it saved the bill and
    // reports the receivable, received amount and change it showed.
    struct Paid {
        QString receivable, received, change;
    };
    std::function<std::optional<Paid>(TfrmQTSale &)> Pay;
    // The saving-card dialog for `amount` within `balance`: the card's part
    // and the cash part; empty when cancelled. Default: TfrmCardPay.
    std::function<std::optional<std::pair<double, double>>(double amount, double balance)> PayFromCard;
    // The saving card's and the cash part of the bill being paid.
    double CardPayAmount = 0, CardCashAmount = 0;
    // The member-card dialog; true when a card was accepted (SaleSession
    // holds it). Default: TfrmSelectCards.
    std::function<bool()> SelectCard;
    // The held bill to recall; empty when none was picked. Default:
    // TfrmHaltSaleOrder.
    std::function<QString()> PickHeldBill;
    // The pick list of several goods; -1 when closed. Default: TfrmSelectGoods.
    std::function<int(const std::vector<GoodsCandidate> &)> PickGoods;
    // The shopping guide's EmployeeNo; empty when cancelled. Default:
    // TfrmSelectEmployee.
    std::function<QString()> PickGuide;

    // Showing: the right-3 test, the data sets, a new bill, the set-up.
    // False (and the screen closes) without the right or a bill number.
    bool FormShow();
    // Starts a new bill (SetdtsMainValue): false when no number was had.
    bool SetdtsMainValue();
    void ClearLblEdtValue();
    // Enter in the goods box or its "OK".
    void EnterGoodsText();
    // The discount box left or confirmed: false when refused.
    bool DiscountBoxDone();
    // Runs an action by name after its right test; false when refused or unknown.
    bool RunAction(const QString &name);
    // Recomputes and shows the totals; the pole display shows the amount.
    void ShowTotals();
    // The goods box takes the keyboard focus with its text selected, so
    // that the next scan replaces it.
    void FocusGoods();
    // Ctrl+Alt+Y: the receipt template "SysFile/QTPrint.frf" in the report
    // designer with the open bill (cashier right 6).
    void DesignReceipt();

    // Controls (object names as the fields).
    QLabel *lblWorkMode, *lblBillNo, *lblGuide, *lblCard, *lblConcession;
    QLabel *lblUpAmount, *lblUpReceive, *lblUpChange, *lblTotalQty, *lblTotalAmount;
    QLabel *lblShopName, *lblCashierName, *lblLocalTime;
    DataGrid *dbgDetail;
    QLineEdit *suiEdtGoods, *suiEdtDiscount, *suiEdtQuntity, *suiEdtPrice;
    QPushButton *btnGoodsOK;
    QWidget *pnlKeys;
    // The discount box's card flag: raised once a card was applied.
    bool CardFlag = false;

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void InitForm();
    bool hasLine() const;
    void lineValue(const QString &field, const QVariant &value);
    void doAction(const QString &name);
    std::optional<double> askNumber(const QString &caption, const QString &label);
    void gather();
    // The guide whose `field` (EmployeeNo or EmployeeCode) is `value` into
    // SaleSession and the label; false when there is none.
    bool showGuide(const QString &value, bool byNumber);
    // Sizes the line grid's columns so that every column shows whole in
    // the grid's width, the goods name taking what the others leave.
    void fitGridColumns();
    // A key typed where it has no use (the grid, the screen itself) that
    // is text goes to the goods box: a scan is never lost. True when taken.
    bool passToGoods(QKeyEvent *event);
    // What the first scan would otherwise pay for: the look-up's queries
    // prepared on the store of the work mode.
    void warmUp();
    std::vector<QPushButton *> m_buttons;
    QTimer *m_clock;
    bool m_shown = false;
};

// Registers the sale windows in the till's window registry (the names
// added) and the sale's online-start step.
QStringList RegisterSaleWindows();

} // namespace till
