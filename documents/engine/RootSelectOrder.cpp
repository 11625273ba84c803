/*
 * Shows bills as a header grid over a grid of the current bill's lines, and hands the chosen bill
 * number back to a caller. The caller's condition, the state box, the date range and the number
 * are joined into one SqlCondition, which a module SQL template turns into a query. Moving through
 * the headers reloads the lines through a dataset hook. The choice travels in strOrderNo: the
 * dialog fills it on selection, and ChooseBillNo reads it after the window registry has run the
 * dialog. The caller's condition and audited-only flag have to be set before IniForm, which
 * derives the state lock and the first query from them.
 */
#include "documents/engine/RootSelectOrder.h"

#include "common/Messages.h"
#include "core/framework/RootSelect.h"
#include "core/framework/WorksheetExport.h"
#include "core/routines/DmQel.h"
#include "core/routines/SqlDictionary.h"
#include "documents/engine/RootOrder.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/sys/Clock.h"
#include "platform/ui/DataGrid.h"

#include <QComboBox>
#include <QDebug>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace
{
// Shown for a DbError from either grid's query, except a lost connection, which is rethrown to the
// caller instead.
const char *const Solecism = "The SQL sentence of the DD has solecism!";
const char *const ChooseDates = "Please choose the  date to query!";
// One pattern serves both writing and parsing, so the dates IniForm puts in the edits can be read
// back by QueryClick.
const char *const DateFormat = "yyyy-MM-dd";

// The buddy has to exist already, so the constructor creates the edits and the state box before
// their captions.
QLabel *captionFor(QWidget *parent, const QString &caption, const QString &name, QWidget *buddy)
{
    auto *label = new QLabel(caption, parent);
    label->setObjectName(name);
    label->setBuddy(buddy);
    return label;
}

QPushButton *button(QWidget *parent, const QString &caption, const QString &name)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// Accepts both the main Enter key and the one on the keypad. The type test comes first because the
// cast to QKeyEvent is valid only for key events.
bool isEnter(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}
} // namespace

