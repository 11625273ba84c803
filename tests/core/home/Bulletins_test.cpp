#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/home/Bulletins.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>

namespace
{
// A list whose edit dialog runs a script instead of waiting for a person.
template <class List, class Dialog>
class Scripted : public List
{
public:
    std::function<void(Dialog &)> inDialog;

protected:
    void ExecEditDialog(TfrmRootSet *dialog) override
    {
        dialog->show();
        if (inDialog)
            inDialog(static_cast<Dialog &>(*dialog));
        dialog->close();
    }
};
using BulletinList = Scripted<TfrmAfficheInfo, TfrmAfficheEdit>;
using MemoList = Scripted<TfrmFZMemory, TfrmFZMemoryEdit>;

QStringList column(const DataSet &ds, const QString &field)
{
    QStringList values;
    for (int r = 0; r < ds.recordCount(); ++r)
        values << ds.valueAt(r, field).toString();
    values.sort();
    return values;
}

// Goes to the row whose `field` is `value`.
bool go(DataSet &ds, const QString &field, const QString &value)
{
    for (int r = 0; r < ds.recordCount(); ++r)
        if (ds.valueAt(r, field).toString() == value) {
            ds.moveTo(r);
            return true;
        }
    return false;
}
} // namespace

// The demo set: bulletins of "Administrator" (a system user) and one of "Demo User".
class HomeData : public PgTest
{
protected:
    QString templateName() override { return server().demoTemplate(); }
    void SetUp() override
    {
        PgTest::SetUp();
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        LoginContext = TLoginContext();
        LoginContext.OrgDptNo = QStringLiteral("1111");
        login("002", "demo", "Demo User");
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LoginContext = TLoginContext();
        shared = QSqlDatabase();
        PgTest::TearDown();
    }
    void login(const QString &no, const QString &code, const QString &name)
    {
        LoginContext.UserNo = no;
        LoginContext.UserCode = code;
        LoginContext.UserName = name;
    }
    QSqlDatabase shared;
    MessageRecorder messages;
};

TEST_F(HomeData, OnlyThePosterOrASystemUserChangesABulletin)
{
    BulletinList list;
    list.show();
    ASSERT_EQ(list.dtsBaseData->recordCount(), sqlScalar(db(), "select count(*) from FZAffiche").toInt()) << messages.texts().join("|").toStdString();
    int opened = 0;
    list.inDialog = [&](TfrmAfficheEdit &) { ++opened; };

    // Another operator's bulletin: refused at the buttons.
    ASSERT_TRUE(go(*list.dtsBaseData, "AfficheMan", "Administrator"));
    list.ModifyClick();
    EXPECT_EQ(messages.texts(), QStringList{"only the person who proclaimed can modify it!"});
    messages.clear();
    list.DeleteClick();
    EXPECT_EQ(messages.texts(), QStringList{"only the person who proclaimed can delete it!"});
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(sqlScalar(db(), "select count(*) from FZAffiche").toInt(), list.dtsBaseData->recordCount());

    // His own bulletin opens; the save checks the stored row again, so a
    // bulletin taken over meanwhile is not changed.
    messages.clear();
    ASSERT_TRUE(go(*list.dtsBaseData, "AfficheMan", "Demo User"));
    list.inDialog = [&](TfrmAfficheEdit &d) {
        ++opened;
        sqlExec(db(), "update FZAffiche set AfficheMan = 'Administrator' where AfficheNo = '1111000002'");
        d.suidbAfficheSubject->setText("Changed");
        EXPECT_FALSE(d.Save());
        messages.answer(MsgAnswer::Yes); // leave without saving
    };
    list.ModifyClick();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(messages.texts().contains("only the person who proclaimed can modify it!"));
    EXPECT_EQ(sqlScalar(db(), "select AfficheSubject from FZAffiche where AfficheNo = '1111000002'").toString(),
              "New price list");

    // A system user may change any bulletin.
    messages.clear();
    login("001", "system", "Administrator");
    sqlExec(db(), "update FZAffiche set AfficheMan = 'Demo User' where AfficheNo = '1111000002'");
    list.Requery();
    ASSERT_TRUE(go(*list.dtsBaseData, "AfficheNo", "1111000002"));
    list.inDialog = [&](TfrmAfficheEdit &d) {
        d.suidbAfficheSubject->setText("Changed");
        EXPECT_TRUE(d.Save());
    };
    list.ModifyClick();
    EXPECT_EQ(sqlScalar(db(), "select AfficheSubject from FZAffiche where AfficheNo = '1111000002'").toString(),
              "Changed");
}

