/*
 * Runs the expense and payment bill windows of the purchase and sales sides, and the dialog that
 * picks unpaid bills for a payment. One class serves both sides; captions, messages, keys and the
 * partner column come from the TradeSide that each window holds by reference. The windows check
 * and prepare the header and line data sets, while audit, its undoing and reversal pass through
 * run() to ExpensePosting or PayPosting by order number. In a payment, Import gathers picked bills
 * in a temporary data set, ImportRows turns them into lines, auto allot spreads the header amount
 * over them, and SaveBill fills in derived header columns before the base save.
 */
#include "documents/trade/TradeWindows.h"

#include "common/Messages.h"
#include "core/framework/DataBinding.h"
#include "core/framework/GridMenu.h"
#include "core/framework/RootSelect.h"
#include "core/framework/WorksheetExport.h"
#include "core/routines/DataSetUtils.h"
#include "core/routines/DmQel.h"
#include "core/routines/SqlDictionary.h"
#include "documents/engine/BillCatalogue.h"
#include "documents/engine/BillPosting.h"
#include "documents/engine/RootSelectOrder.h"
#include "documents/trade/ExpensePosting.h"
#include "documents/trade/TradeHeader.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/sys/Clock.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace
{
const QString DateFormat = QStringLiteral("yyyy-MM-dd");

QString formOf(const QString &windowClass)
{
    // Drops a single leading T, so "TfrmJHPay" becomes "frmJHPay"; a name without it is returned
    // unchanged.
    return windowClass.startsWith(QLatin1Char('T')) ? windowClass.mid(1) : windowClass;
}

bool emptyValue(const QVariant &v)
{
    // Text of blanks only counts as empty, but the number 0 does not, because its text is "0".
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// Sets the window's tables, keys and bill type from its catalogue row.
void fromCatalogue(TfrmRootOrder &w, const QString &windowClass)
{
    // The class must have a catalogue row, since the pointer is dereferenced straight after the
    // assertion. A new window therefore needs its row before it can be constructed.
    const TBillCatalogueRow *row = BillCatalogueRow(windowClass);
    Q_ASSERT(row);
    w.strMDataSQL = row->HeaderKey;
    w.strDDataSQL = row->LinesKey;
    w.strMTableName = row->HeaderTable;
    w.strDTableName = row->LinesTable;
    w.strJBBillName = row->BillType;
}

// Writes header columns of the shown bill (in edit mode), with their change
// handlers detached.
void writeHeader(DataSet &header, const QList<QPair<QString, QVariant>> &values)
{
    // Without an open data set and a current bill there is nothing to write to, so the call does
    // nothing and reports nothing.
    if (!header.isActive() || header.isEmpty())
        return;
    QStringList fields;
    for (const auto &v : values)
        fields << v.first;
    // The detaching object lives until the function returns and so covers the setValue calls
    // below. It is given just the listed columns.
    DetachedHandlers detached(header, fields);
    // A record already being added or edited stays in that state. Nothing is posted here either:
    // the values remain part of the pending edit.
    if (header.state() == DataSet::State::Browse)
        header.edit();
    // Columns the header lacks are skipped silently, so a misspelt name shows up only as a value
    // that never arrives.
    for (const auto &[field, value] : values)
        if (header.hasField(field))
            header.setValue(field, value);
}

// Focuses the control, shows the error and returns it.
QString refuse(QWidget *focus, const QString &text)
{
    // ValidateBill returns this text as its own result, where an empty string means the bill
    // passed. The text handed in must therefore not be empty.
    ShowError(text);
    if (focus)
        focus->setFocus();
    return text;
}

} // namespace

// ---- Expense bills -----------------------------------------------------------

TfrmTradeExpense::TfrmTradeExpense(const TradeSide &side, QWidget *parent)
    : TfrmRootOrderBill(formOf(side.ExpenseWindow), parent), m_side(side)
{
    // The catalogue is searched by the full class name, while the base class received the name
    // without its T.
    fromCatalogue(*this, side.ExpenseWindow);
    strModuleCName = side.ExpenseCaption;
    strEmptyLineField = QStringLiteral("ExpenseNo");
    slstFieldNames = {QStringLiteral("ExpenseName"), QStringLiteral("Amount")};
    setWindowTitle(side.ExpenseCaption);
    lblTitle->setText(side.ExpenseCaption);

    suidbPartner = addPicker(2, 0, side.ExpensePartnerLabel, side.ExpensePartnerTag, side.ExpensePartnerName,
                                  QStringLiteral("suidbPartnerName"), QStringLiteral("btSelectPartner"));
    cmbExpenseType = new QComboBox(pnlMain);
    cmbExpenseType->setObjectName(QStringLiteral("cmbExpenseType"));
    cmbExpenseType->addItems({side.PartnerPaysType, side.WePayType, side.SelfFeeType});
    // Adding items to an empty combo box selects the first one, so the choice is cleared again.
    // Otherwise the window would show an expense type before any bill supplies one.
    cmbExpenseType->setCurrentIndex(-1);
    cmbExpenseType->setEnabled(false);
    dsMain->bind(cmbExpenseType, QStringLiteral("ExpenseType"));
    addLabelled(2, 1, QStringLiteral("Expense Type"), cmbExpenseType);
    addPicker(3, 0, QStringLiteral("Department"), 5, QStringLiteral("DepartmentName"),
                   QStringLiteral("suidbDepartmentName"), QStringLiteral("btSelectDepartment"));
    addPicker(3, 1, QStringLiteral("Seller"), 6, QStringLiteral("EmployeeName"),
                   QStringLiteral("suidbEmployeeName"), QStringLiteral("btSelectEmployee"));
    chkCollateMoney = new QCheckBox(side.ExpensePaidBox, pnlMain);
    chkCollateMoney->setObjectName(QLatin1String(SettleBoxes::CollateBoxName));
    addLabelled(4, 0, QString(), chkCollateMoney);
    suidbRePayType = addPicker(4, 1, side.ExpenseAccountLabel, 4, QStringLiteral("RePayName"),
                                    QStringLiteral("suidbRePayType"), QStringLiteral("btSelectRePay"),
                                    QStringLiteral("lblRePayType"));
    addBoundEdit(5, 0, QStringLiteral("Memo"), QStringLiteral("Memo"), QStringLiteral("suidbMemo"));
    connect(bQuery, &QAction::triggered, this, [this] { bQueryExecute(); });
}

QString TfrmTradeExpense::ValidateBill(DataSet &header, DataSet &lines)
{
    // The checks run in a fixed order and stop at the first failure, so the operator sees one
    // message at a time with the focus on the control concerned.
    const TradeSide &s = m_side;
    if (emptyValue(header.value(QStringLiteral("OrderDate"))))
        return refuse(dbOrderDate, s.ExpenseDateEmpty);
    if (emptyValue(header.value(s.PartnerColumn)))
        return refuse(suidbPartner, s.ExpensePartnerEmpty);
    if (cmbExpenseType->currentText().trimmed().isEmpty())
        return refuse(cmbExpenseType, s.ExpenseTypeEmpty);
    if (lines.isEmpty())
        return refuse(nullptr, s.ExpenseNoLines);
    // The account is required only when CollateType is 1. A null CollateType converts to 0 and so
    // needs no account.
    if (header.value(QStringLiteral("CollateType")).toInt() == 1 && emptyValue(header.value(QStringLiteral("RePayType"))))
        return refuse(suidbRePayType, s.ExpenseAccountEmpty);
    return {};
}

QString TfrmTradeExpense::run(const std::function<QString(const BillPosting &)> &operation)
{
    return TradeHeader::RunPosting(operation);
}

QString TfrmTradeExpense::CheckBill(DataSet &, DataSet &)
{
    // The data sets passed in are not used: the posting works from the order number shown in the
    // window. The number is read before run() so that the operation only has to carry it.
    const QString no = ShownOrderNo();
    return run([&](const BillPosting &p) { return ExpensePosting(m_side, p).audit(no); });
}

QString TfrmTradeExpense::UnCheckBill(DataSet &, DataSet &)
{
    const QString no = ShownOrderNo();
    return run([&](const BillPosting &p) { return ExpensePosting(m_side, p).antiAudit(no); });
}

QString TfrmTradeExpense::RedBill(DataSet &, DataSet &)
{
    const QString no = ShownOrderNo();
    // The posting calls back into the window through the last argument, so BuildRedCopy builds the
    // copy for the columns the posting hands over.
    return run([&](const BillPosting &p) {
        return ExpensePosting(m_side, p).reverse(no, nullptr,
                                                 [this](const TRedCopyColumns &c) { return BuildRedCopy(c); });
    });
}

void TfrmTradeExpense::bAddExecute()
{
    // The base goes first because it starts the new bill; writeHeader does nothing while the
    // header has no record.
    TfrmRootOrderBill::bAddExecute();
    chkCollateMoney->setChecked(false);
    writeHeader(*dtsMain, {{QStringLiteral("CollateType"), 0}, {QStringLiteral("ExpenseType"), m_side.PartnerPaysType}});
    // The values were written with their handlers detached, so the bound controls are reloaded to
    // show them.
    dsMain->load();
}

void TfrmTradeExpense::SetsuiToolar(int State)
{
    TfrmRootOrderBill::SetsuiToolar(State);
    // Set after the base call so that this has the last word on the box, which can be changed only
    // while a bill is being added or edited.
    cmbExpenseType->setEnabled(State == tsAdd || State == tsEdit);
}

void TfrmTradeExpense::bQueryExecute()
{
    QueryBillList(*this, m_side.ExpenseListDialog, SqlCondition(QStringLiteral(" 1=1 ")));
}

WindowClass TfrmJHExpense::windowClass()
{
    return MakeWindowClass<TfrmJHExpense>(QStringLiteral("TfrmJHExpense"), PurchaseSide().ExpenseCaption,
                                          WindowKind::MdiChild, WindowOpenMode::Once);
}

WindowClass TfrmXSExpense::windowClass()
{
    return MakeWindowClass<TfrmXSExpense>(QStringLiteral("TfrmXSExpense"), SalesSide().ExpenseCaption,
                                          WindowKind::MdiChild, WindowOpenMode::Once);
}

// ---- Unpaid-bill picker --------------------------------------------------------

TfrmSelectPayDetail::TfrmSelectPayDetail(const TradeSide &side, QWidget *parent)
    : TfrmRootDialog(formOf(side.PayPickerClass), parent), m_side(side)
{
    setWindowTitle(side.PayPickerCaption);
    // Parented to the dialog, so the data set is destroyed with it. The grid shows this set, and
    // SelectRows reads the chosen rows from it by row number.
    dtsMain = new DataSet(this);
    dtsMain->setObjectName(QStringLiteral("dtsMain"));
    auto edit = [this](const QString &name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        return e;
    };
    dtBeginDate = edit(QStringLiteral("dtBeginDate"));
    dtEndDate = edit(QStringLiteral("dtEndDate"));
    edtOrderNo = edit(QStringLiteral("edtOrderNo"));
    auto button = [this](const QString &text, const QString &name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        return b;
    };
    btSearch = button(QStringLiteral("Search"), QStringLiteral("btSearch"));
    btAdvanced = button(side.PayPickerAdvanced, QStringLiteral("btAdvanced"));
    btExport = button(QStringLiteral("Export"), QStringLiteral("btExport"));
    btPrint = button(QStringLiteral("Print"), QStringLiteral("btPrint"));
    btPrint->setVisible(false);
    btSelect = button(QStringLiteral("Select"), QStringLiteral("btSelect"));
    btExit = button(QStringLiteral("Exit"), QStringLiteral("btExit"));
    dbgMain = new DataGrid(this, QStringLiteral("dbgMain"));
    dbgMain->setChoiceList();
    // In this mode a click toggles a row and leaves the others alone, so several bills can be
    // chosen without holding a modifier key.
    dbgMain->setSelectionMode(QAbstractItemView::MultiSelection);
    dbgMain->setDataSet(dtsMain);
    FirstFocus = dbgMain;

    // The key is passed by address and belongs to the side, which must therefore outlive the
    // dialog.
    AddGridMenu(this, dbgMain, &m_side.PayPickerKey);

    auto *top = new QHBoxLayout;
    // Labels and edits are paired by position, so PayPickerLabels must list begin date, end date
    // and order number in this order. A missing entry gives an empty label.
    QLineEdit *const topEdits[] = {dtBeginDate, dtEndDate, edtOrderNo};
    for (int i = 0; i < 3; ++i) {
        top->addWidget(new QLabel(side.PayPickerLabels.value(i), this));
        top->addWidget(topEdits[i]);
    }
    top->addWidget(btSearch);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    for (QPushButton *b : {btAdvanced, btExport, btPrint, btSelect, btExit})
        bottom->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(dbgMain, 1);
    layout->addLayout(bottom);
    resize(760, 420);

    connect(btSearch, &QPushButton::clicked, this, [this] { SearchClick(); });
    connect(btAdvanced, &QPushButton::clicked, this, [this] { AdvancedSearchClick(); });
    connect(btExport, &QPushButton::clicked, this, [this] { ExportClick(); });
    connect(btSelect, &QPushButton::clicked, this, [this] { SelectClick(); });
    connect(dbgMain, &QAbstractItemView::doubleClicked, this, [this] { SelectClick(); });
    connect(btExit, &QPushButton::clicked, this, [this] { reject(); });
}

SqlCondition TfrmSelectPayDetail::baseCondition() const
{
    // The starting point of OpenList, SearchClick and AdvancedSearchClick, so the caller's filter
    // and partner hold for every query of the dialog. The partner number travels as the parameter
    // PickPartner rather than as part of the SQL text, and an empty number adds no condition.
    SqlCondition where = strWhere.isEmpty() ? SqlCondition(QStringLiteral(" 1=1 ")) : strWhere;
    if (!SupplierNo.isEmpty())
        where = where.andWith(SqlCondition(QStringLiteral("%1 = :PickPartner").arg(sqlName(m_side.PartnerColumn)),
                                           {{QStringLiteral("PickPartner"), SupplierNo}}));
    return where;
}

void TfrmSelectPayDetail::IniForm()
{
    TfrmRootDialog::IniForm();
    MainSQL = GetModuleSqlTemplate(m_side.PayPickerKey);
    // Without a template the dates stay blank and the grid is not set up. MainSQL also stays
    // empty, which makes each later open() return false.
    if (MainSQL.isEmpty())
        return;
    // The list first covers the last 15 days up to today: opened on the 20th, it starts at the
    // 5th. The edits must be filled before OpenList, which reads the dates back from their text.
    const QDate today = Clock::current().now().date();
    strBeginDate = today.addDays(-15).toString(DateFormat);
    strEndDate = today.toString(DateFormat);
    dtBeginDate->setText(strBeginDate);
    dtEndDate->setText(strEndDate);
    initDbGrid(dbgMain, m_side.PayPickerKey);
    dbgMain->setDisplayFormat(QStringLiteral("ORderDate"), QStringLiteral("yyyy-MM-dd"));
    OpenList();
}

bool TfrmSelectPayDetail::open(const SqlCondition &condition)
{
    if (MainSQL.isEmpty())
        return false;
    try {
        const TModuleSql sql = FormatModuleSql(MainSQL, condition);
        dtsMain->open(DMFM.PADOConnetion1(), sql.Sql, sql.Params);
        return true;
    } catch (const DbError &e) {
        // A lost connection is passed on to the caller, since changing the search cannot cure it.
        // Other database errors are shown here and end as false.
        if (e.connectionLost())
            throw;
        ShowError(QStringLiteral("The SQL sentence of the DD has solecism!"));
        return false;
    }
}

bool TfrmSelectPayDetail::OpenList()
{
    const QDate begin = TfrmRootSelectOrder::ParseDate(dtBeginDate->text());
    const QDate end = TfrmRootSelectOrder::ParseDate(dtEndDate->text());
    SqlCondition where = baseCondition();
    // Unless both dates can be read, the date condition is left out and the list opens on the base
    // condition alone. SearchClick is stricter and refuses such dates.
    if (begin.isValid() && end.isValid())
        where = where.andWith(TfrmRootSelectOrder::DateCondition(begin, end));
    return open(where);
}

void TfrmSelectPayDetail::SearchClick()
{
    const QDate begin = TfrmRootSelectOrder::ParseDate(dtBeginDate->text());
    const QDate end = TfrmRootSelectOrder::ParseDate(dtEndDate->text());
    if (!begin.isValid() || !end.isValid()) {
        ShowHint(m_side.PayPickerDateRefusal);
        return;
    }
    // The dates are remembered in the normalised format, whatever form was typed; the edits
    // themselves keep the operator's text.
    strBeginDate = begin.toString(DateFormat);
    strEndDate = end.toString(DateFormat);
    SqlCondition where = baseCondition().andWith(TfrmRootSelectOrder::DateCondition(begin, end));
    const QString typed = edtOrderNo->text().trimmed();
    // The typed number narrows the date range further and does not replace it, so a bill outside
    // the dates is not found this way.
    if (!typed.isEmpty())
        where = where.andWith(TfrmSelect::ContainsCondition(QStringLiteral("PDOrderNo"), typed, QStringLiteral("PickNo")));
    open(where);
}

SqlCondition TfrmSelectPayDetail::ChooseFilterCondition()
{
    SqlCondition condition;
    // Cancelling gives an empty condition, which AdvancedSearchClick takes as a sign to leave the
    // list as it is.
    if (!ShowFilterCondition(condition))
        return {};
    return condition;
}

void TfrmSelectPayDetail::AdvancedSearchClick()
{
    const SqlCondition filter = ChooseFilterCondition();
    if (filter.isEmpty())
        return;
    // The filter is added to strWhere and stays there, so a second advanced search narrows the
    // first, and a later ordinary search keeps both. Nothing in the dialog takes a filter off
    // again.
    strWhere = (strWhere.isEmpty() ? SqlCondition(QStringLiteral(" 1=1 ")) : strWhere).andWith(filter);
    // This query has no date or number condition, so the edits are cleared to match what is
    // listed. The next ordinary search needs both dates typed again.
    dtBeginDate->clear();
    dtEndDate->clear();
    edtOrderNo->clear();
    open(baseCondition());
}

QString TfrmSelectPayDetail::ChooseExportFile()
{
    return QFileDialog::getSaveFileName(this, QStringLiteral("Export"), QString(),
                                        QString::fromLatin1(WorkbookExportFilter));
}

void TfrmSelectPayDetail::ExportClick()
{
    const QString file = ChooseExportFile();
    // An empty name means the file dialog was cancelled.
    if (!file.isEmpty())
        ExportTo(file);
}

bool TfrmSelectPayDetail::ExportTo(const QString &fileName)
{
    return ExportGridToXlsFile(*dbgMain, *dtsMain, fileName);
}

void TfrmSelectPayDetail::SelectRows(const QList<int> &rows)
{
    // The caller must supply an open data set. Without one no rows are copied, though SelectClick
    // still closes the dialog.
    if (!dtsReturn || !dtsReturn->isActive())
        return;
    DataSet &out = *dtsReturn;
    const auto copy = [&](const QString &to, const QVariant &value) {
        // Only columns the target has are written, so the caller decides by its field list which
        // of the values below it receives.
        if (out.hasField(to))
            out.setValue(to, value);
    };
    for (int row : rows) {
        // Row numbers outside the list are skipped and do not stop the remaining rows.
        if (row < 0 || row >= dtsMain->recordCount())
            continue;
        const auto v = [&](const char *field) { return dtsMain->valueAt(row, QLatin1String(field)); };
        out.append();
        // From here the list's columns are renamed to those of a payment line; PDOrderNo becomes
        // PayOrderNo, the key ImportRows uses to recognise a bill.
        copy(QStringLiteral("PayOrderNo"), v("PDOrderNo"));
        copy(QStringLiteral("PDOrderDate"), v("ORderDate"));
        copy(QStringLiteral("PDRelateOrderNo"), v("BillOrderNo"));
        copy(QStringLiteral("CollateType"), v("CollateType"));
        copy(QStringLiteral("StoreName"), v("StoreName"));
        copy(QStringLiteral("PDOperator"), v("Operator"));
        copy(QStringLiteral("PDCheckMan"), v("CheckMan"));
        copy(QStringLiteral("PDCheckDate"), v("CheckDate"));
        copy(QStringLiteral("PDDptNAme"), v("DepartMentName"));
        copy(QStringLiteral("PDEployName"), v("EmployeeName"));
        copy(QStringLiteral("TableType"), v("TableType"));
        copy(QStringLiteral("NeedPayAmount"), v("NeedPayAmount"));
        copy(QStringLiteral("RealPayAmount"), v("RealPayAmount"));
        // NowCollated proposes what is still open. With 100 needed and 30 already paid it is 70;
        // when nothing is recorded as paid (null), the full 100 is taken without rounding.
        const QVariant real = v("RealPayAmount");
        copy(QStringLiteral("NowCollated"), real.isNull() ? v("NeedPayAmount").toDouble()
                                                          : PayPosting::round4(v("NeedPayAmount").toDouble() -
                                                                               real.toDouble()));
        copy(QStringLiteral("Adjust"), 0);
        out.post();
    }
}

void TfrmSelectPayDetail::SelectClick()
{
    QList<int> rows;
    if (dbgMain->selectionModel())
        for (const QModelIndex &index : dbgMain->selectionModel()->selectedRows())
            rows << index.row();
    // With no row selected, the current record is taken, provided the list is open and has one.
    if (rows.isEmpty() && dtsMain->isActive() && dtsMain->recNo() >= 0)
        rows << dtsMain->recNo();
    SelectRows(rows);
    // The dialog is accepted even if no row was copied. Callers see the outcome in dtsReturn, so
    // the rows must be in it before this point.
    accept();
}

bool TfrmSelectPayDetail::eventFilter(QObject *watched, QEvent *event)
{
    // The key event may arrive at the grid or at its viewport, so both are checked. Returning true
    // consumes Enter, which keeps the dialog from also acting on it.
    if (event->type() == QEvent::KeyPress && (watched == dbgMain || watched == dbgMain->viewport())) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            SelectClick();
            return true;
        }
    }
    return TfrmRootDialog::eventFilter(watched, event);
}

