// The start-up dialogs offscreen: keys, lists and their messages, and every
// label and button readable at the default font and at 1.25 times it. Set
// VELTO_SCREENSHOTS to a folder to get a picture of each dialog there.
#include "ReadabilityCheck.h"
#include "TillFixture.h"

#include "pos/startup/ConnectToServer.h"
#include "pos/startup/LoginOptions.h"
#include "pos/startup/SelectShop.h"
#include "pos/startup/Startup.h"
#include "pos/startup/StartupWindows.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace till;

// Drives the start-up dialogs as real widgets, first one at a time and then through IniMain. The
// shop tests seed a database, open the server store on it and read each outcome back from the
// message texts, the ini settings and the dialog's public fields. The readability test builds
// every listed dialog anew for each font scale and collects its faults. In the last tests IniMain
// blocks inside modal dialogs, so timers have to press the keys from within the event loop.
TEST(LoginOptions, TheKeysChooseTheModeAndEscChoosesNone)
{
    const struct {
        Qt::Key key;
        int options;
    } cases[] = {{Qt::Key_F4, 1}, {Qt::Key_F5, 2}, {Qt::Key_Escape, 0}};
    for (const auto &c : cases) {
        TfrmLoginOptions dialog;
        // 7 is a value none of the keys gives, so the 0 seen after show() must come from showing
        // the dialog.
        dialog.intOptions = 7;
        dialog.show();
        EXPECT_EQ(dialog.intOptions, 0) << "reset on every show";
        QTest::keyClick(&dialog, c.key);
        EXPECT_EQ(dialog.intOptions, c.options) << c.key;
        EXPECT_FALSE(dialog.isVisible());
    }
    TfrmLoginOptions dialog;
    dialog.show();
    // The button has to end in the same value as its key: 2, as F5 gives.
    dialog.btnOffline->click();
    EXPECT_EQ(dialog.intOptions, 2);
    EXPECT_EQ(dialog.windowTitle(), "Work mode options");
    EXPECT_EQ(dialog.btnOnline->text(), "Linked-Net Sale[F4]");
    EXPECT_EQ(dialog.lblHint->text(), "（Hint：must be Linked-Net for the first time to use the system）");
}

namespace {

class SelectShopDialog : public TillTest {
protected:
    void SetUp() override
    {
        TillTest::SetUp();
        // A fatal failure in TillTest::SetUp returns only from that function, so without this
        // check the seeding would go on with a fixture that is not ready.
        if (HasFatalFailure())
            return;
        // The trailing 1 marks the shop as claimed, which is why the expected lists hold only the
        // other two.
        addShop(db(), "0001", "Main shop", 1);
        addShop(db(), "0002", "Second shop");
        addShop(db(), "0003", "Third shop");
        // These tests use the dialog without IniMain, so the server store has to be opened by
        // hand.
        Stores::instance().server().open(server().serverName(), dbName(), server().appUser(), server().appPassword());
    }
    QStringList listed(const TfrmSelectShop &d)
    {
        QStringList names;
        for (int i = 0; i < d.cbShop->count(); ++i)
            names << d.cbShop->itemText(i);
        return names;
    }
};

} // namespace

TEST_F(SelectShopDialog, ListsTheFreeShopsAndConfirmsTheClaim)
{
    REQUIRE_PG();
    TfrmSelectShop dialog;
    dialog.show();
    EXPECT_EQ(listed(dialog), (QStringList{"Second shop", "Third shop"}));
    EXPECT_EQ(dialog.cbShop->currentIndex(), 0);

    // The answer is set before the call because Confirm asks its question while it runs.
    messages.answer(MsgAnswer::No);
    EXPECT_FALSE(dialog.Confirm());
    EXPECT_EQ(messages.texts(),
              QStringList{"You are choosing the shop[Second shop], it's warehouse is[Second shop store]\nDo you confirm it?"});
    EXPECT_TRUE(dialog.isVisible()) << "No keeps the dialog open";
    EXPECT_TRUE(ini("SysSet", "ShopNo").isEmpty());

    // Another till takes the second shop meanwhile.
    sqlExec(db(), "update QTShop set IsRegist = 1 where ShopNo = '0002'");
    // Confirm asks first and finds the shop taken only after the Yes, so the text to check is the
    // last one.
    messages.clear();
    messages.answer(MsgAnswer::Yes);
    EXPECT_FALSE(dialog.Confirm());
    EXPECT_EQ(messages.texts().last(), ShopTakenText("Second shop"));
    EXPECT_EQ(listed(dialog), QStringList{"Third shop"}) << "the list is read again";
    // A Yes that lost the shop counts as no choice: neither the flag nor the ini file may show
    // one.
    EXPECT_FALSE(dialog.blnSelect);
    EXPECT_TRUE(ini("SysSet", "ShopNo").isEmpty());

    // After the list was read again no entry is picked by hand; Confirm takes the one left, so
    // 0003 and its warehouse S0003 reach the ini file.
    messages.answer(MsgAnswer::Yes);
    EXPECT_TRUE(dialog.Confirm());
    EXPECT_TRUE(dialog.blnSelect);
    EXPECT_EQ(ini("SysSet", "ShopNo"), "0003");
    EXPECT_EQ(ini("SysSet", "StoreNo"), "S0003");
}