TEST_F(HomeData, ANewBulletinNeedsSubjectAndTextAndBearsItsPoster)
{
    BulletinList list;
    list.show();
    const struct {
        const char *subject, *text, *message;
    } refusals[] = {
        {"", "Something", "The them can not be empty!"},
        {"Subject", "", "The contents can not be empty!"},
    };
    for (const auto &r : refusals) {
        messages.clear();
        list.inDialog = [&](TfrmAfficheEdit &d) {
            d.suidbAfficheSubject->setText(r.subject);
            d.suidbAfficheContent->setPlainText(r.text);
            EXPECT_FALSE(d.Save());
            messages.answer(MsgAnswer::Yes);
        };
        list.AddClick();
        EXPECT_TRUE(messages.texts().contains(r.message)) << r.message;
    }
    list.inDialog = [&](TfrmAfficheEdit &d) {
        d.suidbAfficheSubject->setText("Holiday");
        d.suidbAfficheContent->setPlainText("Closed on the 1st.");
        EXPECT_TRUE(d.Save());
    };
    list.AddClick();
    EXPECT_EQ(sqlScalar(db(), "select AfficheMan || '|' || (AfficheDate is not null)::text from FZAffiche "
                              "where AfficheSubject = 'Holiday'")
                  .toString(),
              "Demo User|true");
}

TEST_F(HomeData, MemosBelongToTheirOperatorAndNeedAnExecutionDate)
{
    sqlExec(db(), "insert into FZMemory (FZMemoryNo, MemoryDate, ExcutDate, MemoryContent, ExcuteFlag, Operator) "
                  "values ('1111000009', now(), now(), 'Demo''s memo', 0, 'Demo User')");
    MemoList mine;
    mine.show();
    EXPECT_EQ(column(*mine.dtsBaseData, "MemoryContent"), QStringList{"Demo's memo"});

    // No execution date: nothing is saved.
    mine.inDialog = [&](TfrmFZMemoryEdit &d) {
        d.suidbMemoryContent->setPlainText("Order paper");
        EXPECT_FALSE(d.Save());
        messages.answer(MsgAnswer::Yes);
    };
    mine.AddClick();
    EXPECT_TRUE(messages.texts().contains("Please input the execution time!"));
    EXPECT_EQ(sqlScalar(db(), "select count(*) from FZMemory where Operator = 'Demo User'").toInt(), 1);

    mine.inDialog = [&](TfrmFZMemoryEdit &d) {
        d.suidbMemoryContent->setPlainText("Order paper");
        d.dtExcutDate->setDate(QDate(2027, 1, 4));
        EXPECT_TRUE(d.Save());
    };
    mine.AddClick();
    EXPECT_EQ(sqlScalar(db(), "select Operator || '|' || ExcutDate::date::text from FZMemory "
                              "where MemoryContent = 'Order paper'")
                  .toString(),
              "Demo User|2027-01-04");

    // The administrator sees his own two demo memos only; a name that looks
    // like a condition is just a name.
    login("001", "system", "Administrator");
    MemoList admin;
    admin.show();
    EXPECT_EQ(admin.dtsBaseData->recordCount(), 2);
    login("003", "x", "x' or '1'='1");
    MemoList odd;
    odd.show();
    EXPECT_EQ(odd.dtsBaseData->recordCount(), 0);
}
