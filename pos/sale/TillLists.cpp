/*
 * Runs the till's query windows (goods, promotions, saved bills) and the window where a cashier
 * changes the password. The list windows share TillList: a derived constructor adds its filters
 * and buttons, the first show checks the cashier's right and runs Search, and Search turns the
 * filled edits into bound SQL conditions and fills the grid. The bill window can mix rows of two
 * stores in one grid, so it remembers where the local rows begin and reads lines, reprints and
 * resends by that mark. The password window uses the same check of the right, but writes to both
 * the server and the local store.
 */
#include "pos/sale/TillLists.h"

#include "common/Messages.h"
#include "common/Password.h"
#include "platform/db/DbError.h"
#include "platform/sheet/XlsxWriter.h"
#include "platform/sys/Clock.h"
#include "pos/core/Cashier.h"
#include "pos/core/PosContext.h"
#include "pos/core/Stores.h"
#include "pos/devices/ReceiptTemplate.h"
#include "pos/keypads/ScreenKeyboard.h"
#include "pos/sale/AskInput.h"
#include "pos/sale/SaveBill.h"
#include "pos/sale/TillTable.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace till
{

// Empty until something is assigned to it. SendAgain tests it before the call, since calling an
// empty std::function throws.
std::function<bool(const QString &orderNo)> SendBillAgain;

namespace
{

// The two wordings differ only in capitals; FormShow asks for the lower-case one for the promotion
// list alone.
QString modeText(bool lowerCase)
{
    if (lowerCase)
        return PosContext.Online ? QStringLiteral("linked-net sale") : QStringLiteral("off-net sale");
    return PosContext.Online ? QStringLiteral("Linked-Net Sale") : QStringLiteral("Off-net sale");
}

// True means refused. A right that cannot be read counts as missing: allowed stays false after a
// DbError, so the cashier sees the error and then the refusal.
bool refusedWithout(int right, QDialog *window)
{
    bool allowed = false;
    try {
        allowed = HasCashierRight(PosContext.CashierNo, right);
    } catch (const DbError &e) {
        ShowError(e.message());
    }
    if (!allowed) {
        ShowHint(QString::fromLatin1(NotAuthorizedText));
        // The check runs while the window is still being shown, so the closing is put off until
        // control is back in the event loop. With the window as context, the call is dropped if
        // the window is destroyed first.
        QTimer::singleShot(0, window, &QDialog::reject);
    }
    return !allowed;
}

// The goods columns of the lists, bound "contains" filters.
const QString GoodsColumns = QStringLiteral("GoodsCode, BarCode, GoodsName, Model, BaseUnit");

} // namespace

// Builds the parts all lists share. Search is not run here, because the derived part with its
// filters does not exist yet; FormShow does it on the first show.
TillList::TillList(const QString &name, const QString &caption, int right, const QString &modeCaption,
                   const QStringList &titles, QWidget *parent)
    : QDialog(parent), m_right(right), m_modeCaption(modeCaption)
{
    setObjectName(name);
    setWindowTitle(caption);
    auto *root = new QVBoxLayout(this);
    auto *mode = new QHBoxLayout;
    mode->addWidget(new QLabel(modeCaption, this));
    lblMode = new QLabel(this);
    lblMode->setObjectName(QStringLiteral("lblMode"));
    mode->addWidget(lblMode);
    mode->addStretch();
    root->addLayout(mode);
    m_filters = new QHBoxLayout;
    root->addLayout(m_filters);
    // Created here but not placed: each derived constructor adds it to the filter row after its
    // own filters, so that it stands to their right.
    btnSearch = new QPushButton(QStringLiteral("Search"), this);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    // Without this, QDialog could make it the default button, and Enter in a filter edit would
    // press it.
    btnSearch->setAutoDefault(false);
    grdList = MakeTillTable(this, QStringLiteral("grdList"), titles);
    root->addWidget(grdList, 1);
    connect(btnSearch, &QPushButton::clicked, this, [this] { Search(); });
    // Kept as a replaceable function so that Export does not depend on the file dialog itself. An
    // empty result means the user cancelled.
    ChooseFile = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Export"), QString(),
                                            QString::fromLatin1(WorkbookExportFilter));
    };
    resize(900, 520);
}

