/*
 * Builds and runs the stock bill window for either trade side, taking captions, columns,
 * dictionary keys and refusal texts from one TradeSide. The kind chosen in the box, 1 or 2, less
 * one is the index into the side's parallel source lists. btClick picks a source bill under
 * SourceCondition, and FillFromSource copies its header and open quantities into dtsMain and
 * dtsDetail, the data sets the other methods share. SaveBill puts the kind and cost total into the
 * header before the base saves. Audit, anti-audit and reversal work from the shown order number,
 * not from the data sets passed in.
 */
#include "documents/trade/StockBillWindow.h"

#include "common/Messages.h"
#include "core/routines/DataSetUtils.h"
#include "core/routines/DmQel.h"
#include "core/routines/Prices.h"
#include "core/routines/SqlDictionary.h"
#include "documents/engine/BillCatalogue.h"
#include "documents/engine/BillPosting.h"
#include "documents/trade/StockBillPosting.h"
#include "documents/trade/TradeHeader.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"
#include "core/framework/DataBinding.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolButton>

using namespace TradeHeader;

namespace
{
// Drops one leading T from the window class to get the name the base constructor takes:
// "TfrmCKJHOrder" gives "frmCKJHOrder". A name without a leading T comes back unchanged.
QString formOf(const QString &windowClass)
{
    return windowClass.startsWith(QLatin1Char('T')) ? windowClass.mid(1) : windowClass;
}
} // namespace

// The window keeps a reference to `side`, not a copy, so the side must outlive it. Controls are
// placed by fixed grid row and column, so an added control needs a cell that is still free.
TfrmTradeStockBill::TfrmTradeStockBill(const TradeSide &side, QWidget *parent)
    : TfrmRootOrderBill(formOf(side.StockWindow), parent), m_side(side)
{
    // The side's StockWindow must have a row in the bill catalogue, because the dictionary keys,
    // tables and bill type are read through this pointer straight away.
    const TBillCatalogueRow *row = BillCatalogueRow(side.StockWindow);
    Q_ASSERT(row);
    strMDataSQL = row->HeaderKey;
    strDDataSQL = row->LinesKey;
    strMTableName = row->HeaderTable;
    strDTableName = row->LinesTable;
    strJBBillName = row->BillType;
    strModuleCName = side.StockCaption;
    slstFieldNames = {QStringLiteral("GoodsCode"), QStringLiteral("Quantity"), side.AmountColumn,
                      QStringLiteral("TaxAmount"), QStringLiteral("Amount")};
    bOwnStateChecks = true;
    setWindowTitle(side.StockCaption);
    lblTitle->setText(side.StockCaption);

    addPicker(2, 0, side.StockPartnerLabel, side.StockPartnerTag, side.StockPartnerName, side.StockPartnerEdit,
              QStringLiteral("btSelectPartner"));
    addPicker(2, 1, QStringLiteral("Warehouse"), 3, QStringLiteral("StoreName"), QStringLiteral("suidbStoreName"),
              QStringLiteral("btSelectStore"));
    addPicker(3, 0, QStringLiteral("Department"), 5, QStringLiteral("DepartmentName"),
              QStringLiteral("suidbDepartment"), QStringLiteral("btSelectDepartment"));
    addPicker(3, 1, QStringLiteral("Seller"), 6, QStringLiteral("EmployeeName"), QStringLiteral("suidbCounterMan"),
              QStringLiteral("btSelectEmployee"));

    suidbBuyOrder = new QLineEdit(pnlMain);
    suidbBuyOrder->setObjectName(QStringLiteral("suidbBuyOrder"));
    suidbBuyOrder->setReadOnly(true);
    dsMain->bind(suidbBuyOrder, QStringLiteral("BillOrderNo"));
    addLabelled(4, 0, QStringLiteral("Order Bill No."), suidbBuyOrder);
    bt = new QToolButton(pnlMain);
    bt->setObjectName(QStringLiteral("bt"));
    bt->setText(QStringLiteral("..."));
    headerGrid()->addWidget(bt, 4, 2, Qt::AlignLeft);
    connect(bt, &QToolButton::clicked, this, [this] { btClick(); });

    suiCmbInStoreType = new QComboBox(pnlMain);
    suiCmbInStoreType->setObjectName(QStringLiteral("suiCmbInStoreType"));
    // Item data counts from 1 while the caption list counts from 0, so the first caption carries
    // kind 1 and the second kind 2. That leaves 0 free to mean "nothing chosen" in ShownKind.
    for (int kind = 1; kind <= side.StockKindNames.size(); ++kind)
        suiCmbInStoreType->addItem(side.StockKindNames.at(kind - 1), kind);
    // QComboBox selects its first item by itself once items are added; -1 undoes that, so the user
    // has to choose a kind.
    suiCmbInStoreType->setCurrentIndex(-1);
    suiCmbInStoreType->setEnabled(false);
    addLabelled(4, 1, side.StockKindLabel, suiCmbInStoreType);

    auto *memo = new QLineEdit(pnlMain);
    memo->setObjectName(QStringLiteral("suidbMemo"));
    dsMain->bind(memo, QStringLiteral("Memo"));
    addLabelled(5, 0, QStringLiteral("Memo"), memo);

    chkCollateMoney = new QCheckBox(side.StockPaidBox, pnlMain);
    chkCollateMoney->setObjectName(QStringLiteral("chkCollateMoney"));
    chkCollateMoney->setEnabled(false);
    headerGrid()->addWidget(chkCollateMoney, 5, 4);
    suidbRePayType = addPicker(6, 0, side.StockAccountLabel, 4, QStringLiteral("RePayName"),
                               QStringLiteral("suidbRePayType"), QStringLiteral("btSelectRePay"));
    // The label is fetched from its grid cell to be given a name, so this must come after the
    // addPicker call that fills row 6; itemAtPosition returns null for an empty cell.
    if (auto *label = qobject_cast<QLabel *>(headerGrid()->itemAtPosition(6, 0)->widget()))
        label->setObjectName(QStringLiteral("lblRePayType"));
    suidbPayAmount = new QLineEdit(pnlMain);
    suidbPayAmount->setObjectName(QStringLiteral("suidbPayAmount"));
    dsMain->bind(suidbPayAmount, QStringLiteral("PatchAmount"));
    addLabelled(6, 1, side.StockPatchLabel, suidbPayAmount, QStringLiteral("lblPayAmount"));
    // A plain label, not bound to dsMain: dtsMainAfterOpen writes PayAmount into it.
    lblDBPayAmount = new QLabel(pnlMain);
    lblDBPayAmount->setObjectName(QStringLiteral("lblDBPayAmount"));
    addLabelled(7, 0, side.StockPaidLabel, lblDBPayAmount);
    for (QWidget *w : {static_cast<QWidget *>(suidbRePayType), static_cast<QWidget *>(suidbPayAmount)})
        w->setEnabled(false);
    if (side.CreditLabels)
        TradeHeader::AddCreditLabels(*this, headerGrid(), 8);

    connect(bQuery, &QAction::triggered, this, [this] { bQueryExecute(); });
}

