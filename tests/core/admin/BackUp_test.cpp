// Backup, restore and the automatic backup of the open account set.
#include "AdminSetFixture.h"
#include "core/admin/BackUp.h"
#include "core/routines/DbAdmin.h"
#include "platform/db/DbError.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

namespace
{
// Text that does not match the pattern gives an invalid QDateTime, so at("") stands for "never
// run" in the table below.
QDateTime at(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm"));
}
} // namespace

TEST(BackupNames, DatIsAddedOnlyWhenMissingAndFoldersAreChecked)
{
    EXPECT_EQ(BackupFileName("/tmp/x"), "/tmp/x.dat");
    EXPECT_EQ(BackupFileName("/tmp/x.dat"), "/tmp/x.dat");
    EXPECT_EQ(BackupFileName("/tmp/x.DAT"), "/tmp/x.DAT");
    // An empty name stays empty rather than turning into ".dat", so it can still be told apart
    // from a real one.
    EXPECT_EQ(BackupFileName(""), "");
    // A bare file name has no folder part that could be missing, so it passes.
    EXPECT_TRUE(BackupFolderExists("bare.dat"));
    EXPECT_TRUE(BackupFolderExists("/tmp/x.dat"));
    EXPECT_FALSE(BackupFolderExists("/no/such/folder/x.dat"));
}