// Builds the widgets and connects them but runs no query. The SQL keys are still to be assigned by
// the window factory, and the first list is opened by IniForm.
TfrmRootSelectOrder::TfrmRootSelectOrder(const QString &name, QWidget *parent) : TfrmRootDialog(name, parent)
{
    setWindowTitle(QStringLiteral("Bill List"));
    dtsMain = new DataSet(this);
    dtsMain->setObjectName(QStringLiteral("dtsMain"));
    dtsDetail = new DataSet(this);
    dtsDetail->setObjectName(QStringLiteral("dtsDetail"));
    // Each scroll of the headers reloads the lines. openMain suspends this hook while it opens the
    // list and then calls LoadDetail itself.
    dtsMain->addHook(DataSet::Event::AfterScroll, [this](DataSet &) { LoadDetail(); });

    // ---- Top panel: the filters.
    dbtBeginDate = new QLineEdit(this);
    dbtBeginDate->setObjectName(QStringLiteral("dbtBeginDate"));
    dbtEndDate = new QLineEdit(this);
    dbtEndDate->setObjectName(QStringLiteral("dbtEndDate"));
    for (QLineEdit *edit : {dbtBeginDate, dbtEndDate}) {
        edit->setPlaceholderText(QStringLiteral("YYYY-MM-DD"));
        edit->setMaxLength(10);
    }
    edtOrderNo = new QLineEdit(this);
    edtOrderNo->setObjectName(QStringLiteral("edtOrderNo"));
    suicmbStatus = new QComboBox(this);
    suicmbStatus->setObjectName(QStringLiteral("suicmbStatus"));
    // The item order is part of the logic: the index is passed to StateCondition as a state and
    // set from bsPending and bsAudited, so the entries have to stay in step with those constants.
    suicmbStatus->addItems({QStringLiteral("Pending bill"), QStringLiteral("Audited bill"), QStringLiteral("All bill")});
    lblBeginDate = captionFor(this, QStringLiteral("Date"), QStringLiteral("lblBeginDate"), dbtBeginDate);
    lblEndDate = captionFor(this, QStringLiteral("To"), QStringLiteral("lblEndDate"), dbtEndDate);
    lblOrderNo = captionFor(this, QStringLiteral("Bill No."), QStringLiteral("lblOrderNo"), edtOrderNo);
    lblStatus = captionFor(this, QStringLiteral("State"), QStringLiteral("lblStatus"), suicmbStatus);
    btQuery = button(this, QStringLiteral("Search"), QStringLiteral("btQuery"));

    // ---- The two grids.
    dbgMain = new DataGrid(this, QStringLiteral("dbgMain"));
    dbgMain->setChoiceList();
    dbgMain->setSortingEnabled(true);
    dbgMain->setDataSet(dtsMain);
    FirstFocus = dbgMain;
    dbgDetail = new DataGrid(this, QStringLiteral("dbgDetail"));
    dbgDetail->setChoiceList();
    dbgDetail->setSortingEnabled(true);
    dbgDetail->setDataSet(dtsDetail);

    // The menus get the addresses of the key strings, not their text, because the factory in
    // BillListWindowClass assigns the keys only after this constructor has finished.
    pmMain = AddGridMenu(this, dbgMain, &strMDataSQL, QStringLiteral("Set Columns"), "Main");
    pmDetail = AddGridMenu(this, dbgDetail, &strDDataSQL, QStringLiteral("Set Columns"), "Detail");

    // ---- Bottom panel.
    btSelect = button(this, QStringLiteral("Select"), QStringLiteral("btSelect"));
    suiButton3 = button(this, QStringLiteral("Advanced search"), QStringLiteral("suiButton3"));
    btPrint = button(this, QStringLiteral("Print"), QStringLiteral("btPrint"));
    btPrint->setVisible(false);
    suiButton5 = button(this, QStringLiteral("Export"), QStringLiteral("suiButton5"));
    suiButton6 = button(this, QStringLiteral("Exit"), QStringLiteral("suiButton6"));

    auto *top = new QHBoxLayout;
    top->addWidget(lblBeginDate);
    top->addWidget(dbtBeginDate);
    top->addWidget(lblEndDate);
    top->addWidget(dbtEndDate);
    top->addWidget(lblOrderNo);
    top->addWidget(edtOrderNo, 1);
    top->addWidget(lblStatus);
    top->addWidget(suicmbStatus);
    top->addWidget(btQuery);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("Splitter1"));
    splitter->addWidget(dbgMain);
    splitter->addWidget(dbgDetail);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    for (QPushButton *b : {btSelect, suiButton3, btPrint, suiButton5, suiButton6})
        bottom->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(splitter, 1);
    layout->addLayout(bottom);
    resize(760, 480);

    connect(btQuery, &QPushButton::clicked, this, [this] { QueryClick(); });
    connect(btSelect, &QPushButton::clicked, this, [this] { SelectClick(); });
    connect(suiButton3, &QPushButton::clicked, this, [this] { AdvancedSearchClick(); });
    connect(suiButton5, &QPushButton::clicked, this, [this] { ExportClick(); });
    connect(suiButton6, &QPushButton::clicked, this, [this] { ExitClick(); });
    // A double-click on a header takes the same path as the Select button; the lines grid has no
    // such shortcut.
    connect(dbgMain, &QAbstractItemView::doubleClicked, this, [this] { SelectClick(); });
}

TfrmRootSelectOrder::~TfrmRootSelectOrder() = default;

// ---------------------------------------------------------------------------
// Conditions.

bool TfrmRootSelectOrder::IsAuditedOnly(const SqlCondition &where, bool auditedOnly)
{
    return auditedOnly || where.text().toUpper().contains(QLatin1String("CHECKFLAG=1"));
}

// A NULL CheckFlag counts as 0, so such a bill is listed as pending. A state other than the two
// named ones gives an empty condition, which is how "All bill" works.
SqlCondition TfrmRootSelectOrder::StateCondition(int state)
{
    switch (state) {
    case bsPending:
        return SqlCondition(QStringLiteral("coalesce(CheckFlag, 0) = 0"));
    case bsAudited:
        return SqlCondition(QStringLiteral("coalesce(CheckFlag, 0) = 1"));
    default:
        return {};
    }
}

// Both ends are included, so equal dates select one whole day, and a begin after the end selects
// nothing. The parameter names are specific to this condition because it is joined with others
// into a single query.
SqlCondition TfrmRootSelectOrder::DateCondition(const QDate &begin, const QDate &end)
{
    // By calendar day, whatever the time of day the bill was stamped with.
    return SqlCondition(QStringLiteral("cast(OrderDate as date) between :ListBeginDate and :ListEndDate"),
                        {{QStringLiteral("ListBeginDate"), begin}, {QStringLiteral("ListEndDate"), end}});
}

