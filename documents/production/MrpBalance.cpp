/*
 * Turns chosen sales order lines into production plans through a three-page dialog. IniForm loads
 * the order lines, BuildBalanceClick recalculates the balance of the ticked goods and shows the
 * suggested production, and ConfirmClick turns each suggestion into a plan and marks the order
 * lines as planned. The two steps are separate transactions under the same advisory lock. Between
 * them the form remembers the goods, the ticked lines and the time stamp of its run, and the
 * confirmation uses that stamp to find out whether another run has replaced its rows meanwhile.
 */
#include "documents/production/MrpBalance.h"

#include "common/Messages.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Numbering.h"
#include "documents/production/MrpPlanning.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace
{
// A transaction-level lock in PostgreSQL: it waits for the current holder and is released by
// commit or rollback, with no unlock call. It holds back only code that asks for the same key, so
// the rebuild and the confirmation must both take it.
const QString kLock = QStringLiteral("select pg_advisory_xact_lock(hashtext('SCMrpPlanBala run'))");
// Character 31, the same one the suggestion query splits on with chr(31). The two must be changed
// together.
const QChar kSeparator(0x1f);

void showFailure(const QString &prefix, const QString &text)
{
    MessageService::current().show(QStringLiteral("错误"), prefix + text, MsgIcon::Error, MsgButtons::Ok);
}
} // namespace

