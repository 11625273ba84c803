// The member-card dialog's card commands: points offset (F4) and password
// change (F9), their guards, and the writes on the server and the copy.
#include "CardsFixture.h"

#include "platform/db/DbError.h"
#include "pos/sale/SelectCards.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <deque>

using namespace till;

namespace
{
// The two refusal texts differ by the "Soryy," prefix. The points offset is expected to answer
// with this one and the password change with the shorter one below, so they can't be merged into
// one constant.
const QString Soryy = QStringLiteral("Soryy,You are not authorized to use this operation!");
const QString NotAuthorized = QStringLiteral("You are not authorized to use this operation!");
const QString NoCard = QStringLiteral("Please input the number of the member card!");
const QString LinkedNetOnly =
    QStringLiteral("This function should be used under the [linked-net sale] mode!");
} // namespace

// Both rules are plain functions of their arguments, so this test needs neither the stores nor a
// dialog.
TEST(CardCommandRules, RefusalsInTheirOrderAndTheOffsetArithmetic)
{
    // The flags stand in the order in which CardCommandRefusal checks them. An empty expected text
    // means the command may go on.
    struct Refusal {
        bool right, card, online;
        QString expected;
    };
    // The first three rows fix the order of the checks. With everything missing the right is
    // reported, with the right alone the missing card, and with right and card the mode. The last
    // row shows that a card and a connection don't make up for a missing right.
    const Refusal refusals[] = {
        {false, false, false, Soryy},  {true, false, false, NoCard}, {true, true, false, LinkedNetOnly},
        {true, true, true, QString()}, {false, true, true, Soryy},
    };
    for (const Refusal &r : refusals)
        EXPECT_EQ(CardCommandRefusal(r.right, Soryy, r.card, r.online), r.expected)
            << r.right << r.card << r.online;

    struct Offset {
        double before, entry, after;
        bool allowed;
    };
    // The sign of the entry matters as well as the result: 30 - 31 = -1 is refused, while -20 + 5
    // = -15 passes. A plain check that the result is at least 0 would wrongly block the second.
    const Offset offsets[] = {
        {150, -50, 100, true}, // a negative entry lowers the points
        {150, 25.5, 175.5, true}, {30, -30, 0, true}, {30, -31, -1, false}, // not below 0 by a deduction
        {-20, 5, -15, true}, // adding to points below 0 stays possible
        {0, 0, 0, true},
    };
    for (const Offset &o : offsets) {
        EXPECT_DOUBLE_EQ(PointsAfterOffset(o.before, o.entry), o.after) << o.before << " " << o.entry;
        EXPECT_EQ(OffsetAllowed(o.before, o.entry), o.allowed) << o.before << " " << o.entry;
    }
}

// Fixture that replaces the dialog's questions with scripted replies and records what was asked,
// so that a test can run a command without a modal window waiting for input.
class CardCommands : public CardStores
{
protected:
    // The dialog with the card `code` read and accepted.
    std::unique_ptr<TfrmSelectCards> dialogWith(const QString &code, const QString &password = QString())
    {
        // The hooks go in before ReadCard, so a password question during the read already gets the
        // scripted reply.
        auto d = std::make_unique<TfrmSelectCards>();
        d->AskPassword = [password] { return std::optional<QString>(password); };
        // The question is recorded before the queue is looked at, so a cancelled one shows up in
        // `asked` too. An empty queue returns nullopt, which is how the dialog sees a cancelled
        // entry.
        d->Ask = [this](const QString &caption, const QString &label) -> std::optional<QString> {
            asked << caption + "/" + label;
            if (answers.empty())
                return std::nullopt;
            QString a = answers.front();
            answers.pop_front();
            return a;
        };
        d->RunChangePassword = [this](const QString &card) { passwordDialogs << card; };
        d->edtCardCode->setText(code);
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(d->ReadCard());
        return d;
    }
    // Each question takes one reply from the front. A test that assigns a new list drops whatever
    // was left over.
    std::deque<QString> answers;
    QStringList asked, passwordDialogs;
};

