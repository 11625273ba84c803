/*
 * Runs the dialogs that back up, restore and schedule backups of the open account set, and the
 * timed run that carries the schedule out. The two manual dialogs check the name given, place a
 * bare one in the default folder, lock their controls with WorkShown and leave the database work
 * to BackupDatabase or RestoreDatabase. TfrmAutoBackUp writes no backup itself: it stores a
 * schedule through P_BackUp, and RunAutoBackUp later reads XTBackUp, works out the latest due
 * moment, claims it and writes the file. A slash in a name or path is what tells a real folder
 * from a bare name.
 */
#include "core/admin/BackUp.h"

#include "common/Messages.h"
#include "core/admin/AdminWindows.h"
#include "core/routines/DbAdmin.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/UserLog.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/ui/MessageService.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{
const QString NameMissing = QStringLiteral("Please input the backup name!");
const QString PathMissing = QStringLiteral("The file path you input does not exist!");
const QString RestoreFailed =
    QStringLiteral("Account book restored unsuccessfully! Please make sure no one is using the account book.");

QToolButton *dirButton(QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("btDir"));
    b->setText(QStringLiteral("......."));
    return b;
}

QProgressBar *progressBar(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setObjectName(QStringLiteral("pgbBackup"));
    bar->setRange(0, 100);
    // Hidden until a WorkShown shows it; 0 to 100 is the resting range that WorkShown puts back.
    bar->setVisible(false);
    return bar;
}

// The "Account Name：" row and a file row under it.
QGridLayout *fileRows(QWidget *parent, QLabel *&account, const QString &fileCaption, QLineEdit *edit,
                      QToolButton *button)
{
    // The edit and the button are only placed here, so the caller must have made them. The account
    // label is made here and handed back through the reference, without text until IniForm sets
    // it.
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Account Name："), parent), 0, 0);
    account = new QLabel(parent);
    account->setObjectName(QStringLiteral("lblAccount"));
    grid->addWidget(account, 0, 1, 1, 2);
    auto *label = new QLabel(fileCaption, parent);
    label->setBuddy(edit);
    grid->addWidget(label, 1, 0);
    grid->addWidget(edit, 1, 1);
    grid->addWidget(button, 1, 2);
    grid->setColumnStretch(1, 1);
    return grid;
}

// A bare name goes into the default backup folder.
QString placed(const QString &name)
{
    if (name.contains(QLatin1Char('/')))
        return name;
    // With "june.dat" this gives Backup/june.dat beside the program, while "/srv/june.dat" has a
    // slash and was returned unchanged above.
    return QDir(DefaultBackupFolder()).filePath(name);
}

// While a dump or restore runs, the bar runs as a busy indicator and the
// dialog's controls wait; all is as before when it ends.
class WorkShown
{
public:
    WorkShown(QProgressBar *bar, const QList<QWidget *> &controls) : m_bar(bar), m_controls(controls)
    {
        for (QWidget *w : m_controls)
            w->setEnabled(false);
        // A range of 0 to 0 makes Qt draw a busy indicator, as no progress figure reaches this
        // class.
        m_bar->setRange(0, 0);
        m_bar->setVisible(true);
    }
    ~WorkShown()
    {
        m_bar->setVisible(false);
        m_bar->setRange(0, 100);
        // The controls are enabled whatever their state was before, so list only those that should
        // be usable once the work ends.
        for (QWidget *w : m_controls)
            w->setEnabled(true);
    }
    // Not copyable, since the end of a copy would unlock the controls while the work still ran.
    WorkShown(const WorkShown &) = delete;
    WorkShown &operator=(const WorkShown &) = delete;

private:
    QProgressBar *m_bar;
    QList<QWidget *> m_controls;
};

bool askYes(const QString &text)
{
    // Any answer other than Yes counts as a refusal.
    return MessageService::current().show(QStringLiteral("Hint"), text, MsgIcon::Question, MsgButtons::YesNo)
        == MsgAnswer::Yes;
}
} // namespace

QString BackupFileName(const QString &chosen)
{
    // An empty name stays empty, so it can still be told from a choice. "may.DAT" is kept, while
    // "may.bak" becomes "may.bak.dat".
    if (chosen.isEmpty() || chosen.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive))
        return chosen;
    return chosen + QStringLiteral(".dat");
}