// Blank or space-only text gives an empty condition, so an unused number field does not narrow the
// list.
SqlCondition TfrmRootSelectOrder::NumberCondition(const QString &text)
{
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return {};
    return TfrmSelect::ContainsCondition(QStringLiteral("OrderNo"), typed, QStringLiteral("ListOrderNo"));
}

// Text that does not fit the pattern, blank text included, gives an invalid QDate rather than an
// error; the caller has to test it.
QDate TfrmRootSelectOrder::ParseDate(const QString &text)
{
    return QDate::fromString(text.trimmed(), QLatin1String(DateFormat));
}

SqlCondition TfrmRootSelectOrder::CurrentStateCondition() const
{
    // isHidden() is true only for a box that was hidden itself, not for one whose window is not on
    // screen yet. The state filter therefore already works before the dialog appears.
    if (suicmbStatus->isHidden())
        return {};
    return StateCondition(suicmbStatus->currentIndex());
}

SqlCondition TfrmRootSelectOrder::callerCondition() const
{
    return strWhere.isEmpty() ? SqlCondition::always() : strWhere;
}

// ---------------------------------------------------------------------------
// Opening.

void TfrmRootSelectOrder::LoadUserRights()
{
    OpNoViewRight = 0;
}

// Without a header template it stops early, leaving the filters unset and the list unopened.
// Otherwise it fills the filters first and queries afterwards, because the state condition is read
// from the box.
void TfrmRootSelectOrder::IniForm()
{
    TfrmRootDialog::IniForm();
    strOrderNo.clear();
    strMSQL = GetModuleSqlTemplate(strMDataSQL);
    if (strMSQL.isEmpty())
        return;
    strDSQL = GetModuleSqlTemplate(strDDataSQL);

    // The range covers 16 calendar days, as both ends count: opened on the 20th, it runs from the
    // 5th to the 20th.
    const QDate today = Clock::current().now().date();
    strBeginDate = today.addDays(-15).toString(QLatin1String(DateFormat));
    strEndDate = today.toString(QLatin1String(DateFormat));
    dbtBeginDate->setText(strBeginDate);
    dbtEndDate->setText(strEndDate);

    // The lock is worked out from the caller's own condition, before an empty one is replaced
    // below. A locked box stands on audited and is disabled, so the operator cannot switch to
    // pending bills.
    const bool locked = IsAuditedOnly(strWhere, blnAuditedOnly);
    suicmbStatus->setCurrentIndex(locked ? bsAudited : bsPending);
    suicmbStatus->setEnabled(!locked);
    if (strWhere.isEmpty())
        strWhere = SqlCondition::always();

    openMain(callerCondition().andWith(CurrentStateCondition()).andWith(DateCondition(today.addDays(-15), today)));
    initDbGrid(dbgMain, strMDataSQL);
    initDbGrid(dbgDetail, strDDataSQL);
    // A bill's date is a date, whatever time of day it was stamped with.
    dbgMain->setDisplayFormat(QStringLiteral("OrderDate"), QStringLiteral("yyyy-MM-dd"));
    DrawGridNoTitle(dbgMain, 0);
    DrawGridNoTitle(dbgDetail, 0);
}

// Opens the headers for a complete condition, then loads the lines of the first one. Returns false
// when there is no template, no SQL or a reported database error; the lines grid is then left as
// it was. An empty result still counts as success.
bool TfrmRootSelectOrder::openMain(const SqlCondition &condition)
{
    if (strMSQL.isEmpty())
        return false;
    // Recorded before the query runs, so it holds the last condition attempted even when the open
    // fails.
    m_listCondition = condition;
    bool opened = false;
    {
        // One load of the lines after opening, not one per row the open
        // passes; the handler is back however the open ends.
        SuspendedHooks detached(*dtsMain, DataSet::Event::AfterScroll);
        try {
            const TModuleSql sql = FormatModuleSql(strMSQL, condition);
            if (!sql.isEmpty()) {
                dtsMain->open(DMFM.PADOConnetion1(), sql.Sql, sql.Params);
                opened = true;
            }
        } catch (const DbError &e) {
            if (e.connectionLost())
                throw;
            ShowError(QString::fromLatin1(Solecism));
        }
    }
    if (!opened)
        return false;
    // With no header there is nothing to load lines for, so the lines of the previous list are
    // closed rather than left standing under an empty grid.
    if (dtsMain->isEmpty()) {
        dtsDetail->close();
        return true;
    }
    dtsMain->first();
    LoadDetail();
    return true;
}