// A null row puts the button in the filter row; the bill list passes its own row to get its
// buttons below the lines.
QPushButton *TillList::addButton(const QString &caption, const QString &name, std::function<void()> clicked,
                                 QBoxLayout *row)
{
    auto *b = new QPushButton(caption, this);
    b->setObjectName(name);
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, std::move(clicked));
    (row ? row : m_filters)->addWidget(b);
    return b;
}

// Writes what the grid holds, that is the rows of the last search, without querying again. False
// covers an empty grid (with a hint), a cancelled file choice (silent) and a failed export.
bool TillList::Export(QTableWidget *grid)
{
    if (grid->rowCount() == 0) {
        ShowHint(QString::fromLatin1(TillNoDataText));
        return false;
    }
    QString file = ChooseFile().trimmed();
    if (file.isEmpty())
        return false;
    return ExportTillTable(grid, WorkbookExportFileName(file));
}

// The name does double duty: filter finds the edit by it, and containsConditions puts it into the
// SQL as a column name. It must therefore be a fixed text in the code and a column the list's
// query knows.
QLineEdit *TillList::addFilter(const QString &caption, const QString &name)
{
    m_filters->addWidget(new QLabel(caption, this));
    auto *e = new QLineEdit(this);
    e->setObjectName(name);
    // Room for a code or a bar code even on the widest filter row.
    e->setMinimumWidth(e->fontMetrics().averageCharWidth() * 14);
    OpenScreenKeyboardOnDoubleClick(e);
    m_filters->addWidget(e);
    m_edits << e;
    return e;
}

// Null when this window has no edit of that name.
QLineEdit *TillList::filter(const QString &name) const
{
    return findChild<QLineEdit *>(name);
}

// Builds one " and ..." condition for each filter that is not blank and appends its value to
// params, so it has to run before the query is executed with them. Only column names enter the SQL
// text; what the user typed is bound. All conditions must hold together, and letter case is
// ignored.
QString TillList::containsConditions(SqlParams &params) const
{
    QString where;
    for (QLineEdit *e : m_edits) {
        const QString text = e->text().trimmed();
        if (text.isEmpty())
            continue;
        // The edit's object name is the column (a name of this program).
        const QString key = QStringLiteral("f%1").arg(params.size());
        where += QStringLiteral(" and lower(%1) like lower(:%2) escape '\\'").arg(e->objectName(), key);
        params.append({key, ContainsPattern(text)});
    }
    return where;
}

// Set before the check, so that showEvent does not repeat the work, even after a refusal or when
// FormShow was called before the window was shown. True means the cashier has the right: a failed
// search is reported, but the window stays open with its filters usable.
bool TillList::FormShow()
{
    m_shown = true;
    if (refusedWithout(m_right, this))
        return false;
    lblMode->setText(modeText(objectName() == QLatin1String("frmQrySPGoods")));
    try {
        Search();
    } catch (const DbError &e) {
        ShowError(e.message());
    }
    return true;
}

// Qt also sends show events later, for instance when a minimized window is restored. The flag
// keeps those from searching again and replacing the rows.
void TillList::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown)
        FormShow();
}