// The index is tested first because the data of "no item" is no kind; the callers test the
// resulting 0 before they use kind - 1 as a list index.
int TfrmTradeStockBill::ShownKind() const
{
    return suiCmbInStoreType->currentIndex() < 0 ? 0 : suiCmbInStoreType->currentData().toInt();
}

// Brings the unbound controls, the kind box and the paid amount label, in line with the header
// just opened. Without a header row, or without an InOutTypeNo column, neither is touched.
void TfrmTradeStockBill::dtsMainAfterOpen()
{
    TfrmRootOrderBill::dtsMainAfterOpen();
    if (dtsMain->isEmpty() || !dtsMain->hasField(QStringLiteral("InOutTypeNo")))
        return;
    const QVariant kind = dtsMain->value(QStringLiteral("InOutTypeNo"));
    // Looks the kind up by item data, not by position. A stored kind the box does not offer gives
    // -1 from findData, which clears the choice.
    if (!EmptyValue(kind))
        suiCmbInStoreType->setCurrentIndex(suiCmbInStoreType->findData(kind.toInt()));
    if (dtsMain->hasField(QStringLiteral("PayAmount")))
        lblDBPayAmount->setText(dtsMain->text(QStringLiteral("PayAmount")));
}

// The mask on the cost columns is applied after the base has handled the opening, and again at
// every opening of the lines.
void TfrmTradeStockBill::dtsDetailAfterOpen()
{
    TfrmRootOrderBill::dtsDetailAfterOpen();
    ApplyCostPriceMask(dbgDetail, QStringLiteral("CKPrice"), QStringLiteral("CKAmount"));
}