// Only builds the pages and connects the buttons; the order lines are read in IniForm.
TfrmSCSOmrpBala::TfrmSCSOmrpBala(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmSCSOmrpBala"), parent)
{
    setWindowTitle(QStringLiteral("销售订单需求整合"));
    dtsAutoPlan = new DataSet(this);
    dtsAutoPlan->setObjectName(QStringLiteral("dtsAutoPlan"));
    dtsSCSuggest = new DataSet(this);
    dtsSCSuggest->setObjectName(QStringLiteral("dtsSCSuggest"));

    PageCntrol1 = new QStackedWidget(this);
    PageCntrol1->setObjectName(QStringLiteral("PageCntrol1"));
    // Hands back the page and, through the reference, its layout. The order of the calls fixes the
    // page indexes 0, 1 and 2 that the buttons below switch to.
    auto page = [this](const char *name, const QString &heading, QVBoxLayout *&layout) {
        auto *w = new QWidget(PageCntrol1);
        w->setObjectName(QString::fromLatin1(name));
        layout = new QVBoxLayout(w);
        if (!heading.isEmpty()) {
            auto *title = new QLabel(heading, w);
            QFont f = title->font();
            f.setBold(true);
            title->setFont(f);
            layout->addWidget(title);
        }
        PageCntrol1->addWidget(w);
        return w;
    };
    auto button = [](QWidget *owner, QHBoxLayout *row, const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, owner);
        b->setObjectName(QString::fromLatin1(name));
        row->addWidget(b);
        return b;
    };

    QVBoxLayout *l0 = nullptr, *l1 = nullptr, *l2 = nullptr;
    QWidget *p0 = page("tbSelectOrder", QStringLiteral("选择销售订单"), l0);
    dbgAutoPlan = new DataGrid(p0, QStringLiteral("dbgAutoPlan"));
    dbgAutoPlan->setFooterVisible(false);
    dbgAutoPlan->setSortingEnabled(false);
    l0->addWidget(dbgAutoPlan, 1);
    auto *r0 = new QHBoxLayout;
    btnSelectAll = button(p0, r0, QStringLiteral("全  选"), "btnSelectAll");
    btnClearAll = button(p0, r0, QStringLiteral("全 清"), "btnClearAll");
    chkSafe = new QCheckBox(QStringLiteral("考虑安全库存"), p0);
    chkSafe->setObjectName(QStringLiteral("chkSafe"));
    r0->addWidget(chkSafe);
    r0->addStretch(1);
    btnNext0 = button(p0, r0, QStringLiteral("下一步"), "btnNext0");
    btnCancel0 = button(p0, r0, QStringLiteral("取消"), "btnCancel0");
    l0->addLayout(r0);

    QWidget *p1 = page("tbMrpPlanOrder", QStringLiteral("新增生产建议"), l1);
    dbgSCSuggest = new DataGrid(p1, QStringLiteral("dbgSCSuggest"));
    dbgSCSuggest->setFooterVisible(false);
    dbgSCSuggest->setSortingEnabled(false);
    // ConfirmClick copies dates and quantities from this grid's data set into the plans, so they
    // are shown but not edited here.
    dbgSCSuggest->setGridReadOnly(true);
    l1->addWidget(dbgSCSuggest, 1);
    auto *r1 = new QHBoxLayout;
    btnRequery = button(p1, r1, QStringLiteral("整合查询"), "btnRequery");
    r1->addStretch(1);
    btnPrior1 = button(p1, r1, QStringLiteral("上一步"), "btnPrior1");
    btnNext1 = button(p1, r1, QStringLiteral("下一步"), "btnNext1");
    btnCancel1 = button(p1, r1, QStringLiteral("取消"), "btnCancel1");
    l1->addLayout(r1);

    QWidget *p2 = page("tbOK", QString(), l2);
    // The texts are narrow literals decoded as UTF-8, so the source has to stay in that encoding.
    for (const char *text : {"销售订单整合确认：", "1、整合后自动生成主生产计划单，开始计划生产。",
                             "2、整合后销售订单将标记已整合，并不可以再整合。",
                             "3、整合后的商品可以在“需求整和查询”中查询其推算库存情况与明细数据。"})
        l2->addWidget(new QLabel(QString::fromUtf8(text), p2));
    l2->addStretch(1);
    auto *r2 = new QHBoxLayout;
    r2->addStretch(1);
    btnPrior2 = button(p2, r2, QStringLiteral("上一步"), "btnPrior2");
    btnOK = button(p2, r2, QStringLiteral("确  认"), "btnOK");
    btnCancel2 = button(p2, r2, QStringLiteral("取消"), "btnCancel2");
    l2->addLayout(r2);

    connect(btnSelectAll, &QPushButton::clicked, this, [this] { SelectAll(true); });
    connect(btnClearAll, &QPushButton::clicked, this, [this] { SelectAll(false); });
    // The only button that leads from the first page to the second. It recalculates on each click,
    // so ticks changed after going back take effect.
    connect(btnNext0, &QPushButton::clicked, this, [this] { BuildBalanceClick(); });
    connect(btnRequery, &QPushButton::clicked, this, [this] { RequeryClick(); });
    connect(btnPrior1, &QPushButton::clicked, this, [this] { PageCntrol1->setCurrentIndex(0); });
    // Moving between the last two pages only switches the view; nothing is written until the
    // confirmation.
    connect(btnNext1, &QPushButton::clicked, this, [this] { PageCntrol1->setCurrentIndex(2); });
    connect(btnPrior2, &QPushButton::clicked, this, [this] { PageCntrol1->setCurrentIndex(1); });
    // The dialog closes only after success. After a refusal it stays open, so the user can go back
    // and calculate again.
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (ConfirmClick())
            accept();
    });
    // Cancelling does not remove the unconfirmed balance rows of a finished calculation. They stay
    // until a later run for the same goods deletes them.
    for (QPushButton *b : {btnCancel0, btnCancel1, btnCancel2})
        connect(b, &QPushButton::clicked, this, [this] { reject(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageCntrol1, 1);
    resize(860, 460);
}

WindowClass TfrmSCSOmrpBala::windowClass()
{
    return MakeWindowClass<TfrmSCSOmrpBala>(QStringLiteral("TfrmSCSOmrpBala"), QStringLiteral("销售订单需求整合"),
                                            WindowKind::Dialog, WindowOpenMode::Dialog);
}

// When the query fails the error is shown and the grid is left unbound; SelectAll and
// BuildBalanceClick test for an open data set and then do nothing.
void TfrmSCSOmrpBala::IniForm()
{
    TfrmRootDialog::IniForm();
    try {
        dtsAutoPlan->close();
        // The range reaches from 1899 to 3650 days, about ten years, ahead, so the dates hardly
        // limit the list.
        dtsAutoPlan->open(DMFM.PADOConnetion1(),
                          QStringLiteral("select * from P_AutoCreatePlan('1899-01-01', localtimestamp + interval '3650 days',"
                                         " '', '')"));
    } catch (const DbError &e) {
        ShowError(e.message());
        return;
    }
    // The tick column must be writable, because both the user and SelectAll set it.
    dtsAutoPlan->setFieldReadOnly(QStringLiteral("btSelect"), false);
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
    });
    PageCntrol1->setCurrentIndex(0);
}

// Editing works on the current row, so the cursor is moved along and ends on the last row. Each
// row is posted before the next is entered.
void TfrmSCSOmrpBala::SelectAll(bool on)
{
    if (!dtsAutoPlan->isActive())
        return;
    for (int r = 0; r < dtsAutoPlan->recordCount(); ++r) {
        dtsAutoPlan->moveTo(r);
        dtsAutoPlan->edit();
        dtsAutoPlan->setValue(QStringLiteral("btSelect"), on);
        dtsAutoPlan->post();
    }
}