// The titles must follow the order of the selected columns: the five of GoodsColumns first, then
// the five that Search names.
TfrmQryGoods::TfrmQryGoods(QWidget *parent)
    : TillList(QStringLiteral("frmQryGoods"), QStringLiteral("Look Goods "), 7,
               QStringLiteral("Current Mode："),
               {QStringLiteral("Goods Code"), QStringLiteral("Bar Code"), QStringLiteral("Goods Name"),
                QStringLiteral("Model"), QStringLiteral("Unit"), QStringLiteral("Producing area"),
                QStringLiteral("Manufacturer "), QStringLiteral("Minmum selling price"),
                QStringLiteral("Standard selling price "), QStringLiteral("Member Price")},
               parent)
{
    addFilter(QStringLiteral("Goods Code"), QStringLiteral("GoodsCode"));
    addFilter(QStringLiteral("Bar Code"), QStringLiteral("BarCode"));
    addFilter(QStringLiteral("Goods Name"), QStringLiteral("GoodsName"));
    m_filters->addWidget(btnSearch);
    btnExport = addButton(QStringLiteral("Export"), QStringLiteral("btnExport"), [this] { Export(grdList); });
}

// The condition "1 = 1" holds for every row; it is there so that the filter conditions, which
// begin with " and ", can follow the where.
void TfrmQryGoods::Search()
{
    listGoods(QStringLiteral("ProduceArea, ProduceName, MinSPrice, SRefPrice, MemberPrice"),
              QStringLiteral("1 = 1"));
}

// Both arguments go into the statement as SQL text, so they must be literals of this program and
// not user input. With "cola" in the goods name filter, the full goods list runs "where 1 = 1 and
// lower(GoodsName) like lower(:f0) ...", ordered by GoodsCode.
void TillList::listGoods(const QString &columns, const QString &condition)
{
    SqlParams params;
    const QString where = containsConditions(params);
    QSqlQuery q = byMode().exec(QStringLiteral("select %1, %2 from JBGoods where %3%4 order by GoodsCode")
                                    .arg(GoodsColumns, columns, condition, where),
                                params);
    FillTillTable(grdList, q);
}

TfrmQrySPGoods::TfrmQrySPGoods(QWidget *parent)
    : TillList(QStringLiteral("frmQrySPGoods"), QStringLiteral("Sales promotion goods list"), 7,
               QStringLiteral("Current work mode："),
               {QStringLiteral("Goods Code"), QStringLiteral("Bar Code"), QStringLiteral("Goods Name"),
                QStringLiteral("Model"), QStringLiteral("Unit"), QStringLiteral("Price"),
                QStringLiteral("Promote price"), QStringLiteral("Beginning time"),
                QStringLiteral("Ending time"), QStringLiteral("promotion quantity"),
                QStringLiteral("Already sales promotion quantity")},
               parent)
{
    addFilter(QStringLiteral("Goods Code"), QStringLiteral("GoodsCode"));
    addFilter(QStringLiteral("Bar Code"), QStringLiteral("BarCode"));
    addFilter(QStringLiteral("Goods Name"), QStringLiteral("GoodsName"));
    m_filters->addWidget(new QLabel(QStringLiteral("Sales Promotion type"), this));
    cboKind = new QComboBox(this);
    cboKind->setObjectName(QStringLiteral("cboKind"));
    cboKind->addItems({QStringLiteral("sales promotion by time"), QStringLiteral("sales promotion by qty"),
                       QStringLiteral("sales promotion by time and qty")});
    m_filters->addWidget(cboKind);
    m_filters->addWidget(btnSearch);
    btnExport = addButton(QStringLiteral("Export"), QStringLiteral("btnExport"), [this] { Export(grdList); });
    connect(cboKind, &QComboBox::currentIndexChanged, this, &TfrmQrySPGoods::KindChanged);
    // The combo box took index 0 when its items were added, before the signal was connected, so
    // the columns are set up once by hand.
    KindChanged();
    resize(1100, 520);
}

// Hides the columns that mean nothing for the chosen kind: index 0 (time) hides the quantities in
// 9 and 10, index 1 (quantity) hides the times in 7 and 8, index 2 shows all four. Nothing is
// queried here; the rows change with the next Search.
void TfrmQrySPGoods::KindChanged()
{
    const int kind = cboKind->currentIndex();
    const bool dates = kind != 1, quantities = kind != 0;
    grdList->setColumnHidden(7, !dates);
    grdList->setColumnHidden(8, !dates);
    grdList->setColumnHidden(9, !quantities);
    grdList->setColumnHidden(10, !quantities);
}