bool BackupFolderExists(const QString &name)
{
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return true;
    // The part before the slash is empty for "/june.dat", so the root is named outright;
    // "/srv/june.dat" checks "/srv". A plain file of that name does not pass as a folder.
    const QString folder = slash == 0 ? QStringLiteral("/") : name.left(slash);
    return QFileInfo(folder).isDir();
}

QString DefaultBackupFolder()
{
    const QString folder = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Backup"));
    QDir().mkpath(folder);
    return folder;
}

// ---------------------------------------------------------------------------
// Backup

TfrmBackUp::TfrmBackUp(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmBackUp"), parent)
{
    setWindowTitle(QStringLiteral("Data Backup"));
    // The edit and the button must exist before fileRows is given their pointers, and ButtonRow
    // must come before the connects below, which use the two buttons it receives.
    dbeBackUpDir = new QLineEdit(this);
    dbeBackUpDir->setObjectName(QStringLiteral("dbeBackUpDir"));
    btDir = dirButton(this);
    pgbBackup = progressBar(this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fileRows(this, lblAccount, QStringLiteral("Backup Name："), dbeBackUpDir, btDir));
    layout->addWidget(pgbBackup);
    layout->addStretch(1);
    layout->addLayout(ButtonRow(suibtackUp, suibtCancel, QStringLiteral("suibtackUp"), QStringLiteral("suibtCancel"),
                                QStringLiteral("Backup"), QStringLiteral("Cancel")));
    setMinimumWidth(460);
    connect(btDir, &QToolButton::clicked, this, [this] { DirClick(); });
    connect(suibtackUp, &QPushButton::clicked, this, [this] { BackUpClick(); });
    connect(suibtCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TfrmBackUp::IniForm()
{
    TfrmRootDialog::IniForm();
    lblAccount->setText(LoginContext.AccountName);
}

void TfrmBackUp::DirClick()
{
    const QString chosen = QFileDialog::getSaveFileName(this, QStringLiteral("save backup file"), QString(),
                                                        QStringLiteral("Database Backup Files (*.dat)"));
    if (!chosen.isEmpty())
        dbeBackUpDir->setText(BackupFileName(chosen));
}

bool TfrmBackUp::BackUpClick()
{
    // The name is taken as typed apart from the trimming; the ".dat" ending is added in DirClick,
    // to a name picked in the save dialog.
    const QString name = dbeBackUpDir->text().trimmed();
    if (name.isEmpty()) {
        ShowHint(NameMissing);
        dbeBackUpDir->setFocus();
        return false;
    }
    if (!BackupFolderExists(name)) {
        ShowError(PathMissing);
        dbeBackUpDir->setFocus();
        return false;
    }
    bool ok = false;
    {
        // The inner block ends WorkShown before the result is reported, so the message appears
        // with the bar hidden and the controls usable again. The destructor does the same if the
        // backup throws.
        const WorkShown shown(pgbBackup, {dbeBackUpDir, btDir, suibtackUp, suibtCancel});
        ok = BackupDatabase(DMFM.PADOConnetion1(), LoginContext.DBName, placed(name));
    }
    if (ok)
        ShowHint(QStringLiteral("Account book backup succeed!"));
    else
        ShowError(QStringLiteral("Account book backup doesn't succeed!,backuping  via Server."));
    // The dialog stays open after a success as well as a failure; only Cancel calls reject() here.
    return ok;
}

WindowClass TfrmBackUp::windowClass()
{
    return MakeWindowClass<TfrmBackUp>(QStringLiteral("TfrmBackUp"), QStringLiteral("Data Backup"),
                                       WindowKind::Dialog, WindowOpenMode::Dialog);
}

// ---------------------------------------------------------------------------
// Restore

TfrmDataBaseRestore::TfrmDataBaseRestore(QWidget *parent)
    : TfrmRootDialog(QStringLiteral("frmDataBaseRestore"), parent)
{
    setWindowTitle(QStringLiteral("Data Restore"));
    dbeRestoreDir = new QLineEdit(this);
    dbeRestoreDir->setObjectName(QStringLiteral("dbeRestoreDir"));
    btDir = dirButton(this);
    pgbBackup = progressBar(this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fileRows(this, lblAccount, QStringLiteral("Restore name:"), dbeRestoreDir, btDir));
    layout->addWidget(pgbBackup);
    layout->addStretch(1);
    layout->addLayout(ButtonRow(suibtackUp, suibtCancel, QStringLiteral("suibtackUp"), QStringLiteral("suibtCancel"),
                                QStringLiteral("Restore"), QStringLiteral("Cancel")));
    setMinimumWidth(460);
    connect(btDir, &QToolButton::clicked, this, [this] { DirClick(); });
    connect(suibtackUp, &QPushButton::clicked, this, [this] { RestoreClick(); });
    connect(suibtCancel, &QPushButton::clicked, this, [this] { reject(); });
}

std::function<void()> &TfrmDataBaseRestore::TerminateAfterRestore()
{
    // One function shared by the whole program and returned by reference, so it can be replaced by
    // assignment. The queued call lets the restore dialog finish closing before the event loop is
    // told to exit.
    static std::function<void()> terminate = [] {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); },
                                  Qt::QueuedConnection);
    };
    return terminate;
}

