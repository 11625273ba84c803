// The till's keypad dialogs, offscreen: the one-field input, the cash-drawer
// amount and the stand-alone keyboard, and how edits open the keyboard.
#include "MessageRecorder.h"
#include "pos/keypads/KeyPanel.h"
#include "pos/keypads/RootInput.h"
#include "pos/keypads/ScreenEdit.h"
#include "pos/keypads/ScreenKeyboard.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include <gtest/gtest.h>

using namespace till;

namespace {

// Drives the keypad dialogs through their own buttons and line edits and checks what they leave in
// blnSave, strResult and strEditVal. Inputs such as intDataType and strBoxAmount are set before
// show(), because showing a dialog starts its entry afresh. click() turns key captions into button
// names and presses them one by one. onKeyboard() queues the steps for a modal keyboard and so has
// to be called before the line that opens it.
void click(const KeyInputDialog &dlg, const QStringList &keys)
{
    for (const QString &k : keys) {
        // Most keys follow the pattern, so "5" becomes btnKey5. Delete and Caps Lock have names of
        // their own, and the point has a button on each page, so the current page decides which
        // one is pressed.
        QString name = QStringLiteral("btnKey") + k;
        if (k == QStringLiteral("Delete"))
            name = QStringLiteral("btnDelete");
        else if (k == QStringLiteral("Caps  Lock"))
            name = QStringLiteral("btnCapsLock");
        else if (k == QStringLiteral("."))
            name = dlg.pgKeys->currentWidget() == dlg.pgKeys->tsAlphabet ? QStringLiteral("btnAlphaDot")
                                                                          : QStringLiteral("btnNumDot");
        auto *b = dlg.findChild<QPushButton *>(name);
        // A fatal assertion leaves only this helper: the remaining keys are skipped, but the
        // calling test goes on.
        ASSERT_NE(b, nullptr) << k.toStdString();
        b->click();
    }
}

// Runs `drive` on the keyboard as soon as it is shown modally.
void onKeyboard(std::function<void(TfrmScreenEdit &)> drive)
{
    // A zero timer fires once an event loop runs, here the one inside the modal keyboard. The
    // steps are captured by value because onKeyboard() has returned by then.
    QTimer::singleShot(0, [drive] {
        auto *kb = qobject_cast<TfrmScreenEdit *>(QApplication::activeModalWidget());
        if (!kb) {
            ADD_FAILURE() << "the keyboard is not shown";
            // Some other modal window may be up instead. It has to be closed, or the call that
            // opened it would never return and the test would hang.
            if (QWidget *w = QApplication::activeModalWidget())
                w->close();
            return;
        }
        drive(*kb);
    });
}

} // namespace

