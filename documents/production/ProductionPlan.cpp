/*
 * Edits the master production plan as a bill that has a header and no lines, and registers the
 * production windows. The goods button leads through SelectGoodsClick and PickProduct to
 * PickProductGoods, which writes the header record; the bound controls are then reloaded from it.
 * ValidateBill and UnCheckBill return an empty string to go on, or a text for a refusal already
 * shown. SetsuiToolar adjusts the base form's actions for what a plan allows.
 */
#include "documents/production/ProductionPlan.h"
#include "documents/production/AutoCreatePlan.h"
#include "documents/production/BomWindows.h"
#include "documents/production/InStoreOrder.h"
#include "documents/production/ManuOrder.h"
#include "documents/production/MrpBalance.h"
#include "documents/production/MrpCalculate.h"
#include "documents/production/ProjectedStock.h"
#include "documents/production/MaterialBills.h"

#include "common/Messages.h"
#include "core/framework/DataBinding.h"
#include "core/routines/Prices.h"
#include "core/routines/ShowMessage.h"
#include "documents/engine/BillCatalogue.h"
#include "documents/engine/BillPosting.h"
#include "masterdata/lookup/Lookup.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlCondition.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QGridLayout>
#include <QLineEdit>
#include <QToolButton>

namespace
{
const QString kClass = QStringLiteral("TfrmSCMPlan");
const QString kCaption = QStringLiteral("主生产计划单");

// Blank text counts as empty just like null; a number 0 has the text "0" and counts as filled.
bool emptyValue(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// Returns the text it showed, so a check can show, focus and refuse in one return statement. The
// focus widget may be null.
QString refuse(QWidget *focus, const QString &text)
{
    ShowError(text);
    if (focus)
        focus->setFocus();
    return text;
}
} // namespace

TfrmSCMPlan::TfrmSCMPlan(QWidget *parent) : TfrmRootOrderBill(kClass.mid(1), parent)
{
    const TBillCatalogueRow *row = BillCatalogueRow(kClass);
    // The catalogue must hold a row for kClass: key, table and bill type all come from it.
    Q_ASSERT(row);
    strMDataSQL = row->HeaderKey;
    // The line key and line table stay empty, and the line grid is hidden further down, because a
    // plan is all header.
    strDDataSQL.clear();
    strMTableName = row->HeaderTable;
    strDTableName.clear();
    strJBBillName = row->BillType;
    strModuleCName = kCaption;
    strMasterSqlEmptyText = QStringLiteral("生成主表SQL时为空");
    StateTexts.EmptyAudit = QStringLiteral("空单不能审核！");
    StateTexts.Audited = QStringLiteral("该单已审核，不能再次审核。");
    setWindowTitle(kCaption);
    lblTitle->setText(kCaption);
    dbgDetail->setVisible(false);

    suidbGoodsCode = addBoundEdit(2, 0, QStringLiteral("商品编码"), QStringLiteral("GoodsCode"),
                                  QStringLiteral("suidbGoodsCode"));
    btSelectGoods = new QToolButton(pnlMain);
    btSelectGoods->setObjectName(QStringLiteral("btSelectGoods"));
    btSelectGoods->setText(QStringLiteral("......."));
    headerGrid()->addWidget(btSelectGoods, 2, 2);
    connect(btSelectGoods, &QToolButton::clicked, this, [this] { SelectGoodsClick(); });
    suidbGoodsName = addBoundEdit(2, 1, QStringLiteral("商品名称"), QStringLiteral("GoodsName"),
                                  QStringLiteral("suidbGoodsName"), true);
    suidbBaseUnit = addBoundEdit(3, 0, QStringLiteral("单位"), QStringLiteral("BaseUnit"),
                                 QStringLiteral("suidbBaseUnit"), true);
    suidbQuantity = addBoundEdit(3, 1, QStringLiteral("计划数量"), QStringLiteral("Quantity"),
                                 QStringLiteral("suidbQuantity"));
    suidbFinishDate = addBoundEdit(4, 0, QStringLiteral("计划完工日期"), QStringLiteral("FinishDate"),
                                   QStringLiteral("suidbFinishDate"));
    suidbFinishDate->setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
    suidbSaleORder = addBoundEdit(4, 1, QStringLiteral("销售订单"), QStringLiteral("SaleORder"),
                                  QStringLiteral("suidbSaleORder"), true);
    addBoundEdit(5, 0, QStringLiteral("备注"), QStringLiteral("Memo"), QStringLiteral("suidbMemo"));
    chkStopFlag = new QCheckBox(QStringLiteral("终止计划"), pnlMain);
    chkStopFlag->setObjectName(QStringLiteral("chkStopFlag"));
    dsMain->bind(chkStopFlag, QStringLiteral("StopFlag"));
    addLabelled(5, 1, QString(), chkStopFlag);
    connect(bQuery, &QAction::triggered, this, [this] { bQueryExecute(); });
}

WindowClass TfrmSCMPlan::windowClass()
{
    return MakeWindowClass<TfrmSCMPlan>(kClass, QStringLiteral("主生产计划"), WindowKind::MdiChild,
                                        WindowOpenMode::Once);
}

void TfrmSCMPlan::SelectGoodsClick()
{
    // Without a record the text is empty, and PickProduct then returns before any lookup.
    PickProduct(dtsMain->isActive() && !dtsMain->isEmpty() ? dtsMain->value(QStringLiteral("GoodsName")).toString()
                                                           : QString());
}

bool PickProductGoods(DataSet &header, const QString &text)
{
    DataSet found;
    bool ok = false;
    try {
        // coalesce makes a null CombineFlag count as 0, so such goods do not qualify.
        ok = LookupGoods(QStringLiteral("GoodsName"), text, QStringLiteral("coalesce(CombineFlag, 0) = 1"), found);
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
        return false;
    }
    const QStringList texts{QStringLiteral("GoodsCode"), QStringLiteral("GoodsName"), QStringLiteral("BaseUnit"),
                            QStringLiteral("Model")};
    // The handlers stay detached until this object goes out of scope, thus through the post below
    // too. A column newly written in this function has to join this list, or its handler would
    // fire during the fill.
    DetachedHandlers detached(header, texts + QStringList{QStringLiteral("GoodsNo"), QStringLiteral("CKPrice"),
                                                          QStringLiteral("Quantity")});
    if (header.state() == DataSet::State::Browse)
        header.edit();
    if (ok) {
        const QString goodsNo = found.value(QStringLiteral("GoodsNo")).toString();
        header.setValue(QStringLiteral("GoodsNo"), goodsNo);
        // A header need not carry all four texts; missing ones are skipped. GoodsNo, CKPrice and
        // Quantity are written without that test, so the header must have them.
        for (const QString &f : texts)
            if (header.hasField(f))
                header.setValue(f, found.value(f));
        header.setValue(QStringLiteral("CKPrice"), GetGoodsPrice(QString(), goodsNo, 1));
    } else {
        // ValidateBill refuses a null GoodsNo, so after a pick without a result the plan cannot be
        // saved under the former product.
        header.setValue(QStringLiteral("GoodsNo"), QVariant());
        header.setValue(QStringLiteral("CKPrice"), QVariant());
        for (const QString &f : texts)
            if (header.hasField(f))
                header.setValue(f, QString());
    }
    header.setValue(QStringLiteral("Quantity"), 1);
    header.post();
    return ok;
}

void TfrmSCMPlan::PickProduct(const QString &text)
{
    if ((intEdit != 1 && intEdit != 2) || !dtsMain->isActive() || dtsMain->isEmpty())
        return;
    PickProductGoods(*dtsMain, text);
    // The column handlers were quiet during the pick, so the controls are reloaded here. The
    // result is not looked at, since a pick without a find changes the header as well.
    dsMain->load();
}

QString TfrmSCMPlan::ValidateBill(DataSet &header, DataSet &)
{
    // The checks stop at the first gap, so one message appears at a time and the focus lands on
    // its control.
    if (emptyValue(header.value(QStringLiteral("OrderDate"))))
        return refuse(dbOrderDate, QStringLiteral("开单日期不能为空！"));
    // GoodsNo is tested and not the visible code. It gets no edit box in this form's constructor,
    // so the focus goes to the code box.
    if (emptyValue(header.value(QStringLiteral("GoodsNo"))))
        return refuse(suidbGoodsCode, QStringLiteral("拆卸商品不能为空！ "));
    if (emptyValue(header.value(QStringLiteral("FinishDate"))))
        return refuse(suidbFinishDate, QStringLiteral("计划完工日期不能为空！ "));
    if (emptyValue(header.value(QStringLiteral("Quantity"))))
        return refuse(suidbQuantity, QStringLiteral("计划数量不能为空！ "));
    return {};
}

QString TfrmSCMPlan::UnCheckBill(DataSet &, DataSet &)
{
    // ManuQuantity is read from the database and not from the loaded header, which may be out of
    // date. Null counts as 0 and lets the plan through; a ManuQuantity of 5 refuses it.
    try {
        // The base holds the plan's row lock, so no order audit moves it meanwhile.
        const bool manufactured =
            sqlScalar(BillPosting::forLogin().db(), QStringLiteral("select coalesce(ManuQuantity, 0) <> 0 from SCMPlan where OrderNo = :no"),
                      {{QStringLiteral("no"), ShownOrderNo()}})
                .toBool();
        if (manufactured) {
            const QString text = QStringLiteral("该单已加工，不能反审核！");
            ShowStateRefusal(text);
            return text;
        }
    } catch (const std::exception &e) {
        // A failed check returns what ShowSaveError gives, not the empty answer that lets the plan
        // through.
        return ShowSaveError(e);
    }
    return {};
}

void TfrmSCMPlan::SetsuiToolar(int State)
{
    // The base sets the actions for the state first; called last, it could undo the settings
    // below.
    TfrmRootOrderBill::SetsuiToolar(State);
    // The plan has no reversal.
    setActionEnabled(bRed, false);
    bRed->setVisible(false);
    // Keeps the button in step with PickProduct, which does nothing outside adding and editing.
    btSelectGoods->setEnabled(State == tsAdd || State == tsEdit);
}

void TfrmSCMPlan::ShowStateRefusal(const QString &text)
{
    MessageService::current().show(QString(), text, MsgIcon::Information, MsgButtons::Ok);
}

void TfrmSCMPlan::bQueryExecute()
{
    // The condition is true for every plan, so the list opens unfiltered. The class name comes
    // from the same SCMPlanListDialog that RegisterProductionWindows registers, so the two cannot
    // drift apart.
    QueryBillList(*this, SCMPlanListDialog().className, SqlCondition(QStringLiteral(" 1=1 ")));
}

BillListDialog SCMPlanListDialog()
{
    return {QStringLiteral("TfrmSelectSCMPlan"), QStringLiteral("选择主生产计划单"), QStringLiteral("SQLSelectSCMPlan"),
            QString()};
}

QStringList RegisterProductionWindows()
{
    QStringList added;
    // cls is a copy because the elements of an initializer list are const; only a copy can be
    // moved into the registry.
    for (WindowClass cls : {TfrmSCMPlan::windowClass(), TfrmSCManuOrder::windowClass(),
                            TfrmSCTakeMaterial::windowClass(), TfrmReturnMaterial::windowClass(),
                            TfrmSCInStoreOrder::windowClass()}) {
        const QString name = cls.className;
        if (WindowRegistry::instance().add(std::move(cls)))
            added << name;
    }
    QList<BillListDialog> lists{SCMPlanListDialog(), SCManuListDialog(), SCInStoreListDialog()};
    // A new material bill kind brings its list dialog along without a change here.
    for (const TMaterialBillKind &k : MaterialBillKinds())
        lists << k.listDialog;
    // The lists must be complete by now, since they are registered in one call. The modules below
    // register their own windows and hand back the names.
    added << RegisterBillListWindows(lists);
    added << RegisterBomWindows();
    added << RegisterAutoCreatePlan();
    added << RegisterMrpCalculate();
    added << RegisterMrpBalance();
    added << RegisterProjectedStock();
    return added;
}