void TfrmDataBaseRestore::IniForm()
{
    TfrmRootDialog::IniForm();
    lblAccount->setText(LoginContext.AccountName);
    if (!AdministratorMayUse()) {
        // The rejection is queued and runs only after IniForm has returned to the event loop.
        // Until then m_refused keeps RestoreClick from doing anything.
        m_refused = true;
        QMetaObject::invokeMethod(this, [this] { reject(); }, Qt::QueuedConnection);
    }
}

void TfrmDataBaseRestore::DirClick()
{
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Open backup Files"), QString(),
                                                        QStringLiteral("Database Backup Files(*.dat)"));
    if (!chosen.isEmpty())
        dbeRestoreDir->setText(chosen);
}

bool TfrmDataBaseRestore::RestoreClick()
{
    // The right is checked again at the moment of the restore, not just when the dialog opened.
    // After an earlier refusal m_refused ends the test first, so the hint is not shown a second
    // time.
    if (m_refused || !AdministratorMayUse())
        return false;
    if (!askYes(QStringLiteral("Warning:Make sure weather you want to renew or not,because the renewed data\r"
                               " Are you sure to restore?")))
        return false;
    const QString name = dbeRestoreDir->text().trimmed();
    if (name.isEmpty()) {
        ShowHint(NameMissing);
        dbeRestoreDir->setFocus();
        return false;
    }
    if (!BackupFolderExists(name)) {
        ShowError(PathMissing);
        dbeRestoreDir->setFocus();
        return false;
    }
    bool ok = false;
    {
        // The restore reports its own reason first; the old set is kept on
        // any failure, declined sessions included.
        const WorkShown shown(pgbBackup, {dbeRestoreDir, btDir, suibtackUp, suibtCancel});
        ok = RestoreDatabase(placed(name), LoginContext.DBName, LoginContext.SqlPath);
    }
    if (ok)
        ShowHint(QStringLiteral("Account book restored successfully!Exit the system after restoring account book, "
                                "and then enter again!"));
    else
        ShowError(RestoreFailed);
    if (ok) {
        // The dialog closes before the program is told to end. An empty function in
        // TerminateAfterRestore is allowed and leaves the program running.
        accept();
        if (TerminateAfterRestore())
            TerminateAfterRestore()();
    }
    return ok;
}

WindowClass TfrmDataBaseRestore::windowClass()
{
    return MakeWindowClass<TfrmDataBaseRestore>(QStringLiteral("TfrmDataBaseRestore"), QStringLiteral("Data Restore"),
                                                WindowKind::Dialog, WindowOpenMode::Dialog);
}

// ---------------------------------------------------------------------------
// Automatic backup