// 2026-12-14 is a Monday.
TEST(AutoBackUpTimes, DueWhenAScheduledMomentHasComeThatNoRunClaimed)
{
    // After folder and time come the type (4 daily, 8 weekly) and the weekday bits, counted from
    // Sunday as 1; Monday is therefore 2. The last value says whether the schedule is in use.
    const AutoBackUpSchedule daily{"/b/", QTime(22, 0), 4, 1, true};
    const AutoBackUpSchedule monday{"/b/", QTime(8, 30), 8, 2, true};
    // Differs from the daily schedule in this flag alone, so the "stopped" case, which would
    // otherwise be due at 23:00, tests nothing else.
    AutoBackUpSchedule stopped = daily;
    stopped.used = false;
    struct Case {
        const char *what;
        AutoBackUpSchedule schedule;
        const char *last, *now;
        bool due;
    } cases[] = {
        {"daily, before the time, never run", daily, "", "2026-12-14 21:59", true}, // yesterday's moment
        {"daily, ran yesterday, before the time", daily, "2026-12-13 22:00", "2026-12-14 21:59", false},
        {"daily, ran yesterday, at the time", daily, "2026-12-13 22:00", "2026-12-14 22:00", true},
        {"daily, ran today", daily, "2026-12-14 22:00", "2026-12-14 23:59", false},
        {"daily, missed days catch up once", daily, "2026-12-10 22:00", "2026-12-14 09:00", true},
        {"weekly, on the day after the time", monday, "2026-12-07 08:30", "2026-12-14 08:31", true},
        {"weekly, on the day before the time", monday, "2026-12-07 08:30", "2026-12-14 08:29", false},
        {"weekly, another day", monday, "2026-12-14 08:30", "2026-12-17 10:00", false},
        {"stopped", stopped, "", "2026-12-14 23:00", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A run is due when the latest scheduled moment up to now is later than the last run. With
        // 22:00 daily and a last run on the 13th at 22:00, that moment is still the 13th at 21:59
        // on the 14th, so nothing is due; one minute later it is the 14th and a run is due.
        // Several missed days still give one such moment, hence one run.
        EXPECT_EQ(AutoBackUpDue(c.schedule, at(c.last), at(c.now)), c.due);
    }
    // From Thursday the 17th the search goes back three days to Monday the 14th, since a weekly
    // schedule has no nearer moment.
    EXPECT_EQ(AutoBackUpSlot(monday, at("2026-12-17 10:00")), at("2026-12-14 08:30"));
}

// Adds to the account set a folder for the archives and a counter in place of what normally
// follows a successful restore, so that a test can go on after it and see whether that point was
// reached.
class BackUps : public AdminSetPg
{
protected:
    void SetUp() override
    {
        AdminSetPg::SetUp();
        // The hook belongs to the dialog class, not to one dialog, and captures this fixture; it
        // has to be reset before the fixture goes away.
        TfrmDataBaseRestore::TerminateAfterRestore() = [this] { ++terminated; };
    }
    void TearDown() override
    {
        TfrmDataBaseRestore::TerminateAfterRestore() = nullptr;
        AdminSetPg::TearDown();
    }
    // Reads through the shared connection, because a restore ends the test's other session. The
    // sorted, joined codes let two states be compared as one string.
    QString operators() const
    {
        return rowsOf(DMFM.PADOConnetion1(), "select UserCode from JBUser order by UserCode").join(',');
    }
    QTemporaryDir dir;
    int terminated = 0;
};

TEST_F(BackUps, BackupThenRestoreBringsTheContentBack)
{
    const QString file = dir.filePath("set.dat");
    {
        TfrmBackUp w;
        w.show();
        messages.clear();
        // The blanks around the name must be trimmed, or the archive would not be found under the
        // plain name that is used from here on.
        w.dbeBackUpDir->setText("  " + file + "  ");
        ASSERT_TRUE(w.BackUpClick());
        EXPECT_EQ(messages.texts(), QStringList{"Account book backup succeed!"});
        // The archive holds the whole account set, operators included, so neither the group nor
        // others may read it: both bits must be clear after masking.
        EXPECT_EQ(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        // Refusals.
        messages.clear();
        // A blank name counts as empty once trimmed, so the first refusal is about the name and
        // not about the folder.
        w.dbeBackUpDir->setText(" ");
        EXPECT_FALSE(w.BackUpClick());
        w.dbeBackUpDir->setText("/no/such/folder/x.dat");
        EXPECT_FALSE(w.BackUpClick());
        EXPECT_EQ(messages.texts(),
                  (QStringList{"Please input the backup name!", "The file path you input does not exist!"}));
    }
    const QString before = operators();
    sqlExec(DMFM.PADOConnetion1(), "delete from JBUser where UserCode = 'temp'");
    // Makes sure the deletion changed the list; otherwise the final comparison would pass even if
    // the restore did nothing.
    ASSERT_NE(operators(), before);

    TfrmDataBaseRestore w;
    w.show();
    w.dbeRestoreDir->setText(file);
    messages.clear();
    // Answers are queued before the click, in the order in which the dialog asks its questions.
    messages.answer(MsgAnswer::Yes); // the warning
    messages.answer(MsgAnswer::Yes); // ending the test's other session
    ASSERT_TRUE(w.RestoreClick()) << messages.texts().join("; ").toStdString();
    EXPECT_EQ(messages.texts().last(),
              "Account book restored successfully!Exit the system after restoring account book, and then enter again!");
    EXPECT_EQ(terminated, 1);
    EXPECT_EQ(operators(), before);
}

// While the dump or the restore runs, the dialog keeps painting: its bar runs
// as a busy indicator and its controls wait; afterwards all is as before.
TEST_F(BackUps, TheDialogPaintsItsProgressWhileTheWorkRuns)
{
    // What a timer that fires right after the click sees, and whether the bar
    // painted before the click's work had ended.
    struct Seen {
        bool fired = false, busy = false, waiting = false, painted = false;
    };
    // Notes paint events of one widget while it is switched on, without taking them away from the
    // widget.
    class PaintWatch : public QObject
    {
    public:
        QWidget *watched = nullptr;
        // Limits the watch to the click itself, so that paints from showing the window or typing
        // the name do not count.
        bool running = false;
        bool *painted = nullptr;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (running && o == watched && e->type() == QEvent::Paint)
                *painted = true;
            // False passes the event on, so the bar really paints.
            return false;
        }
    };
    const auto click = [](QWidget *dialog, QLineEdit *edit, const QString &file, QPushButton *button,
                          QProgressBar *bar) {
        Seen seen;
        PaintWatch watch;
        watch.watched = bar;
        watch.painted = &seen.painted;
        bar->installEventFilter(&watch);
        edit->clear();
        QTest::keyClicks(edit, file);
        // The timer is queued before the click, and the click returns after the work is done. It
        // can therefore fire in time only if the dialog handles events while it works, which is
        // what the test wants to prove.
        QTimer::singleShot(0, dialog, [&] {
            seen.fired = true;
            // A maximum of 0 turns a QProgressBar into a busy indicator without a percentage.
            seen.busy = bar->isVisible() && bar->maximum() == 0;
            seen.waiting = !button->isEnabled() && !edit->isEnabled();
        });
        watch.running = true;
        QTest::mouseClick(button, Qt::LeftButton);
        watch.running = false;
        bar->removeEventFilter(&watch);
        EXPECT_TRUE(seen.fired);
        EXPECT_TRUE(seen.busy);
        EXPECT_TRUE(seen.waiting);
        EXPECT_TRUE(seen.painted);
        EXPECT_FALSE(bar->isVisible());
        EXPECT_TRUE(button->isEnabled());
        EXPECT_TRUE(edit->isEnabled());
    };
    const QString file = dir.filePath("painted.dat");
    {
        TfrmBackUp w;
        w.show();
        // A window that is not yet exposed gets no paint events, so the watch would see nothing.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        messages.clear();
        click(&w, w.dbeBackUpDir, file, w.suibtackUp, w.pgbBackup);
        EXPECT_EQ(messages.texts(), QStringList{"Account book backup succeed!"});
    }
    TfrmDataBaseRestore w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    messages.clear();
    messages.answer(MsgAnswer::Yes); // the warning
    messages.answer(MsgAnswer::Yes); // ending the test's other session
    click(&w, w.dbeRestoreDir, file, w.suibtackUp, w.pgbBackup);
    EXPECT_EQ(terminated, 1) << messages.texts().join("; ").toStdString();
}

TEST_F(BackUps, AFailedRestoreLeavesTheSetIntact)
{
    const QString corrupt = dir.filePath("corrupt.dat");
    {
        QFile f(corrupt);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Starts like a pg_dump archive but holds nothing usable after that, so a glance at the
        // first bytes is not enough to refuse it.
        f.write("PGDMP this is no archive");
    }
    const QString good = dir.filePath("good.dat");
    ASSERT_TRUE(BackupDatabase(DMFM.PADOConnetion1(), dbName(), good));
    // Deleted after the good archive was made: if one of the cases restored it after all, "temp"
    // would be back and the lists would differ.
    sqlExec(DMFM.PADOConnetion1(), "delete from JBUser where UserCode = 'temp'");
    const QString before = operators();
    struct Case {
        const char *what;
        QString file;
        QList<MsgAnswer> answers;
    } cases[] = {
        {"declined warning", good, {MsgAnswer::No}},
        {"corrupt file", corrupt, {MsgAnswer::Yes}},
        {"declined sessions", good, {MsgAnswer::Yes, MsgAnswer::No}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TfrmDataBaseRestore w;
        w.show();
        w.dbeRestoreDir->setText(c.file);
        for (MsgAnswer a : c.answers)
            messages.answer(a);
        // The queued answers decide how far a case gets: a No to the warning stops at the first
        // question, Yes and then No at the one about other sessions.
        EXPECT_FALSE(w.RestoreClick());
        EXPECT_EQ(operators(), before);
    }
    EXPECT_EQ(terminated, 0);

    // Not an administrator: refused before anything.
    loginClerk();
    messages.clear();
    TfrmDataBaseRestore w;
    w.dbeRestoreDir->setText(good);
    EXPECT_FALSE(w.RestoreClick());
    EXPECT_EQ(messages.texts(), QStringList{"Only system administrator can use this function!"});
}

TEST_F(BackUps, TheScheduleIsCheckedAndStoredStopPassesZero)
{
    TfrmAutoBackUp w;
    w.show();
    messages.clear();
    w.dbeBackUpDir->setText("");
    EXPECT_FALSE(w.OkClick());
    w.dbeBackUpDir->setText("/no/such/folder/");
    EXPECT_FALSE(w.OkClick());
    EXPECT_EQ(messages.texts(), (QStringList{"请输入备份路径名！", "您输入的文件路径不存在！"}));
    // Refused input must not leave a row behind.
    EXPECT_EQ(sqlScalar(db(), "select count(*) from XTBackUp").toInt(), 0);

    // Every week on Wednesday, and back to every day: Sunday's bit, 1.
    w.dbeBackUpDir->setText(dir.path() + "/");
    w.dtBackTime->setTime(QTime(21, 15, 0));
    w.rbEveryWeek->setChecked(true);
    w.rbWeekday[3]->setChecked(true);
    // Weekday buttons count from Sunday as 0, so Wednesday is button 3 and its bit is 1 shifted by
    // 3, which is 8. It merely happens to equal the weekly type.
    EXPECT_EQ(w.Schedule().weekdays, 8);
    w.chkStop->setChecked(true);
    ASSERT_TRUE(w.OkClick());
    // Stopping keeps time, type and weekday and stores 0 as the used flag, so the schedule can be
    // taken up again later.
    EXPECT_EQ(rowsOf(db(), "select to_char(BackTime, 'HH24:MI:SS'), BackType, BackNum, used from XTBackUp"), QStringList{"21:15:00|8|8|0"});
    // A second dialog has to show what was stored, not what the first one still holds.
    TfrmAutoBackUp again;
    again.show();
    EXPECT_TRUE(again.rbEveryWeek->isChecked());
    EXPECT_TRUE(again.rbWeekday[3]->isChecked());
    EXPECT_TRUE(again.chkStop->isChecked());
    again.rbEveryDay->setChecked(true);
    again.chkStop->setChecked(false);
    ASSERT_TRUE(again.OkClick());
    // One row in the result also shows that saving again replaces the schedule instead of adding
    // another.
    EXPECT_EQ(rowsOf(db(), "select BackType, BackNum, used from XTBackUp"), QStringList{"4|1|1"});

    // The procedure refuses what no dialog could send.
    for (const char *call : {"select P_BackUp(current_database(), '/b/', '250000', 4, 1, 1)",
                             "select P_BackUp(current_database(), '/b/', '120000', 8, 3, 1)",
                             "select P_BackUp(current_database(), '', '120000', 4, 1, 1)",
                             "select P_BackUp('other', '/b/', '120000', 4, 1, 1)"}) {
        SCOPED_TRACE(call);
        // Each call has one wrong value: an hour of 25, weekday bits of 3 (Sunday and Monday at
        // once), an empty path, and a database other than the current one.
        EXPECT_THROW(sqlExec(db(), call), DbError);
    }
}

TEST_F(BackUps, OfTwoRunnersOneMakesTheBackupAndAFailureKeepsTheOldFile)
{
    sqlExec(db(), "select P_BackUp(current_database(), :p, '080000', 4, 1, 1)", {{"p", dir.path() + "/"}});
    QSqlDatabase second = openSecond("second_workstation");
    const QDateTime now = at("2026-12-14 09:00");
    const AutoBackUpResult first = RunAutoBackUp(DMFM.PADOConnetion1(), dbName(), now);
    // Same moment, other connection: the first run has claimed 08:00 in the database, so this one
    // finds nothing due.
    const AutoBackUpResult other = RunAutoBackUp(second, dbName(), now);
    EXPECT_EQ(first.kind, AutoBackUpResult::Done);
    EXPECT_EQ(other.kind, AutoBackUpResult::NotDue);
    EXPECT_EQ(first.file, QDir(dir.path()).filePath(dbName() + "_auto.dat"));
    EXPECT_TRUE(QFile::exists(first.file));
    // At 10:00 the latest scheduled moment is still 08:00, which is already claimed.
    EXPECT_EQ(RunAutoBackUp(second, dbName(), now.addSecs(3600)).kind, AutoBackUpResult::NotDue);

    // The next day's run fails (the database is not there): the old file
    // stays and the failure is logged.
    const qint64 size = QFileInfo(first.file).size();
    // A day later a new 08:00 has come, so the run is due and gets as far as the dump, which fails
    // on the unknown database name.
    const AutoBackUpResult failed = RunAutoBackUp(DMFM.PADOConnetion1(), dbName() + "_gone", now.addDays(1));
    EXPECT_EQ(failed.kind, AutoBackUpResult::Failed);
    EXPECT_FALSE(failed.message.isEmpty());
    EXPECT_EQ(QFileInfo(first.file).size(), size);
    // Exactly one row under this name also means that the successful run and those not due wrote
    // none.
    EXPECT_EQ(sqlScalar(db(), "select count(*) from XTUserLog where UserNo = 'Auto BackUp'").toInt(), 1);
}