// ---- Payment bill --------------------------------------------------------------

TfrmTradePay::TfrmTradePay(const TradeSide &side, QWidget *parent)
    : TfrmRootOrderBill(formOf(side.PayWindow), parent), m_side(side)
{
    fromCatalogue(*this, side.PayWindow);
    strModuleCName = side.PayCaption;
    strEmptyLineField = QStringLiteral("PayOrderNo");
    slstFieldNames = {QStringLiteral("PayOrderNo"), QStringLiteral("NeedPayAmount"), QStringLiteral("Amount"),
                      QStringLiteral("RealPayAmount"), QStringLiteral("NowCollated"), QStringLiteral("Adjust")};
    // The header's Amount is typed, never the lines' sum; TAdjustAmount is
    // written by SaveBill.
    slstHeaderSums = {QStringLiteral("TAdjustAmount")};
    StateTexts.NotAudited = side.PayNotAuditedRefusal;
    setWindowTitle(side.PayCaption);
    lblTitle->setText(side.PayCaption);

    suidbPartner = addPicker(2, 0, side.PayPartnerLabel, side.PayPartnerTag, side.PayPartnerName,
                                  QStringLiteral("suidbPartnerName"), QStringLiteral("btSelectPartner"));
    suicmbPayType = new QComboBox(pnlMain);
    suicmbPayType->setObjectName(QStringLiteral("suicmbPayType"));
    // The order of the captions matters: an item's position plus one is the pay type stored in the
    // header and tested throughout this class.
    suicmbPayType->addItems(side.PayTypeCaptions);
    suicmbPayType->setCurrentIndex(-1);
    suicmbPayType->setEnabled(false);
    addLabelled(2, 1, side.PayTypeLabel, suicmbPayType);
    addPicker(3, 0, QStringLiteral("Department"), 5, QStringLiteral("DepartmentName"),
                   QStringLiteral("suidbDepartmentName"), QStringLiteral("btSelectDepartment"));
    addPicker(3, 1, QStringLiteral("Seller"), 6, QStringLiteral("EmployeeName"),
                   QStringLiteral("suidbEmployeeName"), QStringLiteral("btSelectEmployee"));
    suidbRePayType = addPicker(4, 0, side.PayAccountLabel, 4, QStringLiteral("RePayName"),
                                    QStringLiteral("suidbRePayType"), QStringLiteral("btSelectRePay"),
                                    QStringLiteral("lblRePayType"));
    suidbAmount = addBoundEdit(4, 1, side.PayAmountLabel, QStringLiteral("Amount"), QStringLiteral("suidbAmount"));
    addBoundEdit(5, 0, QStringLiteral("Memo"), QStringLiteral("Memo"), QStringLiteral("suidbMemo"));

    // "Import" of this window chooses unpaid bills, not a worksheet.
    btImport = btAA;
    // Removes this window's existing handlers from the action, so one click does not run two
    // imports. It has to come before the connect below, which it would otherwise undo as well.
    disconnect(btAA, &QAction::triggered, this, nullptr);
    connect(btImport, &QAction::triggered, this, [this] { ImportClick(); });
    Importcheck1->setVisible(false);
    BarCode1->setVisible(false);
    btAutoAllot = ToolBar->addAction(QStringLiteral("Auto allot"));
    btAutoAllot->setObjectName(QStringLiteral("btAutoAllot"));
    connect(btAutoAllot, &QAction::triggered, this, [this] { AutoAllotClick(); });
    // The activated signal is sent only when the operator chooses an item. Setting the index in
    // code, as bAddExecute does, therefore does not run PayTypeChanged.
    connect(suicmbPayType, &QComboBox::activated, this, [this](int index) { PayTypeChanged(index); });
    connect(bQuery, &QAction::triggered, this, [this] { bQueryExecute(); });

    // The picker borrows the address of chosen, which is valid because ShowModal returns before
    // this function does. Its result is ignored: a cancelled picker simply leaves chosen without
    // rows.
    choosePayBills = [this](const QString &partnerNo, const SqlCondition &filter, DataSet &chosen) {
        TfrmSelectPayDetail picker(m_side, this);
        picker.SupplierNo = partnerNo;
        picker.strWhere = filter;
        picker.dtsReturn = &chosen;
        picker.ShowModal();
    };
}