TEST_F(CardCommands, OffsetAddsToThePointsOnTheServerThenTheCopy)
{
    // Read before the offset, because the check further down compares the number after it with
    // this one.
    const qint64 downLog = cardValue(true, "P150", "DownLogNo").toLongLong();
    // The return value is the balance before the offset: 150 comes back, while both stores then
    // hold 150 - 50 = 100.
    EXPECT_DOUBLE_EQ(OffsetCardPoints(server(), local(), "P150", -50), 150);
    for (bool onServer : {true, false})
        EXPECT_DOUBLE_EQ(cardValue(onServer, "P150", "PointTotal").toDouble(), 100) << onServer;
    EXPECT_GT(cardValue(true, "P150", "DownLogNo").toLongLong(), downLog);

    // More than the card holds, or an unknown card: nothing written.
    EXPECT_THROW(OffsetCardPoints(server(), local(), "P150", -101), DbError);
    EXPECT_THROW(OffsetCardPoints(server(), local(), "NOPE", 5), DbError);
    // 100 - 101 = -1 would fall below 0. Both stores still hold 100, so the refusal leaves no
    // half-done change on either side.
    for (bool onServer : {true, false})
        EXPECT_DOUBLE_EQ(cardValue(onServer, "P150", "PointTotal").toDouble(), 100) << onServer;

    // A card whose points were never set counts them as 0.
    onBoth("update QTCards set PointTotal = null where CardsCode = 'M0'");
    // Null is read as 0, so 0 is returned as the old balance and 0 + 7 = 7 is stored. Without
    // that, null plus 7 would stay null in SQL.
    EXPECT_DOUBLE_EQ(OffsetCardPoints(server(), local(), "M0", 7), 0);
    for (bool onServer : {true, false})
        EXPECT_DOUBLE_EQ(cardValue(onServer, "M0", "PointTotal").toDouble(), 7) << onServer;
}

TEST_F(CardCommands, F4OffsetsTheShownCardWithinItsGuards)
{
    auto d = dialogWith("P150", "4711");
    EXPECT_FALSE(d->btnOffset->isHidden()) << "a card discounting by points offers the offset";
    answers = {"-50"};
    messages.clear();
    // The key press covers the shortcut as well as the command. The later steps call OffsetPoints
    // directly.
    QTest::keyClick(d.get(), Qt::Key_F4);
    EXPECT_EQ(asked, QStringList{"Offsetting mark/Deducting Amount"});
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(d->lblPoints->text(), "100");
    // The new balance has to reach the running sale session as well as the label and the server,
    // or the sale would go on with the old 150 points.
    EXPECT_DOUBLE_EQ(SaleSession.CardPoints, 100);
    EXPECT_DOUBLE_EQ(cardValue(true, "P150", "PointTotal").toDouble(), 100);

    // A deduction beyond the points: the error with its reason, nothing changed.
    answers = {"-500"};
    d->OffsetPoints();
    // Fatal on purpose: last() below needs a message to exist.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().text,
              QStringLiteral("The deducting of the accumulative expense failed! The reason:") +
                  QString::fromLatin1(PointsNotEnoughText));
    EXPECT_EQ(messages.last().icon, MsgIcon::Error);
    EXPECT_EQ(d->lblPoints->text(), "100");

    // 0 and a cancelled entry write nothing.
    answers = {"0"};
    // The first call takes the "0". The second finds the queue empty and so runs the cancelled
    // case.
    d->OffsetPoints();
    d->OffsetPoints();
    EXPECT_DOUBLE_EQ(cardValue(true, "P150", "PointTotal").toDouble(), 100);

    // Without right 12, and off-net: refused before anything is asked.
    asked.clear();
    // Cleared once for both refusals, so the two texts are compared in the order in which the
    // calls were made.
    messages.clear();
    grant({14, 16, 17});
    d->OffsetPoints();
    // With right 12 held again, the mode is the one guard left to fail, which gives the linked-net
    // text instead of the authorization text.
    grant({12});
    PosContext.Online = false;
    d->OffsetPoints();
    EXPECT_EQ(messages.texts(), (QStringList{Soryy, LinkedNetOnly}));
    EXPECT_TRUE(asked.isEmpty());

    // A card of another concession method has no offset.
    PosContext.Online = true;
    auto other = dialogWith("S50");
    EXPECT_TRUE(other->btnOffset->isHidden());
    messages.clear();
    // Hiding the button doesn't stop a direct call, so the method itself must return for such a
    // card, without a message or a question.
    other->OffsetPoints();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(asked.isEmpty());
}

