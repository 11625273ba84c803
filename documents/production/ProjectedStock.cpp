/*
 * Shows how the stock of one goods is expected to develop over days, weeks or months. IniForm
 * opens an empty in-memory dataset that gives the projection grid its columns. QueryClick then
 * resolves the goods, reads its opening balance, fetches the figures of each period, runs the
 * projection and writes the result into that dataset. The second page is an ordinary query on the
 * balance rows of the same goods. IniForm has to come before QueryClick, which returns at once
 * while the projection dataset is closed. A DbError raised in either is shown to the user and does
 * not reach the caller.
 */
#include "documents/production/ProjectedStock.h"

#include "common/Messages.h"
#include "core/routines/DmQel.h"
#include "documents/production/MrpPlanning.h"
#include "masterdata/lookup/Lookup.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
// Prints four decimals and then cuts the trailing zeros, and the point too when nothing is left
// behind it: 12.5 becomes 12.5000 and then 12.5, 100 becomes 100.0000 and then 100. The fixed
// decimals matter, since without a point the pattern would eat the zeros of 100 itself.
QString numberText(double v)
{
    return QString::number(v, 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}
} // namespace

// Only builds and connects the widgets; no query runs here. The objects get this dialog, or a
// widget inside it, as parent, so Qt deletes them together with it.
TfrmQrySCRequery::TfrmQrySCRequery(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmQrySCRequery"), parent)
{
    setWindowTitle(QStringLiteral("需求整合查询"));
    dtsTSSTQty = new DataSet(this);
    dtsTSSTQty->setObjectName(QStringLiteral("dtsTSSTQty"));
    dtsDetailData = new DataSet(this);
    dtsDetailData->setObjectName(QStringLiteral("dtsDetailData"));

    auto *head = new QGridLayout;
    // Each logical column takes two grid columns, caption then field: column 2 lands in grid
    // columns 4 and 5, which is why the query button can stand in column 6.
    auto labelled = [this, head](int row, int column, const QString &caption, QWidget *w) {
        auto *l = new QLabel(caption, this);
        l->setBuddy(w);
        head->addWidget(l, row, column * 2);
        head->addWidget(w, row, column * 2 + 1);
    };
    suiGoodsName = new QLineEdit(this);
    suiGoodsName->setObjectName(QStringLiteral("suiGoodsName"));
    suiGoodsName->setMinimumWidth(150);
    btSelectGoods = new QToolButton(this);
    btSelectGoods->setObjectName(QStringLiteral("btSelectGoods"));
    btSelectGoods->setText(QStringLiteral("......."));
    // The edit and its button go into one container because labelled places a single widget per
    // field.
    auto *nameBox = new QWidget(this);
    auto *nameRow = new QHBoxLayout(nameBox);
    nameRow->setContentsMargins(0, 0, 0, 0);
    nameRow->addWidget(suiGoodsName, 1);
    nameRow->addWidget(btSelectGoods);
    labelled(0, 0, QStringLiteral("商品名称"), nameBox);
    suiEdtGoodsCode = new QLineEdit(this);
    suiEdtGoodsCode->setObjectName(QStringLiteral("suiEdtGoodsCode"));
    suiEdtGoodsCode->setMinimumWidth(130);
    labelled(0, 1, QStringLiteral("商品编号"), suiEdtGoodsCode);
    suiComboBox1 = new QComboBox(this);
    suiComboBox1->setObjectName(QStringLiteral("suiComboBox1"));
    // QueryClick hands the visible text of this box to ProjectionPeriods, so these captions are
    // also the values that choose the period length and can't be reworded here alone.
    suiComboBox1->addItems({QStringLiteral("日"), QStringLiteral("周"), QStringLiteral("月")});
    labelled(0, 2, QStringLiteral("期间"), suiComboBox1);
    auto *query = new QPushButton(QStringLiteral("查 询"), this);
    query->setObjectName(QStringLiteral("btnQuery"));
    head->addWidget(query, 0, 6);
    auto value = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(110);
        return l;
    };
    lblModel = value("lblModel");
    lblUnit = value("lblUnit");
    lblOpening = value("lblOpening");
    lblSafe = value("lblSafe");
    lblPlanDate = value("lblPlanDate");
    labelled(1, 0, QStringLiteral("规格："), lblModel);
    labelled(1, 1, QStringLiteral("单位："), lblUnit);
    labelled(1, 2, QStringLiteral("计划日期："), lblPlanDate);
    labelled(2, 0, QStringLiteral("期初库存："), lblOpening);
    labelled(2, 1, QStringLiteral("安全库存："), lblSafe);
    chkSafe = new QCheckBox(QStringLiteral("考虑安全库存"), this);
    chkSafe->setObjectName(QStringLiteral("chkSafe"));
    // Disabled because it only displays the IsSafe flag stored with the opening row; the
    // projection does not read it.
    chkSafe->setEnabled(false);
    head->addWidget(chkSafe, 2, 4, 1, 2);
    head->setColumnStretch(7, 1);

    pgcData = new QTabWidget(this);
    pgcData->setObjectName(QStringLiteral("pgcData"));
    dbgTSSTQty = new DataGrid(pgcData, QStringLiteral("dbgTSSTQty"));
    dbgDetailData = new DataGrid(pgcData, QStringLiteral("dbgDetailData"));
    for (DataGrid *g : {dbgTSSTQty, dbgDetailData}) {
        g->setFooterVisible(false);
        g->setGridReadOnly(true);
    }
    pgcData->addTab(dbgTSSTQty, QStringLiteral("库存推算"));
    pgcData->addTab(dbgDetailData, QStringLiteral("明细数据"));

    connect(btSelectGoods, &QToolButton::clicked, this, [this] { SelectGoodsClick(); });
    connect(query, &QPushButton::clicked, this, [this] { QueryClick(); });
    // Connected after addItems, because filling the empty box already moves its index to 0 and
    // would call QueryClick from within the constructor.
    connect(suiComboBox1, &QComboBox::currentIndexChanged, this, [this] { QueryClick(); });

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addWidget(pgcData, 1);
    resize(820, 480);
}

