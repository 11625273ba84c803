/*
 * Edits one sales opportunity of a client together with its quotation lines. IniForm binds the
 * header controls to dtsBaseInfo, opens the lines in dtsDetail and hangs a handler on five number
 * fields. An edit of one of them runs lineChanged, which hands the row's numbers to
 * QuotationLineChanged and writes the rounded results back. SaveData posts the open line, puts the
 * sum of the line balances into the header, lets the base class save that header and then has
 * SaveQuotationLines rewrite the detail rows under its key.
 */
#include "masterdata/crm/SaleChance.h"

#include "common/Messages.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DmQel.h"
#include "masterdata/lookup/Lookup.h"
#include "masterdata/records/RecordForm.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <cmath>

using namespace RecordForm;

namespace {

// The fields whose change starts lineChanged. CPrice, CAmount and DiffAmount stay out: the grid
// does not let the user type them, and CPrice gets its value in AddGoodsLine, on a line whose
// quantity starts at 0.
const QStringList CalculatedFields = {QStringLiteral("Quantity"), QStringLiteral("WePrice"), QStringLiteral("WeAmount"),
                                      QStringLiteral("ClientPrice"), QStringLiteral("ClientAmount")};
// The order is that of the pointer array in lineChanged, which pairs the two by index. A field
// added or moved here must be added or moved there as well.
const QStringList LineNumbers = {QStringLiteral("Quantity"),    QStringLiteral("CPrice"),
                                 QStringLiteral("CAmount"),     QStringLiteral("WePrice"),
                                 QStringLiteral("WeAmount"),    QStringLiteral("ClientPrice"),
                                 QStringLiteral("ClientAmount"), QStringLiteral("DiffAmount")};
// Built from LineNumbers, so it has to stay below it: objects of one source file are initialised
// in the order of their definition. SaveQuotationLines uses the names both as columns and as
// parameter names.
const QStringList StoredLineFields = QStringList{QStringLiteral("GoodsNo"), QStringLiteral("Memo")} + LineNumbers;

// Money and quantities keep four decimals.
double round4(double v)
{
    // 1.23456 becomes 12345.6, is rounded to 12346 and comes back as 1.2346. Halves go away from
    // zero.
    return std::round(v * 10000.0) / 10000.0;
}

GridColumn column(const QString &field, const QString &caption, int width, bool readOnly)
{
    GridColumn c;
    c.fieldName = field;
    c.caption = caption;
    c.width = width;
    c.readOnly = readOnly;
    return c;
}

} // namespace

// Works on unrounded numbers; the caller rounds. With quantity 3, our price 10 and the client's
// price 8, a change of Quantity gives the amounts 30 and 24 and the balance 6. Typing 33 as our
// amount then makes our price 11 and the balance 9.
void QuotationLineChanged(QuotationLine &l, const QString &field)
{
    if (field == QLatin1String("Quantity")) {
        l.CAmount = l.Quantity * l.CPrice;
        l.WeAmount = l.Quantity * l.WePrice;
        l.ClientAmount = l.Quantity * l.ClientPrice;
    } else if (field == QLatin1String("WePrice")) {
        l.WeAmount = l.Quantity * l.WePrice;
    } else if (field == QLatin1String("ClientPrice")) {
        l.ClientAmount = l.Quantity * l.ClientPrice;
    } else if (field == QLatin1String("WeAmount")) {
        // With no quantity there is nothing to divide by, so the price stays as it was while the
        // typed amount still counts in the balance below.
        if (l.Quantity != 0)
            l.WePrice = l.WeAmount / l.Quantity;
    } else if (field == QLatin1String("ClientAmount")) {
        if (l.Quantity != 0)
            l.ClientPrice = l.ClientAmount / l.Quantity;
    } else {
        // A field that is not calculated leaves the whole line untouched, the balance included.
        return;
    }
    l.DiffAmount = l.WeAmount - l.ClientAmount;
}

