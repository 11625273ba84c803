/*
 * Builds a start page from database queries: a sales chart with its own date range and four lists
 * that share a second one. Free functions fetch or compute chart points, bill counts, totals and
 * birthdays without touching widgets, and the window's load methods clear a view and refill it.
 * The constructor only creates widgets; IniForm() sets the dates and runs the first load, so it
 * has to come before the views hold anything. Notice and memo entries carry their record key as
 * user data in column 0, which the click handlers turn into a filter for the window they open.
 */
#include "core/home/MainDock.h"

#include "common/Messages.h"
#include "core/framework/RootBaseInfo.h"
#include "core/home/DateBox.h"
#include "core/home/GuidForm.h"
#include "core/routines/DbAdmin.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Rights.h"
#include "core/routines/ShowMessage.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlCondition.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QLocale>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QValueAxis>
#include <QVBoxLayout>

#include <cmath>

namespace
{
// Makes a flat list without expand arrows. The last column takes the remaining width, so in a
// two-column list the width of column 1 matters only after a caller turns that stretching off.
QTreeWidget *listView(QWidget *parent, const char *name, const QStringList &headers)
{
    auto *v = new QTreeWidget(parent);
    v->setObjectName(QString::fromLatin1(name));
    v->setRootIsDecorated(false);
    v->setHeaderLabels(headers);
    v->header()->setStretchLastSection(true);
    v->setColumnWidth(0, 120);
    v->setColumnWidth(1, 200);
    return v;
}

// Checks that both dates are filled in, not their order: a start after the end passes, and the
// `between` conditions then match no rows.
bool rangeValid(const QDateEdit *from, const QDateEdit *to)
{
    if (DateGiven(from->date()) && DateGiven(to->date()))
        return true;
    ShowHint(QStringLiteral("Please select the start and end dates！"));
    return false;
}

QWidget *titled(const QString &caption, QWidget *content)
{
    // The box takes over the content's present parent before the layout below moves the content
    // into the box; read later, parentWidget() would be the box itself.
    auto *box = new QWidget(content->parentWidget());
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(new QLabel(caption, box));
    v->addWidget(content, 1);
    return box;
}

// Closes an open window of that form name and opens a new one of `className`
// showing only the rows of `condition`.
void openFiltered(const QString &formName, const QString &className, const SqlCondition &condition)
{
    if (QWidget *open = WindowRegistry::openWindow(formName)) {
        if (auto *root = qobject_cast<TfrmRoot *>(open))
            root->closeForm();
        else
            open->close();
    }
    // The condition travels through a static slot instead of an argument, so it has to be set
    // before open() creates the window that picks it up.
    TfrmRootBaseInfo::SetHandOver(condition);
    WindowRegistry::instance().open(className);
    TfrmRootBaseInfo::SetHandOver(SqlCondition()); // never left for another window
}
} // namespace

// Tries the birthday in the current year and moves on a year if it has passed: born 10 March 1990,
// asked on 20 December 2024, 10 March 2024 is over, so the result is 10 March 2025. An invalid
// input date gives an invalid result, which BirthdayDue() reads as not due.
QDate NextBirthday(const QDate &birth, const QDate &today)
{
    if (!birth.isValid() || !today.isValid())
        return {};
    const auto inYear = [&birth](int year) {
        // QDate(2023, 2, 29) would be an invalid date, so the day is moved before the date is
        // made. The year of birth plays no part in the test, just the year asked for.
        if (birth.month() == 2 && birth.day() == 29 && !QDate::isLeapYear(year))
            return QDate(year, 2, 28);
        return QDate(year, birth.month(), birth.day());
    };
    const QDate thisYear = inYear(today.year());
    return thisYear >= today ? thisYear : inYear(today.year() + 1);
}

// Counts days to the next occurrence, so the year end needs no special case: on 28 December with 7
// alarm days a birthday on 2 January is 5 days off and due. A negative alarm setting acts as 0 and
// still reports today's birthdays.
bool BirthdayDue(const QDate &birth, const QDate &today, int alarmDays)
{
    const QDate next = NextBirthday(birth, today);
    return next.isValid() && today.daysTo(next) <= qMax(0, alarmDays);
}

