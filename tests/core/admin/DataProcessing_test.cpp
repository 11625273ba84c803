// Data processing into a new account set.
#include "AdminSetFixture.h"
#include "core/admin/DataProcessing.h"
#include "core/framework/TimerGuard.h"
#include "core/routines/DbAdmin.h"
#include "platform/db/DbError.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

// Tests RunDataProcessing with its dialogs replaced by the callbacks in DataProcessingSteps. A run
// backs the source up to New.dat, gets the dates and factor from chooseRange and the new set's
// name from createSet, restores the backup into that set, balances it where needed, then records
// the run in the set's log and in the register. SetUp builds that register with the source as
// account 1 and an unrelated set as account 2. LoginContext and the day-balance hook are shared by
// the whole process, so the tests set them first and check or put them back afterwards.
class DataProcessing : public AdminSetPg
{
protected:
    void SetUp() override
    {
        AdminSetPg::SetUp();
        const QString regName = newDatabase("register", server().baseTemplate());
        // RunDataProcessing is not handed the register, so the connection must carry the name the
        // program uses for it.
        reg = connectTo(TDMFM::RegisterConnectionName, regName);
        sqlExec(reg, "create table AccountInfo (AccountNo integer primary key, DBName citext,"
                     " Statues integer default 0, HideFlag integer default 0)");
        sqlExec(reg, "insert into AccountInfo (AccountNo, DBName) values (1, :db), (2, 'other')", {{"db", dbName()}});
    }
    QStringList registered() const
    {
        return rowsOf(reg, "select AccountNo, Statues, HideFlag from AccountInfo order by AccountNo");
    }
    QSqlDatabase reg;
    QTemporaryDir dir;
};

TEST_F(DataProcessing, TheDialogTakesADecimalFactor)
{
    TfrmSelectDateNDisc d;
    d.show();
    EXPECT_EQ(d.Edit1->text(), "0.8");
    // Day 1 of the year means the range starts on 1 January, whatever year the test runs in.
    EXPECT_EQ(d.dtBeginDAte.date().dayOfYear(), 1);
    d.Edit1->setText("eight");
    messages.clear();
    EXPECT_FALSE(d.OkClick());
    EXPECT_FALSE(d.blnOK);
    EXPECT_EQ(messages.messages().size(), 1);
    d.Edit1->setText("0.8");
    EXPECT_TRUE(d.OkClick());
    EXPECT_DOUBLE_EQ(d.fltDisc, 0.8);
}