// Runs in one transaction and returns true once the second page is shown. It returns false when
// the order list is not open or a database error was reported, and then the remembered run is left
// as it was.
bool TfrmSCSOmrpBala::BuildBalanceClick()
{
    if (!dtsAutoPlan->isActive())
        return false;
    // A tick still in edit state is posted first, so the loop below sees it.
    if (dtsAutoPlan->state() != DataSet::State::Browse)
        dtsAutoPlan->post();
    const QSqlDatabase db = DMFM.PADOConnetion1();
    // Collected in locals and moved to the members only after the commit.
    QStringList goods;
    QList<QPair<QString, int>> ticked;
    QDateTime stamp;
    try {
        Transaction tx(db);
        // Taken before the first write, so two runs cannot mix their changes to the work table and
        // the balance rows.
        sqlExec(db, kLock);
        // The table is emptied and then receives the lines that were not ticked. The calculation
        // below is given only a goods number, so the choice of order lines is not among its
        // arguments.
        sqlCommand(db, QStringLiteral("delete from SCMrpOrder_Temp"));
        for (int r = 0; r < dtsAutoPlan->recordCount(); ++r) {
            const QString order = dtsAutoPlan->valueAt(r, QStringLiteral("OrderNo")).toString();
            const int serial = dtsAutoPlan->valueAt(r, QStringLiteral("SerialNo")).toInt();
            if (dtsAutoPlan->valueAt(r, QStringLiteral("btSelect")).toBool()) {
                const QString g = dtsAutoPlan->valueAt(r, QStringLiteral("GoodsNo")).toString();
                // Each product is calculated once, however many of its lines are ticked: three
                // lines of two products give two goods and three ticked entries. Case is ignored,
                // as in the citext comparison of the suggestion query.
                if (!goods.contains(g, Qt::CaseInsensitive))
                    goods << g;
                ticked.append({order, serial});
            } else {
                sqlCommand(db, QStringLiteral("insert into SCMrpOrder_Temp (OrderNo, SerialNo) values (:o, :s)"),
                           {{QStringLiteral("o"), order}, {QStringLiteral("s"), serial}});
            }
        }
        // Cut to milliseconds because QDateTime holds no finer time, while PostgreSQL keeps
        // microseconds. With 10:15:30.123456 in the row and .123 in memory, the equality test in
        // ConfirmClick would find nothing.
        stamp = sqlScalar(db, QStringLiteral("select date_trunc('milliseconds', localtimestamp)")).toDateTime();
        for (const QString &g : goods) {
            QList<TMrpMove> moves;
            QSqlQuery q = sqlExec(db,
                                  QStringLiteral("select WorkDate, OrderName, OrderNo, InOutFlag, Quantity"
                                                 " from P_MrpCalSCPlan(:GoodsNo)"),
                                  {{QStringLiteral("GoodsNo"), g}});
            // The selected columns stand in the order of the TMrpMove fields, since the aggregate
            // is filled by position.
            while (q.next())
                moves.append({q.value(0).toDateTime(), q.value(1).toString(), q.value(2).toString(),
                              q.value(3).toInt(), q.value(4).toDouble()});
            // Only stores with MrpFlag 1 count. Flagged stores holding 40 and 25 and an unflagged
            // one holding 10 open with 65; goods without stock rows open with 0.
            const double opening =
                sqlScalar(db,
                          QStringLiteral("select coalesce(sum(s.Quantity), 0) from CKCurrStore s"
                                         " join JBStore t on t.StoreNo = s.StoreNo"
                                         " where s.GoodsNo = :g and coalesce(t.MrpFlag, 0) = 1"),
                          {{QStringLiteral("g"), g}})
                    .toDouble();
            // Without the tick the minimum stock is taken as 0. The choice is also written to each
            // row as IsSafe.
            const bool safe = chkSafe->isChecked();
            const double safety =
                safe ? sqlScalar(db, QStringLiteral("select coalesce(MinStorage, 0) from JBGoods where GoodsNo = :g"),
                                 {{QStringLiteral("g"), g}})
                           .toDouble()
                     : 0;
            // Replaces what an earlier unconfirmed run left for this product. Rows already
            // confirmed stay until ConfirmClick exchanges them.
            sqlCommand(db, QStringLiteral("delete from SCMrpPlanBala where GoodsNo = :g and coalesce(IsZhenghe, 0) = 0"),
                       {{QStringLiteral("g"), g}});
            // The result is stored as unconfirmed, with IsZhenghe 0. ConfirmClick expects exactly
            // one opening row per product among these rows, dated with the stamp passed here. A
            // null order number is stored as an empty string.
            for (const TMrpMove &m : BuildMrpBalance(opening, safety, stamp, moves))
                sqlCommand(db,
                           QStringLiteral("insert into SCMrpPlanBala (GoodsNo, WorkDate, OrderName, OrderNo, IsZhenghe,"
                                          " InOutFlag, Quantity, IsSafe) values (:g, :d, :n, coalesce(:o, ''), 0, :f, :q, :s)"),
                           {{QStringLiteral("g"), g},
                            {QStringLiteral("d"), m.WorkDate},
                            {QStringLiteral("n"), m.OrderName},
                            {QStringLiteral("o"), m.OrderNo},
                            {QStringLiteral("f"), m.InOutFlag},
                            {QStringLiteral("q"), m.Quantity},
                            {QStringLiteral("s"), safe ? 1 : 0}});
        }
        // Read back before the commit, while the lock is still held, so the page shows what this
        // run wrote and not the rows of a later one. The goods go in as one bound string that the
        // query splits into an array.
        dtsSCSuggest->close();
        dtsSCSuggest->open(db,
                           QStringLiteral("select b.GoodsNo, b.WorkDate, b.Quantity, g.GoodsCode, g.GoodsName, g.BaseUnit,"
                                          " g.Model from SCMrpPlanBala b left join JBGoods g on g.GoodsNo = b.GoodsNo"
                                          " where b.OrderName = :n and coalesce(b.IsZhenghe, 0) = 0"
                                          " and b.GoodsNo = any(string_to_array(:goods, chr(31))::citext[])"
                                          " order by g.GoodsCode, b.WorkDate"),
                           {{QStringLiteral("n"), MrpSuggestionName}, {QStringLiteral("goods"), goods.join(kSeparator)}});
        // Ends the lock as well. From here until the confirmation another run may rebuild the same
        // goods, which is why the stamp is kept.
        tx.commit();
    } catch (const DbError &e) {
        showFailure(QStringLiteral("销售订单整合出错！原因："), e.message());
        return false;
    }
    // Set only after the commit, so these three describe a run that is really stored.
    m_goods = goods;
    m_ticked = ticked;
    m_runStamp = stamp;
    dbgSCSuggest->setDataSet(dtsSCSuggest);
    dbgSCSuggest->setColumns({
        {QStringLiteral("WorkDate"), QStringLiteral("需求日期"), 140, true},
        {QStringLiteral("GoodsCode"), QStringLiteral("商品编号"), 110, true},
        {QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 160, true},
        {QStringLiteral("Model"), QStringLiteral("规格"), 80, true},
        {QStringLiteral("BaseUnit"), QStringLiteral("单位"), 60, true},
        {QStringLiteral("Quantity"), QStringLiteral("数量"), 90, true},
    });
    PageCntrol1->setCurrentIndex(1);
    return true;
}