QDateTime AutoBackUpSlot(const AutoBackUpSchedule &s, const QDateTime &now)
{
    // An unreadable or missing time of day arrives here as an invalid QTime, so such a schedule
    // names no moment instead of running at midnight.
    if (!s.used || !s.time.isValid() || !now.isValid())
        return {};
    // Walks back from today, so the first match is the latest one. Eight days are tried because a
    // weekly time may still lie ahead today: on Wednesday at 10:00 a Wednesday 22:00 schedule
    // skips today and finds its moment at back = 7.
    for (int back = 0; back <= 7; ++back) {
        const QDate day = now.date().addDays(-back);
        const QDateTime moment(day, s.time);
        if (moment > now)
            continue;
        if (s.type == 4)
            return moment;
        // Qt counts Monday as 1 and Sunday as 7; the remainder turns Sunday into 0, giving bit 1.
        // Wednesday is 3 and matches the bit 8. A type other than 4 or 8 matches nothing and ends
        // in an invalid result.
        if (s.type == 8 && (s.weekdays & (1 << (day.dayOfWeek() % 7))))
            return moment;
    }
    return {};
}

bool AutoBackUpDue(const AutoBackUpSchedule &schedule, const QDateTime &lastRun, const QDateTime &now)
{
    // With a daily 02:00 schedule and now at 08:10, the slot is today 02:00: a last run of
    // yesterday 02:00 makes it due, one of today 02:00 does not. Several missed days lead to one
    // run, because only the latest slot is looked at.
    const QDateTime slot = AutoBackUpSlot(schedule, now);
    return slot.isValid() && (!lastRun.isValid() || lastRun < slot);
}

AutoBackUpResult RunAutoBackUp(const QSqlDatabase &db, const QString &database, const QDateTime &now)
{
    AutoBackUpResult result;
    // Only the row with the lowest Id counts, the same one TfrmAutoBackUp::IniForm shows. The time
    // is fetched as text in a fixed format that QTime::fromString can parse below, and a null used
    // means the schedule is active.
    QSqlQuery q = sqlExec(db, QStringLiteral("select Id, PathFile, to_char(BackTime, 'HH24:MI:SS'), BackType, BackNum,"
                                             " coalesce(used, 1), LastBackUp from XTBackUp order by Id limit 1"));
    if (!q.next())
        return result;
    AutoBackUpSchedule s;
    const int id = q.value(0).toInt();
    s.path = q.value(1).toString().trimmed();
    s.time = QTime::fromString(q.value(2).toString(), QStringLiteral("HH:mm:ss"));
    s.type = q.value(3).toInt();
    s.weekdays = q.value(4).toInt();
    s.used = q.value(5).toInt() == 1;
    const QDateTime last = q.value(6).toDateTime();
    if (s.path.isEmpty() || !AutoBackUpDue(s, last, now))
        return result;
    // Computed from the same now as the check above, so it is the very moment found due. This
    // scheduled moment is stored, not the clock time of the run, because AutoBackUpDue compares
    // slots with slots.
    const QDateTime slot = AutoBackUpSlot(s, now);
    // The claim: of the workstations that find the run due, the one whose
    // update lands makes it.
    const int claimed = sqlCommand(db,
                                   QStringLiteral("update XTBackUp set LastBackUp = :slot where Id = :id"
                                                  " and (LastBackUp is null or LastBackUp < :slot)"),
                                   {{QStringLiteral("slot"), slot}, {QStringLiteral("id"), id}});
    // A second workstation finds LastBackUp already equal to the slot, changes no row and reports
    // NotDue. The claim is made before the backup and stays after a failure, so the next attempt
    // waits for the next slot.
    if (claimed != 1)
        return result;
    QString folder = s.path.contains(QLatin1Char('/')) ? s.path : QDir(DefaultBackupFolder()).filePath(s.path);
    // The name holds no date, so successive runs for one database share a single file: "books"
    // gives "books_auto.dat".
    result.file = QDir(folder).filePath(database + QStringLiteral("_auto.dat"));
    if (BackupDatabase(db, database, result.file)) {
        result.kind = AutoBackUpResult::Done;
        return result;
    }
    result.kind = AutoBackUpResult::Failed;
    result.message = QStringLiteral("The automatic backup to %1 has failed; the previous backup is kept.").arg(result.file);
    try {
        // A DbError from the log entry is swallowed, a lost connection included, so that the
        // caller still receives the Failed result and its message.
        InsertUserLog(db, QStringLiteral("Auto BackUp"), result.message);
    } catch (const DbError &) {
        // The failure is still reported to the caller.
    }
    return result;
}