TEST_F(DataProcessing, CancellingRestoresNothingAndARunMarksTheCopy)
{
    // Known starting values, so the checks after a run can tell that it put both settings back.
    LoginContext.MinusStorage = false;
    LoginContext.AutoDayBalance = 0;
    const QString backup = dir.filePath("New.dat");
    int created = 0;
    DataProcessingSteps cancelled;
    // Returning false cancels the run. The backup is there all the same, because it does not wait
    // for the range, but createSet must not be called.
    cancelled.chooseRange = [](QDateTime &, QDateTime &, double &) { return false; };
    cancelled.createSet = [&] { ++created; return QString(); };
    EXPECT_FALSE(RunDataProcessing(dbName(), 1, "Administrator", dir.path(), cancelled));
    EXPECT_TRUE(QFile::exists(backup));
    EXPECT_EQ(created, 0);

    DataProcessingSteps noSet = cancelled;
    noSet.chooseRange = [](QDateTime &b, QDateTime &e, double &d) {
        b = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
        e = QDateTime(QDate(2026, 6, 30), QTime(23, 59));
        d = 0.8;
        return true;
    };
    // AutoDayBalance is 2 while the set is being made and 0 again after the run, even though a
    // null name ends it early. The register stays as it was.
    noSet.createSet = [&] {
        EXPECT_EQ(LoginContext.AutoDayBalance, 2);
        ++created;
        return QString();
    };
    EXPECT_FALSE(RunDataProcessing(dbName(), 1, "Administrator", dir.path(), noSet));
    EXPECT_EQ(created, 1);
    EXPECT_EQ(LoginContext.AutoDayBalance, 0);
    EXPECT_EQ(registered(), (QStringList{"1|0|0", "2|0|0"}));

    // A run: the copy made from the backup records it; amounts stay.
    const QString copy = newDbName("copy");
    DataProcessingSteps run = noSet;
    run.createSet = [&] {
        EXPECT_TRUE(RestoreDatabase(backup, copy, ""));
        // The new set has to be in the register for the run to mark it. Both flags start at their
        // default of 0.
        sqlExec(reg, "insert into AccountInfo (AccountNo, DBName) values (3, :db)", {{"db", copy}});
        return copy;
    };
    // Taken before the run to compare with the copy: the factor 0.8 is written to the log, but
    // these amounts are not multiplied by it.
    const QStringList amounts = rowsOf(db(), "select AccSubjectNo, Amount from JBAccountDetail order by 1");
    messages.clear();
    ASSERT_TRUE(RunDataProcessing(dbName(), 1, "Administrator", dir.path(), run))
        << messages.texts().join("; ").toStdString();
    EXPECT_EQ(messages.texts().last(), "数据处理完成！");
    QSqlDatabase made = connectTo("copy_set", copy);
    EXPECT_EQ(rowsOf(made, "select UserNo, ActionContent from XTUserLog where ActionContent like 'Data processing%'"),
              QStringList{"Administrator|Data processing from " + dbName() +
                          ": 2026-01-01 00:00:00 to 2026-06-30 23:59:00, factor 0.8"});
    EXPECT_EQ(rowsOf(made, "select AccSubjectNo, Amount from JBAccountDetail order by 1"), amounts);
    // The new set, account 3, gets Statues 1 and stays visible, while the others get HideFlag 1,
    // including account 2, which took no part.
    EXPECT_EQ(registered(), (QStringList{"1|0|1", "2|0|1", "3|1|0"}));
    EXPECT_FALSE(LoginContext.MinusStorage);
    EXPECT_EQ(LoginContext.AutoDayBalance, 0);
}

// The copy of the point-of-sale set gets its till bills balanced, as an
// automatic run with negative stock allowed; a failing balance ends the run
// before the register changes. Other sets get no balance.
TEST_F(DataProcessing, PointOfSaleCopyIsBalanced)
{
    LoginContext.MinusStorage = false;
    LoginContext.AutoDayBalance = 0;
    const QString backup = dir.filePath("New.dat");
    QStringList balanced;
    bool fail = false;
    // The hook notes the database and both settings at the moment of the call, before it may
    // throw, so a failing balance is recorded too. "|1|1" stands for AutoDayBalance 1 and
    // MinusStorage true.
    const TDayBalanceRun previous = SetDayBalanceRun([&](const QSqlDatabase &db) {
        balanced << QString("%1|%2|%3").arg(db.databaseName()).arg(LoginContext.AutoDayBalance)
                        .arg(LoginContext.MinusStorage);
        if (fail)
            throw DbError("stock would go below zero");
    });
    DataProcessingSteps run;
    run.chooseRange = [](QDateTime &b, QDateTime &e, double &d) {
        b = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
        e = QDateTime(QDate(2026, 6, 30), QTime(23, 59));
        d = 1;
        return true;
    };
    QString copy;
    // AccountNo is the primary key and createSet is called in three runs, so the sets are
    // registered as 3, 4 and 5.
    int next = 3;
    run.createSet = [&] {
        copy = newDbName("copy");
        EXPECT_TRUE(RestoreDatabase(backup, copy, ""));
        sqlExec(reg, "insert into AccountInfo (AccountNo, DBName) values (:n, :db)", {{"n", next++}, {"db", copy}});
        return copy;
    };

    fail = true;
    EXPECT_FALSE(RunDataProcessing(dbName(), 1, "Administrator", dir.path(), run));
    EXPECT_EQ(messages.texts().last(), "stock would go below zero");
    EXPECT_EQ(balanced, QStringList{copy + "|1|1"});
    // The new set is already registered here, but the source is not hidden, since the failure came
    // before the marking.
    EXPECT_EQ(registered().first(), "1|0|0");

    fail = false;
    balanced.clear();
    EXPECT_TRUE(RunDataProcessing(dbName(), 1, "Administrator", dir.path(), run));
    EXPECT_EQ(balanced, QStringList{copy + "|1|1"});
    EXPECT_FALSE(LoginContext.MinusStorage);
    EXPECT_EQ(LoginContext.AutoDayBalance, 0);

    balanced.clear();
    // The second argument decides about the balance: with 0 instead of 1 the hook is not called.
    EXPECT_TRUE(RunDataProcessing(dbName(), 0, "Administrator", dir.path(), run));
    EXPECT_TRUE(balanced.isEmpty());
    // The hook refers to local variables of this test, so it must be replaced before they go out
    // of scope.
    SetDayBalanceRun(previous);
}