QList<TDaySales> DailySales(const QDate &from, const QDate &to)
{
    // Casting OrderDate to a date drops the time of day; without it, bills made during the last
    // day would fall after toDay's midnight and be lost. The signed sum nets returns within the
    // day: a bill of 500 and a type 2 bill of 80 give 420. The day comes back as text because the
    // chart uses it directly as an axis label.
    QSqlQuery q = sqlExec(DMFM.PADOConnetion1(),
                          QStringLiteral("select to_char(OrderDate::date, 'YYYY-MM-DD') as Day, "
                                         "sum(case when InOutTypeNo = 2 then -Amount else Amount end) "
                                         "as Amount "
                                         "from CKXSCheck where OrderDate::date between :fromDay and :toDay "
                                         "group by OrderDate::date order by OrderDate::date"),
                          {{QStringLiteral("fromDay"), from}, {QStringLiteral("toDay"), to}});
    QList<TDaySales> days;
    while (q.next())
        days << TDaySales{q.value(0).toString(), q.value(1).toDouble()};
    return days;
}

QList<QPair<QString, int>> PendingBills(const QDate &from, const QDate &to)
{
    // A null CheckFlag counts as unaudited through coalesce. Types with equal counts are sorted by
    // name, so their order doesn't change from one load to the next.
    QSqlQuery q = sqlExec(DMFM.PADOConnetion1(),
                          QStringLiteral("select OrderType, count(OrderType) as OrderCount from V_JXCAllOrder "
                                         "where coalesce(CheckFlag, 0) = 0 and OrderDate::date between :fromDay and :toDay "
                                         "group by OrderType order by OrderCount desc, OrderType"),
                          {{QStringLiteral("fromDay"), from}, {QStringLiteral("toDay"), to}});
    QList<QPair<QString, int>> rows;
    while (q.next())
        rows << qMakePair(q.value(0).toString().trimmed(), q.value(1).toInt());
    return rows;
}

TOperations Operations(const QDate &from, const QDate &to)
{
    QSqlQuery q = sqlExec(DMFM.PADOConnetion1(),
                          QStringLiteral("select ShopQty, QSaleQty, QSaleAmount, QSaleOutQty, QCashAmount, QCardAmount, "
                                         "QBankCardAmount, QOrtherAmount, HSaleQty, HSaleOutQty, HSaleAmount, "
                                         "HCashAmount, HBankCardAmount from Operations(:fromDay, :toDay, '')"),
                          {{QStringLiteral("fromDay"), from}, {QStringLiteral("toDay"), to}});
    // Without a result row the totals keep their initial zeros, and the list then shows zeros
    // instead of staying empty.
    TOperations ops;
    if (!q.next())
        return ops;
    // The pointers stand in the same order as the columns of the select, since the loop pairs them
    // by position alone. A column added or moved in one has to be added or moved in the other, or
    // values land silently in the wrong totals.
    double *const columns[] = {&ops.ShopQty,     &ops.QSaleQty,        &ops.QSaleAmount,   &ops.QSaleOutQty,
                               &ops.QCashAmount, &ops.QCardAmount,     &ops.QBankCardAmount, &ops.QOrtherAmount,
                               &ops.HSaleQty,    &ops.HSaleOutQty,     &ops.HSaleAmount,   &ops.HCashAmount,
                               &ops.HBankCardAmount};
    for (int i = 0; i < int(std::size(columns)); ++i)
        *columns[i] = q.value(i).toDouble();
    return ops;
}

QList<QPair<QString, QString>> OperationLines(const TOperations &ops, bool posVisible)
{
    // Quantities without trailing zeros, amounts with two decimals.
    const auto qty = [](double v) { return QLocale::c().toString(v, 'g', 15); };
    // The C locale keeps the decimal point and leaves out group separators whatever the system
    // language: 1234.5 becomes "1234.50" here, and a quantity of 12.50 becomes "12.5" above. The
    // 15 digits there also hide binary rounding, so 0.1 + 0.2 reads "0.3".
    const auto money = [](double v) { return QLocale::c().toString(v, 'f', 2); };
    QList<QPair<QString, QString>> lines;
    if (posVisible)
        lines = {{QStringLiteral("Retail Bill Count:"), qty(ops.ShopQty)},
                 {QStringLiteral("A total retail:"), qty(ops.QSaleQty)},
                 {QStringLiteral("Retail Total Amount:"), money(ops.QSaleAmount)},
                 {QStringLiteral("Retail Total Back Qty:"), qty(ops.QSaleOutQty)},
                 {QStringLiteral("Retail Cash Amount:"), money(ops.QCashAmount)},
                 {QStringLiteral("Retail cards Amount:"), money(ops.QCardAmount)},
                 {QStringLiteral("Retail bank amount:"), money(ops.QBankCardAmount)},
                 {QStringLiteral("Retail Other amount:"), money(ops.QOrtherAmount)}};
    lines += {{QStringLiteral("Sales background Total Qty"), qty(ops.HSaleQty)},
              {QStringLiteral("Sales background Total Back Qty"), qty(ops.HSaleOutQty)},
              {QStringLiteral("Sales background Total Amount"), money(ops.HSaleAmount)},
              {QStringLiteral("Sales background Cash Amount:"), money(ops.HCashAmount)},
              {QStringLiteral("Sales background Bank Amount:"), money(ops.HBankCardAmount)}};
    return lines;
}