// The kind can be chosen only while a bill is being added or edited, the same states in which
// SaveBill has something new to store.
void TfrmTradeStockBill::SetsuiToolar(int State)
{
    TfrmRootOrderBill::SetsuiToolar(State);
    const bool editing = State == tsAdd || State == tsEdit;
    suiCmbInStoreType->setEnabled(editing);
    if (State == tsAdd) {
        // Signals are blocked so that clearing the box for a new bill does not run the slots that
        // answer a user's click.
        QSignalBlocker block(chkCollateMoney);
        chkCollateMoney->setChecked(false);
    }
}

// Checks run in a fixed order and the first failure ends them: its text is shown, the control
// concerned gets the focus and the text is returned. An empty result means the bill passed. With
// both date and partner missing, for example, the user sees just the date message.
QString TfrmTradeStockBill::ValidateBill(DataSet &header, DataSet &lines)
{
    const TradeSide &s = m_side;
    // The focus pointer may be null, as findChild returns null when no edit has the given name;
    // the message is shown all the same.
    const auto fail = [this](const QString &text, QWidget *focus) {
        ShowError(text);
        if (focus)
            focus->setFocus();
        return text;
    };
    if (EmptyValue(header.value(QStringLiteral("OrderDate"))))
        return fail(s.StockNoDate, dbOrderDate);
    if (EmptyValue(header.value(s.PartnerColumn)))
        return fail(s.StockNoPartner, findChild<QLineEdit *>(s.StockPartnerEdit));
    if (EmptyValue(header.value(QStringLiteral("StoreNo"))))
        return fail(s.StockNoStore, findChild<QLineEdit *>(QStringLiteral("suidbStoreName")));
    // One line with a goods number is enough, and the loop stops at it. Lines with a blank GoodsNo
    // do not count, so a grid of three blank rows is refused like an empty one.
    bool noLines = true;
    for (int i = 0; i < lines.recordCount() && noLines; ++i)
        noLines = EmptyValue(lines.valueAt(i, QStringLiteral("GoodsNo")));
    if (noLines)
        return fail(s.StockNoLines, dbgDetail);
    // The account is required only when CollateType is 1. A null CollateType converts to 0 and so
    // asks for none.
    if (header.value(QStringLiteral("CollateType")).toInt() == 1 && EmptyValue(header.value(QStringLiteral("RePayType"))))
        return fail(s.StockNoAccount, suidbRePayType);
    return {};
}

// The header columns are set before the base call so that they are part of what it saves. The
// base's error text is handed back unchanged.
QString TfrmTradeStockBill::SaveBill(int flag)
{
    if (!dtsMain->isEmpty()) {
        // The kind box stores its item's InOutTypeNo; no choice keeps the column.
        if (const int kind = ShownKind())
            SetHeader(*dtsMain, QStringLiteral("InOutTypeNo"), kind);
        // With the lines closed there is nothing to sum, so the header keeps its stored cost
        // total.
        if (dtsDetail->isActive())
            SetHeader(*dtsMain, QStringLiteral("CKAmount"), dtsDetail->sum(QStringLiteral("CKAmount")));
    }
    const QString error = TfrmRootOrderBill::SaveBill(flag);
    return error;
}

// RunPosting supplies the login's posting routines and shows any refusal or error, so this method
// has no message of its own. UnCheckBill and RedBill follow the same pattern.
QString TfrmTradeStockBill::CheckBill(DataSet &, DataSet &)
{
    return TradeHeader::RunPosting([&](const BillPosting &posting) {
        return StockBillPosting(m_side, posting).audit(ShownOrderNo());
    });
}

QString TfrmTradeStockBill::UnCheckBill(DataSet &, DataSet &)
{
    return TradeHeader::RunPosting([&](const BillPosting &posting) {
        return StockBillPosting(m_side, posting).antiAudit(ShownOrderNo());
    });
}

// The posting object calls back into the window: BuildRedCopy is handed over as a function that
// receives the red copy columns from `reverse`.
QString TfrmTradeStockBill::RedBill(DataSet &, DataSet &)
{
    return TradeHeader::RunPosting([&](const BillPosting &posting) {
        return StockBillPosting(m_side, posting)
                   .reverse(ShownOrderNo(), nullptr,
                            [this](const TRedCopyColumns &columns) { return BuildRedCopy(columns); });
    });
}

