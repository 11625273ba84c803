/*
 * Lists sale order lines due in a date range and turns the ticked ones into production plans.
 * IniForm fills the filter boxes and opens the list, and the query button opens it again through
 * the same openList. The convert button walks the rows of dtsAutoPlan and calls
 * CreatePlanFromSaleLine for each ticked one, which marks the sale line and inserts the plan in
 * one transaction. Lines that fail are gathered and named in the closing message, and the list is
 * then read again.
 */
#include "documents/production/AutoCreatePlan.h"

#include "common/Messages.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Numbering.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// Used for writing the date boxes and for reading them back, so the two must stay the same.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// Returns an invalid date for an empty box or for text in another form, such as "2025/1/5";
// callers test isValid().
QDate readDate(const QLineEdit *edit)
{
    return QDate::fromString(edit->text().trimmed(), kDateFormat);
}
} // namespace

TfrmAutoCreatePlan::TfrmAutoCreatePlan(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmAutoCreatePlan"), parent)
{
    setWindowTitle(QStringLiteral("销售订单转生产主计划单"));
    dtsAutoPlan = new DataSet(this);
    dtsAutoPlan->setObjectName(QStringLiteral("dtsAutoPlan"));

    auto *filters = new QGridLayout;
    // Each caption and edit pair takes two grid columns: pair 1 has its label in column 2 and its
    // edit in column 3. The query button therefore goes into column 4, and column 5 takes up the
    // spare width.
    auto edit = [this, filters](int row, int column, const QString &caption, const char *name) {
        auto *label = new QLabel(caption, this);
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumWidth(130);
        label->setBuddy(e);
        filters->addWidget(label, row, column * 2);
        filters->addWidget(e, row, column * 2 + 1);
        return e;
    };
    bgtBeginDate = edit(0, 0, QStringLiteral("送货日期"), "bgtBeginDate");
    dbtEndDate = edit(0, 1, QStringLiteral("至"), "dbtEndDate");
    suiEdtOrder = edit(1, 0, QStringLiteral("单据编号"), "suiEdtOrder");
    suiEdtGoodsCode = edit(1, 1, QStringLiteral("商品编号"), "suiEdtGoodsCode");
    for (QLineEdit *e : {bgtBeginDate, dbtEndDate})
        e->setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
    suiButton1 = new QPushButton(QStringLiteral("查询"), this);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));
    filters->addWidget(suiButton1, 1, 4);
    filters->setColumnStretch(5, 1);
    connect(suiButton1, &QPushButton::clicked, this, [this] { suiButton1Click(); });

    dbgAutoPlan = new DataGrid(this, QStringLiteral("dbgAutoPlan"));
    dbgAutoPlan->setFooterVisible(false);
    dbgAutoPlan->setSortingEnabled(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    suiButton2 = new QPushButton(QStringLiteral("转成主生产计划单"), this);
    suiButton2->setObjectName(QStringLiteral("suiButton2"));
    suiButton3 = new QPushButton(QStringLiteral("取 消"), this);
    suiButton3->setObjectName(QStringLiteral("suiButton3"));
    buttons->addWidget(suiButton2);
    buttons->addWidget(suiButton3);
    connect(suiButton2, &QPushButton::clicked, this, [this] { suiButton2Click(); });
    connect(suiButton3, &QPushButton::clicked, this, [this] { reject(); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(dbgAutoPlan, 1);
    layout->addLayout(buttons);
    resize(900, 460);
}

WindowClass TfrmAutoCreatePlan::windowClass()
{
    return MakeWindowClass<TfrmAutoCreatePlan>(QStringLiteral("TfrmAutoCreatePlan"),
                                               QStringLiteral("销售订单转生产主计划单"), WindowKind::Dialog,
                                               WindowOpenMode::Dialog);
}

// Sets the default filters and opens the list at once, so the operator sees lines without pressing
// the query button.
void TfrmAutoCreatePlan::IniForm()
{
    TfrmRootDialog::IniForm();
    QDate today = QDate::currentDate();
    try {
        // The date comes from the database server, so a wrong workstation clock does not shift the
        // range. If the query fails, the error is shown and the boxes and the list are left as
        // they were.
        today = sqlScalar(DMFM.PADOConnetion1(), QStringLiteral("select current_date")).toDate();
    } catch (const DbError &e) {
        ShowError(e.message());
        return;
    }
    bgtBeginDate->setText(today.toString(kDateFormat));
    // The range reaches 360 days ahead: from 2025-01-01 it ends on 2025-12-27.
    dbtEndDate->setText(today.addDays(360).toString(kDateFormat));
    suiEdtOrder->clear();
    suiEdtGoodsCode->clear();
    openList(readDate(bgtBeginDate), readDate(dbtEndDate));
}

// Expects valid dates, which suiButton1Click checks beforehand. The order number and goods code
// are read from their boxes here and passed as typed, empty text included.
void TfrmAutoCreatePlan::openList(const QDate &begin, const QDate &end)
{
    try {
        dtsAutoPlan->close();
        dtsAutoPlan->open(DMFM.PADOConnetion1(),
                          QStringLiteral("select * from P_AutoCreatePlan(:BeginDate, :EndDate, :ORderNo, :GoodsCode)"),
                          {{QStringLiteral("BeginDate"), QDateTime(begin, QTime(0, 0))},
                           {QStringLiteral("EndDate"), QDateTime(end, QTime(0, 0))},
                           {QStringLiteral("ORderNo"), suiEdtOrder->text()},
                           {QStringLiteral("GoodsCode"), suiEdtGoodsCode->text()}});
    } catch (const DbError &e) {
        ShowError(e.message());
        // The dataset was closed before the attempt, so after an error no earlier rows remain that
        // could be converted by mistake.
        return;
    }
    // These are the values the operator supplies for a plan: the tick, the quantity to produce and
    // the finish date. CreatePlanFromSaleLine reads the last two back from the row.
    for (const char *f : {"btSelect", "PQuantity", "FinishDate"})
        dtsAutoPlan->setFieldReadOnly(QString::fromLatin1(f), false);
    dbgAutoPlan->setDataSet(dtsAutoPlan);
    dbgAutoPlan->setColumns({
        {QStringLiteral("btSelect"), QStringLiteral("选择"), 50},
        {QStringLiteral("OrderDate"), QStringLiteral("开单日期"), 140, true},
        {QStringLiteral("DeliveryDate"), QStringLiteral("送货日期"), 100, true},
        {QStringLiteral("OrderNo"), QStringLiteral("单据编号"), 150, true},
        {QStringLiteral("GoodsCode"), QStringLiteral("商品编号"), 110, true},
        {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 160, true},
        {QStringLiteral("Model"), QStringLiteral("规格"), 80, true},
        {QStringLiteral("BaseUnit"), QStringLiteral("单位"), 60, true},
        {QStringLiteral("Quantity"), QStringLiteral("订货量"), 80, true},
        {QStringLiteral("PQuantity"), QStringLiteral("计划生产数"), 100},
        {QStringLiteral("FinishDate"), QStringLiteral("完工日期"), 100},
    });
}

void TfrmAutoCreatePlan::suiButton1Click()
{
    const QDate begin = readDate(bgtBeginDate), end = readDate(dbtEndDate);
    // An unreadable date stops here and the current list stays. The order of the two dates is not
    // tested.
    if (!begin.isValid() || !end.isValid()) {
        ShowHint(QStringLiteral("请选择送货日期！"));
        return;
    }
    openList(begin, end);
}

// Converts the ticked lines one by one. Each has its own transaction, so a failing line does not
// undo the plans already made: with three lines ticked and the second refused, two plans exist and
// one line is reported.
void TfrmAutoCreatePlan::suiButton2Click()
{
    if (!dtsAutoPlan->isActive() || dtsAutoPlan->isEmpty())
        return;
    // The edit right is tested only once rights have been applied to the window; before that the
    // conversion goes ahead.
    if (RightsApplied() && ActionTag(bEdit) != 1) {
        ShowHint(QStringLiteral("您没有修改权限，不能转成主生产计划单！"));
        return;
    }
    // A tick or quantity still being edited is posted first, so that the loop below reads the row
    // as the operator sees it.
    if (dtsAutoPlan->state() != DataSet::State::Browse)
        dtsAutoPlan->post();
    dbgAutoPlan->setEnabled(false);
    QStringList failed;
    // Reads the rows by index, so the grid's cursor does not have to move.
    for (int r = 0; r < dtsAutoPlan->recordCount(); ++r) {
        if (!dtsAutoPlan->valueAt(r, QStringLiteral("btSelect")).toBool())
            continue;
        if (!CreatePlanFromSaleLine(r))
            failed << dtsAutoPlan->valueAt(r, QStringLiteral("OrderNo")).toString() + QLatin1Char('-')
                          + dtsAutoPlan->valueAt(r, QStringLiteral("SerialNo")).toString();
    }
    dbgAutoPlan->setEnabled(true);
    QString text = QStringLiteral("转主计划单完毕！");
    if (!failed.isEmpty())
        text += QStringLiteral("\n以下销售订单行未转成主生产计划单：") + failed.join(QStringLiteral("，"));
    ShowHint(text);
    // Reads the list again with the current filters, because the sale lines have changed. Ticks
    // and quantities typed for lines that failed are replaced by what the query returns.
    suiButton1Click();
}

// Makes one plan from row `row` and returns true once it is committed. False means that nothing
// was stored, whether the input was unusable, the line was already planned, no number was
// available or the database reported an error.
bool TfrmAutoCreatePlan::CreatePlanFromSaleLine(int row)
{
    const auto value = [this, row](const char *field) {
        return dtsAutoPlan->valueAt(row, QString::fromLatin1(field));
    };
    const QVariant quantity = value("PQuantity");
    const QDate finish = value("FinishDate").toDate();
    // Tested before the transaction starts, so a line without a positive quantity or a finish date
    // touches no table.
    if (quantity.isNull() || quantity.toDouble() <= 0 || !finish.isValid())
        return false;
    const QString saleOrder = value("OrderNo").toString();
    const QSqlDatabase db = DMFM.PADOConnetion1();
    // Declared outside the try block because the log entry needs it after the commit.
    QString number;
    try {
        // The line is marked first, only when nobody planned it meanwhile;
        // the number is taken in the same transaction, so a refused line
        // gives it back.
        Transaction tx(db);
        // Test and mark are one statement, so of two operators converting the same line only one
        // gets a count of 1. A NULL PlanFlag counts as not planned.
        const int marked = sqlCommand(db,
                                      QStringLiteral("update XSOrderDetail set PlanFlag = 1 where OrderNo = :OrderNo"
                                                     " and SerialNo = :SerialNo and coalesce(PlanFlag, 0) = 0"),
                                      {{QStringLiteral("OrderNo"), saleOrder},
                                       {QStringLiteral("SerialNo"), value("SerialNo")}});
        // A count of 0 means the line is already planned or no longer exists. Returning here, as
        // with an empty number below, skips the commit.
        if (marked != 1)
            return false;
        number = NextBillNumber(QStringLiteral("SCMPlan"), 1, db);
        if (number.isEmpty())
            return false;
        // SOQuantity keeps the ordered quantity and Quantity takes the planned one. For 100
        // ordered and 60 planned, the plan holds both figures, yet the sale line as a whole is
        // marked, so the other 40 cannot be converted here later.
        sqlCommand(db,
                   QStringLiteral("insert into SCMPlan (OrderNo, OrderDate, SaleORder, SOQuantity, Operator, GoodsNo,"
                                  " Quantity, FinishDate, Memo, CheckFlag, StopFlag)"
                                  " values (:OrderNo, localtimestamp, :SaleORder, :SOQuantity, :Operator, :GoodsNo,"
                                  " :Quantity, :FinishDate, :Memo, 0, 0)"),
                   {{QStringLiteral("OrderNo"), number},
                    {QStringLiteral("SaleORder"), saleOrder},
                    {QStringLiteral("SOQuantity"), value("Quantity")},
                    {QStringLiteral("Operator"), LoginContext.UserName},
                    {QStringLiteral("GoodsNo"), value("GoodsNo")},
                    {QStringLiteral("Quantity"), quantity},
                    {QStringLiteral("FinishDate"), finish},
                    {QStringLiteral("Memo"), QStringLiteral("由销售订单转主生产计划单生成")}});
        tx.commit();
    } catch (const DbError &) {
        // The database's message is not passed on; the caller reports just the order and line
        // number.
        return false;
    }
    // Logged after the commit, so the log never names a plan that was rolled back.
    WriteUserLog(LoginContext.UserName, QStringLiteral("销售订单转主生产计划单[") + saleOrder +
                                            QStringLiteral("],单号(") + number + QStringLiteral(")"));
    return true;
}

QStringList RegisterAutoCreatePlan()
{
    WindowClass cls = TfrmAutoCreatePlan::windowClass();
    // The name is copied first, because the class object is moved into the registry on the next
    // line. The list is empty when the registry does not add the class.
    const QString name = cls.className;
    return WindowRegistry::instance().add(std::move(cls)) ? QStringList{name} : QStringList{};
}