namespace
{
TfrmMainDock::TPendingOpener &pendingOpener()
{
    // One opener shared by all desktop windows. Being a local static it is created on first use,
    // so the program can set it before a desktop exists.
    static TfrmMainDock::TPendingOpener opener;
    return opener;
}
} // namespace

void TfrmMainDock::SetPendingOpener(TPendingOpener opener)
{
    // Replaces an earlier opener; an empty function makes clicks on pending bills do nothing
    // again.
    pendingOpener() = std::move(opener);
}

// ---------------------------------------------------------------------------

TfrmMainDock::TfrmMainDock(QWidget *parent)
    : TfrmRootMDI(QStringLiteral("frmMainDock"), parent)
{
    // No query runs here and the date boxes get their values later, in IniForm().
    setWindowTitle(QStringLiteral("Easy Desktop"));
    auto *root = new QVBoxLayout(this);

    grpChart = new QGroupBox(QStringLiteral("Daily turnover graph"), this);
    grpChart->setObjectName(QStringLiteral("grpChart"));
    auto *cv = new QVBoxLayout(grpChart);
    auto *cbar = new QHBoxLayout;
    dtSBeginDate = BlankableDateEdit(grpChart, "dtSBeginDate");
    dtSEndDate = BlankableDateEdit(grpChart, "dtSEndDate");
    auto *chartSearch = new QPushButton(QStringLiteral("Search"), grpChart);
    chartSearch->setObjectName(QStringLiteral("cxButton4"));
    connect(chartSearch, &QPushButton::clicked, this, [this] { SearchChart(); });
    cbar->addWidget(new QLabel(QStringLiteral("Start time"), grpChart));
    cbar->addWidget(dtSBeginDate);
    cbar->addWidget(new QLabel(QStringLiteral("End Time"), grpChart));
    cbar->addWidget(dtSEndDate);
    cbar->addWidget(chartSearch);
    cbar->addStretch(1);
    cv->addLayout(cbar);
    LineSeries1 = new QLineSeries;
    LineSeries1->setColor(Qt::red);
    LineSeries1->setPointsVisible(true);
    LineSeries1->setPointLabelsVisible(true);
    // Qt Charts replaces "@yPoint" with the point's y value, so the day's amount stands beside its
    // point.
    LineSeries1->setPointLabelsFormat(QStringLiteral("@yPoint"));
    auto *chart = new QChart;
    chart->legend()->hide();
    // The chart takes ownership of the series, and the view below takes ownership of the chart.
    // LineSeries1 is therefore a plain pointer that must not be deleted separately.
    chart->addSeries(LineSeries1);
    dbChartLine = new QChartView(chart, grpChart);
    dbChartLine->setObjectName(QStringLiteral("dbChartLine"));
    dbChartLine->setRenderHint(QPainter::Antialiasing);
    dbChartLine->setMinimumHeight(220);
    cv->addWidget(dbChartLine, 1);
    root->addWidget(grpChart, 1);

    grpMessages = new QGroupBox(QStringLiteral("System Messages"), this);
    grpMessages->setObjectName(QStringLiteral("grpMessages"));
    auto *mv = new QVBoxLayout(grpMessages);
    auto *mbar = new QHBoxLayout;
    dtBeginDate = BlankableDateEdit(grpMessages, "dtBeginDate");
    dtEndDate = BlankableDateEdit(grpMessages, "dtEndDate");
    auto *msgSearch = new QPushButton(QStringLiteral("Search"), grpMessages);
    msgSearch->setObjectName(QStringLiteral("cxButton5"));
    connect(msgSearch, &QPushButton::clicked, this, [this] { SearchMessages(); });
    mbar->addWidget(new QLabel(QStringLiteral("Start time"), grpMessages));
    mbar->addWidget(dtBeginDate);
    mbar->addWidget(new QLabel(QStringLiteral("End Time"), grpMessages));
    mbar->addWidget(dtEndDate);
    mbar->addWidget(msgSearch);
    mbar->addStretch(1);
    mv->addLayout(mbar);
    auto *lists = new QHBoxLayout;
    cxListView2 = listView(grpMessages, "cxListView2", {QStringLiteral("From"), QStringLiteral("Subject")});
    cxListView3 = listView(grpMessages, "cxListView3", {QStringLiteral("Execution time"), QStringLiteral("Contents")});
    // The lambdas drop the column that itemClicked also passes: a click anywhere in a row counts
    // for the whole entry.
    connect(cxListView2, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *i) { NoticeClicked(i); });
    cxListView9 = listView(grpMessages, "cxListView9", {QStringLiteral("Bill type"), QStringLiteral("Count")});
    connect(cxListView3, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *i) { MemoClicked(i); });
    connect(cxListView9, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *i) { PendingClicked(i); });
    cxListView5 = listView(grpMessages, "cxListView5", {QStringLiteral("Item"), QStringLiteral("Value")});
    // The counts and totals keep their values in view; a narrow list shortens
    // the captions (their tool tips hold them whole).
    for (QTreeWidget *v : {cxListView9, cxListView5}) {
        // Stretching has to go off first, because a stretched last section ignores the
        // ResizeToContents mode set for it below.
        v->header()->setStretchLastSection(false);
        v->header()->setSectionResizeMode(0, QHeaderView::Stretch);
        v->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    }
    lists->addWidget(titled(QStringLiteral("Notice Information"), cxListView2), 2);
    lists->addWidget(titled(QStringLiteral("Personal memo"), cxListView3), 2);
    lists->addWidget(titled(QStringLiteral("Pending receipt"), cxListView9), 2);
    lists->addWidget(titled(QStringLiteral("Operation"), cxListView5), 3);
    mv->addLayout(lists, 1);
    root->addWidget(grpMessages, 1);
    resize(1000, 640);
}