// Starts from a condition that is true for every row, so a header without warehouse and partner
// lists the open bills of all partners. With warehouse 01 and partner S1 both filled in, the
// result filters on StoreNo = 01 alone. The values are bound as parameters; the partner column is
// a name, which cannot be bound, and goes through sqlName.
SqlCondition TfrmTradeStockBill::SourceCondition() const
{
    SqlCondition where(QStringLiteral(" 1=1 "));
    const QString partner = dtsMain->isEmpty() ? QString() : dtsMain->text(m_side.PartnerColumn);
    const QString store = dtsMain->isEmpty() ? QString() : dtsMain->text(QStringLiteral("StoreNo"));
    // The warehouse, when there is one, replaces the partner.
    if (!store.isEmpty())
        where = SqlCondition(QStringLiteral("StoreNo = :store"), {{QStringLiteral("store"), store}});
    else if (!partner.isEmpty())
        where = SqlCondition(QStringLiteral("%1 = :partner").arg(sqlName(m_side.PartnerColumn)),
                             {{QStringLiteral("partner"), partner}});
    // A source must be audited, not finished, not stopped, not itself a reversal and not already
    // reversed. The coalesce calls let a null flag count as 0, since a plain comparison with null
    // would drop the row.
    return where.andWith(SqlCondition(QStringLiteral("coalesce(FinishFlag,0)=0 And coalesce(StopFlag,0)=0"
                                                     " And CHECKFLAG=1 And coalesce(RedFlag,0)<>1"
                                                     " and coalesce(HasRed,0)<>1")));
}

// Refuses before opening the list when the bill is not being edited or no kind is chosen; the kind
// is needed to select which source list to show.
void TfrmTradeStockBill::btClick()
{
    if (intEdit != 1 || !bSave->isEnabled()) {
        ShowError(m_side.StockNotEditing);
        return;
    }
    const int kind = ShownKind();
    if (kind == 0) {
        ShowError(m_side.StockChooseKind);
        suiCmbInStoreType->setFocus();
        return;
    }
    // An empty result means no bill was chosen, and the document then stays as it was.
    const QString chosen = ChooseBillNo(m_side.StockSourceLists.value(kind - 1), SourceCondition(), this, true);
    if (!chosen.isEmpty())
        FillFromSource(kind, chosen);
}

// Takes the header first and the lines only if a header row was found. Database errors are shown
// here and not passed on, so the steps after the inner block run in either case.
void TfrmTradeStockBill::FillFromSource(int kind, const QString &orderNo)
{
    const TradeSide &s = m_side;
    DataSet &header = *dtsMain;
    DataSet &lines = *dtsDetail;
    QStringList lineFields;
    for (const DataField &f : lines.fields())
        lineFields << f.name;
    {
        // Both guards cover the whole copy: the values are written ready calculated, and field
        // handlers reacting to each write would work on half-filled rows. The inner block ends
        // their life before the controls are reloaded.
        DetachedHandlers headerNames(header, HeaderNameColumns);
        DetachedHandlers lineHandlers(lines, lineFields);
        try {
            // The old lines go and the counter returns to 0 before anything is read, so the copied
            // lines are numbered from 1.
            ClearDataSet(lines);
            intSeria = 0;
            const QSqlDatabase db = DMFM.PADOConnetion1();
            const auto source = [&db, &orderNo](const QString &key, const QString &condition) {
                return ReadSource(db, key, orderNo, condition);
            };
            QSqlQuery h = source(s.StockSourceKeys.value(kind - 1), QString());
            if (h.next()) {
                const QSqlRecord r = h.record();
                for (const QString &column : HeaderNameColumns)
                    if (r.indexOf(column) >= 0)
                        SetHeader(header, column, r.value(column));
                SetHeader(header, QStringLiteral("BillOrderNo"), orderNo);
                SetHeader(header, QStringLiteral("Memo"),
                          s.StockSourceMemos.value(kind - 1) + orderNo + s.StockSourceMemoEnds.value(kind - 1));
                header.post();

                // Keeps source lines with an open remainder, in their original order. Comparing
                // absolute values makes it work for negative quantities too: -10 ordered and -4
                // moved leaves 6, which is above 0. A null moved quantity counts as 0.
                QSqlQuery d = source(s.StockSourceLinesKeys.value(kind - 1),
                                     QStringLiteral(" and (abs(a.Quantity)-abs(coalesce(a.%1,0)))>0"
                                                    " order by a.SerialNo")
                                         .arg(sqlName(s.MovedQtyColumn)));
                const bool costPrice = s.StockSourceCostPrice.value(kind - 1);
                while (d.next()) {
                    const QSqlRecord l = d.record();
                    lines.append();
                    for (const QString &column : CopiedLineColumns)
                        if (l.indexOf(column) >= 0 && lines.hasField(column))
                            lines.setValue(column, l.value(column));
                    // The signed remainder: 10 less 4 moved gives 6, and -10 less -4 gives -6. A
                    // null moved quantity converts to 0.
                    const double quantity = l.value(QStringLiteral("Quantity")).toDouble() -
                                            l.value(s.MovedQtyColumn).toDouble();
                    const double price = l.value(QStringLiteral("Price")).toDouble();
                    // For kinds flagged in StockSourceCostPrice the cost is looked up per goods
                    // number; otherwise the source line's own price serves as the cost.
                    const double ckPrice =
                        costPrice ? GetGoodsPrice(QStringLiteral("0"), l.value(QStringLiteral("GoodsNo")).toString(), 1, db)
                                  : price;
                    // Amounts are worked out anew for the remainder. For 6 open at price 5 and tax
                    // rate 10, the amount is 30, the tax 3 and the total 33; a cost price of 4
                    // gives a CKAmount of 24.
                    const double amount = price * quantity;
                    const double tax = l.value(QStringLiteral("TaxRate")).toDouble() * amount / 100;
                    // SerialNo is the new line's own number, while RelatedOrderNo and
                    // OrderSerialNo keep the link to the source bill and its line. Columns the
                    // line set lacks are skipped below.
                    const QList<QPair<QString, QVariant>> values{
                        {QStringLiteral("SerialNo"), ++intSeria},
                        {QStringLiteral("Quantity"), quantity},
                        {QStringLiteral("UnitQuantity"), l.value(QStringLiteral("UnitRate")).toDouble() * quantity},
                        {QStringLiteral("CKPrice"), ckPrice},
                        {s.AmountColumn, amount},
                        {QStringLiteral("TaxAmount"), tax},
                        {QStringLiteral("Amount"), amount + tax},
                        {QStringLiteral("CKAmount"), ckPrice * quantity},
                        {QStringLiteral("RelatedOrderNo"), orderNo},
                        {QStringLiteral("OrderSerialNo"), l.value(QStringLiteral("SerialNo"))}};
                    for (const auto &[column, value] : values)
                        if (lines.hasField(column))
                            lines.setValue(column, value);
                    lines.post();
                }
                lines.first();
            }
        } catch (const std::exception &e) {
            ShowError(QString::fromUtf8(e.what()));
        }
    }
    dbgDetail->setEnabled(true);
    dsMain->load();
    // The client may have come with the source.
    ShowClientCredit();
}

