#pragma once
#include "core/framework/RootDialog.h"
#include "documents/engine/LineCalculator.h"
#include "documents/stock/StockBills.h"

#include <QSet>

#include <functional>

class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSqlDatabase;
class QSqlQuery;

// Stocktaking. A count records, per goods, the book quantity (the stock when
// the goods was counted: chosen in the count bill, "Begin Check" in the check
// bill) and the counted quantity; the audit adds the difference to the stock,
// so sales posted during the count stay.

// ---- Pure helpers ----------------------------------------------------------

// The row other than `row` whose goods is goodsByRow[row], or -1.
int FindCountedTwice(const QStringList &goodsByRow, int row);

// What a goods counted twice becomes, by row index: `choice` 0 accumulates
// (the earlier row goes, the new row counts both), 1 overwrites (the earlier
// row goes), -1 cancels (the new row goes).
struct TCountMerge {
    int removeRow = -1;
    bool setRealQuantity = false; // the new row's RealQuantity becomes realQuantity
    double realQuantity = 0;
};
TCountMerge MergeCountedTwice(int earlierRow, double earlierReal, int newRow, double newReal, int choice);

// One line of the uncounted / extra goods lists: five blanks, the 1-based
// position padded to six characters, the goods name, CR LF.
QString CountListLine(int position, const QString &goodsName);

// A count line's new working unit `unit` (one of the goods' units, compared
// base, small, big): the columns to write. Base: UnitRate 1, UnitPrice the
// line's base price (only when the line has UnitPrice); small: UnitRate the
// goods' SmallUnitQty; big (only when the line's packing size is not 0):
// UnitRate 1 / the goods' BigUnitQty; each with UnitQuantity the counted
// quantity in that unit and MixUnit its text followed by the unit. None for
// another unit or a unit of size 0.
QVariantMap CountUnitChange(const LineGoods &goods, const QString &unit, double realQuantity, double price,
                            bool hasUnitPrice, double lineBigUnitQty);

// The count sheets' totals of one check bill (p_totalcountsheets).
struct TCountTotalRow {
    enum Kind { Counted = 1, Uncounted = 2, Extra = 3 };
    int kind = Counted;
    int serialNo = 0;
    QString goodsNo;
    QVariantMap goods; // GoodsCode, GoodsName, BarCode, Model, units, ProduceArea, ProduceName
    double accountQuantity = 0;
    double ckPrice = 0;
    double realQuantity = 0;
    bool operator==(const TCountTotalRow &o) const;
};
struct TCountTotals {
    enum Status { Ready = 0, NoAuditedSheet = 8, UnauditedSheet = 9 };
    int status = Ready;
    QList<TCountTotalRow> rows;
    // The hint of a status other than Ready.
    QString statusText() const;
};
// Reads the totals; with `apply` they are written into the stored lines
// (inside the caller's transaction, the check bill locked).
TCountTotals ReadCountTotals(const QSqlDatabase &db, const QString &orderNo, bool apply);

// The "Begin Check" read: every goods warehouse `store` holds with its book
// quantity (AccountQuantity) and cost (CKPrice), in one query.
QSqlQuery ReadBeginCheckStock(const QSqlDatabase &db, const QString &store);

// ---- Dialogs ---------------------------------------------------------------

// Partial (0) or complete (1) count; intResult -1 unless "OK" closed it.
class TfrmCheckMethod : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmCheckMethod(QWidget *parent = nullptr);
    int intResult = -1;
    QRadioButton *rbPartial;
    QRadioButton *rbComplete;
    void btnOKClick();
};

// A goods counted twice: accumulate (0) or overwrite (1); -1 unless "确定" closed it.
class TfrmCKCheckOptions : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmCKCheckOptions(QWidget *parent = nullptr);
    int intResult = -1;
    QRadioButton *rbAdd;
    QRadioButton *rbCover;
    void btnOKClick();
};