int TfrmTradePay::PayType() const
{
    return suicmbPayType->currentIndex() + 1;
}

void TfrmTradePay::emptyLines()
{
    dtsDetail->deleteAll();
    // Numbering restarts along with the lines; blank rows are then added again so that the grid
    // keeps its usual length.
    intSeria = 0;
    PadDataSetRows(*dtsDetail, PadLineCount);
}

void TfrmTradePay::PayTypeChanged(int index)
{
    // On a side with this setting, a change made while saving is disabled is ignored, leaving
    // header and lines untouched.
    if (m_side.PayTypeChangeNeedsSave && !bSave->isEnabled())
        return;
    const PayPosting::PayTypeEffect e = PayPosting::payTypeEffect(index + 1);
    // The label, edit and button of the account picker are found by the object names given to
    // addPicker in the constructor, so renaming one there means renaming it here.
    for (const char *name : {"lblRePayType", "suidbRePayType", "btSelectRePay"})
        if (auto *w = findChild<QWidget *>(QLatin1String(name)))
            w->setEnabled(e.accountEnabled);
    // Account, bank and account name are cleared together, so that no part of the former account
    // stays behind in the header.
    if (e.clearAccount)
        writeHeader(*dtsMain, {{QStringLiteral("RePayType"), QVariant()},
                               {QStringLiteral("BankNo"), QVariant()},
                               {QStringLiteral("RePayName"), QVariant()}});
    writeHeader(*dtsMain, {{QStringLiteral("PayType"), index + 1}});
    dsMain->load();
    if (e.clearLines && dtsDetail->isActive())
        emptyLines();
}

