/*
 * Runs the password change dialog through successive attempts against one database row, checking
 * the result, the message shown and what gets stored. The attempts share the dialog and the row,
 * so each starts from the password the previous success left; reordering the steps changes their
 * expected results.
 */
#include "MessageRecorder.h"
#include "PgTest.h"
#include "core/account/ChangePasswoed.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "common/Password.h"
#include "platform/db/Sql.h"

class ChangePassword : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        if (HasFatalFailure())
            return;
        server().connect(TDMFM::ConnectionName, dbName());
        LoginContext.UserNo = "001";
        LoginContext.UserCode = "system";
        LoginContext.UserName = "Administrator";
    }
    void TearDown() override
    {
        pgClose(TDMFM::ConnectionName);
        PgTest::TearDown();
    }
    // coalesce makes a NULL password read the same as an empty one.
    QString stored() { return sqlScalar(db(), "select coalesce(Password, '') from JBUser where UserCode = 'system'").toString(); }
};

TEST_F(ChangePassword, ChecksTheOldPasswordAndTheConfirmationThenStoresAHash)
{
    TfrmChangePasswoed dlg;
    struct Step {
        QString oldPw, newPw, confirm;
        bool ok;
        QString message;
    } steps[] = {
        {"wrong", "a'1", "a'1", false, "The old password you input is wrong!"},
        {"", "a'1", "a'2", false, "The new password and the confirm password are different!"},
        {"", "a'1", "a'1", true, "Change passowrd succeed!"},       // no password before
        {"", "b", "b", false, "The old password you input is wrong!"}, // now it has one
        {"a'1", "", "", true, "Change passowrd succeed!"},           // back to none
    };
    for (const Step &s : steps) {
        // A fresh recorder per step, so the comparison below sees this step's message alone.
        MessageRecorder rec;
        EXPECT_EQ(dlg.ChangePassword(s.oldPw, s.newPw, s.confirm), s.ok) << s.message.toStdString();
        ASSERT_EQ(rec.texts(), QStringList{s.message});
        if (s.ok && !s.newPw.isEmpty()) {
            // Argon2 output is salted, so the hash can't be compared with a fixed text;
            // VerifyPassword checks it instead.
            EXPECT_TRUE(stored().startsWith("$argon2id$"));
            EXPECT_TRUE(VerifyPassword(stored(), s.newPw));
        }
    }
    EXPECT_EQ(stored(), "");
}