WindowClass TfrmMainDock::windowClass()
{
    return MakeWindowClass<TfrmMainDock>(QStringLiteral("TfrmMainDock"), QStringLiteral("Easy Desktop"),
                                         WindowKind::MdiChild, WindowOpenMode::Once);
}

void TfrmMainDock::IniForm()
{
    TfrmRootMDI::IniForm();
    // Both ranges start from the same day, taken from GetServerTime() and not from the local
    // clock. They run from 15 days back up to today, both ends included, so they cover 16 days: on
    // 20 March they begin on 5 March.
    const QDate today = GetServerTime().date();
    for (QDateEdit *from : {dtSBeginDate, dtBeginDate})
        from->setDate(today.addDays(-15));
    for (QDateEdit *to : {dtSEndDate, dtEndDate})
        to->setDate(today);
    loadMemos();
    loadNotices();
    loadPending();
    loadOperations();
    // The lists are loaded before this test, so the early return costs the operator only the
    // chart. The sales query isn't run at all without the right, and hiding the group also takes
    // away its Search button.
    if (!HasModuleRight(QString::fromLatin1(SeeMonthMoneyModule))) {
        grpChart->hide();
        return;
    }
    BindDeskChart();
    loadChart();
}

// With a date missing, the old chart stays as it was. Otherwise the chart is emptied before
// loadChart() draws the new period, and the button and other callers share this path.
bool TfrmMainDock::SearchChart()
{
    if (!rangeValid(dtSBeginDate, dtSEndDate))
        return false;
    ClearDeskChart();
    BindDeskChart();
    loadChart();
    return true;
}

// Refills the four lists from the lower pair of dates and leaves the chart alone, since that has
// its own pair.
bool TfrmMainDock::SearchMessages()
{
    if (!rangeValid(dtBeginDate, dtEndDate))
        return false;
    loadMemos();
    loadNotices();
    loadPending();
    loadOperations();
    return true;
}

void TfrmMainDock::BindDeskChart()
{
    // pen() returns a copy, so the width counts only once the pen is set again. Starting from the
    // existing pen keeps the red set in the constructor.
    QPen pen = LineSeries1->pen();
    pen.setWidth(2);
    LineSeries1->setPen(pen);
}

