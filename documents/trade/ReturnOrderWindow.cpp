/*
 * Drives the return order window of either trade side: the side's texts, table names and column
 * names configure one shared class, and two thin subclasses supply the purchase or the sales side.
 * Choosing a source order replaces the shown lines with what was actually moved on that order, and
 * saving first totals the line costs into the header. Audit, anti-audit and reversal pass only the
 * shown bill number to ReturnOrderPosting, which works on the stored bill rather than on the
 * window's data sets. The registration functions at the end offer both windows and their list
 * dialogs to the program.
 */
#include "documents/trade/ReturnOrderWindow.h"

#include "core/framework/DataBinding.h"
#include "core/routines/DataSetUtils.h"
#include "core/routines/DmQel.h"
#include "core/routines/Prices.h"
#include "common/Messages.h"
#include "documents/engine/BillCatalogue.h"
#include "documents/engine/BillPosting.h"
#include "documents/trade/ReturnOrderPosting.h"
#include "documents/trade/TradeHeader.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>
#include <QToolButton>

using namespace TradeHeader;

// Keeps a reference to the side, so the side must outlive the window. The table names, keys and
// captions are set before the editors are built and bound to the header.
TfrmTradeReturnOrder::TfrmTradeReturnOrder(const TradeSide &side, QWidget *parent)
    : TfrmRootOrderBill(side.ReModule, parent), m_side(side)
{
    const TBillCatalogueRow *row = BillCatalogueRow(side.ReWindow);
    Q_ASSERT(row);
    strMDataSQL = side.ReHeaderKey;
    strDDataSQL = side.ReLinesKey;
    strMTableName = side.ReTable;
    strDTableName = side.ReLinesTable;
    strJBBillName = side.ReBillType;
    strModuleCName = side.ReCaption;
    // The footer; the header keeps Amount, the amount before tax and TaxAmount.
    slstFieldNames = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"), side.AmountColumn,
                      QStringLiteral("TaxAmount"), QStringLiteral("Amount")};
    // The posting classes refuse wrong bill states themselves, with the side's own wording.
    bOwnStateChecks = true;
    Q_UNUSED(row);
    setWindowTitle(side.ReCaption);
    lblTitle->setText(side.ReCaption);

    addPicker(2, 0, side.RePartnerLabel, side.RePartnerTag, side.StockPartnerName, side.StockPartnerEdit,
              QStringLiteral("btSelectPartner"));
    // ValidateBill looks this editor up by its object name to set the focus, so the name must stay
    // the same in both places.
    addPicker(2, 1, QStringLiteral("Warehouse"), 3, QStringLiteral("StoreName"),
              QStringLiteral("suidbStoreName"), QStringLiteral("btSelectStore"));
    addPicker(3, 0, QStringLiteral("Department"), 5, QStringLiteral("DepartmentName"),
              QStringLiteral("suidbDepartment"), QStringLiteral("btSelectDepartment"));
    addPicker(3, 1, QStringLiteral("Seller"), 6, QStringLiteral("EmployeeName"),
              QStringLiteral("suidbCounterMan"), QStringLiteral("btSelectEmployee"));

    // Read-only because the number belongs to the copied lines: FillFromOrder writes it together
    // with them.
    suidbReturnOrderNo = new QLineEdit(pnlMain);
    suidbReturnOrderNo->setObjectName(QStringLiteral("suidbReturnOrderNo"));
    suidbReturnOrderNo->setReadOnly(true);
    dsMain->bind(suidbReturnOrderNo, QStringLiteral("ReturnOrderNo"));
    addLabelled(4, 0, side.ReSourceLabel, suidbReturnOrderNo);
    btSelectOrder = new QToolButton(pnlMain);
    btSelectOrder->setObjectName(QStringLiteral("btSelectOrder"));
    btSelectOrder->setText(QStringLiteral("......."));
    headerGrid()->addWidget(btSelectOrder, 4, 2, Qt::AlignLeft);
    connect(btSelectOrder, &QToolButton::clicked, this, [this] { SelectOrderClick(); });

    suidbPreAmount = new QLineEdit(pnlMain);
    suidbPreAmount->setObjectName(QStringLiteral("suidbPreAmount"));
    dsMain->bind(suidbPreAmount, QStringLiteral("PreAmount"));
    addLabelled(4, 1, side.RePreAmountLabel, suidbPreAmount, QStringLiteral("lblPreAmount"));
    suidbRePayType = addPicker(5, 1, side.ReAccountLabel, 4, QStringLiteral("RePayName"),
                               QStringLiteral("suidbRePayType"), QStringLiteral("btSelectRePay"));
    // The picker in the second column group has its label in grid column 3; it gets a name here
    // because addPicker is given none for it.
    if (auto *label = qobject_cast<QLabel *>(headerGrid()->itemAtPosition(5, 3)->widget()))
        label->setObjectName(QStringLiteral("lblRePayType"));

    auto *memo = new QLineEdit(pnlMain);
    memo->setObjectName(QStringLiteral("suidbMemo"));
    dsMain->bind(memo, QStringLiteral("Memo"));
    addLabelled(5, 0, QStringLiteral("Memo"), memo);

    grbSelectType = new QGroupBox(pnlMain);
    grbSelectType->setObjectName(QString::fromLatin1(SettleBoxes::SettleGroupName));
    auto *boxes = new QHBoxLayout(grbSelectType);
    // The order must match SettleBoxes::Box, since the loop stores box b through entry b; swapping
    // two entries would swap the settlement kinds behind the members.
    QCheckBox **checks[] = {&chkSelectStore, &chkSelectPay, &chkSelectPayNStore};
    for (int b = 0; b < SettleBoxes::BoxCount; ++b) {
        auto *box = new QCheckBox(side.ReBoxes.value(b), grbSelectType);
        box->setObjectName(SettleBoxes::boxName(SettleBoxes::Box(b)));
        boxes->addWidget(box);
        *checks[b] = box;
    }
    headerGrid()->addWidget(grbSelectType, 6, 0, 1, 6);

    connect(bQuery, &QAction::triggered, this, [this] { bQueryExecute(); });
}