void TfrmTradePay::ImportClick()
{
    // Pay types that take no bills end here without a message; the two refusals below do tell the
    // operator why.
    if (!PayPosting::payTypeEffect(PayType()).importAllowed)
        return;
    if (!bSave->isEnabled() || dbgDetail->isGridReadOnly()) {
        ShowError(m_side.PayImportNotEditing);
        return;
    }
    const QString partner = dtsMain->isEmpty() ? QString() : dtsMain->text(m_side.PartnerColumn);
    if (partner.trimmed().isEmpty()) {
        ShowHint(m_side.PayImportNoPartner);
        return;
    }
    DataSet chosen;
    // The temporary set gets the same columns as the lines, which lets SelectRows fill it and
    // ImportRows copy it by name. It must be created before the picker runs, because SelectRows
    // ignores a set that is not open.
    for (const DataField &f : dtsDetail->fields())
        chosen.addField(f);
    chosen.createDataSet();
    choosePayBills(partner, SqlCondition(m_side.PayImportFilter), chosen);
    ImportRows(chosen);
}

void TfrmTradePay::ImportRows(DataSet &chosen)
{
    DataSet &lines = *dtsDetail;
    // A line still being edited is posted first, so that its bill number counts in the clean-up
    // and the duplicate check below.
    if (lines.state() != DataSet::State::Browse)
        lines.post();
    // Blank padding rows are removed so that imported bills follow the last real line; the padding
    // is put back after the loop.
    DeleteEmptyRows(lines, QStringLiteral("PayOrderNo"));
    intSeria = MaxFieldInDataSet(lines, QStringLiteral("SerialNo"));
    for (int r = 0; r < chosen.recordCount(); ++r) {
        const QString no = chosen.valueAt(r, QStringLiteral("PayOrderNo")).toString();
        if (no.isEmpty())
            continue;
        // Each imported line is posted before the next lookup, so this also catches a bill that
        // occurs twice in chosen.
        if (lines.locate(QStringLiteral("PayOrderNo"), no)) {
            ShowHint(m_side.PayImportedHint.arg(no));
            continue;
        }
        // Writes of the import run no line handler; Amount follows here.
        QStringList fields;
        for (const DataField &f : chosen.fields())
            fields << f.name;
        DetachedHandlers detached(lines, fields);
        lines.append();
        // OrderNo and SerialNo are left out, whatever their letter case, because the line belongs
        // to this bill and gets its own number below.
        for (const DataField &f : chosen.fields())
            if (lines.hasField(f.name) && f.name.compare(QLatin1String("OrderNo"), Qt::CaseInsensitive) != 0 &&
                f.name.compare(QLatin1String("SerialNo"), Qt::CaseInsensitive) != 0)
                lines.setValue(f.name, chosen.valueAt(r, f.name));
        lines.setValue(QStringLiteral("SerialNo"), ++intSeria);
        lines.setValue(QStringLiteral("Adjust"), 0);
        lines.setValue(QStringLiteral("Amount"), lines.value(QStringLiteral("NowCollated")).toDouble());
        lines.post();
    }
    PadDataSetRows(lines, PadLineCount);
    lines.first();
}

