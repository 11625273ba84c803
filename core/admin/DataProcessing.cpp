/*
 * Runs data processing: a copy of an account set is made, the program moves into it, and the run
 * is recorded there. The dialog supplies the range and the factor, while RunDataProcessing does
 * the work and reaches the operator through the callbacks in DataProcessingSteps. Backup and
 * bookkeeping use the register connection; recording and balancing use the shared one, which must
 * have been switched to the new set by then. The flags in LoginContext steer the called routines
 * and are changed only for the time of the run.
 */
#include "core/admin/DataProcessing.h"
#include "core/framework/TimerGuard.h"

#include "common/Messages.h"
#include "core/admin/AdminWindows.h"
#include "core/routines/DbAdmin.h"
#include "core/routines/DmQel.h"
#include "common/ServerConnection.h"
#include "core/routines/LoginContext.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TfrmSelectDateNDisc::TfrmSelectDateNDisc(QWidget *parent)
    : TfrmRootDialog(QStringLiteral("frmSelectDateNDisc"), parent)
{
    setWindowTitle(QStringLiteral("选择处理日期和折扣"));
    // Set from the local clock first: when GetServerTime throws, the assignment below does not
    // happen and this value stands.
    QDateTime now = QDateTime::currentDateTime();
    try {
        now = GetServerTime(DMFM.PADOConnetion1());
    } catch (const DbError &) {
        // Without the server's clock the workstation's serves.
    }
    // Example: at 14:30 on 17 May 2024 the range runs from 2024-01-01 00:00:00 to 2024-05-17
    // 14:30:00.
    dtBeginDAte = QDateTime(QDate(now.date().year(), 1, 1), QTime(0, 0));
    dtEndDate = now;
    const auto picker = [this](const char *name, const QDateTime &value) {
        auto *e = new QDateTimeEdit(value, this);
        e->setObjectName(QString::fromLatin1(name));
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return e;
    };
    DateTimePicker1 = picker("DateTimePicker1", dtBeginDAte);
    DateTimePicker2 = picker("DateTimePicker2", dtEndDate);
    Edit1 = new QLineEdit(QStringLiteral("0.8"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("开始日期"), this), 0, 0);
    grid->addWidget(DateTimePicker1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("结束日期"), this), 1, 0);
    grid->addWidget(DateTimePicker2, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("折扣(小数)"), this), 2, 0);
    grid->addWidget(Edit1, 2, 1);
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(ButtonRow(btnOK, btnQuit, QStringLiteral("btnOK"), QStringLiteral("btnQuit"),
                                QStringLiteral("确定"), QStringLiteral("退出")));
    connect(btnOK, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(btnQuit, &QPushButton::clicked, this, [this] { reject(); });
}

// Nothing is stored until the factor has parsed, so a refused entry, an empty one included, leaves
// the earlier results alone and the dialog open.
bool TfrmSelectDateNDisc::OkClick()
{
    bool ok = false;
    const double discount = Edit1->text().trimmed().toDouble(&ok);
    if (!ok) {
        ShowError(QStringLiteral("'%1' is not a valid floating point value").arg(Edit1->text()));
        Edit1->setFocus();
        return false;
    }
    dtBeginDAte = DateTimePicker1->dateTime();
    dtEndDate = DateTimePicker2->dateTime();
    fltDisc = discount;
    blnOK = true;
    accept();
    return true;
}

WindowClass TfrmSelectDateNDisc::windowClass()
{
    return MakeWindowClass<TfrmSelectDateNDisc>(QStringLiteral("TfrmSelectDateNDisc"),
                                                QStringLiteral("选择处理日期和折扣"), WindowKind::Dialog,
                                                WindowOpenMode::Dialog);
}

// Finds window and timer by object name, so renaming either one in the main window would make this
// do nothing, without an error. Only direct children are searched, which leaves a "Timer1" deeper
// in the window running.
void StopMessagePoll()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmMain"))
            if (auto *poll = w->findChild<QTimer *>(QStringLiteral("Timer1"), Qt::FindDirectChildrenOnly))
                poll->stop();
}