void TfrmMainDock::ClearDeskChart()
{
    LineSeries1->clear();
    QChart *chart = dbChartLine->chart();
    // series() returns its own list, so removing from the chart while looping does no harm.
    // removeSeries() hands ownership back, hence the delete. LineSeries1 has to survive because
    // loadChart() fills that same object again; the axes are replaced there too.
    for (QAbstractSeries *s : chart->series())
        if (s != LineSeries1) {
            chart->removeSeries(s);
            delete s;
        }
}

void TfrmMainDock::loadChart()
{
    m_sales = DailySales(dtSBeginDate->date(), dtSEndDate->date());
    QChart *chart = dbChartLine->chart();
    LineSeries1->clear();
    // Axes are rebuilt on every load. Left in place, another pair would be added beside the old
    // one at each search. removeAxis() gives up the chart's ownership, so the old axis has to be
    // deleted here.
    for (QAbstractAxis *a : chart->axes()) {
        chart->removeAxis(a);
        delete a;
    }
    auto *x = new QCategoryAxis;
    // By default a category label stands in the middle of its interval; this puts the day right
    // under its point.
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    double top = 0;
    for (int i = 0; i < m_sales.size(); ++i) {
        // The x value is the position in the result and not a date, so days without bills leave no
        // gap: 3 March and 5 March stand side by side at 0 and 1 if nothing was sold on the 4th.
        LineSeries1->append(i, m_sales.at(i).Amount);
        x->append(m_sales.at(i).Day, i);
        top = qMax(top, m_sales.at(i).Amount);
    }
    // Half a step is left free on either side, so three days span -0.5 to 2.5. With no days at all
    // the upper end would equal the lower one; qMax() keeps it at 0.5.
    x->setRange(-0.5, qMax(0.5, m_sales.size() - 0.5));
    // Whole-number ticks: the top is a multiple of the four steps between
    // the five ticks (0 to 4 when there were no sales).
    constexpr int Steps = 4;
    // A fifth of headroom leaves space for the point labels. For a top of 1001 the room is 1201.2,
    // a quarter of it rounds up to 301, and the axis runs to 1204 with ticks at 0, 301, 602, 903
    // and 1204.
    const double room = qMax(top * 1.2, double(Steps));
    auto *y = new QValueAxis;
    y->setRange(0, Steps * std::ceil(room / Steps));
    y->setTickCount(Steps + 1);
    y->setLabelFormat(QStringLiteral("%.0f"));
    // An axis must belong to the chart before a series can be attached to it, so both are added
    // first. From here on the chart owns them.
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    LineSeries1->attachAxis(x);
    LineSeries1->attachAxis(y);
}

void TfrmMainDock::loadMemos()
{
    cxListView3->clear();
    // The range is tested on MemoryDate, while the list shows and sorts by ExcutDate, so a memo
    // from this period may show an execution time outside it. A null ExcuteFlag counts as still
    // open.
    QSqlQuery q = sqlExec(DMFM.PADOConnetion1(),
                          QStringLiteral("select FZMemoryNo, ExcutDate, MemoryContent from FZMemory "
                                         "where coalesce(ExcuteFlag, 0) <> 1 and Operator = :operator "
                                         "and MemoryDate::date between :fromDay and :toDay order by ExcutDate"),
                          {{QStringLiteral("operator"), LoginContext.UserName},
                           {QStringLiteral("fromDay"), dtBeginDate->date()},
                           {QStringLiteral("toDay"), dtEndDate->date()}});
    while (q.next()) {
        auto *item = new QTreeWidgetItem(cxListView3, {q.value(1).toDate().toString(QStringLiteral("yyyy-MM-dd")),
                                                      q.value(2).toString()});
        // The number isn't shown; MemoClicked() reads it back to find the record.
        item->setData(0, Qt::UserRole, q.value(0).toString());
    }
}