// The cost total must be in the header before the base class saves it. If totalling fails, the
// error text is returned and the base save does not run.
QString TfrmTradeReturnOrder::SaveBill(int flag)
{
    try {
        StoreCostTotal(*dtsMain, *dtsDetail);
    } catch (const std::exception &e) {
        return ShowSaveError(e);
    }
    return TfrmRootOrderBill::SaveBill(flag);
}

// Checks in a fixed order and stops at the first failure, which is shown, focused and returned; an
// empty string means the bill may be saved.
QString TfrmTradeReturnOrder::ValidateBill(DataSet &header, DataSet &lines)
{
    const TradeSide &s = m_side;
    const auto fail = [](const QString &text, QWidget *focus) {
        ShowError(text);
        if (focus)
            focus->setFocus();
        return text;
    };
    const int settle = header.value(QStringLiteral("SettleTypeFlag")).toInt();
    if (EmptyValue(header.value(QStringLiteral("OrderDate"))))
        return fail(s.ReNoDate, dbOrderDate);
    if (EmptyValue(header.value(s.PartnerColumn)))
        return fail(s.ReNoPartner, findChild<QLineEdit *>(QStringLiteral("suidbSupplier")));
    // Kinds 1 and 3 generate a stock bill at audit, which needs a warehouse; kinds 0 and 2 pass
    // without one.
    if ((settle == 1 || settle == 3) && EmptyValue(header.value(QStringLiteral("StoreNo"))))
        return fail(s.ReNoStore, findChild<QLineEdit *>(QStringLiteral("suidbStoreName")));
    // One line with goods is enough, so blank padding rows do not block saving; the loop ends at
    // the first filled GoodsNo.
    bool noLines = true;
    for (int i = 0; i < lines.recordCount() && noLines; ++i)
        noLines = EmptyValue(lines.valueAt(i, QStringLiteral("GoodsNo")));
    if (noLines)
        return fail(s.ReNoLines, nullptr);
    if (settle == 2 && EmptyValue(header.value(QStringLiteral("PreAmount"))))
        return fail(s.ReNoAdvance, suidbRePayType);
    // Kinds 2 and 3 generate a payment or receipt, so the account must be known before the bill is
    // stored.
    if ((settle == 2 || settle == 3) && EmptyValue(header.value(QStringLiteral("RePayType"))))
        return fail(s.ReNoAccount, suidbRePayType);
    return {};
}

// The data sets are ignored: the posting locks and reads the stored bill by its number, and its
// refusal text is handed back through RunPosting.
QString TfrmTradeReturnOrder::CheckBill(DataSet &, DataSet &)
{
    return TradeHeader::RunPosting([&](const BillPosting &posting) {
        return ReturnOrderPosting(m_side, posting).audit(ShownOrderNo());
    });
}

QString TfrmTradeReturnOrder::UnCheckBill(DataSet &, DataSet &)
{
    return TradeHeader::RunPosting([&](const BillPosting &posting) {
        return ReturnOrderPosting(m_side, posting).antiAudit(ShownOrderNo());
    });
}