void TfrmTradePay::AutoAllotClick()
{
    if (PayType() == 2 || !bSave->isEnabled() || dbgDetail->isGridReadOnly())
        return;
    // Posting first makes sure an amount just typed is in the record before it is read.
    if (dtsMain->state() != DataSet::State::Browse)
        dtsMain->post();
    const double amount = dtsMain->isEmpty() ? 0 : dtsMain->value(QStringLiteral("Amount")).toDouble();
    // The amount is rounded before the test, so a remainder that rounds to 0 is refused like a
    // missing amount.
    if (PayPosting::round4(amount) == 0) {
        ShowError(m_side.PayAllotNoAmount);
        suidbAmount->setFocus();
        return;
    }
    DataSet &lines = *dtsDetail;
    if (lines.state() != DataSet::State::Browse)
        lines.post();
    // Every row gets an entry, padding rows included, marked by whether it has a bill number. This
    // keeps positions equal, so result r belongs to line r; skipping blank rows here would put
    // amounts on the wrong lines.
    QList<PayPosting::AllotLine> in;
    for (int r = 0; r < lines.recordCount(); ++r)
        in.append({!lines.valueAt(r, QStringLiteral("PayOrderNo")).toString().isEmpty(),
                   lines.valueAt(r, QStringLiteral("NeedPayAmount")).toDouble(),
                   lines.valueAt(r, QStringLiteral("RealPayAmount")).toDouble()});
    const QList<std::optional<double>> out = PayPosting::autoAllot(amount, in);
    for (int r = 0; r < out.size(); ++r) {
        // No value means the allotment leaves this line as it is, which differs from a value of 0,
        // which is written.
        if (!out.at(r))
            continue;
        lines.moveTo(r);
        lines.edit();
        lines.setValue(QStringLiteral("NowCollated"), *out.at(r)); // the collation hook keeps Amount
        lines.post();
    }
    lines.first();
}