TEST_F(SelectShopDialog, WithNoShopLeftOkAsksForOne)
{
    REQUIRE_PG();
    // Has to run before the dialog is made, so that its list finds no free shop. Confirm must then
    // stop at the hint without asking the claim question.
    sqlExec(db(), "update QTShop set IsRegist = 1");
    TfrmSelectShop dialog;
    dialog.show();
    EXPECT_EQ(dialog.cbShop->count(), 0);
    EXPECT_FALSE(dialog.Confirm());
    EXPECT_EQ(messages.texts(), QStringList{"Please choose shop!"});
}

namespace {

// Inherits the seeded shops so that the shop dialog is measured with entries in its list.
class StartupReadability : public SelectShopDialog {};

struct Opening {
    const char *name;
    // A factory rather than a finished dialog, because each dialog has to be built after the font
    // scale of its pass is set.
    std::function<std::unique_ptr<QDialog>()> make;
};

} // namespace

TEST_F(StartupReadability, EveryLabelAndButtonShowsWholeAtBothFontSizes)
{
    REQUIRE_PG();
    // The login page shows this name in its shop label; set before the dialogs are made, it gives
    // the label real text to measure.
    PosContext.ShopName = "Second shop";
    const QString shots = qEnvironmentVariable("VELTO_SCREENSHOTS");
    if (!shots.isEmpty())
        QDir().mkpath(shots);
    // The connection dialog is listed twice since its two pages show different labels and fields.
    const Opening openings[] = {
        {"LoginOptions", [] { return std::unique_ptr<QDialog>(std::make_unique<TfrmLoginOptions>()); }},
        {"ConnectToServer_Server",
         [] {
             auto d = std::make_unique<TfrmConnectToServer>();
             d->SetPage(TfrmConnectToServer::ServerPage);
             return std::unique_ptr<QDialog>(std::move(d));
         }},
        {"ConnectToServer_Login",
         [] {
             auto d = std::make_unique<TfrmConnectToServer>();
             d->SetPage(TfrmConnectToServer::LoginPage);
             return std::unique_ptr<QDialog>(std::move(d));
         }},
        {"SelectShop", [] { return std::unique_ptr<QDialog>(std::make_unique<TfrmSelectShop>()); }},
    };
    for (const double scale : {1.0, 1.25}) {
        FontScale font(scale);
        for (const Opening &o : openings) {
            std::unique_ptr<QDialog> dlg = o.make();
            dlg->show();
            settle();
            const QString where = QStringLiteral("%1 at %2x font").arg(QString::fromLatin1(o.name)).arg(scale);
            const QStringList faults = faultsOf(dlg.get());
            EXPECT_TRUE(faults.isEmpty()) << where.toStdString() << ":\n" << faults.join('\n').toStdString();
            // The scale goes into the file name as a percentage, so the second pass does not
            // overwrite the first: SelectShop at 1.25 becomes SelectShop_125.png.
            if (!shots.isEmpty())
                dlg->grab().save(QStringLiteral("%1/%2_%3.png").arg(shots, QString::fromLatin1(o.name)).arg(int(scale * 100)));
        }
    }
}

namespace {

class RealDialogs : public TillTest {};

// Answers whichever start-up dialog is open: F5 in the mode dialog, the
// cashier's code and password on the login page.
void answerModals()
{
    // The timer also fires while no modal dialog is open; such a tick does nothing and a later one
    // tries again.
    QWidget *w = QApplication::activeModalWidget();
    if (!w)
        return;
    if (w->objectName() == QLatin1String("frmLoginOptions")) {
        QTest::keyClick(w, Qt::Key_F5);
    } else if (auto *login = qobject_cast<TfrmConnectToServer *>(w)) {
        login->edtCode->setText("001");
        login->edtCashierPassword->setText("pw1");
        QTest::keyClick(login->edtCashierPassword, Qt::Key_Return);
    }
}

} // namespace

// Off-net sale through the real dialogs on a till whose server is gone: no
// connection is tried, and the cashier of the local copy logs in.
TEST_F(RealDialogs, OffNetStartsWithoutTheServer)
{
    REQUIRE_PG();
    // Only the local copy gets the shop and the cashier, so a login that succeeds must have read
    // it there.
    addShop(localDb(), "0001", "Main shop", 1);
    addCashier(localDb(), "C1", "001", "Ann", "0001", HashPassword("pw1"), {1});
    closeLocalDb();
    // An attempt to reach this address would fail and bring up a message, so the empty message
    // list at the end also shows that none was made.
    writeConnectSet("127.0.0.1,1");
    setShop("0001", "S0001");

    // IniMain does not return until the dialogs are done, but their event loops keep timers
    // running. The timer repeats because two dialogs open one after the other.
    QTimer answering;
    QObject::connect(&answering, &QTimer::timeout, &answerModals);
    answering.start(10);
    QtStartupDialogs dialogs;
    EXPECT_TRUE(IniMain(dialogs, folder()));
    answering.stop();
    EXPECT_FALSE(PosContext.Online);
    EXPECT_FALSE(Stores::instance().server().isOpen());
    EXPECT_EQ(PosContext.CashierName, "Ann");
    EXPECT_EQ(PosContext.ShopName, "Main shop");
    EXPECT_TRUE(messages.empty());
}

// Nothing is seeded and no database is required: Esc has to end start-up before a store is needed.
TEST_F(RealDialogs, EscInTheModeDialogEndsStartUp)
{
    QTimer::singleShot(20, [] {
        if (QWidget *w = QApplication::activeModalWidget())
            QTest::keyClick(w, Qt::Key_Escape);
    });
    QtStartupDialogs dialogs;
    EXPECT_FALSE(IniMain(dialogs, folder()));
    EXPECT_TRUE(messages.empty());
}
