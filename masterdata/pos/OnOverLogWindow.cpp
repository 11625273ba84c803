/*
 * Shows the cashier shifts in a read-only grid under a bar of filter boxes, and turns those boxes
 * into a bound where condition. A search runs one way: Filter() reads the controls into an
 * OnOverLogFilter, OnOverLogCondition() builds a SqlCondition from it, and openLog() appends its
 * text to strSQL and reopens dtsLog, which feeds the grid. IniForm() goes straight to openLog()
 * with the always-true condition, so the window starts unfiltered. strSQL must stay without a
 * where clause of its own, because openLog() adds that word.
 */
#include "masterdata/pos/OnOverLogWindow.h"

#include "core/routines/DmQel.h"
#include "masterdata/records/RecordForm.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// A day range of `column`, only when both dates are given.
SqlCondition dayRange(const QString &column, const QDate &from, const QDate &to, const QString &name)
{
    if (!from.isValid() || !to.isValid())
        return {};
    // The cast drops the time, so a shift at 23:50 on the last day still counts. The name becomes
    // the prefix of both parameters: "on" gives :onFrom and :onTo, "over" gives :overFrom and
    // :overTo. A from date later than the to date matches nothing.
    return SqlCondition(QStringLiteral("cast(%1 as date) between :%2From and :%2To").arg(column, name),
                        {{name + QStringLiteral("From"), from}, {name + QStringLiteral("To"), to}});
}

SqlCondition contains(const QString &column, const QString &text, const QString &name)
{
    // The text is not trimmed, so a single space counts as a filter.
    if (text.isEmpty())
        return {};
    return SqlCondition(QStringLiteral("%1 like :%2").arg(column, name), {{name, sqlContainsPattern(text)}});
}

// A date edit shows no date while at its minimum (the blank entry).
QDate dateOf(const QDateEdit *edit)
{
    // The minimum date stands for "empty" and so can not itself be searched for; the day after it
    // is the first usable one.
    return edit->date() > edit->minimumDate() ? edit->date() : QDate();
}
} // namespace

SqlCondition OnOverLogCondition(const OnOverLogFilter &filter)
{
    // The parts end up in one statement, so each needs a parameter name of its own. The prefixes
    // a, b and c are the table aliases in strSQL and must change together with it.
    SqlCondition where = SqlCondition::always();
    where = where.andWith(dayRange(QStringLiteral("a.OnTime"), filter.onFrom, filter.onTo, QStringLiteral("on")));
    where = where.andWith(dayRange(QStringLiteral("a.OverTime"), filter.overFrom, filter.overTo, QStringLiteral("over")));
    where = where.andWith(contains(QStringLiteral("b.ShopName"), filter.shop, QStringLiteral("shop")));
    where = where.andWith(contains(QStringLiteral("c.CashierName"), filter.cashier, QStringLiteral("cashier")));
    return where;
}