WindowClass TfrmQrySCRequery::windowClass()
{
    return MakeWindowClass<TfrmQrySCRequery>(QStringLiteral("TfrmQrySCRequery"), QStringLiteral("需求整合查询"),
                                             WindowKind::Dialog, WindowOpenMode::Dialog);
}

QString TfrmQrySCRequery::goodsCode() const
{
    return suiEdtGoodsCode->text();
}

// Fills the edit without starting a query. An opener that wants the result at once also sets
// blnClick to 1 before IniForm runs.
void TfrmQrySCRequery::setGoodsCode(const QString &code)
{
    suiEdtGoodsCode->setText(code);
}

// Runs the base set-up first, then opens the projection dataset and binds the grid. After a
// database error it leaves early, so neither the binding nor the automatic query takes place.
void TfrmQrySCRequery::IniForm()
{
    TfrmRootDialog::IniForm();
    try {
        // The projection rows live in memory only.
        dtsTSSTQty->close();
        // The condition "where false" returns no rows but still delivers the column names and
        // types, which append and setValue need in QueryClick. The casts give the constants their
        // types.
        dtsTSSTQty->open(DMFM.PADOConnetion1(),
                         QStringLiteral("select ''::varchar(10) as WorkDate, 0::numeric(18,3) as OrderNeedQty,"
                                        " 0::numeric(18,3) as OtherNeedQty, 0::numeric(18,3) as PlanReciveQty,"
                                        " 0::numeric(18,3) as SCQty, 0::numeric(18,3) as TuiSuanQty where false"));
    } catch (const DbError &e) {
        ShowError(e.message());
        return;
    }
    dbgTSSTQty->setDataSet(dtsTSSTQty);
    dbgTSSTQty->setColumns({
        {QStringLiteral("WorkDate"), QStringLiteral("期间起算日"), 110},
        {QStringLiteral("OrderNeedQty"), QStringLiteral("订单需求"), 100},
        {QStringLiteral("OtherNeedQty"), QStringLiteral("其他需求"), 100},
        {QStringLiteral("PlanReciveQty"), QStringLiteral("计划收到"), 100},
        {QStringLiteral("SCQty"), QStringLiteral("建议生产数"), 100},
        {QStringLiteral("TuiSuanQty"), QStringLiteral("推算库存"), 100},
    });
    // Has to stay last, because QueryClick needs the open dataset and should find the grid already
    // bound.
    if (blnClick == 1)
        QueryClick();
}