bool RunDataProcessing(const QString &sourceDb, int sourcePosFlag, const QString &operatorName,
                       const QString &programFolder, const DataProcessingSteps &steps)
{
    // The flags the run changes come back whatever happens.
    struct Restore {
        // Both values are taken before anything is changed, and the destructor puts them back on
        // every return and on an exception.
        int autoDayBalance = LoginContext.AutoDayBalance;
        bool minusStorage = LoginContext.MinusStorage;
        ~Restore()
        {
            LoginContext.AutoDayBalance = autoDayBalance;
            LoginContext.MinusStorage = minusStorage;
        }
    } restore;

    const QString backup = QDir(programFolder).filePath(QStringLiteral("New.dat"));
    if (!BackupDatabase(DMFM.Register(), sourceDb, backup)) {
        ShowHint(QStringLiteral("备份数据库失败!"));
        return false;
    }
    QDateTime begin, end;
    double discount = 0;
    // A missing callback is treated like a cancelled dialog. The backup file made above stays.
    if (!steps.chooseRange || !steps.chooseRange(begin, end, discount))
        return false;
    // The value 2 holds only while the set is created. It is put back at once, not left to the
    // destructor, so the restore and the recording already run with the user's own setting.
    LoginContext.AutoDayBalance = 2;
    const QString made = steps.createSet ? steps.createSet() : QString();
    LoginContext.AutoDayBalance = restore.autoDayBalance;
    if (made.isEmpty())
        return false;
    // The message poll would read the sets while they change; it stays off.
    StopMessagePoll();
    // The new set is made from the backup once more, so that it holds the
    // source as it was backed up whatever the set dialog left in it.
    if (!RestoreDatabase(backup, made, LoginContext.SqlPath)) {
        ShowError(QStringLiteral("恢复数据失败！，可能有人正在使用该帐套"));
        return false;
    }
    // The program goes on in the new set.
    const QSqlDatabase shared = DMFM.PADOConnetion1();
    // The recorded error may be absent; the message then falls back to the name of the set that
    // could not be opened.
    if (!UseDatabase(shared, made)) {
        const std::optional<DbError> error = LastConnectionError();
        ShowError(error ? error->message() : made);
        return false;
    }
    try {
        // The select is run for the effect of the function; its result is not read.
        sqlExec(shared, QStringLiteral("select CreateNewAccount(:b, :e, :d, :source, :operator)"),
                {{QStringLiteral("b"), begin},
                 {QStringLiteral("e"), end},
                 {QStringLiteral("d"), discount},
                 {QStringLiteral("source"), sourceDb},
                 {QStringLiteral("operator"), operatorName}});
        // The copy of the point-of-sale set takes its waiting till bills into
        // the books, negative stock allowed.
        if (sourcePosFlag == 1 && DayBalanceRun()) {
            // Reached only when a balancing routine is installed, as an empty one skips the step.
            // AutoDayBalance is reset right after the call, MinusStorage when the function
            // returns.
            LoginContext.AutoDayBalance = 1;
            LoginContext.MinusStorage = true;
            DayBalanceRun()(shared);
            LoginContext.AutoDayBalance = restore.autoDayBalance;
        }
    } catch (const DbError &e) {
        ShowError(e.message());
        return false;
    }
    try {
        // One transaction, so the register never shows the new set marked while the others are
        // still unhidden.
        Transaction tx(DMFM.Register());
        sqlCommand(DMFM.Register(), QStringLiteral("update AccountInfo set Statues = 1 where DBName = :db"),
                   {{QStringLiteral("db"), made}});
        // Has to follow the marking, or the new set would be hidden too. A null Statues counts as
        // 0 and is hidden, while sets that already have Statues 1 keep their HideFlag.
        sqlCommand(DMFM.Register(), QStringLiteral("update AccountInfo set HideFlag = 1 where coalesce(Statues, 0) <> 1"));
        tx.commit();
    } catch (const DbError &e) {
        ShowError(e.message());
        return false;
    }
    ShowHint(QStringLiteral("数据处理完成！"));
    return true;
}
