/*
 * Searches, lists and clears the rows of XTUserLog. A search goes from the boxes into a
 * SystemLogFilter, from there into a bound SqlCondition, and openLog runs it. The condition and
 * its wording stay behind in m_shown and m_shownText, and clearing works from these and from the
 * rows in the data set. Editing a box after a search therefore changes neither the lines deleted
 * nor the text logged, until the next search.
 */
#include "core/admin/SystemLog.h"

#include "common/Messages.h"
#include "core/admin/AdminWindows.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/UserLog.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace
{
// The column goes into the SQL as text and must be a name fixed in the code; only the searched
// text is bound. The placeholder name has to differ between conditions that are joined, because
// their values end up in one statement: UserNo with "LogUser" gives "UserNo like :LogUser".
SqlCondition contains(const char *column, const QString &text, const char *name)
{
    if (text.isEmpty())
        return {};
    return SqlCondition(QStringLiteral("%1 like :%2").arg(QString::fromLatin1(column), QString::fromLatin1(name)),
                        {{QString::fromLatin1(name), sqlContainsPattern(text)}});
}

QDateEdit *dateEdit(QWidget *parent, const char *name)
{
    auto *e = new QDateEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    // The minimum is the empty box.
    e->setMinimumDate(QDate(1900, 1, 1));
    // Qt shows this text in place of the minimum date. It is a space because an empty text
    // switches the feature off and 1900-01-01 would appear.
    e->setSpecialValueText(QStringLiteral(" "));
    e->setDate(QDate::currentDate());
    return e;
}

// Turns the empty box into an invalid date: 1900-01-01 gives QDate(), while 1900-01-02 is returned
// as it stands.
QDate dateOf(const QDateEdit *edit)
{
    return edit->date() > edit->minimumDate() ? edit->date() : QDate();
}

// The filter as the clearing's log line tells it.
QString describe(const SystemLogFilter &f)
{
    QStringList parts;
    // Testing the begin is enough: SearchClick refuses a filter with one date missing, and IniForm
    // passes one with neither.
    if (f.begin.isValid())
        parts << QStringLiteral("%1 to %2").arg(f.begin.toString(Qt::ISODate), f.end.toString(Qt::ISODate));
    if (!f.computer.isEmpty())
        parts << QStringLiteral("computer \"%1\"").arg(f.computer);
    if (!f.content.isEmpty())
        parts << QStringLiteral("explain \"%1\"").arg(f.content);
    if (!f.user.isEmpty())
        parts << QStringLiteral("user \"%1\"").arg(f.user);
    return parts.isEmpty() ? QStringLiteral("whole log") : parts.join(QStringLiteral(", "));
}
} // namespace

SqlCondition SystemLogCondition(const SystemLogFilter &f)
{
    SqlCondition where = SqlCondition::always();
    // With only one end given, no date condition is added. The cast drops the time of day so that
    // the last day counts in full: with an end of 2024-03-05, a line written that day at 17:30
    // still matches.
    if (f.begin.isValid() && f.end.isValid())
        where = where.andWith(SqlCondition(QStringLiteral("cast(ActionDate as date) between :LogBegin and :LogEnd"),
                                           {{QStringLiteral("LogBegin"), f.begin}, {QStringLiteral("LogEnd"), f.end}}));
    where = where.andWith(contains("Computer", f.computer, "LogComputer"));
    where = where.andWith(contains("ActionContent", f.content, "LogContent"));
    where = where.andWith(contains("UserNo", f.user, "LogUser"));
    return where;
}