TfrmAutoBackUp::TfrmAutoBackUp(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmAutoBackUp"), parent)
{
    setWindowTitle(QStringLiteral("Auto BackUp"));
    dtBackTime = new QTimeEdit(this);
    dtBackTime->setObjectName(QStringLiteral("dtBackTime"));
    dtBackTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));

    auto *kind = new QGroupBox(this);
    kind->setObjectName(QStringLiteral("suiDBRadioGroup2"));
    // Radio buttons exclude each other within one parent, so the two group boxes keep the choice
    // of kind apart from the choice of weekday.
    rbEveryDay = new QRadioButton(QStringLiteral("Every Day"), kind);
    rbEveryDay->setObjectName(QStringLiteral("rbEveryDay"));
    rbEveryWeek = new QRadioButton(QStringLiteral("Every Week"), kind);
    rbEveryWeek->setObjectName(QStringLiteral("rbEveryWeek"));
    auto *kindLayout = new QHBoxLayout(kind);
    kindLayout->addWidget(rbEveryDay);
    kindLayout->addWidget(rbEveryWeek);
    kindLayout->addStretch(1);

    auto *days = new QGroupBox(this);
    days->setObjectName(QStringLiteral("suiDBRadioGroup1"));
    auto *dayLayout = new QGridLayout(days);
    // The order matters: the index is the bit number in the stored weekday value, with Sunday at
    // 0, as AutoBackUpSlot expects.
    const char *names[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    for (int i = 0; i < 7; ++i) {
        rbWeekday[i] = new QRadioButton(QString::fromLatin1(names[i]), days);
        rbWeekday[i]->setObjectName(QStringLiteral("rbWeekday%1").arg(i));
        dayLayout->addWidget(rbWeekday[i], i / 4, i % 4);
    }

    dbeBackUpDir = new QLineEdit(this);
    dbeBackUpDir->setObjectName(QStringLiteral("dbeBackUpDir"));
    btDir = dirButton(this);
    chkStop = new QCheckBox(QStringLiteral("Stop"), this);
    chkStop->setObjectName(QStringLiteral("chkStop"));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Back Time"), this), 0, 0);
    grid->addWidget(dtBackTime, 0, 1);
    grid->addWidget(kind, 1, 0, 1, 3);
    grid->addWidget(days, 2, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Path"), this), 3, 0);
    grid->addWidget(dbeBackUpDir, 3, 1);
    grid->addWidget(btDir, 3, 2);
    grid->addWidget(chkStop, 4, 1);
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(ButtonRow(suibtackUp, suibtCancel, QStringLiteral("suibtackUp"), QStringLiteral("suibtCancel"),
                                QStringLiteral("OK"), QStringLiteral("Cacel")));
    setMinimumWidth(460);

    rbEveryDay->setChecked(true);
    rbWeekday[0]->setChecked(true);
    // Matches the "Every Day" default just set; kindChanged opens the weekday box when "Every
    // Week" is chosen.
    days->setEnabled(false);
    connect(rbEveryWeek, &QRadioButton::toggled, this, [this] { kindChanged(); });
    connect(btDir, &QToolButton::clicked, this, [this] { DirClick(); });
    connect(suibtackUp, &QPushButton::clicked, this, [this] { OkClick(); });
    connect(suibtCancel, &QPushButton::clicked, this, [this] { reject(); });
}

void TfrmAutoBackUp::kindChanged()
{
    // The parent of the weekday buttons is their group box, so the whole box is switched at once.
    // The day goes back to Sunday on every change of kind, in both directions.
    rbWeekday[0]->parentWidget()->setEnabled(rbEveryWeek->isChecked());
    rbWeekday[0]->setChecked(true);
}

void TfrmAutoBackUp::IniForm()
{
    TfrmRootDialog::IniForm();
    try {
        QSqlQuery q = sqlExec(DMFM.PADOConnetion1(),
                              QStringLiteral("select PathFile, to_char(BackTime, 'HH24:MI:SS'), BackType, BackNum,"
                                             " coalesce(used, 1) from XTBackUp order by Id limit 1"));
        // With no stored schedule the constructor's defaults stay: every day, Sunday, not stopped.
        if (!q.next())
            return;
        dbeBackUpDir->setText(q.value(0).toString());
        dtBackTime->setTime(QTime::fromString(q.value(1).toString(), QStringLiteral("HH:mm:ss")));
        // The kind is set before the weekday because a change of kind runs kindChanged, which
        // would put a day set earlier back to Sunday.
        const bool weekly = q.value(2).toInt() == 8;
        (weekly ? rbEveryWeek : rbEveryDay)->setChecked(true);
        // A stored 8 equals 1 << 3 and checks Wednesday. A value that is not a single day's bit
        // checks nothing, and Sunday stays chosen in a new dialog, since Qt does not uncheck the
        // checked button of an exclusive group.
        for (int i = 0; i < 7; ++i)
            rbWeekday[i]->setChecked(q.value(3).toInt() == (1 << i));
        chkStop->setChecked(q.value(4).toInt() == 0);
    } catch (const DbError &e) {
        ShowAdminDbError(e);
    }
}

AutoBackUpSchedule TfrmAutoBackUp::Schedule() const
{
    AutoBackUpSchedule s;
    s.path = dbeBackUpDir->text().trimmed();
    s.time = dtBackTime->time();
    s.type = rbEveryWeek->isChecked() ? 8 : 4;
    // A daily schedule carries 1 whatever day button is checked; a weekly one gets the bit of its
    // single checked day, such as 32 for Friday (index 5).
    s.weekdays = 1;
    if (s.type == 8)
        for (int i = 0; i < 7; ++i)
            if (rbWeekday[i]->isChecked())
                s.weekdays = 1 << i;
    s.used = !chkStop->isChecked();
    return s;
}

void TfrmAutoBackUp::DirClick()
{
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("保存备份文件"));
    // The stored folder ends in a slash; a drive root such as "C:/" already has one and is not
    // given a second.
    if (!chosen.isEmpty())
        dbeBackUpDir->setText(chosen.endsWith(QLatin1Char('/')) ? chosen : chosen + QLatin1Char('/'));
}