// The entries follow the order of the combo box, so index 0 asks for SalesType 1 and index 2 for
// SalesType 3. The clamp turns -1, an empty selection, into the first kind. The selected columns
// must keep their order, as KindChanged hides them by number.
void TfrmQrySPGoods::Search()
{
    static const QString kinds[] = {
        QStringLiteral("SalesType = 1 and SBeginDate is not null and SEndDate is not null"),
        QStringLiteral("SalesType = 2 and coalesce(SalesQty, 0) <> 0"),
        QStringLiteral("SalesType = 3 and coalesce(SalesQty, 0) <> 0 and SBeginDate is not null and SEndDate "
                       "is not null"),
    };
    listGoods(QStringLiteral("SRefPrice, SalesPrice, SBeginDate, SEndDate, SalesQty, FinishSaleQty"),
              kinds[std::clamp(cboKind->currentIndex(), 0, 2)]);
}

// Builds the bill grid on top and the lines of the current bill below it. The base class has
// already created the layout, so whatever is added to it here lands under the bill grid.
TfrmQrySaleDetail::TfrmQrySaleDetail(QWidget *parent)
    : TillList(QStringLiteral("frmQrySaleDetail"), QStringLiteral("Pos Bill list"), 4,
               QStringLiteral("Current work mode："),
               {QStringLiteral("Bill No."), QStringLiteral("Bill Date"), QStringLiteral("Cashier"),
                QStringLiteral("Guide"), QStringLiteral("Card Id"), QStringLiteral("Qty"),
                QStringLiteral("Amount"), QStringLiteral("Decimal deduction"),
                QStringLiteral("Received Amount"), QStringLiteral("Memo")},
               parent)
{
    m_filters->addWidget(new QLabel(QStringLiteral("Beginning Date"), this));
    dtpBegin = new QDateEdit(this);
    dtpBegin->setObjectName(QStringLiteral("dtpBegin"));
    dtpBegin->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpBegin->setCalendarPopup(true);
    m_filters->addWidget(dtpBegin);
    m_filters->addWidget(new QLabel(QStringLiteral("Ending Date"), this));
    dtpEnd = new QDateEdit(this);
    dtpEnd->setObjectName(QStringLiteral("dtpEnd"));
    dtpEnd->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpEnd->setCalendarPopup(true);
    m_filters->addWidget(dtpEnd);
    // These three names are columns of the outer select in Search, where the cashier and the guide
    // appear by name, not by number.
    addFilter(QStringLiteral("Bill No."), QStringLiteral("OrderNo"));
    addFilter(QStringLiteral("Cashier"), QStringLiteral("CashierName"));
    addFilter(QStringLiteral("Shopping Guide"), QStringLiteral("EmployeeName"));
    m_filters->addWidget(btnSearch);
    lblTotals = new QLabel(this);
    lblTotals->setObjectName(QStringLiteral("lblTotals"));
    layout()->addWidget(lblTotals);
    grdLines =
        MakeTillTable(this, QStringLiteral("grdLines"),
                      {QStringLiteral("Goods Code"), QStringLiteral("Bar Code"), QStringLiteral("Goods Name"),
                       QStringLiteral("Model"), QStringLiteral("Unit"), QStringLiteral("Qty"),
                       QStringLiteral("Standard Price"), QStringLiteral("Price"), QStringLiteral("Discount"),
                       QStringLiteral("Amount"), QStringLiteral("Memo")});
    layout()->addWidget(grdLines);
    // Counted from 0: Amount, Decimal deduction and Received Amount of the bills; Standard Price,
    // Price and Amount of the lines. Column 8 of the lines is the discount and is left out.
    SetTillMoneyColumns(grdList, {6, 7, 8});
    SetTillMoneyColumns(grdLines, {6, 7, 9});
    // The export and print buttons under the lines.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    btnExportMain = addButton(QStringLiteral("Export main"), QStringLiteral("btnExportMain"),
                              [this] { Export(grdList); }, buttons);
    btnExportDetail = addButton(QStringLiteral("Export detail"), QStringLiteral("btnExportDetail"),
                                [this] { Export(grdLines); }, buttons);
    btnPrint = addButton(QStringLiteral("Print"), QStringLiteral("btnPrint"), [this] { Print(); }, buttons);
    btnSendAgain =
        addButton(QStringLiteral("Send again"), QStringLiteral("btnSendAgain"), [this] { SendAgain(); }, buttons);
    // layout() returns a plain QLayout, which has no addLayout. The cast holds because the
    // TillList constructor installs a QVBoxLayout.
    static_cast<QBoxLayout *>(layout())->addLayout(buttons);
    // The action appears on no button or menu; adding it to the window is what makes Ctrl+Alt+Y
    // work there.
    auto *design = new QAction(this);
    design->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Y));
    design->setShortcutContext(Qt::WindowShortcut);
    connect(design, &QAction::triggered, this, &TfrmQrySaleDetail::Design);
    addAction(design);
    // A replaceable function, like ChooseFile. Print relies on its contract: false with the reason
    // in error when nothing was printed.
    PrintBill = [](const ReceiptHeader &header, const QList<ReceiptLine> &lines, const ReceiptPeople &people,
                   QString *error) {
        return PrintReceiptTemplate(SaleReprintTemplateFile(), header, lines, people, error);
    };
    // The list opens with the bills of yesterday and today.
    const QDate today = Clock::current().now().date();
    dtpBegin->setDate(today.addDays(-1));
    dtpEnd->setDate(today);
    // Moving to another cell loads that bill's lines. While Search refills the grid the current
    // cell can change too, and m_loading keeps that from starting queries on a half-filled list.
    connect(grdList, &QTableWidget::currentCellChanged, this, [this] {
        if (!m_loading)
            LoadLines();
    });
    resize(1100, 640);
}