void TfrmMainDock::loadNotices()
{
    cxListView2->clear();
    QSqlQuery q = sqlExec(DMFM.PADOConnetion1(),
                          QStringLiteral("select AfficheNo, AfficheMan, AfficheSubject from FZAffiche "
                                         "where AfficheDate::date between :fromDay and :toDay order by AfficheDate desc"),
                          {{QStringLiteral("fromDay"), dtBeginDate->date()}, {QStringLiteral("toDay"), dtEndDate->date()}});
    while (q.next()) {
        auto *item = new QTreeWidgetItem(cxListView2, {q.value(1).toString().trimmed(), q.value(2).toString()});
        item->setData(0, Qt::UserRole, q.value(0).toString());
    }
    // Member birthdays coming within the alarm days (across the year end).
    const QDate today = GetServerTime().date();
    // Birthdays depend on today and the alarm days, not on the date boxes. All cards with a birth
    // date are read and tested here, because the rules for the year end and 29 February live in
    // BirthdayDue().
    QSqlQuery cards = sqlExec(DMFM.PADOConnetion1(),
                              QStringLiteral("select CardsCode, HolderNAme, BirhtDate from QTCards "
                                             "where BirhtDate is not null order by CardsCode"));
    while (cards.next()) {
        const QDate birth = cards.value(2).toDate();
        if (!BirthdayDue(birth, today, LoginContext.AlarmBeforeDay))
            continue;
        auto *item = new QTreeWidgetItem(cxListView2, {QStringLiteral("Birthday:") + cards.value(1).toString().trimmed(),
                                                      birth.toString(QStringLiteral("yy-MM-dd"))});
        // The prefix tells a card from a notice, as both share one list: card 1024 is stored as
        // "BH:1024". NoticeClicked() tests for it and cuts off its three characters, so a change
        // here needs one there.
        item->setData(0, Qt::UserRole, QStringLiteral("BH:") + cards.value(0).toString());
    }
    // Done after both loops, so that the longer birthday captions count towards the width as well.
    cxListView2->resizeColumnToContents(0);
}

void TfrmMainDock::loadPending()
{
    cxListView9->clear();
    for (const auto &[type, count] : PendingBills(dtBeginDate->date(), dtEndDate->date())) {
        // The bare type goes in column 0 because PendingClicked() passes that text on as the
        // filter value; the count is decorated, as in "(12)", and is for display.
        auto *item = new QTreeWidgetItem(cxListView9, {type, QStringLiteral("(%1)").arg(count)});
        item->setToolTip(0, type);
    }
}

bool TfrmMainDock::PosMenuVisible() const
{
    const TfrmMain *main = FindMainWindow(window());
    return main && main->MenuEntryVisible(QStringLiteral("NQT"));
}

void TfrmMainDock::loadOperations()
{
    // Cleared before the right is tested, so no earlier totals stay in view when the right is
    // missing, and no query runs then.
    cxListView5->clear();
    if (!HasModuleRight(QString::fromLatin1(SeeShopMoneyModule)))
        return;
    for (const auto &[caption, value] : OperationLines(Operations(dtBeginDate->date(), dtEndDate->date()), PosMenuVisible())) {
        auto *item = new QTreeWidgetItem(cxListView5, {caption, value});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setToolTip(0, caption);
    }
}

void TfrmMainDock::PendingClicked(QTreeWidgetItem *item)
{
    // Calling an empty std::function throws, so a missing opener is tested along with an entry
    // that has no bill type.
    if (!item || item->text(0).isEmpty() || !pendingOpener())
        return;
    pendingOpener()(item->text(0));
}

void TfrmMainDock::NoticeClicked(QTreeWidgetItem *item)
{
    const QString key = item ? item->data(0, Qt::UserRole).toString() : QString();
    if (key.isEmpty())
        return;
    // A birthday entry opens the member card and any other entry the notice itself. The key is
    // bound as a parameter and never becomes part of the SQL text; mid(3) turns "BH:1024" back
    // into "1024".
    if (key.startsWith(QLatin1String("BH:")))
        openFiltered(QStringLiteral("frmCardsInfo"), QStringLiteral("TfrmCardsInfo"),
                     SqlCondition(QStringLiteral("a.CardsCode = :handOverCard"),
                                  {{QStringLiteral("handOverCard"), key.mid(3)}}));
    else
        openFiltered(QStringLiteral("frmAfficheInfo"), QStringLiteral("TfrmAfficheInfo"),
                     SqlCondition(QStringLiteral("a.AfficheNo = :handOverNotice"),
                                  {{QStringLiteral("handOverNotice"), key}}));
}

void TfrmMainDock::MemoClicked(QTreeWidgetItem *item)
{
    // Works like NoticeClicked(), but memo keys have no prefix, so the stored number is used as it
    // is.
    const QString key = item ? item->data(0, Qt::UserRole).toString() : QString();
    if (key.isEmpty())
        return;
    openFiltered(QStringLiteral("frmFZMemory"), QStringLiteral("TfrmFZMemory"),
                 SqlCondition(QStringLiteral("a.FZMemoryNo = :handOverMemo"), {{QStringLiteral("handOverMemo"), key}}));
}