bool TfrmAutoBackUp::OkClick()
{
    const AutoBackUpSchedule s = Schedule();
    if (s.path.isEmpty()) {
        ShowHint(QStringLiteral("请输入备份路径名！"));
        dbeBackUpDir->setFocus();
        return false;
    }
    // A path with a slash must be an existing folder now, at the time of saving. One without is
    // accepted after a question, and RunAutoBackUp resolves it under the default backup folder.
    if (s.path.contains(QLatin1Char('/'))) {
        if (!QFileInfo(s.path).isDir()) {
            ShowError(QStringLiteral("您输入的文件路径不存在！"));
            dbeBackUpDir->setFocus();
            return false;
        }
    } else if (!askYes(QStringLiteral("你没有选择路径，系统将保存到默认的数据库备份目录，是否继续？"))) {
        return false;
    }
    const QSqlDatabase db = DMFM.PADOConnetion1();
    try {
        // The commit is reached only when P_BackUp raised no error. Otherwise the dialog stays
        // open with the entries kept, or the exception goes on to the caller if the connection was
        // lost.
        Transaction tx(db);
        // The time is passed as six digits without colons, so 02:30:00 goes out as "023000",
        // unlike the form with colons that IniForm reads back.
        sqlExec(db, QStringLiteral("select P_BackUp(:DatabaseName, :PathFile, :BackTime, :BackType, :BackNum, :USed)"),
                {{QStringLiteral("DatabaseName"), LoginContext.DBName},
                 {QStringLiteral("PathFile"), s.path},
                 {QStringLiteral("BackTime"), s.time.toString(QStringLiteral("HHmmss"))},
                 {QStringLiteral("BackType"), s.type},
                 {QStringLiteral("BackNum"), s.weekdays},
                 {QStringLiteral("USed"), s.used ? 1 : 0}});
        tx.commit();
    } catch (const DbError &e) {
        ShowAdminDbError(e);
        return false;
    }
    accept();
    return true;
}

WindowClass TfrmAutoBackUp::windowClass()
{
    return MakeWindowClass<TfrmAutoBackUp>(QStringLiteral("TfrmAutoBackUp"), QStringLiteral("Auto BackUp"),
                                           WindowKind::Dialog, WindowOpenMode::Dialog);
}