void TfrmQrySaleDetail::Search()
{
    const QDate begin = dtpBegin->date(), end = dtpEnd->date();
    if (!begin.isValid() || !end.isValid()) {
        ShowHint(QStringLiteral("Please choose the beginning date and ending date!"));
        return;
    }
    // The upper bound is the day after the ending date, compared with "<". An ending date of the
    // 2nd binds the 3rd, so bills from any hour of the 2nd are found.
    SqlParams params{{"shop", PosContext.ShopNo}, {"from", begin}, {"to", end.addDays(1)}};
    const QString where = containsConditions(params);
    // The inner select gives the joined columns plain names, so that the filters can use them
    // without table prefixes. Its column order is that of the grid titles, and other methods rely
    // on it by number: 0 is the bill number, 5 to 8 are summed, 9 is the memo. The marks %1 and %2
    // take the filters and the limit to set-aside bills.
    const QString sql = QStringLiteral(
        "select * from (select a.OrderNo, a.OrderDate, c.CashierName, e.EmployeeName, a.CardCode,"
        " (select coalesce(sum(d.Quantity), 0) from QTSaleOrderDetail d where d.OrderNo = a.OrderNo) as "
        "Qty,"
        " a.Amount, a.AdjustAmount, a.RealAmount, a.Memo"
        " from QTSaleOrder a left join QTCashier c on c.CashierNo = a.CashierNo"
        " left join JBEmployee e on e.EmployeeNo = a.EmployeeNo"
        " where a.ShopNo = :shop and a.OrderDate >= :from and a.OrderDate < :to) l"
        " where 1 = 1%1%2 order by OrderNo");
    m_loading = true;
    QSqlQuery q = byMode().exec(sql.arg(where, QString()), params);
    FillTillTable(grdList, q);
    // Bills the server refused at up-sending stay on the till, set aside:
    // listed with the reason (linked-net after the server's bills).
    m_setAside.clear();
    // No row counts as local until bills of the local store are appended below.
    m_firstLocalRow = -1;
    try {
        for (const BillReason &bill : SetAsideBills(local()))
            m_setAside.insert(bill.OrderNo, bill.Reason);
    } catch (const DbError &) {
        // A store that cannot tell lists no bill as set aside.
    }
    if (PosContext.Online && !m_setAside.isEmpty()) {
        // The row count before appending is the first local row: after 12 server bills, rows 12
        // and up come from the local store. The same filters and dates apply to them, so it can
        // happen that none are added.
        m_firstLocalRow = grdList->rowCount();
        QSqlQuery aside = local().exec(
            sql.arg(where, QStringLiteral(" and OrderNo in (select OrderNo from QTSetAsideBill)")), params);
        FillTillTable(grdList, aside, true);
    }
    // In linked-net mode only the appended rows are marked, so a server bill with the same number
    // keeps its memo. In off-net mode a matching number is enough. The reason takes the place of
    // the memo in the grid only.
    for (int r = 0; r < grdList->rowCount(); ++r) {
        const auto reason = m_setAside.constFind(grdList->item(r, 0)->text());
        if (reason != m_setAside.cend() && (!PosContext.Online || isLocalRow(r)))
            grdList->item(r, 9)->setText(QStringLiteral("Set aside, not sent: ") + *reason);
    }
    // The old lines belong to a bill of the previous result; they would otherwise stay under the
    // new list.
    grdLines->setRowCount(0);
    // The totals are read back from the grid cells, so they cover the appended local bills as
    // well. An empty cell counts as 0.
    double qty = 0, amount = 0, adjust = 0, received = 0;
    for (int r = 0; r < grdList->rowCount(); ++r) {
        qty += grdList->item(r, 5)->text().toDouble();
        amount += grdList->item(r, 6)->text().toDouble();
        adjust += grdList->item(r, 7)->text().toDouble();
        received += grdList->item(r, 8)->text().toDouble();
    }
    lblTotals->setText(
        QStringLiteral("Total  Qty: %1   Amount: %2   Decimal deduction: %3   Received Amount: %4")
            .arg(qty)
            .arg(amount, 0, 'f', 2)
            .arg(adjust, 0, 'f', 2)
            .arg(received, 0, 'f', 2));
    m_loading = false;
}