// Builds the controls only; no query runs until IniForm.
TfrmSystemLog::TfrmSystemLog(QWidget *parent) : TfrmRootSui(QStringLiteral("frmSystemLog"), parent)
{
    setWindowTitle(QStringLiteral("Operator log"));
    // openLog appends the where clause. All columns are read because ClearClick needs LogID, which
    // the grid has no column for.
    strSQL = QStringLiteral("Select* from XTUserLog");

    auto *filters = new QWidget(this);
    dtBeginDate = dateEdit(filters, "dtBeginDate");
    dtEndDate = dateEdit(filters, "dtEndDate");
    const auto line = [filters](const char *name) {
        auto *e = new QLineEdit(filters);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    suiEdtComputer = line("suiEdtComputer");
    suiEdtDesciton = line("suiEdtDesciton");
    suiEdtUserNAme = line("suiEdtUserNAme");
    suiButton1 = AdminButton(filters, "suiButton1", "Search");
    suiButton2 = AdminButton(filters, "suiButton2", "Clear log");

    auto *grid = new QGridLayout(filters);
    // Each pair takes two grid columns, so col 2 puts its label in 4 and its control in 5; the
    // buttons follow in 6.
    const auto add = [grid, filters](int row, int col, const char *caption, QWidget *control) {
        auto *label = new QLabel(QString::fromLatin1(caption), filters);
        label->setBuddy(control);
        grid->addWidget(label, row, col * 2);
        grid->addWidget(control, row, col * 2 + 1);
    };
    add(0, 0, "Date", dtBeginDate);
    add(0, 1, "To", dtEndDate);
    add(0, 2, "Computer name", suiEdtComputer);
    add(1, 0, "Explain", suiEdtDesciton);
    add(1, 1, "User Name", suiEdtUserNAme);
    grid->addWidget(suiButton1, 0, 6);
    grid->addWidget(suiButton2, 1, 6);
    grid->setColumnStretch(5, 1);

    dtsSystemLog = new DataSet(this);
    dtsSystemLog->setObjectName(QStringLiteral("dtsSystemLog"));
    gdSystemLog = new DataGrid(this, QStringLiteral("gdSystemLog"));
    gdSystemLog->setChoiceList();
    gdSystemLog->setSortingEnabled(true);
    gdSystemLog->setDataSet(dtsSystemLog);
    const QFontMetrics titles = gdSystemLog->horizontalHeader()->fontMetrics();
    GridColumns columns;
    for (GridColumn c : {AdminGridColumn("ActionDate", "Time", 200, true),
                         AdminGridColumn("Computer", "Computer name", 120, true),
                         AdminGridColumn("UserNo", "User name", 110, true),
                         AdminGridColumn("ActionContent", "Explain", 360, true)}) {
        // Wide enough for the title and a sort marker at any font size.
        c.width = qMax(c.width, titles.horizontalAdvance(c.caption) + 28);
        columns << c;
    }
    gdSystemLog->setColumns(columns);
    gdSystemLog->setGridReadOnly(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(filters);
    layout->addWidget(gdSystemLog, 1);
    resize(860, 480);

    connect(suiButton1, &QPushButton::clicked, this, [this] { SearchClick(); });
    connect(suiButton2, &QPushButton::clicked, this, [this] { ClearClick(); });
}

// Lists the whole log, and sets the matching wording so that a clearing before the first search is
// logged as "whole log".
void TfrmSystemLog::IniForm()
{
    TfrmRootSui::IniForm();
    m_shownText = describe({});
    openLog(SqlCondition::always());
}

SystemLogFilter TfrmSystemLog::Filter() const
{
    SystemLogFilter f;
    f.begin = dateOf(dtBeginDate);
    f.end = dateOf(dtEndDate);
    f.computer = suiEdtComputer->text();
    f.content = suiEdtDesciton->text();
    f.user = suiEdtUserNAme->text();
    return f;
}

// A refused search returns before anything is touched: the listed rows, their condition and its
// wording still belong together.
bool TfrmSystemLog::SearchClick()
{
    const SystemLogFilter f = Filter();
    if (!f.begin.isValid() || !f.end.isValid()) {
        ShowHint(QStringLiteral("Plear choose the beginning date!"));
        return false;
    }
    m_shownText = describe(f);
    openLog(SystemLogCondition(f));
    return true;
}

void TfrmSystemLog::openLog(const SqlCondition &condition)
{
    // ClearClick passes m_shown itself, so this may assign the member to itself, and `condition`
    // then refers to it below.
    m_shown = condition;
    try {
        // The title sort lives in the data set and stays on the new rows.
        dtsSystemLog->close();
        dtsSystemLog->open(DMFM.PADOConnetion1(), strSQL + QStringLiteral(" Where ") + condition.textOrTrue(),
                           condition.params());
    } catch (const DbError &e) {
        ShowAdminDbError(e);
    }
}

// Refuses without asking when nothing is listed or the operator may not clear. The rows are
// deleted by LogID, not by running the condition again.
int TfrmSystemLog::ClearClick()
{
    if (!dtsSystemLog->isActive() || dtsSystemLog->isEmpty() || !AdministratorMayUse())
        return -1;
    if (MessageService::current().show(QStringLiteral("Hint"),
                                       QStringLiteral("Are you sure to delete the %1 log lines listed?")
                                           .arg(dtsSystemLog->recordCount()),
                                       MsgIcon::Question, MsgButtons::YesNo)
        != MsgAnswer::Yes)
        return -1;
    // Exactly the lines listed: those of the search shown, and of them only
    // the ones read (lines written since stay).
    QStringList ids;
    for (int r = 0; r < dtsSystemLog->recordCount(); ++r)
        ids << dtsSystemLog->valueAt(r, QStringLiteral("LogID")).toString();
    const QSqlDatabase db = DMFM.PADOConnetion1();
    int deleted = 0;
    try {
        // The deletion and its log line share one transaction, so the log cannot be cleared
        // without a record of it.
        Transaction tx(db);
        // All ids travel as one array parameter, whatever their number. The count returned can be
        // lower than the one confirmed if some lines were deleted elsewhere in the meantime.
        deleted = sqlCommand(db, QStringLiteral("delete from XTUserLog where LogID = any(cast(:ids as bigint[]))"),
                             {{QStringLiteral("ids"), sqlTextArray(ids)}});
        // Gives, for example, "Clear log (2024-03-01 to 2024-03-05): 12 lines". Both values go
        // into one arg() call so that a "%2" typed into a search box is kept as text and not
        // replaced.
        InsertUserLog(db, LoginContext.UserName,
                      QStringLiteral("Clear log (%1): %2 lines").arg(m_shownText, QString::number(deleted)));
        tx.commit();
    } catch (const DbError &e) {
        ShowAdminDbError(e);
        return -1;
    }
    // Runs the same search again, so lines written since the last read appear now if they match.
    openLog(m_shown);
    return deleted;
}

WindowClass TfrmSystemLog::windowClass()
{
    return MakeWindowClass<TfrmSystemLog>(QStringLiteral("TfrmSystemLog"), QStringLiteral("Operator log"),
                                          WindowKind::MdiChild, WindowOpenMode::Once);
}
