/*
 * Gives the daily balance its dialog: one button runs RunDayBalance with a progress bar, the other
 * looks through the waiting till bills for trouble beforehand and changes no data. The checks read
 * V_QTSaleDetail, first for references to missing warehouses, shops, guides and goods, then for
 * goods whose stock would go below zero. MinusStockSql serves both that last check and
 * TfrmQTSaleCheck, the grid that lists and exports its rows, so the check and the list follow the
 * same rule. The database work goes through the shared connection of DMFM.
 */
#include "documents/balance/DayBalanceWindow.h"

#include "common/Messages.h"
#include "core/framework/TimerGuard.h"
#include "core/framework/WorksheetExport.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "documents/balance/DayBalance.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"

#include <QFileDialog>

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char *const HintTexts[] = {
    "1. The POS daily-balance is that the summary of the POS bills  un-balanced  very day before and one or several  "
    "sales Order,Sales Return Order,sales bill,Gathering Bill,are created .the sales circs will be  show in the sales "
    "report forms  after the  daily-balance.",
    "2. Before doing POS daily-balance , please make sure  all POS machines of all native data  have already been "
    "spread to the server.",
    "3. Before doing POS daily-balance , all POS cash registers  stop should be off work.",
    "4. The POS daily-balance can be done every day or several day once .",
    "5.Before doing POS Daily-balance ,we suggest checking pos bill to make sure the data is no errors.",
};

// Used both as the label's width and for measuring its text; the two must match or the height
// comes out wrong.
constexpr int HintWidth = 620;

// The checks of "Check Pos Bill": a condition on V_QTSaleDetail, its hint and
// the progress after it.
struct PosBillCheck {
    // Pasted into the where clause as SQL, so it must be fixed text and not input.
    const char *condition;
    const char *hint;
    int progress;
};
// Each condition finds a bill line that has a number but no code from the row it points to, as
// happens when that row was deleted. A line without a number, such as one with no guide, passes.
// The progress values rise from the 10 set before the loop.
const PosBillCheck PosBillChecks[] = {
    {"StoreNo is not null and coalesce(StoreCode, '') = ''",
     "Found errors when chechking warehouse data,Some warehouse data may be deleted!", 20},
    {"ShopNo is not null and coalesce(ShopCode, '') = ''",
     "Found errors when chechking shop data,Some shop data may be deleted!", 30},
    {"EmployeeNo is not null and coalesce(EmployeeCode, '') = ''",
     "Found errors when chechking shopping guide data,Some shopping guide may be deleted!", 40},
    {"GoodsNo is not null and coalesce(GoodsCode, '') = ''",
     "Found errors when chechking goods data,Some goods data may be deleted!", 70},
};

// The goods the daily balance would refuse, per warehouse and goods, as it
// posts them: the goods sold on the waiting bills (lines of 0 or more) go
// out of the bill's warehouse first, and only then do the goods taken back
// come in, so returns do not cover sales; goods kept out of stock
// (StoreFlag 1) are never refused. A goods fails when it sells more than
// its warehouse holds.
const char *MinusStockSql =
    "select b.StoreCode, b.StoreName, c.GoodsCode, c.GoodsName, c.Model, c.BaseUnit, s.Sold as QTQuantity,"
    " coalesce(k.Quantity, 0) as STQuantity, coalesce(k.Quantity, 0) - s.Sold as Quantity"
    " from (select StoreNo, GoodsNo, sum(Quantity) as Sold from V_QTSaleDetail"
    "       where Quantity > 0 and coalesce(StoreFlag, 0) <> 1 group by StoreNo, GoodsNo) s"
    " left join CKCurrStore k on k.StoreNo = s.StoreNo and k.GoodsNo = s.GoodsNo"
    " left join JBStore b on b.StoreNo = s.StoreNo left join JBGoods c on c.GoodsNo = s.GoodsNo"
    " where s.Sold > coalesce(k.Quantity, 0)";

} // namespace