// Empty when no row is current; currentBill takes that as no bill chosen.
QString TfrmQrySaleDetail::currentOrderNo() const
{
    const int row = grdList->currentRow();
    return row >= 0 && grdList->item(row, 0) ? grdList->item(row, 0)->text() : QString();
}

// The first test is needed because every row number is greater than the -1 that stands for no
// local rows.
bool TfrmQrySaleDetail::isLocalRow(int row) const
{
    return m_firstLocalRow >= 0 && row >= m_firstLocalRow;
}

// The same bill number could be found in either store, so a bill has to be read from the store its
// row came from. With no current row the answer is the store of the mode.
const PosStore &TfrmQrySaleDetail::currentStore() const
{
    return isLocalRow(grdList->currentRow()) ? static_cast<const PosStore &>(local()) : byMode();
}

// The checks go from the choice to the mode to the right, so a set-aside bill picked in off-net
// mode gets the hint to switch modes. In linked-net mode the row itself must be a local one; a
// server row with the same number does not qualify.
bool TfrmQrySaleDetail::SendAgain()
{
    const QString orderNo = currentOrderNo();
    if (!m_setAside.contains(orderNo) || (PosContext.Online && !isLocalRow(grdList->currentRow()))) {
        ShowHint(QStringLiteral("Please choose a bill set aside at up-sending!"));
        return false;
    }
    if (!PosContext.Online) {
        ShowHint(QStringLiteral("You should up-sent the data under the [linked-net sale] mode! Switch to the "
                                "[linked-net sale] mode."));
        return false;
    }
    if (!CashierMayShowingErrors(RetrySetAsideRight) || !SendBillAgain)
        return false;
    const bool sent = SendBillAgain(orderNo);
    // The list is read again whether or not the sending succeeded, so that it shows what is set
    // aside now.
    Search();
    return sent;
}