TfrmQTOnOverLog::TfrmQTOnOverLog(QWidget *parent) : TfrmRootSui(QStringLiteral("frmQTOnOverLog"), parent)
{
    setWindowTitle(QStringLiteral("Cashier Log"));
    strSQL = QStringLiteral("Select a.*,b.ShopName,c.CashierCode, c.CashierName from QTOnOverORder a"
                            "   Left Join QTShop      b On a.ShopNo=b.ShopNo"
                            "   Left Join QTCashier   c On a.CashierNo=c.CashierNo");

    auto *filters = new QWidget(this);
    dtOnBeginDate = RecordForm::dateEdit(filters, "dtOnBeginDate");
    dtOnEndDate = RecordForm::dateEdit(filters, "dtOnEndDate");
    dtOverBeginDate = RecordForm::dateEdit(filters, "dtOverBeginDate");
    dtOverEndDate = RecordForm::dateEdit(filters, "dtOverEndDate");
    suiEdtShop = RecordForm::lineEdit(filters, "suiEdtShop");
    edtCashier = RecordForm::lineEdit(filters, "edtCashier");
    // The date boxes start empty.
    for (QDateEdit *edit : {dtOnBeginDate, dtOnEndDate, dtOverBeginDate, dtOverEndDate})
        edit->setDate(edit->minimumDate());
    btnSearch = new QPushButton(QStringLiteral("Search"), filters);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));

    auto *grid = new QGridLayout(filters);
    RecordForm::addRow(grid, 0, 0, QStringLiteral("Take over Date from"), dtOnBeginDate);
    RecordForm::addRow(grid, 0, 1, QStringLiteral("To"), dtOnEndDate);
    RecordForm::addRow(grid, 0, 2, QStringLiteral("Shop Name"), suiEdtShop);
    RecordForm::addRow(grid, 1, 0, QStringLiteral("Hand over date from"), dtOverBeginDate);
    RecordForm::addRow(grid, 1, 1, QStringLiteral("To"), dtOverEndDate);
    RecordForm::addRow(grid, 1, 2, QStringLiteral("Cashier Name"), edtCashier);
    // The three pairs of label and box take columns 0 to 5, so the button stands in column 6
    // across both rows, and the last box column takes the spare width.
    grid->addWidget(btnSearch, 0, 6, 2, 1);
    grid->setColumnStretch(5, 1);

    dtsLog = new DataSet(this);
    dtsLog->setObjectName(QStringLiteral("dtsLog"));
    gdSystemLog = new DataGrid(this, QStringLiteral("gdSystemLog"));
    gdSystemLog->setChoiceList();
    gdSystemLog->setSortingEnabled(true);
    gdSystemLog->setDataSet(dtsLog);

    struct Column {
        const char *field;
        const char *title;
        int width;
    };
    // The field names must be ones the select in strSQL yields: a.* gives the shift's own fields,
    // the joins give the shop and cashier names.
    const Column columns[] = {
        {"OrderNo", "No.", 130},
        {"ShopName", "Shop Name", 120},
        {"CashierCode", "Cashier Code", 90},
        {"CashierName", "Cashier Name", 100},
        {"OnTime", "Take over Time", 140},
        {"OnBoxAmount", "Cashbox amount while taking over", 100},
        {"SaleAmount", "Sales amount", 90},
        {"GetAmount", "Taken amount from box", 100},
        {"OverTime", "Time for handing over the shift", 140},
        {"OverAmount", "cashbox amount while handing over", 100},
        {"CashAmount", "Cash Amount", 90},
        {"CardAmount", "Card Amount", 90},
        {"BankCardAmount", "Bank Amount", 90},
        {"Card1Amount", "Voucher", 90},
    };
    // Measured with the header's own font, as the titles are drawn there. A title 180 pixels wide
    // with 100 in the table gives a column of 208; a short title keeps the table's width.
    const QFontMetrics titleMetrics = gdSystemLog->horizontalHeader()->fontMetrics();
    GridColumns gridColumns;
    for (const Column &c : columns) {
        GridColumn column;
        column.fieldName = QString::fromLatin1(c.field);
        column.caption = QString::fromLatin1(c.title);
        // Wide enough for the title and a sort marker at any font size.
        column.width = qMax(c.width, titleMetrics.horizontalAdvance(column.caption) + 28);
        column.readOnly = true;
        gridColumns << column;
    }
    gdSystemLog->setColumns(gridColumns);
    gdSystemLog->setGridReadOnly(true);
    // The number and the shop name stay in sight while the amounts are scrolled sideways.
    gdSystemLog->setFrozenColumns(2);
    // These are the money columns; a new amount column has to be named here as well to show two
    // decimals.
    for (const char *field : {"OnBoxAmount", "SaleAmount", "GetAmount", "OverAmount", "CashAmount", "CardAmount",
                              "BankCardAmount", "Card1Amount"})
        gdSystemLog->setDisplayFormat(QString::fromLatin1(field), QStringLiteral("0.00"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(filters);
    layout->addWidget(gdSystemLog, 1);
    resize(900, 480);

    connect(btnSearch, &QPushButton::clicked, this, [this] { SearchClick(); });
}

void TfrmQTOnOverLog::IniForm()
{
    TfrmRootSui::IniForm();
    // The date boxes are blank at this point, so the full log matches what the filter bar shows.
    openLog(SqlCondition::always());
}

OnOverLogFilter TfrmQTOnOverLog::Filter() const
{
    OnOverLogFilter f;
    f.onFrom = dateOf(dtOnBeginDate);
    f.onTo = dateOf(dtOnEndDate);
    f.overFrom = dateOf(dtOverBeginDate);
    f.overTo = dateOf(dtOverEndDate);
    f.shop = suiEdtShop->text();
    f.cashier = edtCashier->text();
    return f;
}

void TfrmQTOnOverLog::SearchClick()
{
    openLog(OnOverLogCondition(Filter()));
}

void TfrmQTOnOverLog::openLog(const SqlCondition &condition)
{
    // The grid's title sort lives in the data set and so stays on the rows
    // of the new search.
    dtsLog->close();
    // textOrTrue() supplies a true condition when there is none, so the text never ends in a bare
    // "Where". The values travel apart from the text, as parameters.
    dtsLog->open(DMFM.PADOConnetion1(), strSQL + QStringLiteral(" Where ") + condition.textOrTrue(),
                 condition.params());
}

WindowClass TfrmQTOnOverLog::windowClass()
{
    return MakeWindowClass<TfrmQTOnOverLog>(QStringLiteral("TfrmQTOnOverLog"), QStringLiteral("Cashier Log"),
                                            WindowKind::MdiChild, WindowOpenMode::Once);
}