// The uncounted and extra goods of a check bill; blnOK 1 when confirmed.
class TfrmAllCheckMsg : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmAllCheckMsg(QWidget *parent = nullptr);
    int blnOK = 0;
    QPlainTextEdit *mmUncounted;
    QPlainTextEdit *mmExtra;
    QLabel *lblStore;
    QLabel *lblConfirm1;
    QLabel *lblConfirm2;
    // Fills the dialog; the confirmation labels show only for an audit.
    void Fill(const QString &storeName, const QString &uncounted, const QString &extra, bool audit);
    void btnOKClick();
};

// ---- Windows ---------------------------------------------------------------

// Stocktaking by count (first method).
class TfrmCKCheck : public TfrmStockBill
{
    Q_OBJECT
public:
    explicit TfrmCKCheck(QWidget *parent = nullptr);
    static WindowClass windowClass();

    // The questions, replaceable by tests: the count method and the choice
    // for a goods counted twice (the dialogs' intResult).
    std::function<int()> AskCheckMethod;
    std::function<int()> AskCountedTwice;
    // The unit chooser for a line's goods (none: closed without choosing);
    // the unit dialog unless replaced by tests.
    std::function<std::optional<QString>(const LineGoods &goods)> ChooseCountUnit;

    void AfterGoodsChosen() override;
    // The engine's unit change on the counted quantity (RealQuantity).
    void UnitChanged(const QString &field) override;
    void DetailFieldChanged(const QString &field) override;
    void HookDetailFields() override;
    QString SaveBill(int flag) override;
    bool PrepareCheck() override;
    // A line posted with its count whose goods another line counts already:
    // the operator accumulates, overwrites or drops the new count.
    void dtsDetailAfterPost() override;

private:
    // Asks about the goods of line `row` when another line counts it too
    // and merges as answered; the cursor stays on the counted goods' line.
    void MergeCountedTwiceAt(int row);
    // Before a save: every goods still on two lines is merged as answered,
    // so that no goods posts its difference twice.
    void MergeAllCountedTwice();

    bool m_merging = false;
    // Lines whose goods was chosen and whose count is not entered yet.
    // Every cell typed posts the line, so the goods alone posts it once
    // before the count; the question waits for the count.
    QSet<quint64> m_awaitingCount; // DataSet bookmarks
};

// Whole-warehouse check bill (second method).
class TfrmCKAllCheck : public TfrmStockBill
{
    Q_OBJECT
public:
    explicit TfrmCKAllCheck(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QPushButton *btBeginCheck;
    QPushButton *btTotal;
    // Shows the uncounted and extra lists (mode 2: for confirmation); the
    // answer, 1 confirmed. Replaceable by tests.
    std::function<int(const QString &store, const QString &uncounted, const QString &extra, bool audit)> ShowCountLists;

    // "Begin Check": every goods the warehouse holds, book quantity and cost
    // read in one query.
    void BeginCheckClick();
    // "Total Quantity": the audited count sheets' totals into the lines shown.
    void TotalQuantityClick();
    // The totals into the lines shown and the lists (mode 1 total, 2 audit);
    // false when refused or not confirmed.
    bool TotalCountSheets(const QString &orderNo, int mode);

    void DetailFieldChanged(const QString &field) override;
    void HookDetailFields() override;
    QString SaveBill(int flag) override;
    bool PrepareCheck() override;
    QString CheckBill(DataSet &header, DataSet &lines) override;
    // Stamped to the second, like EndTime.
    QDateTime CheckStampTime(const QDateTime &serverTime) const override;
    void SetsuiToolar(int State) override;

protected:
    void dtsMainAfterOpen() override;

private:
    TCountTotals m_confirmed;
    QString m_lastUncounted, m_lastExtra;
};

// Count sheet of a whole-warehouse check bill.
class TfrmCKInputCheck : public TfrmStockBill
{
    Q_OBJECT
public:
    explicit TfrmCKInputCheck(QWidget *parent = nullptr);
    static WindowClass windowClass();
    QComboBox *cmbWholeOrderNo;
    // The check bills not yet audited.
    void OpenCheckBills();
    // The chosen check bill's warehouse into the header.
    void TakeCheckBillStore();
    // Stamped with the date only.
    QDateTime CheckStampTime(const QDateTime &serverTime) const override;
    void SetsuiToolar(int State) override;

protected:
    void dtsMainAfterOpen() override;
};
