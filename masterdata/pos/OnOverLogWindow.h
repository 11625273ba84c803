#pragma once
#include "core/framework/RootSui.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/SqlCondition.h"

#include <QDate>

class DataGrid;
class DataSet;
class QDateEdit;
class QLineEdit;
class QPushButton;

// What the shift log's "Search" filters by. An invalid date is an empty box.
struct OnOverLogFilter {
    QDate onFrom, onTo;     // take-over days
    QDate overFrom, overTo; // hand-over days
    QString shop;           // part of the shop name
    QString cashier;        // part of the cashier name
};

// The where condition of a search: a day range only when both of its dates
// are given (both days included, whatever the time of day); the names match
// anywhere, their own % and _ taken literally. Every value is bound; no
// filter gives "1=1".
SqlCondition OnOverLogCondition(const OnOverLogFilter &filter);

// The cashiers' shift log ("Cashier Log"): the shifts the tills sent, with
// their shop and cashier names (left joins, so a shift whose shop or cashier
// is gone still shows). It only reads. The grid's title sorts (Ctrl+click for
// several columns, in the order marked) sort the rows shown.
class TfrmQTOnOverLog : public TfrmRootSui
{
    Q_OBJECT
public:
    explicit TfrmQTOnOverLog(QWidget *parent = nullptr);
    static WindowClass windowClass();

    // The base text; a search appends its where condition.
    QString strSQL;

    QDateEdit *dtOnBeginDate, *dtOnEndDate, *dtOverBeginDate, *dtOverEndDate;
    QLineEdit *suiEdtShop, *edtCashier;
    QPushButton *btnSearch;
    DataSet *dtsLog;
    DataGrid *gdSystemLog;

    // The filter the controls hold.
    OnOverLogFilter Filter() const;
    // "Search": shows the shifts of the filter.
    void SearchClick();

    void IniForm() override;

private:
    void openLog(const SqlCondition &condition);
};