// The left join keeps a line whose goods are no longer in JBGoods; its goods columns are then
// empty.
void TfrmQrySaleDetail::LoadLines()
{
    const QString orderNo = currentOrderNo();
    QSqlQuery q = currentStore().exec(
        QStringLiteral("select g.GoodsCode, g.BarCode, g.GoodsName, g.Model, g.BaseUnit,"
                       " d.Quantity, d.OrigPrice, d.Price, d.Discount, d.Amount, d.Memo"
                       " from QTSaleOrderDetail d left join JBGoods g on g.GoodsNo = d.GoodsNo"
                       " where d.OrderNo = :no order by d.SerialNo"),
        {{"no", orderNo}});
    FillTillTable(grdLines, q);
}

// Reads the bill from its store again instead of from the grid, which lacks the cash, card and
// change amounts. False when no row is current or the bill is no longer there; header, lines and
// people are then left as they were passed in.
bool TfrmQrySaleDetail::currentBill(ReceiptHeader &header, QList<ReceiptLine> &lines,
                                    ReceiptPeople &people) const
{
    const QString orderNo = currentOrderNo();
    if (orderNo.isEmpty())
        return false;
    const PosStore &store = currentStore();
    QSqlQuery h = store.exec(
        QStringLiteral("select a.OrderNo, a.OrderDate, a.RealAmount, a.BackAmount, a.CardCode, a.CashAmount,"
                       " a.CardAmount, e.EmployeeCode, e.EmployeeName, c.HolderNAme, c.PointTotal, c.Amount"
                       " from QTSaleOrder a left join JBEmployee e on e.EmployeeNo = a.EmployeeNo"
                       " left join QTCards c on c.CardsCode = a.CardCode where a.OrderNo = :no"),
        {{"no", orderNo}});
    // The values below are taken by position, so a change to the select list must be followed
    // there. A bill without a guide or card still gives a row through the left joins, with empty
    // texts and zeros for the missing parts.
    if (!h.next())
        return false;
    header.OrderNo = h.value(0).toString();
    header.OrderDate = h.value(1).toDateTime();
    header.RealAmount = h.value(2).toDouble();
    header.BackAmount = h.value(3).toDouble();
    header.CardCode = h.value(4).toString();
    header.CashAmount = h.value(5).toDouble();
    header.CardAmount = h.value(6).toDouble();
    // The reprint names the bill's own guide and card (the card's points
    // and balance as they are now), not those of the sale in progress.
    people.CashierName = PosContext.CashierName;
    people.GuideCode = h.value(7).toString();
    people.GuideName = h.value(8).toString();
    people.CardCode = header.CardCode;
    people.HolderName = h.value(9).toString();
    people.CardPoints = h.value(10).toDouble();
    people.CardBalance = h.value(11).toDouble();
    QSqlQuery l = store.exec(QStringLiteral("select g.GoodsCode, g.GoodsName, g.BarCode, d.Quantity, d.Price,"
                                            " d.Discount, d.Amount, d.Memo from QTSaleOrderDetail d"
                                            " left join JBGoods g on g.GoodsNo = d.GoodsNo"
                                            " where d.OrderNo = :no order by d.SerialNo"),
                             {{"no", orderNo}});
    lines.clear();
    while (l.next()) {
        // A missing discount is read as 100, the full price in percent; converting the null
        // directly would give 0.
        ReceiptLine line{l.value(0).toString(), l.value(1).toString(), l.value(2).toString(),
                         l.value(3).toDouble(),  l.value(4).toDouble(),
                         l.value(5).isNull() ? 100 : l.value(5).toDouble(), l.value(6).toDouble()};
        line.Mark = TakeLineMark(line.GoodsName, l.value(7).toString());
        lines << line;
    }
    return true;
}