TfrmKHSaleChance::TfrmKHSaleChance(QWidget *parent) : TfrmRootClientSet(QStringLiteral("frmKHSaleChance"), parent)
{
    setWindowTitle(QStringLiteral("Sales opportunity"));
    TableName = QStringLiteral("KHSaleChance");
    TableKey = QStringLiteral("SaleChanceNo");
    BaseSQL = QStringLiteral("select * from KHSaleChance where 1=1");
    SaveFailedText = SaveErrorText = QStringLiteral("Saving data has failed. The same code exists!");
    // The box is switched off as well as hidden, since the user has no way to change it in this
    // dialog.
    suichkContinue->setChecked(false);
    suichkContinue->hide();

    suidbTheme = lineEdit(pnlBody, "suidbTheme");
    dbdtCreateDate = dateEdit(pnlBody, "dbdtCreateDate");
    dbePreDate = dateEdit(pnlBody, "dbePreDate");
    suidbePreAmount = lineEdit(pnlBody, "suidbePreAmount");
    suidbeDiffAmount = lineEdit(pnlBody, "suidbeDiffAmount");
    // The balance is computed from the lines in SaveData and is not typed.
    suidbeDiffAmount->setEnabled(false);
    suidbeFinishFlag = new QCheckBox(QStringLiteral("Has finishied"), pnlBody);
    suidbeFinishFlag->setObjectName(QStringLiteral("suidbeFinishFlag"));
    suiDBMemo = new QPlainTextEdit(pnlBody);
    suiDBMemo->setObjectName(QStringLiteral("suiDBMemo"));
    suiDBMemo->setFixedHeight(60);
    // Takes the member pointer by reference, so that the new combo box ends up in the member
    // itself.
    auto combo = [this](QComboBox *&c, const char *name) {
        c = new QComboBox(pnlBody);
        c->setObjectName(QString::fromLatin1(name));
    };
    combo(suidblkbChancelevel, "suidblkbChancelevel");
    combo(suilkbUser, "suilkbUser");
    combo(suidbLink, "suidbLinkMan");

    auto *grid = new QGridLayout;
    addRow(grid, 0, 0, QStringLiteral("Theme"), suidbTheme);
    addRow(grid, 0, 2, QStringLiteral("Opportunity level"), suidblkbChancelevel);
    addRow(grid, 1, 0, QStringLiteral("Record Date"), dbdtCreateDate);
    addRow(grid, 1, 2, QStringLiteral("Estimated transction date"), dbePreDate);
    addRow(grid, 2, 0, QStringLiteral("Estimated transction amount"), suidbePreAmount);
    addRow(grid, 2, 2, QStringLiteral("Quotation balance"), suidbeDiffAmount);
    addRow(grid, 3, 0, QStringLiteral("Our quotation pearson"), suilkbUser);
    addRow(grid, 3, 2, QStringLiteral("Client quotation pearson"), suidbLink);
    grid->addWidget(suidbeFinishFlag, 4, 1);
    auto *descriptionLabel = new QLabel(QStringLiteral("Opportunity description"), pnlBody);
    descriptionLabel->setBuddy(suiDBMemo);
    grid->addWidget(descriptionLabel, 5, 0);
    grid->addWidget(suiDBMemo, 5, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    dtsDetail = new DataSet(this);
    dtsDetail->setObjectName(QStringLiteral("dtsDetail"));
    dbgDetail = new DataGrid(pnlBody, QStringLiteral("dbgDetail"));
    dbgDetail->setDataSet(dtsDetail);
    // "Band|Title" captions: the quotations' price and amount under one band each.
    dbgDetail->setUseMultiTitle(true);
    // The footer shows the sum of the line balances, the figure that SaveData stores in the
    // header.
    GridColumn diff = column(QStringLiteral("DiffAmount"), QStringLiteral("Quotation balance"), 150, true);
    diff.footer = GridFooterKind::Sum;
    dbgDetail->setColumns({column(QStringLiteral("GoodsName"), QStringLiteral("Goods Name"), 180, true),
                           column(QStringLiteral("CPrice"), QStringLiteral("Cost price"), 105, true),
                           column(QStringLiteral("Quantity"), QStringLiteral("Quantity"), 90, false),
                           column(QStringLiteral("CAmount"), QStringLiteral("Cost amount"), 115, true),
                           column(QStringLiteral("WePrice"), QStringLiteral("Our quotation |Pirce"), 180, false),
                           column(QStringLiteral("WeAmount"), QStringLiteral("Our quotation |Amount"), 195, false),
                           column(QStringLiteral("ClientPrice"), QStringLiteral("Client's quotation|Price"), 195, false),
                           column(QStringLiteral("ClientAmount"), QStringLiteral("Client's quotation|Amount"), 210,
                                  false),
                           diff, column(QStringLiteral("Memo"), QStringLiteral("Memo"), 120, false)});
    pmDetail = new QMenu(this);
    pmDetail->addAction(QStringLiteral("新增"), this, &TfrmKHSaleChance::AddLineClick);
    pmDetail->addAction(QStringLiteral("删除行"), this, &TfrmKHSaleChance::DeleteLineClick);
    dbgDetail->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, so it is the viewport and not the grid that
    // maps it to the screen.
    connect(dbgDetail, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { pmDetail->popup(dbgDetail->viewport()->mapToGlobal(at)); });
    // GoodsName is a read-only column, which leaves its double-click free for picking goods. On
    // the other columns the double-click does nothing here.
    connect(dbgDetail, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.column() == dbgDetail->columnOfField(QStringLiteral("GoodsName")))
            AddLineClick();
    });
    auto *quotation = new QGroupBox(QStringLiteral("Quotation"), pnlBody);
    auto *quotationLayout = new QVBoxLayout(quotation);
    quotationLayout->addWidget(dbgDetail);

    auto *body = new QVBoxLayout(pnlBody);
    body->setContentsMargins(0, 0, 0, 0);
    body->addLayout(grid);
    body->addWidget(quotation, 1);
    resize(900, 560);
}