// Once the new set is made: the main window's message poll goes off for good,
// the set is restored from the backup again (what the set dialog left in it
// is replaced by the source), and the program's connection stays on the new set. A second
// restore that fails ends the run with its message, nothing recorded.
TEST_F(DataProcessing, TheNewSetIsRestoredAgainWithThePollOffAndTheProgramOnIt)
{
    // The run gets no pointer to the window or the timer, so the object names have to match. The
    // interval of 60 seconds keeps the timer from firing during the test.
    QWidget mainWindow;
    mainWindow.setObjectName("frmMain");
    auto *poll = new QTimer(&mainWindow);
    poll->setObjectName("Timer1");
    poll->start(60000);
    const QString backup = dir.filePath("New.dat");
    DataProcessingSteps run;
    run.chooseRange = [](QDateTime &b, QDateTime &e, double &d) {
        b = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
        e = QDateTime(QDate(2026, 6, 30), QTime(23, 59));
        d = 0.8;
        return true;
    };
    // Cancelled before a set is made: the poll runs on.
    DataProcessingSteps cancelled = run;
    cancelled.createSet = [] { return QString(); };
    EXPECT_FALSE(RunDataProcessing(dbName(), 0, "Administrator", dir.path(), cancelled));
    EXPECT_TRUE(poll->isActive());

    // The set dialog leaves a set that is not the source's (here one of the
    // bare base schema, which has no CreateNewAccount).
    bool loseBackup = false;
    QString copy;
    run.createSet = [&] {
        copy = newDatabase("copy", server().baseTemplate());
        // Removed after the set is made, so that the second restore is the step that fails.
        if (loseBackup)
            QFile::remove(backup);
        return copy;
    };

    loseBackup = true;
    messages.clear();
    EXPECT_FALSE(RunDataProcessing(dbName(), 0, "Administrator", dir.path(), run));
    // The poll is already off although the run failed, and the program's connection is on the
    // source set.
    EXPECT_FALSE(poll->isActive());
    EXPECT_EQ(messages.texts().last(), "恢复数据失败！，可能有人正在使用该帐套");
    EXPECT_EQ(DMFM.PADOConnetion1().databaseName(), dbName());
    EXPECT_EQ(registered(), (QStringList{"1|0|0", "2|0|0"}));

    loseBackup = false;
    // The failed run stopped the poll, so it is started again to show that this run stops it as
    // well. The lost New.dat needs no replacing, as a run writes its own.
    poll->start(60000);
    messages.clear();
    ASSERT_TRUE(RunDataProcessing(dbName(), 0, "Administrator", dir.path(), run))
        << messages.texts().join("; ").toStdString();
    EXPECT_FALSE(poll->isActive());
    const QSqlDatabase shared = DMFM.PADOConnetion1();
    EXPECT_EQ(shared.databaseName(), copy);
    // The clerk comes with the source's data, not with the base schema. The single log entry must
    // be written after the second restore, which would otherwise wipe it out.
    EXPECT_EQ(rowsOf(shared, "select count(*) from JBUser where UserCode = 'clerk'"), QStringList{"1"});
    EXPECT_EQ(rowsOf(shared, "select count(*) from XTUserLog where ActionContent like 'Data processing%'"),
              QStringList{"1"});
}