// Both a failed print and a database error end in the one ShowError at the bottom. Having no bill
// chosen is only a hint, and it returns before that.
bool TfrmQrySaleDetail::Print()
{
    ReceiptHeader header;
    QList<ReceiptLine> lines;
    ReceiptPeople people;
    QString error;
    try {
        if (!currentBill(header, lines, people)) {
            ShowHint(QStringLiteral("Please choose the bill to print!"));
            return false;
        }
        if (PrintBill(header, lines, people, &error))
            return true;
    } catch (const DbError &e) {
        error = e.message();
    }
    ShowError(error);
    return false;
}

void TfrmQrySaleDetail::Design()
{
    ReceiptHeader header;
    QList<ReceiptLine> lines;
    ReceiptPeople people;
    try {
        // The result is not needed: with no bill chosen the designer opens on an empty header and
        // no lines.
        currentBill(header, lines, people);
        DesignReceiptTemplate(SaleReprintTemplateFile(), header, lines, this);
    } catch (const DbError &e) {
        ShowError(e.message());
    }
}

TfrmChangePasswor::TfrmChangePasswor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChangePasswor"));
    setWindowTitle(QStringLiteral("Change password"));
    auto *root = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    edtOld = AddPasswordRow(this, grid, 0, QStringLiteral("Old Password："), QStringLiteral("edtOld"));
    edtNew = AddPasswordRow(this, grid, 1, QStringLiteral("New Password："), QStringLiteral("edtNew"));
    edtConfirm = AddPasswordRow(this, grid, 2, QStringLiteral("Confirm Password ："), QStringLiteral("edtConfirm"));
    root->addLayout(grid);
    AddOkCancelRow(this, root, btnOK, btnCancel, QStringLiteral("OK"), QStringLiteral("Cancel"),
                   [this] { Confirm(); });
}

// The same refusal as in the lists, with right 5; m_shown again limits it to the first show.
bool TfrmChangePasswor::FormShow()
{
    m_shown = true;
    return !refusedWithout(5, this);
}

void TfrmChangePasswor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_shown)
        FormShow();
}

// Checks the mode, the old password and then the confirmation, and writes only when all three
// pass. Each refusal leaves the window open so that the cashier can correct the entry.
bool TfrmChangePasswor::Confirm()
{
    if (!PosContext.Online) {
        ShowHint(QStringLiteral("This function should be used under the [linked-net sale] mode!"));
        return false;
    }
    try {
        ServerStore &server = Stores::instance().server();
        const QString stored =
            server
                .scalar(QStringLiteral("select coalesce(Password, '') from QTCashier where CashierNo = :no"),
                        {{"no", PosContext.CashierNo}})
                .toString();
        // An empty stored value means no password is set, and only an empty entry matches it. It
        // is tested apart because there is no hash to verify against.
        const bool matches =
            stored.isEmpty() ? edtOld->text().isEmpty() : VerifyPassword(stored, edtOld->text());
        if (!matches) {
            ShowHint(QStringLiteral("The old password you input is wrong!"));
            edtOld->setFocus();
            return false;
        }
        if (edtNew->text() != edtConfirm->text()) {
            ShowHint(QStringLiteral("The new password and the confirm password are different!"));
            edtNew->setFocus();
            return false;
        }
        // An empty new password is stored as no password instead of as the hash of an empty text,
        // which the test of the old password above depends on. The hash is computed once, so both
        // stores receive the same value.
        const QString hash = edtNew->text().isEmpty() ? QString() : HashPassword(edtNew->text());
        // The server comes first: if it fails, the exception skips the local update and the till
        // keeps the old password too.
        server.command(QStringLiteral("update QTCashier set Password = :pw where CashierNo = :no"),
                       {{"pw", hash}, {"no", PosContext.CashierNo}});
        local().command(QStringLiteral("update QTCashier set Password = :pw where CashierNo = :no"),
                        {{"pw", hash}, {"no", PosContext.CashierNo}});
    } catch (const DbError &e) {
        ShowError(e.message());
        return false;
    }
    accept();
    return true;
}

} // namespace till
