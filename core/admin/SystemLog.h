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

// What the operation log's "Search" filters by.
struct SystemLogFilter {
    QDate begin, end;  // calendar days of ActionDate, both included
    QString computer;  // part of the workstation name
    QString content;   // part of the action text
    QString user;      // part of the operator name
};

// The where condition of a search: the day range (a begin after the end
// lists nothing) and the non-empty texts, each matched anywhere with its own
// % and _ taken literally. Every value is bound.
SqlCondition SystemLogCondition(const SystemLogFilter &filter);

// The operation log ("Operator log"): the log lines, filtered by day range,
// workstation, text and operator, sorted by title clicks (Ctrl+click adds a
// column). "Clear log" is for system administrators: it asks, deletes the
// lines of the search shown with one bound statement and logs who cleared,
// with which filter, how many lines.
class TfrmSystemLog : public TfrmRootSui
{
    Q_OBJECT
public:
    explicit TfrmSystemLog(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QString strSQL;

    QDateEdit *dtBeginDate, *dtEndDate;
    QLineEdit *suiEdtComputer, *suiEdtDesciton, *suiEdtUserNAme;
    QPushButton *suiButton1, *suiButton2;
    DataSet *dtsSystemLog;
    DataGrid *gdSystemLog;

    SystemLogFilter Filter() const;
    // "Search"; false (with the hint) when a date is missing.
    bool SearchClick();
    // "Clear log"; the number of lines deleted (-1 refused or failed).
    int ClearClick();

    void IniForm() override;

private:
    void openLog(const SqlCondition &condition);
    SqlCondition m_shown; // the condition of the lines listed
    QString m_shownText;  // the same, as the clearing's log line tells it
};