// Runs in two halves that share the stored password. The routine moves P150 from 4711 to 2222, and
// the dialog part starts from 2222.
TEST_F(CardCommands, PasswordChangeChecksTheOldOneAndStoresOnlyAHash)
{
    // The routine: a wrong old password changes nothing.
    EXPECT_FALSE(ChangeCardPassword(server(), local(), "P150", "1111", "2222"));
    EXPECT_TRUE(VerifyPassword(cardValue(true, "P150", "Password").toString(), "4711"));
    EXPECT_TRUE(ChangeCardPassword(server(), local(), "P150", "4711", "2222"));
    for (bool onServer : {true, false}) {
        // Checked on each store separately: the text must differ from the password yet still
        // verify against it.
        const QString stored = cardValue(onServer, "P150", "Password").toString();
        EXPECT_NE(stored, "2222");
        EXPECT_TRUE(VerifyPassword(stored, "2222")) << onServer;
    }
    EXPECT_TRUE(CheckOldCardPassword(server(), "P150", "2222"));
    // No password yet: an empty old one; an empty new one clears it.
    EXPECT_TRUE(ChangeCardPassword(server(), local(), "S50", "", "9"));
    EXPECT_TRUE(ChangeCardPassword(server(), local(), "S50", "9", ""));
    // A cleared password is stored as empty text, not as the hash of an empty one.
    for (bool onServer : {true, false})
        EXPECT_EQ(cardValue(onServer, "S50", "Password").toString(), "") << onServer;
    // A wrong old password returns false, but an unknown card throws, so callers have to handle
    // both.
    EXPECT_THROW(ChangeCardPassword(server(), local(), "NOPE", "", "1"), DbError);

    // The dialog: wrong old password, then a confirmation that differs, then the change.
    TfrmChangeCardPSW dialog;
    dialog.CarCode = "P150";
    dialog.show();
    EXPECT_EQ(dialog.lblCardId->text(), "P150");
    struct Step {
        const char *old, *fresh, *confirm;
        QString message;
        bool changed;
    };
    // The rows run in this order on one dialog and one card. The first uses 4711, which is out of
    // date by now, the second gets the old password right but mistypes the confirmation, and the
    // third changes 2222 to 3333.
    const Step steps[] = {
        {"4711", "3333", "3333", "The old password you input is wrong!", false},
        {"2222", "3333", "3334", "The new password and the confirm password are different!", false},
        {"2222", "3333", "3333", QString(), true},
    };
    for (const Step &s : steps) {
        messages.clear();
        dialog.edtOld->setText(s.old);
        dialog.edtNew->setText(s.fresh);
        dialog.edtConfirm->setText(s.confirm);
        EXPECT_EQ(dialog.Confirm(), s.changed);
        EXPECT_EQ(messages.texts(), s.message.isEmpty() ? QStringList() : QStringList{s.message});
        EXPECT_EQ(dialog.isVisible(), !s.changed) << "open until the change is made";
        // Guards against a message that repeats a typed password, where anyone near the till could
        // read it.
        for (const auto &m : messages.messages())
            EXPECT_FALSE(m.text.contains("3333") || m.text.contains("2222")) << "never shown";
    }
    EXPECT_TRUE(VerifyPassword(cardValue(true, "P150", "Password").toString(), "3333"));
}

TEST_F(CardCommands, F9OpensThePasswordDialogForTheCardWithinItsGuards)
{
    auto d = dialogWith("S50");
    EXPECT_FALSE(d->btnChangePassword->isHidden());
    QTest::keyClick(d.get(), Qt::Key_F9);
    EXPECT_EQ(passwordDialogs, QStringList{"S50"});

    messages.clear();
    // Every right of the earlier set except 17, the one this command needs.
    grant({12, 14, 16});
    d->ChangePassword();
    grant({17});
    PosContext.Online = false;
    d->ChangePassword();
    // A dialog in which no card was read, to reach the missing-card guard. The mode is set back to
    // linked-net so that it can't be the reason for the refusal.
    TfrmSelectCards none;
    PosContext.Online = true;
    none.RunChangePassword = [this](const QString &card) { passwordDialogs << card; };
    none.ChangePassword();
    EXPECT_EQ(messages.texts(), (QStringList{NotAuthorized, LinkedNetOnly, NoCard}));
    // Still the single entry from the key press, so none of the three refused calls opened the
    // password dialog.
    EXPECT_EQ(passwordDialogs, QStringList{"S50"});
}
