/*
 * Lets the operator tick computed material requirements and stores the ticked ones as a numbered
 * run. The rows live in one data set, dtsMrpCalculate: OpenList fills it from the database, the
 * grid and SelectAll change its btSelect ticks, and CalculateClick reads them back row by row into
 * the run's tables. IniForm makes the first load after construction, and a change of the loss-rate
 * box loads again.
 */
#include "documents/production/MrpCalculate.h"

#include "common/Messages.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Numbering.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmMRPCalculate::TfrmMRPCalculate(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmMRPCalculate"), parent)
{
    setWindowTitle(QStringLiteral("MRP运算"));
    dtsMrpCalculate = new DataSet(this);
    dtsMrpCalculate->setObjectName(QStringLiteral("dtsMrpCalculate"));

    auto *head = new QHBoxLayout;
    auto *label = new QLabel(QStringLiteral("MRP运算单号："), this);
    edtMrpOrder = new QLineEdit(this);
    edtMrpOrder->setObjectName(QStringLiteral("edtMrpOrder"));
    edtMrpOrder->setReadOnly(true);
    edtMrpOrder->setMinimumWidth(160);
    label->setBuddy(edtMrpOrder);
    chkSafeStore = new QCheckBox(QStringLiteral("考虑安全库存"), this);
    chkSafeStore->setObjectName(QStringLiteral("chkSafeStore"));
    chkLoseRate = new QCheckBox(QStringLiteral("考虑损耗率"), this);
    chkLoseRate->setObjectName(QStringLiteral("chkLoseRate"));
    head->addWidget(label);
    head->addWidget(edtMrpOrder);
    head->addSpacing(20);
    head->addWidget(chkSafeStore);
    head->addWidget(chkLoseRate);
    head->addStretch(1);
    // Loss rates change the quantities, so the list is queried again. The query sets btSelect to
    // false, which drops the ticks already made.
    connect(chkLoseRate, &QCheckBox::toggled, this, [this] { OpenList(); });

    dbgMrpCalculate = new DataGrid(this, QStringLiteral("dbgMrpCalculate"));
    dbgMrpCalculate->setFooterVisible(false);
    dbgMrpCalculate->setSortingEnabled(false);

    auto *buttons = new QHBoxLayout;
    auto button = [this, buttons](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        buttons->addWidget(b);
        return b;
    };
    btnSelectAll = button(QStringLiteral("全  选"), "btnSelectAll");
    btnClearAll = button(QStringLiteral("全 清"), "btnClearAll");
    buttons->addStretch(1);
    btnCalculate = button(QStringLiteral("运  算"), "btnCalculate");
    btnCancel = button(QStringLiteral("取  消"), "btnCancel");
    connect(btnSelectAll, &QPushButton::clicked, this, [this] { SelectAll(true); });
    connect(btnClearAll, &QPushButton::clicked, this, [this] { SelectAll(false); });
    // A finished run does not close the dialog, because CalculateClick does not accept it; another
    // run with a new number can follow.
    connect(btnCalculate, &QPushButton::clicked, this, [this] { CalculateClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(dbgMrpCalculate, 1);
    layout->addLayout(buttons);
    resize(860, 440);
}

WindowClass TfrmMRPCalculate::windowClass()
{
    return MakeWindowClass<TfrmMRPCalculate>(QStringLiteral("TfrmMRPCalculate"), QStringLiteral("MRP运算"),
                                             WindowKind::Dialog, WindowOpenMode::Dialog);
}

void TfrmMRPCalculate::IniForm()
{
    TfrmRootDialog::IniForm();
    OpenList();
    // The argument is 0 here but 1 inside the transaction of CalculateClick: this number is for
    // display, and after a run the box is overwritten with the number really recorded.
    edtMrpOrder->setText(NextBillNumber(QStringLiteral("MrpCal"), 0));
}

void TfrmMRPCalculate::OpenList()
{
    try {
        // Closing comes first, so a failed query leaves no old rows for CalculateClick to record;
        // the early return then skips the grid setup.
        dtsMrpCalculate->close();
        // The inner join drops a requirement whose plan is not in SCMPlan, while the left join
        // keeps one whose goods has no JBGoods row, with code and name empty. OrderNo is the
        // plan's number, not the run's.
        dtsMrpCalculate->open(
            DMFM.PADOConnetion1(),
            QStringLiteral("select false as btSelect, p.OrderDate as PlanDate, m.FinishDate, m.PlanOrderNo as OrderNo,"
                           " m.GoodsNo, g.GoodsCode, g.GoodsName, g.Model, g.BaseUnit, m.Quantity"
                           " from P_MrpPlanORder(:WithLoss) m join SCMPlan p on p.OrderNo = m.PlanOrderNo"
                           " left join JBGoods g on g.GoodsNo = m.GoodsNo order by m.PlanOrderNo, g.GoodsCode"),
            {{QStringLiteral("WithLoss"), chkLoseRate->isChecked()}});
    } catch (const DbError &e) {
        ShowError(e.message());
        return;
    }
    // btSelect is a constant in the query and not a table column, so it is opened for writing
    // explicitly; SelectAll and the operator's ticks depend on this.
    dtsMrpCalculate->setFieldReadOnly(QStringLiteral("btSelect"), false);
    dbgMrpCalculate->setDataSet(dtsMrpCalculate);
    dbgMrpCalculate->setColumns({
        {QStringLiteral("btSelect"), QStringLiteral("选择"), 50},
        {QStringLiteral("PlanDate"), QStringLiteral("计划日期"), 140, true},
        {QStringLiteral("FinishDate"), QStringLiteral("需求日期"), 100, true},
        {QStringLiteral("OrderNo"), QStringLiteral("单据编号"), 150, true},
        {QStringLiteral("GoodsCode"), QStringLiteral("商品编号"), 110, true},
        {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 160, true},
        {QStringLiteral("Model"), QStringLiteral("规格"), 80, true},
        {QStringLiteral("BaseUnit"), QStringLiteral("单位"), 60, true},
        {QStringLiteral("Quantity"), QStringLiteral("数量"), 90, true},
    });
}

void TfrmMRPCalculate::SelectAll(bool on)
{
    if (!dtsMrpCalculate->isActive())
        return;
    // Editing works on the current record, so the cursor walks through every row. Afterwards it
    // stands on the first row, not where the operator left it.
    for (int r = 0; r < dtsMrpCalculate->recordCount(); ++r) {
        dtsMrpCalculate->moveTo(r);
        dtsMrpCalculate->edit();
        dtsMrpCalculate->setValue(QStringLiteral("btSelect"), on);
        dtsMrpCalculate->post();
    }
    if (!dtsMrpCalculate->isEmpty())
        dtsMrpCalculate->moveTo(0);
}

QString TfrmMRPCalculate::CalculateClick()
{
    if (!dtsMrpCalculate->isActive() || dtsMrpCalculate->isEmpty())
        return {};
    if (RightsApplied() && ActionTag(bEdit) != 1) {
        ShowHint(QStringLiteral("您没有修改权限，不能运算！"));
        return {};
    }
    // A tick still being edited is posted first, so that the loop below counts it.
    if (dtsMrpCalculate->state() != DataSet::State::Browse)
        dtsMrpCalculate->post();
    // Number, header and lines must all use this one connection, otherwise part of them would fall
    // outside the transaction.
    const QSqlDatabase db = DMFM.PADOConnetion1();
    QString number;
    try {
        // Number, header and lines together: a failure leaves no run and
        // gives the number back.
        Transaction tx(db);
        number = NextBillNumber(QStringLiteral("MrpCal"), 1, db);
        // Throwing joins the common failure path: tx is destroyed uncommitted before the handler
        // shows its message, so no transaction stays open while the operator reads it.
        if (number.isEmpty())
            throw DbError(QStringLiteral("No run number could be taken."));
        sqlCommand(db,
                   QStringLiteral("insert into SCMrp (OrderNo, OrderDate, Operator)"
                                  " values (:OrderNo, localtimestamp, :Operator)"),
                   {{QStringLiteral("OrderNo"), number}, {QStringLiteral("Operator"), LoginContext.UserName}});
        for (int r = 0; r < dtsMrpCalculate->recordCount(); ++r) {
            const auto value = [this, r](const char *f) { return dtsMrpCalculate->valueAt(r, QString::fromLatin1(f)); };
            if (!value("btSelect").toBool())
                continue;
            // Here OrderNo is the run's number, and the plan's number goes to BillOrderNo. A
            // ticked row of plan A for 12 units due on day D gives Quantity 12, BillOrderNo A and
            // WorkDate D.
            sqlCommand(db,
                       QStringLiteral("insert into SCMrpDetail (OrderNo, GoodsNo, Quantity, OrderName, BillOrderNo,"
                                      " WorkDate, InOutFlag) values (:OrderNo, :GoodsNo, :Quantity, :OrderName,"
                                      " :BillOrderNo, :WorkDate, 0)"),
                       {{QStringLiteral("OrderNo"), number},
                        {QStringLiteral("GoodsNo"), value("GoodsNo")},
                        {QStringLiteral("Quantity"), value("Quantity")},
                        {QStringLiteral("OrderName"), QStringLiteral("计划生产需求")},
                        {QStringLiteral("BillOrderNo"), value("OrderNo")},
                        {QStringLiteral("WorkDate"), value("FinishDate")}});
        }
        tx.commit();
    } catch (const DbError &e) {
        ShowError(e.message());
        return {};
    }
    // Reached only after the commit, so neither the box nor the log names a run that was rolled
    // back.
    edtMrpOrder->setText(number);
    WriteUserLog(LoginContext.UserName, QStringLiteral("MRP运算,单号(") + number + QStringLiteral(")"));
    return number;
}

QStringList RegisterMrpCalculate()
{
    WindowClass cls = TfrmMRPCalculate::windowClass();
    // Copied before cls is moved into the registry, which may empty it.
    const QString name = cls.className;
    return WindowRegistry::instance().add(std::move(cls)) ? QStringList{name} : QStringList{};
}
