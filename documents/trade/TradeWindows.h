#pragma once
#include "core/framework/RootDialog.h"
#include "core/windows/WindowRegistry.h"
#include "documents/engine/RootOrderBill.h"
#include "documents/trade/PayPosting.h"
#include "documents/trade/TradeSide.h"
#include "platform/db/SqlCondition.h"

#include <functional>

class DataGrid;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QPushButton;


// The purchase or sales expense bill: expense items with amounts, posted by
// ExpensePosting. Header: partner, expense type, department, salesman, the
// settled-at-once box ("Paid" / "Gathering") with its account, memo.
class TfrmTradeExpense : public TfrmRootOrderBill
{
    Q_OBJECT
public:
    TfrmTradeExpense(const TradeSide &side, QWidget *parent = nullptr);
    const TradeSide &side() const { return m_side; }

    QComboBox *cmbExpenseType;
    QCheckBox *chkCollateMoney;
    QLineEdit *suidbPartner;
    QLineEdit *suidbRePayType;

    QString ValidateBill(DataSet &header, DataSet &lines) override;
    QString CheckBill(DataSet &header, DataSet &lines) override;
    QString UnCheckBill(DataSet &header, DataSet &lines) override;
    QString RedBill(DataSet &header, DataSet &lines) override;
    // No goods-line calculation on expense lines.
    void HookDetailFields() override {}
    // The engine's add, then not settled at once and the first expense type.
    void bAddExecute() override;
    void SetsuiToolar(int State) override;
    // The query button: the bill's list dialog (" 1=1 "); a chosen bill is shown.
    void bQueryExecute();

private:
    // Runs a posting operation, showing its refusal or error.
    QString run(const std::function<QString(const BillPosting &)> &operation);
    const TradeSide &m_side;
};

class TfrmJHExpense : public TfrmTradeExpense
{
    Q_OBJECT
public:
    explicit TfrmJHExpense(QWidget *parent = nullptr) : TfrmTradeExpense(PurchaseSide(), parent) {}
    static WindowClass windowClass();
};

class TfrmXSExpense : public TfrmTradeExpense
{
    Q_OBJECT
public:
    explicit TfrmXSExpense(QWidget *parent = nullptr) : TfrmTradeExpense(SalesSide(), parent) {}
    static WindowClass windowClass();
};

// The unpaid-bill picker of a payment (receipt) bill: the open bills of one
// partner between two dates; the chosen rows are appended to dtsReturn with
// the fields of a payment line.
class TfrmSelectPayDetail : public TfrmRootDialog
{
    Q_OBJECT
public:
    TfrmSelectPayDetail(const TradeSide &side, QWidget *parent = nullptr);

    // ---- Set by the caller.
    QString SupplierNo;    // the partner (SupplierNo / ClientNo); empty: every partner
    SqlCondition strWhere; // the caller's filter; " 1=1 " when empty
    DataSet *dtsReturn = nullptr; // open, with the payment lines' fields

    QString MainSQL;
    QString strBeginDate, strEndDate;
    DataSet *dtsMain;
    QLineEdit *dtBeginDate, *dtEndDate, *edtOrderNo;
    QPushButton *btSearch, *btAdvanced, *btExport, *btSelect, *btExit, *btPrint;
    DataGrid *dbgMain;

    void IniForm() override;
    void LoadUserRights() override {} // every operator may pick
    // Opens the list on the caller's filter and the dates shown.
    bool OpenList();
    void SearchClick();
    void AdvancedSearchClick();
    void ExportClick();
    bool ExportTo(const QString &fileName);
    // "Select": the selected rows, in selection order (none selected: the
    // highlighted row); closes.
    void SelectClick();
    // Appends the rows (indexes of the list) to dtsReturn.
    void SelectRows(const QList<int> &rows);

protected:
    virtual SqlCondition ChooseFilterCondition();
    virtual QString ChooseExportFile();
    // Enter in the list: "Select".
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SqlCondition baseCondition() const;
    bool open(const SqlCondition &condition);
    const TradeSide &m_side;
};

// The payment bill (the receipt bill is its sales twin): a pay type, an
// amount and, for pay types 1 and 3, the bills it settles; posted by
// PayPosting.
class TfrmTradePay : public TfrmRootOrderBill
{
    Q_OBJECT
public:
    TfrmTradePay(const TradeSide &side, QWidget *parent = nullptr);
    const TradeSide &side() const { return m_side; }

    QComboBox *suicmbPayType;
    QLineEdit *suidbPartner;
    QLineEdit *suidbRePayType;
    QLineEdit *suidbAmount;
    QAction *btImport;   // "Import": unpaid bills
    QAction *btAutoAllot; // "Auto allot"

    // The picker of unpaid bills: fills `chosen` (the lines' fields) for the
    // partner and filter. TfrmSelectPayDetail unless a test replaces it.
    std::function<void(const QString &partnerNo, const SqlCondition &filter, DataSet &chosen)> choosePayBills;

    QString ValidateBill(DataSet &header, DataSet &lines) override;
    QString SaveBill(int flag) override;
    QString CheckBill(DataSet &header, DataSet &lines) override;
    QString UnCheckBill(DataSet &header, DataSet &lines) override;
    QString RedBill(DataSet &header, DataSet &lines) override;
    void HookDetailFields() override {}
    void bAddExecute() override;
    void bEditExecute() override;
    void SetsuiToolar(int State) override;
    void bQueryExecute();

    // The pay type chosen in the box (index + 1; 0 when none).
    int PayType() const;
    // The box changed by the operator to `index`.
    void PayTypeChanged(int index);
    // "Import": chooses unpaid bills and adds them as lines.
    void ImportClick();
    // Adds the chosen rows as lines; a bill already a line is pointed out
    // and skipped.
    void ImportRows(DataSet &chosen);
    // "Auto allot": spreads the header amount over the lines.
    void AutoAllotClick();

protected:
    void dtsMainAfterOpen() override;

private:
    QString run(const std::function<QString(const BillPosting &)> &operation);
    void emptyLines();
    const TradeSide &m_side;
};

class TfrmJHPay : public TfrmTradePay
{
    Q_OBJECT
public:
    explicit TfrmJHPay(QWidget *parent = nullptr) : TfrmTradePay(PurchaseSide(), parent) {}
    static WindowClass windowClass();
};

// The receipt bill ("Gathering Bill"); its picker is TfrmSelectReciveDetail.
class TfrmXSPay : public TfrmTradePay
{
    Q_OBJECT
public:
    explicit TfrmXSPay(QWidget *parent = nullptr) : TfrmTradePay(SalesSide(), parent) {}
    static WindowClass windowClass();
};

// Registers the expense and payment windows and their list dialogs; the
// class names added.
QStringList RegisterExpensePayWindows();