QString TfrmTradePay::SaveBill(int flag)
{
    try {
        // Posts the line being edited so that the sum of Adjust below includes it.
        if (dtsDetail->state() != DataSet::State::Browse)
            dtsDetail->post();
        // With no pay type chosen, null is stored instead of 0.
        writeHeader(*dtsMain, {{QStringLiteral("PayType"), PayType() > 0 ? QVariant(PayType()) : QVariant()},
                               {QStringLiteral("TAdjustAmount"), dtsDetail->sum(QStringLiteral("Adjust"))}});
        if (!PayPosting::payTypeEffect(PayType()).importAllowed && dtsDetail->isActive()) {
            // Pay types without lines store none.
            dtsDetail->deleteAll();
        }
    } catch (const std::exception &e) {
        // A failure while preparing the bill ends the save here, before the base class is asked to
        // store anything.
        return ShowSaveError(e);
    }
    return TfrmRootOrderBill::SaveBill(flag);
}

QString TfrmTradePay::ValidateBill(DataSet &header, DataSet &lines)
{
    const TradeSide &s = m_side;
    const int type = PayType();
    if (emptyValue(header.value(QStringLiteral("OrderDate"))))
        return refuse(dbOrderDate, s.PayDateEmpty);
    if (emptyValue(header.value(s.PartnerColumn)))
        return refuse(suidbPartner, s.PayPartnerEmpty);
    if (type < 1)
        return refuse(suicmbPayType, s.PayTypeEmpty);
    // The account is required for every pay type except 3 and 4, and is judged by the text shown
    // in the edit, not by the header column.
    if (suidbRePayType->text().trimmed().isEmpty() && type != 3 && type != 4)
        return refuse(suidbRePayType, s.PayAccountEmpty);
    if (emptyValue(header.value(QStringLiteral("Amount"))))
        return refuse(suidbAmount, s.PayAmountEmpty);
    // Only pay types 1 and 3 settle bills, so only they need lines and a matching total. Both
    // sides are rounded before comparing, since sums of doubles are inexact: lines of 0.1 and 0.2
    // would otherwise not equal a header amount of 0.3.
    if (type == 1 || type == 3) {
        if (lines.isEmpty())
            return refuse(nullptr, s.PayNoLines);
        if (PayPosting::round4(header.value(QStringLiteral("Amount")).toDouble()) !=
            PayPosting::round4(lines.sum(QStringLiteral("Amount"))))
            return refuse(suidbAmount, s.PayTotalDiffers);
    }
    return {};
}