TEST(RootInput, NumberEntryOpensWithZeroSelectedAndTakesKeysAfterIt)
{
    MessageRecorder messages;
    TfrmRootInput dlg;
    dlg.setWindowTitle(QStringLiteral("Quantity"));
    dlg.lblMsg->setText(QStringLiteral("Quantity"));
    // Type 3 takes figures with a point, 1 takes integers and 2 takes text. It is set before
    // show(), which picks the starting text and the key pages from it.
    dlg.intDataType = 3;
    // Set to true so that the check after show() proves the flag is cleared, not merely false from
    // the start.
    dlg.blnSave = true;
    dlg.show();
    EXPECT_FALSE(dlg.blnSave);
    EXPECT_EQ(dlg.strResult, "0");
    EXPECT_EQ(dlg.edtInput->text(), "0");
    EXPECT_EQ(dlg.edtInput->selectedText(), "0");
    EXPECT_EQ(dlg.focusWidget(), dlg.edtInput);
    EXPECT_FALSE(dlg.pgKeys->alphabetVisible());
    EXPECT_EQ(dlg.pgKeys->currentWidget(), dlg.pgKeys->tsNumbers);

    click(dlg, {"0", "5"}); // on-screen keys append: "005"
    click(dlg, {"Delete"});
    EXPECT_EQ(dlg.edtInput->text(), "00");
    EXPECT_EQ(dlg.edtInput->cursorPosition(), 2);
    // From "00" Delete leaves "0" and the 5 makes "05". OK hands that over as typed, with its
    // leading zero.
    click(dlg, {"Delete", "5"});
    EXPECT_EQ(dlg.edtInput->text(), "05");
    dlg.btnOK->click();
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(dlg.blnSave);
    EXPECT_EQ(dlg.strResult, "05");
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST(RootInput, TypingReplacesTheSelectedZeroAndEnterConfirms)
{
    MessageRecorder messages;
    TfrmRootInput dlg;
    dlg.intDataType = 1;
    dlg.show();
    // Typed characters go through the line edit itself and replace the selected "0". On-screen
    // keys would append and give "042".
    QTest::keyClicks(dlg.edtInput, QStringLiteral("42"));
    EXPECT_EQ(dlg.edtInput->text(), "42");
    QTest::keyClick(dlg.edtInput, Qt::Key_Return);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(dlg.blnSave);
    EXPECT_EQ(dlg.strResult, "42");
    EXPECT_FALSE(dlg.isVisible());
}

TEST(RootInput, TextEntryOpensEmptyWithBothPagesAndSmallLetters)
{
    TfrmRootInput dlg;
    dlg.intDataType = 2;
    // Leftovers in strResult and isMax stand for an earlier use of the dialog; show() has to clear
    // both.
    dlg.strResult = QStringLiteral("left over");
    dlg.isMax = true;
    dlg.show();
    EXPECT_EQ(dlg.strResult, "");
    EXPECT_EQ(dlg.edtInput->text(), "");
    EXPECT_FALSE(dlg.isMax);
    EXPECT_TRUE(dlg.pgKeys->alphabetVisible());
    EXPECT_EQ(dlg.pgKeys->currentWidget(), dlg.pgKeys->tsAlphabet);

    click(dlg, {"A", "Caps  Lock", "B"});
    EXPECT_TRUE(dlg.isMax);
    EXPECT_TRUE(dlg.pgKeys->btnCapsLock->isChecked());
    // The text so far is "aB". With capitals off again C adds "c", and the 100 key adds three
    // characters at once, which gives "aBc7100.".
    click(dlg, {"Caps  Lock", "C", "7", "100", "."});
    EXPECT_FALSE(dlg.isMax);
    EXPECT_FALSE(dlg.pgKeys->btnCapsLock->isChecked());
    EXPECT_EQ(dlg.edtInput->text(), "aBc7100.");
    EXPECT_EQ(dlg.focusWidget(), dlg.edtInput);
    // Ten deletes for eight characters: the last two meet an empty field and must do nothing.
    for (int i = 0; i < 10; ++i)
        click(dlg, {"Delete"});
    EXPECT_EQ(dlg.edtInput->text(), "");
}

TEST(RootInput, RefusalsShowAHintAndKeepTheEntrySelected)
{
    struct Case {
        int type;
        const char *typed;
        const char *message;
    };
    // Blanks alone count as empty, even in a number entry. "1.5" fails only as an integer, while
    // "1.2.3" and "12a" are no figures at all.
    const Case cases[] = {
        {2, "", "Input can not be empty!"},
        {3, "  ", "Input can not be empty!"},
        {1, "1.5", "you did not input integer !"},
        {1, "abc", "you did not input integer !"},
        {3, "1.2.3", "You did not import figure!"},
        {3, "12a", "You did not import figure!"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        MessageRecorder messages;
        TfrmRootInput dlg;
        dlg.intDataType = c.type;
        dlg.show();
        dlg.edtInput->setText(QString::fromUtf8(c.typed));
        // With the caret at the start and nothing selected, the full selection found afterwards
        // can only come from the refusal in Confirm().
        dlg.edtInput->setCursorPosition(0);
        EXPECT_FALSE(dlg.Confirm());
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.last().caption, "Hint");
        EXPECT_EQ(messages.last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(messages.last().icon, MsgIcon::Information);
        EXPECT_EQ(messages.last().buttons, MsgButtons::Ok);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_FALSE(dlg.blnSave);
        EXPECT_EQ(dlg.edtInput->text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(dlg.edtInput->selectedText(), QString::fromUtf8(c.typed));
        EXPECT_EQ(dlg.focusWidget(), dlg.edtInput);
    }
}

TEST(RootInput, CacelAndEscCloseWithoutSaving)
{
    for (const bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc" : "Cacel");
        TfrmRootInput dlg;
        dlg.show();
        EXPECT_EQ(dlg.btnCancel->text(), "Cacel");
        // Text is in the field when the dialog closes, so an empty strResult shows that leaving
        // this way does not copy it.
        dlg.edtInput->setText(QStringLiteral("typed"));
        if (esc)
            QTest::keyClick(dlg.edtInput, Qt::Key_Escape);
        else
            dlg.btnCancel->click();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_FALSE(dlg.blnSave);
        EXPECT_EQ(dlg.strResult, "");
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
    }
}

TEST(RootInput, ShowingAgainForgetsTheLastAnswer)
{
    TfrmRootInput dlg;
    dlg.intDataType = 3;
    dlg.show();
    dlg.edtInput->setText(QStringLiteral("7"));
    // Fatal on failure, because the second show() proves nothing unless there was an accepted
    // answer to forget.
    ASSERT_TRUE(dlg.Confirm());
    dlg.show();
    EXPECT_FALSE(dlg.blnSave);
    EXPECT_EQ(dlg.edtInput->text(), "0");
}

TEST(GetBoxMoney, OpensTheDrawerAndProposesTheCashLeft)
{
    struct Case {
        const char *boxAmount;
        bool drawer;
        const char *shown;
    };
    // The proposal is trimmed, so " 12.5 " shows as "12.5", and an empty amount becomes "0". The
    // middle case leaves OpenCashDrawer unset, which the dialog has to tolerate.
    const Case cases[] = {{"80", true, "80"}, {" 12.5 ", false, "12.5"}, {"", true, "0"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.boxAmount);
        MessageRecorder messages;
        TfrmGetBoxMoney dlg;
        int opened = 0;
        dlg.strBoxAmount = QString::fromUtf8(c.boxAmount);
        if (c.drawer)
            dlg.OpenCashDrawer = [&opened] { ++opened; };
        dlg.show();
        EXPECT_EQ(dlg.windowTitle(), "Input amount in cash drawer");
        EXPECT_EQ(dlg.lblMsg->text(), "Amount in cash drawer");
        EXPECT_EQ(dlg.intDataType, 3);
        EXPECT_EQ(opened, c.drawer ? 1 : 0);
        EXPECT_EQ(dlg.edtInput->text(), QString::fromUtf8(c.shown));
        EXPECT_EQ(dlg.edtInput->selectedText(), QString::fromUtf8(c.shown));
        EXPECT_FALSE(dlg.pgKeys->alphabetVisible());
        // Confirming without touching a key returns the proposal itself.
        EXPECT_TRUE(dlg.Confirm());
        EXPECT_EQ(dlg.strResult, QString::fromUtf8(c.shown));
        EXPECT_TRUE(messages.empty());
    }

    // A cashier's figure replaces the proposal; nonsense is refused.
    MessageRecorder messages;
    TfrmGetBoxMoney dlg;
    dlg.strBoxAmount = QStringLiteral("80");
    dlg.show();
    // These are letters O, not zeros. Typing replaces the selected "80", and the refused text
    // stays in the field, so two deletes leave "1" and two zeros make it "100".
    QTest::keyClicks(dlg.edtInput, QStringLiteral("1OO"));
    EXPECT_FALSE(dlg.Confirm());
    EXPECT_EQ(messages.texts(), QStringList{"You did not import figure!"});
    click(dlg, {"Delete", "Delete", "0", "0"});
    EXPECT_TRUE(dlg.Confirm());
    EXPECT_EQ(dlg.strResult, "100");
}

TEST(ScreenEdit, SureKeepsTheTextCloseLeavesItEmpty)
{
    TfrmScreenEdit kb;
    kb.show();
    EXPECT_EQ(kb.windowTitle(), "Key input");
    EXPECT_EQ(kb.edtInput->text(), "");
    EXPECT_TRUE(kb.pgKeys->alphabetVisible());
    // Capitals cover only the V. Then "Vel" loses its l, gets it back and takes the point from the
    // alphabet page, giving "Vel." before the page changes.
    click(kb, {"Caps  Lock", "V", "Caps  Lock", "E", "L", "Delete", "L", "."});
    kb.pgKeys->setCurrentWidget(kb.pgKeys->tsNumbers);
    click(kb, {"2", "0"});
    EXPECT_EQ(kb.edtInput->text(), "Vel.20");
    // The result stays empty while keys are pressed; only confirming copies the text into it.
    EXPECT_EQ(kb.strEditVal, "");
    kb.btnSure->click();
    EXPECT_EQ(kb.strEditVal, "Vel.20");
    EXPECT_FALSE(kb.isVisible());

    // Shown again it starts over; "Close" and Esc leave the result empty.
    for (const bool esc : {false, true}) {
        kb.show();
        EXPECT_EQ(kb.edtInput->text(), "");
        EXPECT_EQ(kb.strEditVal, "");
        EXPECT_FALSE(kb.isMax);
        // One letter is entered so that there is something to discard.
        click(kb, {"X"});
        if (esc)
            QTest::keyClick(kb.edtInput, Qt::Key_Escape);
        else
            kb.btnClose->click();
        EXPECT_FALSE(kb.isVisible());
        EXPECT_EQ(kb.strEditVal, "");
    }

    // Enter in its edit confirms like "Sure".
    kb.show();
    QTest::keyClicks(kb.edtInput, QStringLiteral("abc"));
    QTest::keyClick(kb.edtInput, Qt::Key_Return);
    EXPECT_FALSE(kb.isVisible());
    EXPECT_EQ(kb.strEditVal, "abc");
}

TEST(ScreenKeyboard, ADoubleClickedEditTakesWhatTheKeyboardGives)
{
    QWidget window;
    auto *edit = new QLineEdit(QStringLiteral("old"), &window);
    OpenScreenKeyboardOnDoubleClick(edit);
    window.show();

    // Queued first, because the double click below does not return until the keyboard closes. The
    // keyboard opens empty and does not take over "old".
    onKeyboard([](TfrmScreenEdit &kb) {
        EXPECT_EQ(kb.edtInput->text(), "");
        EXPECT_EQ(kb.edtInput->echoMode(), QLineEdit::Normal);
        click(kb, {"H", "I"});
        kb.btnSure->click();
    });
    QTest::mouseDClick(edit, Qt::LeftButton);
    EXPECT_EQ(edit->text(), "hi");

    // "Close" empties the edit that opened the keyboard.
    onKeyboard([](TfrmScreenEdit &kb) {
        click(kb, {"Q"});
        kb.btnClose->click();
    });
    // The keyboard's result is copied back even when it is empty, so the "hi" from the first round
    // is lost.
    QTest::mouseDClick(edit, Qt::LeftButton);
    EXPECT_EQ(edit->text(), "");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(ScreenKeyboard, APasswordStaysMaskedAndLockedEditsStayAsTheyAre)
{
    QWidget window;
    auto *password = new QLineEdit(&window);
    password->setEchoMode(QLineEdit::Password);
    window.show();
    onKeyboard([](TfrmScreenEdit &kb) {
        EXPECT_EQ(kb.edtInput->echoMode(), QLineEdit::Password);
        click(kb, {"S", "1"});
        kb.btnSure->click();
    });
    // Opens the keyboard directly, without a double click. The echo mode carries over, but the
    // edit receives the plain characters.
    EditWithScreenKeyboard(password);
    EXPECT_EQ(password->text(), "s1");

    // Read-only and disabled edits open no keyboard; one that opened anyway
    // is closed and fails the test.
    auto *readOnly = new QLineEdit(QStringLiteral("fixed"), &window);
    readOnly->setReadOnly(true);
    auto *disabled = new QLineEdit(QStringLiteral("off"), &window);
    disabled->setEnabled(false);
    for (QLineEdit *edit : {readOnly, disabled}) {
        QTimer::singleShot(0, [] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "a keyboard opened";
                w->close();
            }
        });
        EditWithScreenKeyboard(edit);
        // When no keyboard opens, no event loop has run and the timer is still pending. Running it
        // here keeps it from firing during a later step.
        QApplication::processEvents();
    }
    EXPECT_EQ(readOnly->text(), "fixed");
    EXPECT_EQ(disabled->text(), "off");
}

TEST(ScreenKeyboard, TheInputDialogsEditOpensItOnADoubleClick)
{
    MessageRecorder messages;
    TfrmRootInput dlg;
    dlg.intDataType = 3;
    dlg.show();
    onKeyboard([](TfrmScreenEdit &kb) {
        kb.pgKeys->setCurrentWidget(kb.pgKeys->tsNumbers);
        click(kb, {"1", "2"});
        kb.btnSure->click();
    });
    // The field holds "0" at this point, and the keyboard's text replaces it instead of being
    // appended, so the result is "12" and not "012".
    QTest::mouseDClick(dlg.edtInput, Qt::LeftButton);
    EXPECT_EQ(dlg.edtInput->text(), "12");
    // "Sure" closes only the keyboard; the input dialog stays open and still needs its own
    // confirmation.
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.Confirm());
    EXPECT_EQ(dlg.strResult, "12");
}