// Searches with the name typed so far, limited to goods whose CombineFlag is 1, and takes over
// only the name of the chosen row. The code edit keeps its text, and since QueryClick matches on
// both, a code left from another goods finds nothing. Choosing a goods does not start the query.
void TfrmQrySCRequery::SelectGoodsClick()
{
    DataSet found;
    try {
        if (LookupGoods(QStringLiteral("GoodsName"), suiGoodsName->text(),
                        QStringLiteral("coalesce(CombineFlag, 0) = 1"), found))
            suiGoodsName->setText(found.value(QStringLiteral("GoodsName")).toString());
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

// Works in the order find, clear, read, compute, show. Old rows and labels go only after the goods
// has been found, so an unsuccessful search leaves the previous result on screen. The projection
// rows are appended after every period has been read; if one of those reads fails, the grid stays
// empty instead of half filled.
void TfrmQrySCRequery::QueryClick()
{
    if (!dtsTSSTQty->isActive()) // before the window is shown
        return;
    const QString code = suiEdtGoodsCode->text().trimmed(), name = suiGoodsName->text().trimmed();
    if (code.isEmpty() && name.isEmpty()) {
        ShowHint(QStringLiteral("请选择您要查询的商品！"));
        return;
    }
    const QSqlDatabase db = DMFM.PADOConnetion1();
    try {
        // An empty parameter switches its condition off; when both are given, both must match
        // exactly. If several goods share a name, the one with the lowest GoodsCode is taken.
        const QString goods =
            sqlScalar(db,
                      QStringLiteral("select GoodsNo from JBGoods where (:code = '' or GoodsCode = :code)"
                                     " and (:name = '' or GoodsName = :name) order by GoodsCode limit 1"),
                      {{QStringLiteral("code"), code}, {QStringLiteral("name"), name}})
                .toString();
        if (goods.isEmpty()) {
            ShowHint(QStringLiteral("没有找到该商品！"));
            return;
        }
        // Emptied row by row and not reopened, so the dataset stays active and the grid stays
        // bound to it.
        while (!dtsTSSTQty->isEmpty()) {
            dtsTSSTQty->moveTo(0);
            dtsTSSTQty->deleteRow();
        }
        // Cleared before the opening row is read, so that a goods without one does not appear
        // beside the figures of the goods queried before.
        for (QLabel *l : {lblModel, lblUnit, lblOpening, lblSafe, lblPlanDate})
            l->clear();
        chkSafe->setChecked(false);
        // Takes the latest opening row of the wanted generation, a null IsZhenghe counting as 0.
        // The columns are read by position below, from 0 for WorkDate to 5 for MinStorage, so a
        // change to the select list must be followed there.
        QSqlQuery open = sqlExec(db,
                                 QStringLiteral("select b.WorkDate, b.Quantity, coalesce(b.IsSafe, 0), g.Model,"
                                                " g.BaseUnit, coalesce(g.MinStorage, 0) from SCMrpPlanBala b"
                                                " left join JBGoods g on g.GoodsNo = b.GoodsNo"
                                                " where b.GoodsNo = :g and b.OrderName = :n"
                                                " and coalesce(b.IsZhenghe, 0) = :z order by b.WorkDate desc limit 1"),
                                 {{QStringLiteral("g"), goods},
                                  {QStringLiteral("n"), MrpOpeningName},
                                  {QStringLiteral("z"), intIsZhenghe}});
        // Without an opening quantity the projection has no starting point. The detail dataset is
        // closed as well, or the second page would still list the previous goods.
        if (!open.next()) {
            dtsDetailData->close();
            ShowHint(QStringLiteral("该商品没有需求整合数据，不能推算库存！"));
            return;
        }
        const QDateTime d = open.value(0).toDateTime();
        const double opening = open.value(1).toDouble();
        lblModel->setText(open.value(3).toString());
        lblUnit->setText(open.value(4).toString());
        lblPlanDate->setText(d.date().toString(QStringLiteral("yyyy-MM-dd")));
        lblOpening->setText(numberText(opening));
        lblSafe->setText(numberText(open.value(5).toDouble()));
        chkSafe->setChecked(open.value(2).toInt() == 1);

        QList<TProjectionRow> rows;
        // One database call per period, with the bounds ProjectionPeriods derives from the plan
        // date. The rows keep the order of that list, and the stock is carried forward along it.
        for (const TProjectionPeriod &p : ProjectionPeriods(d, suiComboBox1->currentText())) {
            QSqlQuery q = sqlExec(db,
                                  QStringLiteral("select OrderNeedQty, OtherNeedQty, PlanReciveQty, SCQty"
                                                 " from P_GetTSStoreQty(:g, :b, :e, :z)"),
                                  {{QStringLiteral("g"), goods},
                                   {QStringLiteral("b"), p.Begin},
                                   {QStringLiteral("e"), p.End},
                                   {QStringLiteral("z"), intIsZhenghe}});
            TProjectionRow r;
            r.WorkDate = p.Label;
            // If the function returns no row, the four figures stay as TProjectionRow presets
            // them. The period is still added, so the projection has no gap.
            if (q.next()) {
                r.OrderNeedQty = q.value(0).toDouble();
                r.OtherNeedQty = q.value(1).toDouble();
                r.PlanReciveQty = q.value(2).toDouble();
                r.SCQty = q.value(3).toDouble();
            }
            rows.append(r);
        }
        // Needs the complete list, with the four figures of each period already filled in.
        // TuiSuanQty, read in the loop below, is set nowhere else in this method.
        RunProjection(opening, rows);
        for (const TProjectionRow &r : rows) {
            dtsTSSTQty->append();
            dtsTSSTQty->setValue(QStringLiteral("WorkDate"), r.WorkDate);
            dtsTSSTQty->setValue(QStringLiteral("OrderNeedQty"), r.OrderNeedQty);
            dtsTSSTQty->setValue(QStringLiteral("OtherNeedQty"), r.OtherNeedQty);
            dtsTSSTQty->setValue(QStringLiteral("PlanReciveQty"), r.PlanReciveQty);
            dtsTSSTQty->setValue(QStringLiteral("SCQty"), r.SCQty);
            dtsTSSTQty->setValue(QStringLiteral("TuiSuanQty"), r.TuiSuanQty);
            dtsTSSTQty->post();
        }
        // Appending leaves the last row current; this brings the grid back to the first period.
        if (!dtsTSSTQty->isEmpty())
            dtsTSSTQty->moveTo(0);

        dtsDetailData->close();
        // InOutFlag 0 counts as received and 1 as issued: a row with Quantity 30 and flag 1 shows
        // 0 in and 30 out. In PostgreSQL "order by WorkDate" means the output column, here the
        // formatted text, and text written as YYYY-MM-DD sorts like the date.
        dtsDetailData->open(db,
                            QStringLiteral("select to_char(WorkDate, 'YYYY-MM-DD') as WorkDate, OrderName, OrderNo,"
                                           " case InOutFlag when 0 then Quantity else 0 end as InQuantity,"
                                           " case InOutFlag when 1 then Quantity else 0 end as OutQuantity"
                                           " from SCMrpPlanBala where OrderName <> :n"
                                           " and coalesce(IsZhenghe, 0) = :z and GoodsNo = :g order by WorkDate"),
                            {{QStringLiteral("n"), MrpOpeningName},
                             {QStringLiteral("z"), intIsZhenghe},
                             {QStringLiteral("g"), goods}});
        dbgDetailData->setDataSet(dtsDetailData);
        dbgDetailData->setColumns({
            {QStringLiteral("WorkDate"), QStringLiteral("日期"), 100},
            {QStringLiteral("OrderName"), QStringLiteral("单据类型"), 120},
            {QStringLiteral("OrderNo"), QStringLiteral("单号"), 150},
            {QStringLiteral("InQuantity"), QStringLiteral("收入"), 100},
            {QStringLiteral("OutQuantity"), QStringLiteral("发出"), 100},
        });
    } catch (const DbError &e) {
        ShowError(e.message());
    }
}

// The class name is copied before cls is moved into the registry, since cls can't be relied on
// afterwards. An empty list tells the caller that nothing was added.
QStringList RegisterProjectedStock()
{
    WindowClass cls = TfrmQrySCRequery::windowClass();
    const QString name = cls.className;
    return WindowRegistry::instance().add(std::move(cls)) ? QStringList{name} : QStringList{};
}