// Opens the detail query for the product of the current suggestion. The 0 in intIsZhenghe is the
// value that rows of an unconfirmed run carry.
void TfrmSCSOmrpBala::RequeryClick()
{
    if (!dtsSCSuggest->isActive() || dtsSCSuggest->isEmpty())
        return;
    const QString code = dtsSCSuggest->value(QStringLiteral("GoodsCode")).toString();
    WindowRegistry::instance().open(QStringLiteral("TfrmQrySCRequery"), this, [code](QWidget *w) {
        w->setProperty("intIsZhenghe", 0);
        w->setProperty("blnClick", 1);
        w->setProperty("GoodsCode", code);
    });
}

// All or nothing: plans, planned marks and confirmed balance rows share one transaction, and each
// failed check throws before the commit. Returns true only once everything is stored.
bool TfrmSCSOmrpBala::ConfirmClick()
{
    // The edit right is tested only where rights have been applied to the form; otherwise the
    // check is passed over.
    if (RightsApplied() && ActionTag(bEdit) != 1) {
        ShowHint(QStringLiteral("您没有修改权限，不能整合！"));
        return false;
    }
    const QSqlDatabase db = DMFM.PADOConnetion1();
    try {
        Transaction tx(db);
        // The same lock as in the calculation, so no other run can replace the rows between the
        // check below and the commit.
        sqlExec(db, kLock);
        // Another run rebuilt one of these goods since "下一步": its opening
        // row carries another time.
        for (const QString &g : std::as_const(m_goods)) {
            // Counts the unconfirmed opening row with this run's stamp. If this run is stamped
            // 10:15:30.123 and another rebuilds the product at 10:16, the old row is gone and the
            // count is 0. It is also 0 once the rows have been confirmed.
            const int mine = sqlScalar(db,
                                       QStringLiteral("select count(*) from SCMrpPlanBala where GoodsNo = :g"
                                                      " and coalesce(IsZhenghe, 0) = 0 and OrderName = :n"
                                                      " and WorkDate = :d"),
                                       {{QStringLiteral("g"), g},
                                        {QStringLiteral("n"), MrpOpeningName},
                                        {QStringLiteral("d"), m_runStamp}})
                                 .toInt();
            if (mine != 1)
                throw DbError(QStringLiteral("另一次整合已重新计算这些商品，请重新整合！"));
        }
        if (dtsSCSuggest->isActive()) {
            // One plan for each suggestion, so a product with suggestions on two dates gets two
            // plans.
            for (int r = 0; r < dtsSCSuggest->recordCount(); ++r) {
                // Drawn on the connection that carries the transaction. An empty number stops the
                // whole confirmation.
                const QString number = NextBillNumber(QStringLiteral("SCMPlan"), 1, db);
                if (number.isEmpty())
                    throw DbError(QStringLiteral("No plan number could be taken."));
                // The plan starts unaudited and not stopped, so it has to be audited before a
                // manufacturing order can be drawn from it. The finish date keeps only the day of
                // the suggestion's time.
                sqlCommand(db,
                           QStringLiteral("insert into SCMPlan (OrderNo, OrderDate, Operator, GoodsNo, Quantity, FinishDate,"
                                          " Memo, CheckFlag, StopFlag) values (:o, localtimestamp, :op, :g, :q, :f,"
                                          " :m, 0, 0)"),
                           {{QStringLiteral("o"), number},
                            {QStringLiteral("op"), LoginContext.UserName},
                            {QStringLiteral("g"), dtsSCSuggest->valueAt(r, QStringLiteral("GoodsNo"))},
                            {QStringLiteral("q"), dtsSCSuggest->valueAt(r, QStringLiteral("Quantity"))},
                            {QStringLiteral("f"), dtsSCSuggest->valueAt(r, QStringLiteral("WorkDate")).toDate()},
                            {QStringLiteral("m"), QStringLiteral("由销售订单需求整合生成")}});
            }
        }
        for (const auto &[order, serial] : std::as_const(m_ticked)) {
            // The condition on PlanFlag makes this both the test and the mark. If two users ticked
            // the same line, the second update hits 0 rows.
            const int hit = sqlCommand(db,
                                       QStringLiteral("update XSOrderDetail set PlanFlag = 1 where OrderNo = :o"
                                                      " and SerialNo = :s and coalesce(PlanFlag, 0) = 0"),
                                       {{QStringLiteral("o"), order}, {QStringLiteral("s"), serial}});
            // Throwing here also drops the plans inserted above, so a line is not planned twice.
            if (hit != 1)
                throw DbError(QStringLiteral("销售订单[%1]第%2行已转成计划。").arg(order).arg(serial));
        }
        for (const QString &g : std::as_const(m_goods)) {
            // The earlier confirmed rows must go before the new ones are flagged. In the reverse
            // order this delete would also remove the rows just confirmed.
            sqlCommand(db, QStringLiteral("delete from SCMrpPlanBala where GoodsNo = :g and IsZhenghe = 1"),
                       {{QStringLiteral("g"), g}});
            sqlCommand(db, QStringLiteral("update SCMrpPlanBala set IsZhenghe = 1 where GoodsNo = :g"
                                          " and coalesce(IsZhenghe, 0) = 0"),
                       {{QStringLiteral("g"), g}});
        }
        tx.commit();
    } catch (const DbError &e) {
        showFailure(QStringLiteral("整合失败！原因："), e.message());
        return false;
    }
    // Written after the commit, so a failed confirmation does not reach this entry.
    WriteUserLog(LoginContext.UserName, QStringLiteral("销售订单需求整合"));
    ShowHint(QStringLiteral("整合成功！"));
    return true;
}

// Gives the class name when the registry accepts the window and an empty list when it does not.
// The name is copied beforehand because cls is moved into the registry.
QStringList RegisterMrpBalance()
{
    WindowClass cls = TfrmSCSOmrpBala::windowClass();
    const QString name = cls.className;
    return WindowRegistry::instance().add(std::move(cls)) ? QStringList{name} : QStringList{};
}
