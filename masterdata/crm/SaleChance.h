#pragma once
#include "masterdata/crm/ClientRecords.h"
#include "core/windows/WindowRegistry.h"

class DataGrid;
class DataSet;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QCheckBox;

// One quotation line's numbers.
struct QuotationLine {
    double Quantity = 0, CPrice = 0, CAmount = 0, WePrice = 0, WeAmount = 0, ClientPrice = 0, ClientAmount = 0,
           DiffAmount = 0;
};

// The quotation calculator after `field` of `line` changed: a quantity
// recomputes the three amounts, a price its amount, an amount its price
// (unless the quantity is 0); the balance is always our amount less the
// client's.
void QuotationLineChanged(QuotationLine &line, const QString &field);

// The sales opportunity dialog "Sales opportunity" of one client (ClientNo),
// a client record dialog that also keeps quotation lines:
// the header in KHSaleChance, the quotation lines in KHSaleChanceDetail,
// saved together in one transaction. Saving replaces the stored lines by the
// lines shown; an emptied quotation is stored empty with balance 0.
class TfrmKHSaleChance : public TfrmRootClientSet
{
    Q_OBJECT
public:
    explicit TfrmKHSaleChance(QWidget *parent = nullptr);
    ~TfrmKHSaleChance() override;
    static WindowClass windowClass();

    // The line text, without its condition.
    const QString strDetail = QStringLiteral(
        " Select a.*,b.GoodsCode,b.GoodsName From KHSaleChanceDetail  a  Left Join JBGoods   b On a.GoodsNo=b.GoodsNo");

    QLineEdit *suidbTheme, *suidbePreAmount, *suidbeDiffAmount;
    QDateEdit *dbdtCreateDate, *dbePreDate;
    QCheckBox *suidbeFinishFlag;
    QPlainTextEdit *suiDBMemo;
    QComboBox *suidblkbChancelevel, *suilkbUser, *suidbLink;
    DataGrid *dbgDetail;
    DataSet *dtsDetail;
    QMenu *pmDetail;

    void IniForm() override;
    bool ValidateData() override;
    bool SaveData() override;

    // Adds a line for the goods (the goods' cost price, quantity 0); "The
    // goods has exist!" when it is on a line already. Nothing while viewing.
    bool AddGoodsLine(const QString &goodsNo);
    // "新增": picks a goods and adds it.
    void AddLineClick();
    // "删除行": deletes the current line. Nothing while viewing.
    void DeleteLineClick();
    bool LinesEditable() const;

protected:
    void SaveRefused() override;
    // The goods picked for a new line; empty when none. Tests replace it.
    virtual QString ChooseGoods();

private:
    void SaveQuotationLines();
    void lineChanged(const QString &field);
};