// The condition 1=1 narrows nothing, so the list dialog gets no filter from this window.
void TfrmTradeStockBill::bQueryExecute()
{
    QueryBillList(*this, m_side.StockListClass, SqlCondition(QStringLiteral(" 1=1 ")));
}

// ---- The purchase stock bill ----------------------------------------------

TfrmCKJHOrder::TfrmCKJHOrder(QWidget *parent) : TfrmTradeStockBill(PurchaseSide(), parent) {}

WindowClass TfrmCKJHOrder::windowClass()
{
    return MakeWindowClass<TfrmCKJHOrder>(QStringLiteral("TfrmCKJHOrder"), PurchaseSide().StockCaption,
                                          WindowKind::MdiChild, WindowOpenMode::Once);
}

// ---- The sales stock bill ------------------------------------------------

TfrmCKXSOrder::TfrmCKXSOrder(QWidget *parent) : TfrmTradeStockBill(SalesSide(), parent) {}

WindowClass TfrmCKXSOrder::windowClass()
{
    return MakeWindowClass<TfrmCKXSOrder>(SalesSide().StockWindow, SalesSide().StockCaption, WindowKind::MdiChild,
                                          WindowOpenMode::Once);
}

// Builds one list dialog row per side; a side's list class here must match the one bQueryExecute
// asks for, and both read StockListClass.
QList<BillListDialog> TradeStockBillListDialogs()
{
    QList<BillListDialog> rows;
    for (const TradeSide *s : {&PurchaseSide(), &SalesSide()})
        rows << BillListDialog{s->StockListClass, s->StockListCaption, s->StockListKey, s->StockListLinesKey};
    return rows;
}

// Returns just the names the registry accepted, so a window class that `add` turns down is missing
// from the result.
QStringList RegisterTradeStockWindows()
{
    QStringList added;
    for (WindowClass cls : {TfrmCKJHOrder::windowClass(), TfrmCKXSOrder::windowClass()}) {
        // The name is copied first because `cls` is moved into the registry on the next line and
        // must not be read afterwards.
        const QString name = cls.className;
        if (WindowRegistry::instance().add(std::move(cls)))
            added << name;
    }
    added << RegisterBillListWindows(TradeStockBillListDialogs());
    return added;
}