// The reversal copy is built by the window's own BuildRedCopy instead of the posting's default;
// the copy's number is not needed here, hence the nullptr.
QString TfrmTradeReturnOrder::RedBill(DataSet &, DataSet &)
{
    return TradeHeader::RunPosting([&](const BillPosting &posting) {
        return ReturnOrderPosting(m_side, posting)
                   .reverse(ShownOrderNo(), nullptr,
                            [this](const TRedCopyColumns &columns) { return BuildRedCopy(columns); });
    });
}

// Flags that are null count as 0, except CheckFlag, which must really be 1. Partner and warehouse
// narrow the list only when filled, so an empty header offers the orders of all partners.
SqlCondition TfrmTradeReturnOrder::SourceCondition() const
{
    SqlCondition where(QStringLiteral("CheckFlag=1 And coalesce(StopFlag,0)=0 And coalesce(RedFlag,0)<>1"
                                      " And coalesce(HasRed,0)<>1"));
    const QString partner = dtsMain->isEmpty() ? QString() : dtsMain->text(m_side.PartnerColumn);
    const QString store = dtsMain->isEmpty() ? QString() : dtsMain->text(QStringLiteral("StoreNo"));
    if (!partner.isEmpty())
        where = where.andWith(SqlCondition(QStringLiteral("%1 = :partner").arg(sqlName(m_side.PartnerColumn)),
                                           {{QStringLiteral("partner"), partner}}));
    if (!store.isEmpty())
        where = where.andWith(SqlCondition(QStringLiteral("StoreNo = :store"), {{QStringLiteral("store"), store}}));
    return where;
}

void TfrmTradeReturnOrder::SelectOrderClick()
{
    // Filling discards the current lines, so it is limited to a new bill that can still be saved.
    if (intEdit != 1 || !bSave->isEnabled()) {
        ShowError(m_side.ReNotEditing);
        return;
    }
    const QString chosen = ChooseBillNo(m_side.ReSourceList, SourceCondition(), this, true);
    // An empty choice leaves the bill as it was.
    if (!chosen.isEmpty())
        FillFromOrder(chosen);
}

void TfrmTradeReturnOrder::FillFromOrder(const QString &orderNo)
{
    const TradeSide &s = m_side;
    const TBillCatalogueRow *order = BillCatalogueRow(s.OrderWindow);
    Q_ASSERT(order);
    DataSet &header = *dtsMain;
    DataSet &lines = *dtsDetail;
    QStringList lineFields;
    for (const DataField &f : lines.fields())
        lineFields << f.name;
    bool anyLine = false;
    {
        // Both guards last until the end of this block, so that writing the copied names and
        // amounts does not set off the column handlers; dsMain is loaded only after they are gone.
        DetachedHandlers headerNames(header, HeaderNameColumns);
        DetachedHandlers lineHandlers(lines, lineFields);
        try {
            ClearDataSet(lines);
            intSeria = 0;
            const QSqlDatabase db = DMFM.PADOConnetion1();
            QSqlQuery h = ReadSource(db, order->HeaderKey, orderNo);
            if (h.next()) {
                const QSqlRecord r = h.record();
                // Columns the source order lacks are skipped and keep their present header value.
                for (const QString &column :
                     HeaderNameColumns + QStringList{QStringLiteral("Discount"), QStringLiteral("TaxRate")})
                    if (r.indexOf(column) >= 0)
                        SetHeader(header, column, r.value(column));
                SetHeader(header, QStringLiteral("ReturnOrderNo"), orderNo);
                SetHeader(header, QStringLiteral("Memo"), TradeSide::memo(s.ReSourceMemo, orderNo));
                header.post();
            }
            // Lines with nothing moved, null included, are left out. With 10 ordered and 4
            // received, the line comes back with 4.
            QSqlQuery d = ReadSource(db, order->LinesKey, orderNo,
                                     QStringLiteral(" and coalesce(a.%1,0)<>0 order by a.SerialNo")
                                         .arg(sqlName(s.MovedQtyColumn)));
            while (d.next()) {
                const QSqlRecord l = d.record();
                lines.append();
                for (const QString &column : CopiedLineColumns)
                    if (l.indexOf(column) >= 0 && lines.hasField(column))
                        lines.setValue(column, l.value(column));
                // The quantity received (delivered) goes back; its units
                // follow the new quantity, not the ordered one.
                const double quantity = l.value(s.MovedQtyColumn).toDouble();
                const double amount = quantity * l.value(QStringLiteral("Price")).toDouble();
                // TaxRate is a percentage: 4 pieces at 25 with rate 13 give amount 100, tax 13 and
                // a total of 113.
                const double tax = amount * l.value(QStringLiteral("TaxRate")).toDouble() / 100;
                const int serial = l.value(QStringLiteral("SerialNo")).toInt();
                intSeria = qMax(intSeria, serial);
                // The source serial is used twice, as the line's own number and as OrderSerialNo.
                // With RelateOrderNo it identifies the order line, so gaps in the numbering are
                // kept.
                const QList<QPair<QString, QVariant>> values{
                    {QStringLiteral("SerialNo"), serial},
                    {QStringLiteral("Quantity"), quantity},
                    {QStringLiteral("UnitQuantity"), l.value(QStringLiteral("UnitRate")).toDouble() * quantity},
                    {s.AmountColumn, amount},
                    {QStringLiteral("TaxAmount"), tax},
                    {QStringLiteral("Amount"), amount + tax},
                    {QStringLiteral("RelateOrderNo"), orderNo},
                    {QStringLiteral("OrderSerialNo"), serial}};
                // Written after the plain copy, so these values replace any copied ones; columns
                // this side's lines do not have are passed over.
                for (const auto &[column, value] : values)
                    if (lines.hasField(column))
                        lines.setValue(column, value);
                if (s.ReFillCostAmount) {
                    // The goods come back at what they cost now.
                    const double cost =
                        GetGoodsPrice(QStringLiteral("0"), l.value(QStringLiteral("GoodsNo")).toString(), 1, db);
                    SetHeader(lines, QStringLiteral("CKPrice"), cost);
                    SetHeader(lines, QStringLiteral("CKAmount"), cost * quantity);
                }
                lines.post();
                anyLine = true;
            }
            // Padding comes after the real lines, and first() then returns to the top row.
            if (s.ReFillPadRows > 0)
                PadDataSetRows(lines, s.ReFillPadRows);
            lines.first();
        } catch (const std::exception &e) {
            ShowError(QString::fromUtf8(e.what()));
            anyLine = true; // the error is shown, not the hint
        }
    }
    dbgDetail->setEnabled(true);
    dsMain->load();
    if (!anyLine)
        ShowHint(s.ReNotMoved);
}

