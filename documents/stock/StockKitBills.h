#pragma once
#include "documents/stock/StockBills.h"

#include <QSqlRecord>

#include <functional>

class BillPosting;

// The kit helpers of the assembly and teardown bills (production reuses
// them): a header naming a kit goods and its Quantity of kits, lines holding
// the kit's components scaled to that quantity. The texts come from the
// caller; the window supplies the controls they touch.
class TKitComponents
{
public:
    struct Texts {
        QString noStore;      // shown when a kit is picked before a warehouse
        QString zeroQuantity; // shown when the kit quantity becomes 0 or empty
    };
    TKitComponents(DataSet &header, DataSet &lines, Texts texts);

    // Focuses the kit quantity's control (after the zero-quantity hint).
    std::function<void()> focusQuantity;

    // Looks the text up among the kit goods (CombineFlag 1). Found: the
    // header takes the kit, its cost price and Quantity 1, the lines its
    // components. Not found: the kit columns are cleared, the lines stay.
    void PickKitGoods(const QString &text);
    // Replaces the lines by the component rows (CGoodsNo, Quantity per kit,
    // GoodsCode, GoodsName, BarCode, Model, BaseUnit, CostPrice), padded to 30.
    void FillKitComponents(const QList<QSqlRecord> &components);
    // The header's Quantity changed: the component quantities follow it in
    // proportion. A quantity of 0 or empty shows the hint and keeps the lines
    // and the remembered quantity, so the next quantity still scales.
    void ScaleKitComponents();
    // The lines' cost amount changed: with kits in the header, CKAmount is the
    // lines' sum and CKPrice that sum per kit.
    void SumChanged();
    // The component rows of kit `goodsNo`, in CGoodsNo order.
    static QList<QSqlRecord> ReadComponents(const QString &goodsNo);

    double dblMasterOldQty = 0; // the kit quantity the lines are scaled to

private:
    DataSet &m_header;
    DataSet &m_lines;
    Texts m_texts;
};

// The assembly and teardown bills: one window, the difference table below.
struct TKitBillTraits {
    QString windowClass;
    QString goodsLabel;    // "Assembling goods" / "Teardown Goods"
    QString quantityLabel; // "Quantity of assembled" / "Quantity of teardowned"
    QString zeroQuantity;  // the kit quantity 0 hint
};
const TKitBillTraits &KitBillTraits(const QString &windowClass);

class TfrmCKKitBill : public TfrmStockBill
{
    Q_OBJECT
public:
    TfrmCKKitBill(const QString &windowClass, QWidget *parent = nullptr);
    // TfrmCKCombine and TfrmCKDepart.
    static WindowClass assemblyClass();
    static WindowClass teardownClass();

    const TKitBillTraits &traits() const { return m_traits; }
    TKitComponents &kit() { return m_kit; }
    QLineEdit *suidbGoodsName;
    QLineEdit *suidbQuantity;

    // The descriptor's rules, then a kit quantity of 0 or less is refused
    // with the zero-quantity hint.
    QString ValidateBill(DataSet &header, DataSet &lines) override;
    void SetsuiToolar(int State) override;

protected:
    void dtsMainAfterOpen() override;
    void dtsDetailAfterOpen() override;
    void dtsDetailAfterPost() override;

private:
    const TKitBillTraits &m_traits;
    TKitComponents m_kit;
};

// The loss bill: lines written off from one warehouse, recorded in LoseQty.
class TfrmCKLose : public TfrmStockBill
{
    Q_OBJECT
public:
    explicit TfrmCKLose(QWidget *parent = nullptr);
    static WindowClass windowClass();
};

// p_updatecklose: the stored lines of loss bill `orderNo` add to (blnAdd 1)
// or come off (0) LoseQty of warehouse `storeNo`, in one statement.
void UpdateCKLose(const BillPosting &posting, const QString &storeNo, const QString &orderNo, int blnAdd);
// The same for the stored lines of bill `orderNo` (a reversal copy),
// their quantities as they stand added (add 1) or negated (0).
void UpdateLoseQtyByLines(const BillPosting &posting, const QString &storeNo, const QString &orderNo, int add);

// Registers the assembly, teardown and loss windows; the class names added.
QStringList RegisterStockKitWindows();