QString TfrmTradePay::run(const std::function<QString(const BillPosting &)> &operation)
{
    return TradeHeader::RunPosting(operation);
}

QString TfrmTradePay::CheckBill(DataSet &, DataSet &)
{
    const QString no = ShownOrderNo();
    return run([&](const BillPosting &p) { return PayPosting(m_side, p).audit(no); });
}

QString TfrmTradePay::UnCheckBill(DataSet &, DataSet &)
{
    const QString no = ShownOrderNo();
    return run([&](const BillPosting &p) { return PayPosting(m_side, p).antiAudit(no); });
}

QString TfrmTradePay::RedBill(DataSet &, DataSet &)
{
    const QString no = ShownOrderNo();
    return run([&](const BillPosting &p) {
        return PayPosting(m_side, p).reverse(no, nullptr, [this](const TRedCopyColumns &c) { return BuildRedCopy(c); });
    });
}

void TfrmTradePay::bAddExecute()
{
    TfrmRootOrderBill::bAddExecute();
    // Index 0 is pay type 1. Setting it in code does not run PayTypeChanged, so the header value
    // and the account controls are set by hand below.
    suicmbPayType->setCurrentIndex(0);
    suicmbPayType->setEnabled(true);
    writeHeader(*dtsMain, {{QStringLiteral("PayType"), 1}});
    for (const char *name : {"lblRePayType", "suidbRePayType", "btSelectRePay"})
        if (auto *w = findChild<QWidget *>(QLatin1String(name)))
            w->setEnabled(true);
}