void TfrmTradeReturnOrder::bQueryExecute()
{
    // Only stopped bills are hidden; unlike SourceCondition, unaudited and reversed ones stay in
    // the list.
    QueryBillList(*this, m_side.ReListClass, SqlCondition(QStringLiteral(" coalesce(StopFlag,0)=0 ")));
}

// ---- The purchase return order ---------------------------------------------

TfrmBuyReturnOrder::TfrmBuyReturnOrder(QWidget *parent) : TfrmTradeReturnOrder(PurchaseSide(), parent) {}

// Static, so the class can be registered before any window exists.
WindowClass TfrmBuyReturnOrder::windowClass()
{
    return MakeWindowClass<TfrmBuyReturnOrder>(PurchaseSide().ReWindow, PurchaseSide().ReCaption,
                                               WindowKind::MdiChild, WindowOpenMode::Once);
}

// ---- The sales return order ------------------------------------------------

TfrmSaleReturnOrder::TfrmSaleReturnOrder(QWidget *parent) : TfrmTradeReturnOrder(SalesSide(), parent) {}

WindowClass TfrmSaleReturnOrder::windowClass()
{
    return MakeWindowClass<TfrmSaleReturnOrder>(SalesSide().ReWindow, SalesSide().ReCaption, WindowKind::MdiChild,
                                                WindowOpenMode::Once);
}

// Builds one row per side, purchase first.
QList<BillListDialog> TradeReturnListDialogs()
{
    QList<BillListDialog> rows;
    for (const TradeSide *s : {&PurchaseSide(), &SalesSide()})
        rows << BillListDialog{s->ReListClass, s->ReListCaption, s->ReListKey, s->ReListLinesKey};
    return rows;
}

QStringList RegisterTradeReturnWindows()
{
    QStringList added;
    for (WindowClass cls : {TfrmBuyReturnOrder::windowClass(), TfrmSaleReturnOrder::windowClass()}) {
        // The name is copied before cls is moved into the registry, because it is still needed
        // afterwards.
        const QString name = cls.className;
        if (WindowRegistry::instance().add(std::move(cls)))
            added << name;
    }
    // The list dialogs are registered even if a window class was not added.
    added << RegisterBillListWindows(TradeReturnListDialogs());
    return added;
}