TfrmQTDaySale_Total::TfrmQTDaySale_Total(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmQTDaySale_Total"), parent)
{
    setWindowTitle(QStringLiteral("POS sales daily-balance"));
    auto *layout = new QVBoxLayout(this);
    auto *hint = new QLabel(QStringLiteral("Hint :"), this);
    hint->setObjectName(QStringLiteral("lblHint"));
    layout->addWidget(hint);
    int n = 0;
    for (const char *text : HintTexts) {
        auto *label = new QLabel(QString::fromLatin1(text), this);
        label->setObjectName(QStringLiteral("lblHint%1").arg(++n));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        // A fixed width and the height its wrapped text needs at that width,
        // so the dialog's size never cuts a hint.
        label->setFixedWidth(HintWidth);
        // The 100000 is just a height that no hint reaches, so that the width alone decides the
        // wrapping. The 4 adds a little room.
        label->setMinimumHeight(label->fontMetrics()
                                    .boundingRect(QRect(0, 0, HintWidth, 100000), Qt::TextWordWrap, label->text())
                                    .height()
                                + 4);
        layout->addWidget(label);
    }
    pgbBackup = new QProgressBar(this);
    pgbBackup->setObjectName(QStringLiteral("pgbBackup"));
    pgbBackup->setRange(0, 100);
    pgbBackup->setVisible(false);
    layout->addWidget(pgbBackup);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    suiButton1 = new QPushButton(QStringLiteral("Daily-balance"), this);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));
    suiButton2 = new QPushButton(QStringLiteral("Check Pos Bill"), this);
    suiButton2->setObjectName(QStringLiteral("suiButton2"));
    buttons->addWidget(suiButton1);
    buttons->addWidget(suiButton2);
    layout->addLayout(buttons);
    // Keeps the dialog from shrinking below the layout's minimum, which includes the heights set
    // above.
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    connect(suiButton1, &QPushButton::clicked, this, [this] { suiButton1Click(); });
    connect(suiButton2, &QPushButton::clicked, this, [this] { suiButton2Click(); });
}

void TfrmQTDaySale_Total::suiButton2Click()
{
    const QSqlDatabase db = DMFM.PADOConnetion1();
    pgbBackup->setVisible(true);
    pgbBackup->setValue(10);
    // An invalid value means that no row came back, so isValid is the test for a hit here and in
    // the checks below.
    if (!sqlScalar(db, QStringLiteral("select OrderNo from V_QTSaleDetail limit 1")).isValid()) {
        ShowHint(QStringLiteral("No pos bill for doing Daily-balance!"));
        pgbBackup->setVisible(false);
        return;
    }
    // A finding does not stop the loop, so one run can report several kinds of trouble. One row is
    // enough for each check, as the question is whether such a line exists, not how many there
    // are.
    for (const PosBillCheck &check : PosBillChecks) {
        // The conditions are program texts.
        if (sqlScalar(db, QStringLiteral("select OrderNo from V_QTSaleDetail where %1 limit 1")
                              .arg(QString::fromLatin1(check.condition)))
                .isValid())
            ShowHint(QString::fromLatin1(check.hint));
        pgbBackup->setValue(check.progress);
    }
    // The stock query is skipped when stock may go below zero, as the balance then runs without
    // that refusal. With 5 in stock, 8 sold and 4 taken back the goods is still reported, because
    // 8 is more than 5.
    if (!LoginContext.MinusStorage
        && sqlScalar(db, QStringLiteral("select 1 from (%1) m limit 1").arg(QString::fromLatin1(MinusStockSql)))
               .isValid()) {
        ShowHint(QStringLiteral("Found errors when chechking stock,may make the quantity of stock minus!#13If minus "
                                "stock is allowed, please set up in the account book parameter"));
        ShowSaleCheck();
    }
    // Reached with or without findings, so the closing hint means that the checks ran, not that
    // they passed.
    pgbBackup->setValue(100);
    ShowHint(QStringLiteral("Checking data has finishied!"));
    pgbBackup->setVisible(false);
}

void TfrmQTDaySale_Total::ShowSaleCheck()
{
    TfrmQTSaleCheck check(this);
    check.ShowModal();
}

// ---------------------------------------------------------------------------