void TfrmTradePay::bEditExecute()
{
    TfrmRootOrderBill::bEditExecute();
    // Follows the save button because the base class may not have entered editing; the box must
    // not open for change in that case.
    suicmbPayType->setEnabled(bSave->isEnabled());
}

void TfrmTradePay::SetsuiToolar(int State)
{
    TfrmRootOrderBill::SetsuiToolar(State);
    // Reads the save button after the base call has set it for the new state; reading it earlier
    // would give the previous one.
    suicmbPayType->setEnabled(bSave->isEnabled());
    setActionEnabled(btAutoAllot, bSave->isEnabled());
}

void TfrmTradePay::dtsMainAfterOpen()
{
    TfrmRootOrderBill::dtsMainAfterOpen();
    // This box is not bound to the data set, so the stored type is shown by hand, with signals
    // blocked because this is no change by the operator. Types 1 to 5 become index 0 to 4, so 3
    // gives 2; a missing bill or any other value gives -1, no choice.
    const QSignalBlocker block(suicmbPayType);
    const int type = dtsMain->isEmpty() ? 0 : dtsMain->value(QStringLiteral("PayType")).toInt();
    suicmbPayType->setCurrentIndex(type >= 1 && type <= 5 ? type - 1 : -1);
    suicmbPayType->setEnabled(bSave->isEnabled());
}

void TfrmTradePay::bQueryExecute()
{
    QueryBillList(*this, m_side.PayListDialog, SqlCondition());
}

WindowClass TfrmJHPay::windowClass()
{
    return MakeWindowClass<TfrmJHPay>(QStringLiteral("TfrmJHPay"), PurchaseSide().PayCaption, WindowKind::MdiChild,
                                      WindowOpenMode::Once);
}

WindowClass TfrmXSPay::windowClass()
{
    // The registered name is taken from the side, the same PayWindow by which the constructor
    // finds its catalogue row. The other three windows state their names literally.
    return MakeWindowClass<TfrmXSPay>(SalesSide().PayWindow, SalesSide().PayCaption, WindowKind::MdiChild,
                                      WindowOpenMode::Once);
}

// ---- Registration ----------------------------------------------------------------

QStringList RegisterExpensePayWindows()
{
    QStringList added;
    for (WindowClass cls : {TfrmJHExpense::windowClass(), TfrmXSExpense::windowClass(), TfrmJHPay::windowClass(),
                            TfrmXSPay::windowClass()}) {
        // The name is copied first because cls is moved into the registry on the next line. Only
        // windows the registry accepts are reported.
        const QString name = cls.className;
        if (WindowRegistry::instance().add(std::move(cls)))
            added << name;
    }
    // Each side contributes two list dialogs, one for expenses and one for payments, under the
    // names that the query buttons pass to QueryBillList.
    QList<BillListDialog> lists;
    for (const TradeSide *s : {&PurchaseSide(), &SalesSide()}) {
        lists.append({s->ExpenseListDialog, QStringLiteral("Bill List"), s->ExpenseListKey, s->ExpenseListLinesKey});
        lists.append({s->PayListDialog, QStringLiteral("Bill List"), s->PayListKey, s->PayListLinesKey});
    }
    added << RegisterBillListWindows(lists);
    return added;
}
