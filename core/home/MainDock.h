#pragma once
#include "core/framework/RootMDI.h"
#include "core/windows/WindowRegistry.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class QChartView;
class QDateEdit;
class QGroupBox;
class QLineSeries;
class QTreeWidget;
class QTreeWidgetItem;

// ---------------------------------------------------------------------------
// Birthdays: the next time a birthday comes round on or after `today`
// (across the year end; 29 February counts as 28 February in common years),
// and whether it comes within `alarmDays` days (0: today only).
QDate NextBirthday(const QDate &birth, const QDate &today);
bool BirthdayDue(const QDate &birth, const QDate &today, int alarmDays);

// One point of the daily sales: the day as "yyyy-MM-dd" and its amount.
struct TDaySales {
    QString Day;
    double Amount = 0;
};
// The sales stock bills' amount per day from `from` to `to` (both included),
// audited or not, returns (InOutTypeNo 2) taken off; days without sales
// bills are left out. Throws DbError.
QList<TDaySales> DailySales(const QDate &from, const QDate &to);

// The unaudited bills per bill type (V_JXCAllOrder) dated from `from` to
// `to`, the type with most bills first. Throws DbError.
QList<QPair<QString, int>> PendingBills(const QDate &from, const QDate &to);

// The period's sales totals of the front desk (till bills) and the back
// office (sales stock bills), as the database function Operations gives them.
struct TOperations {
    double ShopQty = 0, QSaleQty = 0, QSaleAmount = 0, QSaleOutQty = 0, QCashAmount = 0, QCardAmount = 0,
           QBankCardAmount = 0, QOrtherAmount = 0;
    double HSaleQty = 0, HSaleOutQty = 0, HSaleAmount = 0, HCashAmount = 0, HBankCardAmount = 0;
};
// Operations from `from` to `to` (both included). Throws DbError.
TOperations Operations(const QDate &from, const QDate &to);
// The "Operation" list's entries (caption, value): the front-desk lines first
// when the POS menu is visible, then always the back-office lines.
QList<QPair<QString, QString>> OperationLines(const TOperations &ops, bool posVisible);

// The desktop ("Easy Desktop"): a line chart of daily sales, the notices and
// coming member birthdays, the operator's open memos, the unaudited bills
// per type and the period's sales totals; a click on a notice, memo or bill
// type opens its window filtered to it. Without the pseudo-module right
// "SeeMonthMoney" the chart is not shown, without "SeeShopMoney" the totals
// list stays empty.
class TfrmMainDock : public TfrmRootMDI
{
    Q_OBJECT
public:
    explicit TfrmMainDock(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QGroupBox *grpChart, *grpMessages;
    QDateEdit *dtSBeginDate, *dtSEndDate, *dtBeginDate, *dtEndDate;
    QChartView *dbChartLine;
    QLineSeries *LineSeries1;
    QTreeWidget *cxListView2; // "Notice Information"
    QTreeWidget *cxListView3; // "Personal memo"
    QTreeWidget *cxListView9; // "Pending receipt"
    QTreeWidget *cxListView5; // "Operation"

    // Opens the "Bill report" on the unaudited bills of one bill type; set by
    // the program, which knows the query windows (nothing happens without).
    using TPendingOpener = std::function<void(const QString &orderType)>;
    static void SetPendingOpener(TPendingOpener opener);

    void IniForm() override;
    // The two "Search" buttons; false (after the hint) for a bad range.
    bool SearchChart();
    bool SearchMessages();
    // Clicks on entries of the notice and memo lists.
    void NoticeClicked(QTreeWidgetItem *item);
    void MemoClicked(QTreeWidgetItem *item);
    void PendingClicked(QTreeWidgetItem *item);

    virtual void BindDeskChart();
    virtual void ClearDeskChart();

protected:
    // Whether the main window shows its POS menu (NQT); false without one.
    virtual bool PosMenuVisible() const;

private:
    void loadOperations();
    void loadNotices();
    void loadMemos();
    void loadPending();
    void loadChart();
    QList<TDaySales> m_sales;
};