TfrmKHSaleChance::~TfrmKHSaleChance() = default;

WindowClass TfrmKHSaleChance::windowClass()
{
    return MakeWindowClass<TfrmKHSaleChance>(QStringLiteral("TfrmKHSaleChance"), QStringLiteral("Sales opportunity"),
                                             WindowKind::Dialog, WindowOpenMode::Dialog);
}

// Database errors are shown and end only the loading block. The cost mask and the read-only
// settings after it are applied in either case, so a failed load does not leave the lines editable
// while viewing.
void TfrmKHSaleChance::IniForm()
{
    TfrmRootClientSet::IniForm();
    try {
        fillCombo(suidblkbChancelevel, QStringLiteral("Select ChanceLevelNo, ChanceLeveName FRom KHBChanceLevel"));
        // Operators by number and name only, never anything else of theirs.
        fillCombo(suilkbUser,
                  QStringLiteral("select UserNo, UserName from JBUser where coalesce(StopFlag, 0) = 0 order by UserName"),
                  {}, true);
        fillCombo(suidbLink,
                  QStringLiteral("select LinkManNo, LinkManName from KHContactMan where ClientNo = :ClientNo"
                                 " order by LinkManName"),
                  {{QStringLiteral("ClientNo"), strClientNo}}, true);
        // The field names and the controls below are parallel lists: entry i of one is bound to
        // entry i of the other, so both need the same length and order.
        const QStringList header{QStringLiteral("Theme"), QStringLiteral("CreateDate"), QStringLiteral("PreDate"),
                                 QStringLiteral("PreAmount"), QStringLiteral("DiffAmount"), QStringLiteral("FinishFlag"),
                                 QStringLiteral("Description"), QStringLiteral("ChanceLevelNo"), QStringLiteral("UserNo"),
                                 QStringLiteral("LinkManNo")};
        const QList<QWidget *> controls{suidbTheme,        dbdtCreateDate, dbePreDate,          suidbePreAmount,
                                        suidbeDiffAmount,  suidbeFinishFlag, suiDBMemo,         suidblkbChancelevel,
                                        suilkbUser,        suidbLink};
        for (int i = 0; i < header.size(); ++i)
            dsBaseInfo->bind(controls[i], header[i]);
        if (EditFlag() == efAdd)
            dtsBaseInfo->append();

        // Handlers of an earlier run are dropped before the lines are opened. Without this a
        // second IniForm would register them twice, and one edit would be calculated twice.
        dtsDetail->clearFieldChangeHandlers();
        // The condition 1=2 matches no row but still gives the dataset its fields, so that lines
        // can be appended to a new opportunity.
        if (EditFlag() == efAdd)
            dtsDetail->open(DMFM.PADOConnetion1(), strDetail + QStringLiteral("  Where 1=2"));
        else
            dtsDetail->open(DMFM.PADOConnetion1(), strDetail + QStringLiteral(" Where a.SaleChanceNo = :KeyValue order by a.DetailID"),
                            {{QStringLiteral("KeyValue"), KeyValue}});
        // The handlers come after the opening of the lines. The field name is captured by value,
        // because the loop variable is gone when a handler runs.
        for (const QString &field : CalculatedFields)
            dtsDetail->onFieldChange(field, [this, field](DataSet &, const DataField &) { lineChanged(field); });
    } catch (const DbError &e) {
        ShowError(e.message());
    }
    // Operators without the cost-view right see "******" for the cost columns.
    ApplyCostPriceMask(dbgDetail, QStringLiteral("CPrice"), QStringLiteral("CAmount"));
    // The edit triggers stop the view from opening an editor, and the model's read-only flag below
    // refuses the edit itself.
    dbgDetail->setEditTriggers(LinesEditable() ? QAbstractItemView::AllEditTriggers
                                               : QAbstractItemView::NoEditTriggers);
    dbgDetail->gridModel()->setReadOnly(!LinesEditable());
    // Repeated after the base class and the bindings have run, so that the balance box ends up
    // disabled whatever they did to it.
    suidbeDiffAmount->setEnabled(false);
}