// Returns false when the template yields no SQL or after the error was shown. Only a lost
// connection leaves as an exception.
bool TfrmRootSelectOrder::openDetail(const SqlCondition &condition)
{
    try {
        const TModuleSql sql = FormatModuleSql(strDSQL, condition);
        if (sql.isEmpty())
            return false;
        dtsDetail->open(DMFM.PADOConnetion1(), sql.Sql, sql.Params);
        return true;
    } catch (const DbError &e) {
        if (e.connectionLost())
            throw;
        ShowError(QString::fromLatin1(Solecism));
        return false;
    }
}

void TfrmRootSelectOrder::LoadDetail()
{
    if (strDSQL.isEmpty())
        return;
    dtsDetail->close();
    if (!dtsMain->isActive() || dtsMain->isEmpty() || dtsMain->recNo() < 0) {
        // With no current header the query still runs, with a condition no row can meet, so the
        // lines grid shows no rows instead of those of another bill.
        openDetail(SqlCondition(QStringLiteral("1=0")));
        return;
    }
    openDetail(SqlCondition(QStringLiteral("OrderNo = :ListLinesOrderNo"),
                            {{QStringLiteral("ListLinesOrderNo"), dtsMain->text(QStringLiteral("OrderNo"))}}));
}

// ---------------------------------------------------------------------------
// Buttons.

void TfrmRootSelectOrder::QueryClick()
{
    const QDate begin = ParseDate(dbtBeginDate->text());
    const QDate end = ParseDate(dbtEndDate->text());
    if (!begin.isValid() || !end.isValid()) {
        ShowHint(QString::fromLatin1(ChooseDates));
        return;
    }
    strBeginDate = begin.toString(QLatin1String(DateFormat));
    strEndDate = end.toString(QLatin1String(DateFormat));
    openMain(callerCondition()
                 .andWith(CurrentStateCondition())
                 .andWith(DateCondition(begin, end))
                 .andWith(NumberCondition(edtOrderNo->text())));
}

// Closes as accepted even when no row is current. The number is then empty, and ChooseBillNo
// judges by the number, not by the dialog result.
void TfrmRootSelectOrder::SelectClick()
{
    strOrderNo.clear();
    if (dtsMain->isActive() && !dtsMain->isEmpty() && dtsMain->recNo() >= 0)
        strOrderNo = dtsMain->text(QStringLiteral("OrderNo"));
    accept();
}

// The number is cleared before closing so that the caller reads an empty text, meaning nothing was
// chosen.
void TfrmRootSelectOrder::ExitClick()
{
    strOrderNo.clear();
    reject();
}

// A cancelled filter dialog gives an empty condition, which AdvancedSearchClick takes as a reason
// to leave the list and the filter fields alone.
SqlCondition TfrmRootSelectOrder::ChooseFilterCondition()
{
    SqlCondition condition;
    if (!ShowFilterCondition(condition))
        return {};
    return condition;
}

void TfrmRootSelectOrder::AdvancedSearchClick()
{
    if (strMSQL.isEmpty())
        return;
    const SqlCondition filter = ChooseFilterCondition();
    if (filter.isEmpty())
        return;
    // The filter stays inside its brackets: an "Or" of its rows never widens
    // the caller's condition or the state.
    const SqlCondition condition = callerCondition().andWith(filter).andWith(CurrentStateCondition());
    strwhereExplain = filter.explain();
    // The date range and number take no part in this query, so their fields are emptied to match
    // what is listed. The state box does take part and keeps its value.
    dbtBeginDate->clear();
    dbtEndDate->clear();
    edtOrderNo->clear();
    openMain(condition);
}

QString TfrmRootSelectOrder::ChooseExportFile()
{
    return QFileDialog::getSaveFileName(this, QStringLiteral("Export"), QString(),
                                        QString::fromLatin1(WorkbookExportFilter));
}