TfrmQTSaleCheck::TfrmQTSaleCheck(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmQTSaleCheck"), parent)
{
    setWindowTitle(QStringLiteral("Minus goods lsit"));
    dtsQTSaleCheck = new DataSet(this);
    dtsQTSaleCheck->setObjectName(QStringLiteral("dtsQTSaleCheck"));
    dbgQTSaleCheck = new DataGrid(this, QStringLiteral("dbgQTSaleCheck"));
    dbgQTSaleCheck->setDataSet(dtsQTSaleCheck);
    GridColumns columns;
    // The field names must match the column names of MinusStockSql. Quantity is stock less sales,
    // so it is negative in every row: 5 held and 8 sold give -3.
    const struct {
        const char *field, *caption;
        int width;
    } fields[] = {
        {"StoreCode", "Warehouse code", 140}, {"StoreName", "Warehouse name", 140}, {"GoodsCode", "Goods code", 120},
        {"GoodsName", "Goods name", 160},     {"Model", "Model", 80},               {"BaseUnit", "Unit", 70},
        {"QTQuantity", "Pos Qty", 90},        {"STQuantity", "Stock Qty", 100},     {"Quantity", "Total Qty", 100},
    };
    for (const auto &f : fields) {
        GridColumn c;
        c.fieldName = QString::fromLatin1(f.field);
        c.caption = QString::fromLatin1(f.caption);
        c.width = f.width;
        c.readOnly = true;
        columns << c;
    }
    dbgQTSaleCheck->setColumns(columns);

    btnExport = new QPushButton(QStringLiteral("Export"), this);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnExit = new QPushButton(QStringLiteral("Exit"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(dbgQTSaleCheck, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnExport);
    buttons->addWidget(btnExit);
    layout->addLayout(buttons);
    resize(1060, 420);

    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    connect(btnExit, &QPushButton::clicked, this, [this] { reject(); });
}

void TfrmQTSaleCheck::FormShow()
{
    // The list is read when the dialog is shown, not in the constructor, so it reflects the stock
    // at that moment and needs nothing from the dialog that opened it.
    TfrmRootDialog::FormShow();
    OpenList();
}

void TfrmQTSaleCheck::OpenList()
{
    // The sort is added here and not in MinusStockSql, which the check wraps as a subquery where
    // an order has no use. It can name b and c because it becomes part of the same select.
    dtsQTSaleCheck->open(DMFM.PADOConnetion1(), QString::fromLatin1(MinusStockSql)
                                                    + QStringLiteral(" order by b.StoreCode, c.GoodsCode"));
}

QString TfrmQTSaleCheck::ChooseExportFile()
{
    return QFileDialog::getSaveFileName(this, QStringLiteral("导出数据"), QString(),
                                        QStringLiteral("Excel Files(*.xls)"));
}

bool TfrmQTSaleCheck::btnExportClick()
{
    QString file = ChooseExportFile();
    // An empty name means that the user cancelled; false is returned and no file is written.
    if (file.isEmpty())
        return false;
    // The file dialog may return a name without the suffix. The test ignores case, so MINUS.XLS
    // stays as it is and minus becomes minus.xls.
    if (!file.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        file += QStringLiteral(".xls");
    return ExportDataSetToXls(file, true, *dtsQTSaleCheck);
}

WindowClass TfrmQTSaleCheck::windowClass()
{
    return MakeWindowClass<TfrmQTSaleCheck>(QStringLiteral("TfrmQTSaleCheck"), QStringLiteral("Minus goods lsit"),
                                            WindowKind::Dialog, WindowOpenMode::Dialog);
}

int TfrmQTDaySale_Total::suiButton1Click()
{
    // Stays in force until the method returns, so it covers the whole run.
    BusyScope busy;
    // The callback runs during this call, while the dialog exists. The bar appears with the first
    // value; when no bill waits, or in an automatic run, no value comes and it stays hidden.
    const int bills = RunDayBalance(DMFM.PADOConnetion1(), [this](int value) {
        pgbBackup->setVisible(true);
        pgbBackup->setValue(value);
    });
    pgbBackup->setVisible(false);
    // 0 stands for no waiting bills as well as for a failure that was already shown.
    return bills;
}

WindowClass TfrmQTDaySale_Total::windowClass()
{
    return MakeWindowClass<TfrmQTDaySale_Total>(QStringLiteral("TfrmQTDaySale_Total"),
                                                QStringLiteral("POS sales daily-balance"), WindowKind::Dialog,
                                                WindowOpenMode::Dialog);
}

QStringList RegisterDayBalanceWindows()
{
    QStringList added;
    // A class is listed only if the registry accepted it, so the result can hold fewer than two
    // names.
    for (const WindowClass &cls : {TfrmQTDaySale_Total::windowClass(), TfrmQTSaleCheck::windowClass()})
        if (WindowRegistry::instance().add(cls))
            added << cls.className;
    return added;
}