bool TfrmKHSaleChance::LinesEditable() const
{
    return EditFlag() != efShow;
}

// The changed field itself is not written back, so the user's entry stands. With quantity 3 and
// our amount typed as 10, the price becomes 3.3333 and the amount stays 10 instead of turning into
// 9.9999.
void TfrmKHSaleChance::lineChanged(const QString &field)
{
    // The calculator's own assignments must not run it again.
    DetachedHandlers detached(*dtsDetail, CalculatedFields);
    QuotationLine l;
    double *numbers[] = {&l.Quantity, &l.CPrice, &l.CAmount, &l.WePrice, &l.WeAmount, &l.ClientPrice, &l.ClientAmount,
                         &l.DiffAmount};
    // An empty field reads as 0, so a fresh line whose amounts were never set can be calculated
    // too.
    for (int i = 0; i < LineNumbers.size(); ++i)
        *numbers[i] = dtsDetail->value(LineNumbers[i]).toDouble();
    QuotationLineChanged(l, field);
    for (int i = 0; i < LineNumbers.size(); ++i)
        if (LineNumbers[i] != field)
            dtsDetail->setValue(LineNumbers[i], round4(*numbers[i]));
}

// Gives the goods number of the picked set's current record. A cancelled lookup, an inactive set
// and an empty one all come back as an empty string, which AddLineClick takes as nothing to add.
QString TfrmKHSaleChance::ChooseGoods()
{
    DataSet picked;
    if (!LookupGoods(QStringLiteral("GoodsName"), QString(), QString(), picked) || !picked.isActive() ||
        picked.recordCount() == 0)
        return QString();
    return picked.text(QStringLiteral("GoodsNo"));
}

void TfrmKHSaleChance::AddLineClick()
{
    // Tested before the lookup so that the picker does not open while viewing. AddGoodsLine tests
    // again because it can be called directly.
    if (!LinesEditable())
        return;
    const QString goodsNo = ChooseGoods();
    if (!goodsNo.isEmpty())
        AddGoodsLine(goodsNo);
}

// Returns true only when a line was really added. Refusal while viewing, goods already on a line,
// goods not found and a database error all give false.
bool TfrmKHSaleChance::AddGoodsLine(const QString &goodsNo)
{
    if (!LinesEditable() || !dtsDetail->isActive())
        return false;
    // A line still being edited is posted first, so that the search for duplicates and the append
    // start from settled rows.
    if (editing(*dtsDetail))
        dtsDetail->post();
    // Goods numbers that differ only in upper and lower case count as the same goods.
    for (int row = 0; row < dtsDetail->recordCount(); ++row)
        if (dtsDetail->valueAt(row, QStringLiteral("GoodsNo")).toString().compare(goodsNo, Qt::CaseInsensitive) == 0) {
            ShowHint(QStringLiteral("The goods has exist!"));
            return false;
        }
    try {
        QSqlQuery q = sqlExec(DMFM.PADOConnetion1(),
                              QStringLiteral("select GoodsNo, GoodsCode, GoodsName, CostPrice from JBGoods where GoodsNo = :g"),
                              {{QStringLiteral("g"), goodsNo}});
        if (!q.next())
            return false;
        // Without this, setting the quantity would start lineChanged in the middle of filling the
        // row. The handlers are off until the try block ends.
        DetachedHandlers detached(*dtsDetail, CalculatedFields);
        dtsDetail->append();
        dtsDetail->setValue(QStringLiteral("GoodsNo"), q.value(0));
        dtsDetail->setValue(QStringLiteral("GoodsCode"), q.value(1));
        dtsDetail->setValue(QStringLiteral("GoodsName"), q.value(2));
        // The goods' present cost price is copied into the line and stored with it. When the
        // opportunity is opened again, CPrice comes from the detail row, while the code and name
        // are read afresh from JBGoods.
        dtsDetail->setValue(QStringLiteral("CPrice"), q.value(3));
        dtsDetail->setValue(QStringLiteral("Quantity"), 0);
        dtsDetail->post();
    } catch (const DbError &e) {
        ShowError(e.message());
        return false;
    }
    return true;
}