void TfrmRootSelectOrder::ExportClick()
{
    const QString file = ChooseExportFile();
    if (file.isEmpty())
        return;
    ExportTo(file);
}

bool TfrmRootSelectOrder::ExportTo(const QString &fileName)
{
    return ExportGridToXlsFile(*dbgMain, *dtsMain, fileName);
}

// Focus changes are only noted, 1 for the headers and 2 for the lines, and passed on. Enter is
// consumed by returning true, so the key does not also reach the widget or a default button of the
// dialog.
bool TfrmRootSelectOrder::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == dbgMain)
            intGridFlag = 1;
        else if (watched == dbgDetail)
            intGridFlag = 2;
    }
    if (isEnter(event)) {
        if (watched == edtOrderNo || watched == dbtBeginDate || watched == dbtEndDate) {
            QueryClick();
            return true;
        }
        // The viewport is tested as well because an item view has a separate child widget for its
        // contents, and either can be the watched object.
        if (watched == dbgMain || watched == dbgMain->viewport()) {
            SelectClick();
            return true;
        }
    }
    return TfrmRootDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// The list dialogs and the calling protocol.

const QList<BillListDialog> &BillListDialogs()
{
    // One row per document with a search; each document adds its own.
    static const QList<BillListDialog> rows;
    return rows;
}

WindowClass BillListWindowClass(const BillListDialog &row)
{
    WindowClass cls;
    cls.className = row.className;
    cls.caption = row.caption;
    cls.kind = WindowKind::Dialog;
    cls.mode = WindowOpenMode::Dialog;
    // Drops one leading capital T to get the form name: "TfrmBills" becomes "frmBills", and a
    // class name without it is used unchanged.
    const QString formName = row.className.startsWith(QLatin1Char('T')) ? row.className.mid(1) : row.className;
    // The row and the name are captured by copy because the factory runs later, when the row
    // passed in may no longer exist. The caption set here replaces the constructor's general "Bill
    // List".
    cls.factory = [row, formName](QWidget *owner) -> QWidget * {
        auto *dialog = new TfrmRootSelectOrder(formName, owner);
        dialog->setWindowTitle(row.caption);
        dialog->strMDataSQL = row.listKey;
        dialog->strDDataSQL = row.linesKey;
        return dialog;
    };
    return cls;
}

// Returns only the class names the registry accepted; a refused row is left out and does not stop
// the ones after it.
QStringList RegisterBillListWindows(const QList<BillListDialog> &rows)
{
    QStringList added;
    for (const BillListDialog &row : rows) {
        if (WindowRegistry::instance().add(BillListWindowClass(row)))
            added << row.className;
    }
    return added;
}

// An empty result covers several cases: nothing chosen, no window opened for the class (logged), a
// window of another type, or a dialog already destroyed.
QString ChooseBillNo(const QString &listClass, const SqlCondition &where, QWidget *owner, bool auditedOnly)
{
    // A QPointer turns null when the dialog is deleted, so the check after open() also catches a
    // window that did not outlive the call.
    QPointer<TfrmRootSelectOrder> dialog;
    // The callback hands over the condition and the flag, which IniForm needs when it sets the
    // state lock and opens the first list.
    QWidget *window = WindowRegistry::instance().open(listClass, owner, [&](QWidget *w) {
        dialog = qobject_cast<TfrmRootSelectOrder *>(w);
        if (!dialog)
            return;
        dialog->strwhereExplain.clear();
        dialog->strWhere = where;
        dialog->blnAuditedOnly = auditedOnly;
    });
    if (!window) {
        qWarning() << "No bill list dialog is registered as" << listClass;
        return {};
    }
    if (!dialog)
        return {};
    const QString number = dialog->strOrderNo;
    dialog->strOrderNo.clear();
    return number;
}

// Returns false and leaves the document untouched when no number was chosen. Otherwise the number
// becomes the document's key before the reload, and true means a bill was picked; the outcome of
// ReloadBill is not reported.
bool QueryBillList(TfrmRootOrder &document, const QString &listClass, const SqlCondition &where, bool auditedOnly)
{
    const QString number = ChooseBillNo(listClass, where, &document, auditedOnly);
    if (number.isEmpty())
        return false;
    document.strMTableIDValue = number;
    document.ReloadBill();
    return true;
}