void TfrmKHSaleChance::DeleteLineClick()
{
    if (LinesEditable() && dtsDetail->isActive() && dtsDetail->recordCount() > 0)
        dtsDetail->deleteRow();
}

// Tests the values in the dataset, not the texts in the controls, and stops at the first empty one
// with the focus on its control.
bool TfrmKHSaleChance::ValidateData()
{
    if (blank(*dtsBaseInfo, QStringLiteral("Theme"))) {
        ShowHint(QStringLiteral("The them can not be empty!"));
        suidbTheme->setFocus();
        return false;
    }
    if (blank(*dtsBaseInfo, QStringLiteral("ChanceLevelNo"))) {
        ShowHint(QStringLiteral("The Opportunity level can not be empty!"));
        suidblkbChancelevel->setFocus();
        return false;
    }
    return true;
}

// The order matters: the open line must be posted before the balances are added up, and the
// balance must be in the header before the base class saves it.
bool TfrmKHSaleChance::SaveData()
{
    if (editing(*dtsDetail))
        dtsDetail->post();
    // The header may have no edit open when only lines were changed; it needs one before the
    // balance can be set.
    if (!editing(*dtsBaseInfo))
        dtsBaseInfo->edit();
    // The balance is the lines' sum; an emptied quotation has none.
    double sum = 0;
    // Lines without goods are left out, just as SaveQuotationLines leaves them out, so the
    // header's balance matches the stored lines.
    for (int row = 0; row < dtsDetail->recordCount(); ++row)
        if (!dtsDetail->valueAt(row, QStringLiteral("GoodsNo")).toString().isEmpty())
            sum += round4(dtsDetail->valueAt(row, QStringLiteral("DiffAmount")).toDouble());
    // Rounded once more because adding doubles brings back tiny remainders: 0.1 + 0.2 gives
    // 0.30000000000000004, which becomes 0.3.
    dtsBaseInfo->setValue(QStringLiteral("DiffAmount"), round4(sum));
    TfrmRootClientSet::SaveData(); // the client of a new row, then the row
    SaveQuotationLines();
    return true; // the lines were written even when the header kept its values
}

void TfrmKHSaleChance::SaveQuotationLines()
{
    // Runs inside the save's transaction: the stored lines are replaced by
    // the lines shown (none when the quotation was emptied).
    const QSqlDatabase db = DMFM.PADOConnetion1();
    // Read only now, after the base class has saved the header, and used for the delete and for
    // each inserted line.
    const QString key = dtsBaseInfo->text(TableKey);
    sqlCommand(db, QStringLiteral("delete from KHSaleChanceDetail where SaleChanceNo = :k"), {{QStringLiteral("k"), key}});
    // Gives "(SaleChanceNo, GoodsNo, Memo, ...) values (:SaleChanceNo, :GoodsNo, :Memo, ...)".
    // DetailID is not among the columns, so its value is left to the database.
    const QString insert = QStringLiteral("insert into KHSaleChanceDetail (SaleChanceNo, %1) values (:SaleChanceNo, :%2)")
                               .arg(StoredLineFields.join(QStringLiteral(", ")),
                                    StoredLineFields.join(QStringLiteral(", :")));
    for (int row = 0; row < dtsDetail->recordCount(); ++row) {
        if (dtsDetail->valueAt(row, QStringLiteral("GoodsNo")).toString().isEmpty())
            continue; // an entry line without goods
        SqlParams params{{QStringLiteral("SaleChanceNo"), key}};
        for (const QString &field : StoredLineFields) {
            QVariant v = dtsDetail->valueAt(row, field);
            // Numbers are rounded as in the calculator, but an empty one stays null and does not
            // become 0.
            if (LineNumbers.contains(field) && !v.isNull())
                v = round4(v.toDouble());
            params.append({field, v});
        }
        sqlCommand(db, insert, params);
    }
}

void TfrmKHSaleChance::SaveRefused()
{
    suidbTheme->setFocus();
}
