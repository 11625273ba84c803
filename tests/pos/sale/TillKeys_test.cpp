// The till by keys only: every input keypad of the sale screen takes a typed
// value on Enter and leaves the line as it was on Esc, and a saving-card
// bill is paid from F12 to the saved bill without the mouse. The real
// dialogs run modally over the shown screen; keys go to whatever has the
// focus, as a cashier's keyboard does.
#include "SaleScreenFixture.h"

#include "platform/ui/DataGrid.h"
#include "pos/sale/SaleScreen.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace
{

// The widget that has the keyboard, once a window has taken it back after a
// dialog closed.
QWidget *focused()
{
    QTest::qWaitFor([] { return QApplication::focusWidget() != nullptr; }, 3000);
    QWidget *w = QApplication::focusWidget();
    EXPECT_NE(w, nullptr) << "no widget has the keyboard";
    return w;
}
void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (QWidget *w = focused())
        QTest::keyClick(w, key, modifiers);
}
void type(const QString &text)
{
    if (QWidget *w = focused())
        QTest::keyClicks(w, text);
}
void scanKeys(const QString &code)
{
    type(code);
    press(Qt::Key_Return);
}

// A cashier at the keyboard of modal dialogs: each step runs once the modal
// window titled as the step says is active and has the focus, in order. A
// step sees the dialog and what has the focus there.
class Cashier
{
public:
    struct Step {
        QString title;
        std::function<void(QWidget *dialog, QWidget *focus)> keys;
    };
    explicit Cashier(QList<Step> steps) : m_steps(std::move(steps))
    {
        m_timer.setInterval(10);
        m_clock.start();
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            QWidget *focus = QApplication::focusWidget();
            // A dialog the keys cannot finish stays open: it is closed after a
            // while so that the test fails instead of waiting for ever.
            if (modal && !m_busy && m_clock.elapsed() > 15000) {
                ADD_FAILURE() << "the dialog \"" << modal->windowTitle().toStdString()
                              << "\" was still open; the keys did not finish it";
                m_steps.clear();
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
                else
                    modal->close();
                return;
            }
            if (m_busy || !modal || !focus || focus->window() != modal || m_steps.isEmpty() ||
                modal->windowTitle() != m_steps.first().title)
                return;
            m_busy = true;
            const Step step = m_steps.takeFirst();
            done << step.title;
            step.keys(modal, focus);
            m_busy = false;
        });
        m_timer.start();
    }
    // The steps not taken (a dialog that never came).
    int left() const { return int(m_steps.size()); }
    QStringList done;

private:
    QList<Step> m_steps;
    QTimer m_timer;
    QElapsedTimer m_clock;
    bool m_busy = false;
};

QString nameOf(QWidget *w)
{
    return w ? w->objectName() : QStringLiteral("(none)");
}

class TillKeys : public SaleDevices
{
protected:
    // Puts a line field back between two tries (what the cashier's Esc left).
    static void lineValue(TfrmQTSale &s, const char *field, const QVariant &value)
    {
        s.dtsDetail.edit();
        s.dtsDetail.setValue(QString::fromLatin1(field), value);
        s.dtsDetail.post();
    }
    // The screen with its own dialogs (no answers from the test), shown and
    // active, the goods box focused.
    std::unique_ptr<TfrmQTSale> shown()
    {
        auto s = std::make_unique<TfrmQTSale>();
        s->FormShow();
        s->show();
        s->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(s.get()));
        EXPECT_EQ(QApplication::focusWidget(), s->suiEdtGoods);
        return s;
    }
};

} // namespace

// F6, F7, F8, F3 and Ctrl+N open their keypad over the screen: a value typed
// and Enter in the entry sets it; Esc closes the keypad and leaves the line.
TEST_F(TillKeys, EveryKeypadTakesATypedValueOnEnterAndNothingOnEsc)
{
    struct Case {
        const char *what;
        QKeyCombination key;
        const char *title, *field, *typed;
        QVariant taken;
        const char *total;
    };
    const Case cases[] = {
        {"quantity", QKeyCombination(Qt::Key_F6), "Qty", "Quantity", "3", 3.0, "15.00"},
        {"price", QKeyCombination(Qt::Key_F7), "Price", "Price", "4.5", 4.5, "13.50"},
        {"discount", QKeyCombination(Qt::Key_F8), "Discount", "Discount", "80", 80.0, "10.80"},
        {"bill discount", QKeyCombination(Qt::Key_F3), "Full bill disc. ", "Discount", "90", 90.0, "12.15"},
        {"memo", QKeyCombination(Qt::CTRL | Qt::Key_N), "Memo", "Memo", "gift wrap",
         QStringLiteral("gift wrap"), "12.15"},
    };
    auto s = shown();
    scanKeys("0001");
    ASSERT_EQ(s->dtsDetail.recordCount(), 1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QVariant before = s->dtsDetail.value(QString::fromLatin1(c.field));
        messages.clear();
        {
            SCOPED_TRACE("Esc");
            Cashier cashier({{c.title, [&](QWidget *, QWidget *) {
                                  type(QString::fromLatin1(c.typed));
                                  press(Qt::Key_Escape);
                              }}});
            press(c.key.key(), c.key.keyboardModifiers());
            EXPECT_EQ(cashier.done, QStringList{c.title});
            EXPECT_EQ(s->dtsDetail.value(QString::fromLatin1(c.field)), before) << "left as it was";
        }
        // Enter of the main keys and of the number pad alike.
        for (const QKeyCombination enter :
             {QKeyCombination(Qt::Key_Return), QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter)}) {
            SCOPED_TRACE(enter.key() == Qt::Key_Return ? "Enter" : "Enter of the number pad");
            lineValue(*s, c.field, before);
            Cashier cashier({{c.title, [&](QWidget *, QWidget *focus) {
                                  EXPECT_TRUE(qobject_cast<QLineEdit *>(focus))
                                      << nameOf(focus).toStdString();
                                  type(QString::fromLatin1(c.typed));
                                  press(enter.key(), enter.keyboardModifiers());
                              }}});
            press(c.key.key(), c.key.keyboardModifiers());
            EXPECT_EQ(cashier.done, QStringList{c.title});
            const QVariant now = s->dtsDetail.value(QString::fromLatin1(c.field));
            if (c.taken.typeId() == QMetaType::Double)
                EXPECT_DOUBLE_EQ(now.toDouble(), c.taken.toDouble());
            else
                EXPECT_EQ(now.toString(), c.taken.toString());
            EXPECT_EQ(s->lblTotalAmount->text(), c.total) << "the line's amount follows";
        }
        EXPECT_TRUE(messages.empty()) << messages.texts().join('\n').toStdString();
        EXPECT_TRUE(QTest::qWaitForWindowActive(s.get()));
        EXPECT_EQ(QApplication::focusWidget(), s->suiEdtGoods) << "the next scan goes to the goods box";
    }
}

// A bill of 50.00 with a saving card holding 30: F12 proposes 30.00 from the
// card and 20.00 in cash (Enter on the proposal moves to the cash part); the
// cashier goes back and lowers the card part to 20 (Enter sets the cash to
// 30.00 and moves there), Enter moves to OK and Enter presses it; the
// gathering dialog shows 50.00 paid and Enter, Enter saves the bill with its
// card and cash parts.
TEST_F(TillKeys, ASavingCardBillIsPaidByKeysOnly)
{
    onBoth("insert into QTCards (CardNo, CardsCode, CardType, SalesType, Discount, Amount) values"
           " ('1', 'SAVE1', 'Saving card', 'User-define discount', null, 30)");
    auto s = shown();
    scanKeys("0001");
    Cashier quantity({{"Qty", [](QWidget *, QWidget *) { scanKeys("10"); }}});
    press(Qt::Key_F6);
    s->SelectCard = [] {
        TfrmSelectCards cards;
        cards.edtCardCode->setText("SAVE1");
        return cards.ReadCard();
    };
    press(Qt::Key_F4);
    ASSERT_EQ(s->lblTotalAmount->text(), "50.00");
    const QString orderNo = s->dtsMain.value("OrderNo").toString();

    const QString card = QStringLiteral("Saving Card Payment");
    QStringList seen;
    Cashier cashier({
        {card,
         [&](QWidget *dialog, QWidget *focus) {
             auto *pay = static_cast<TfrmCardPay *>(dialog);
             EXPECT_EQ(focus, pay->edtCardPay);
             seen << pay->edtCardPay->text().trimmed() << pay->edtCash->text().trimmed();
             press(Qt::Key_Return); // the proposal as it stands
             seen << nameOf(QApplication::focusWidget());
             press(Qt::Key_Tab, Qt::ShiftModifier);
             type("20");
             press(Qt::Key_Return);
             seen << nameOf(QApplication::focusWidget()) << pay->edtCash->text().trimmed()
                  << pay->lblTotal->text();
             press(Qt::Key_Return);
             seen << nameOf(QApplication::focusWidget());
             press(Qt::Key_Return);
         }},
        {"Gathering",
         [&](QWidget *dialog, QWidget *focus) {
             auto *pay = static_cast<TfrmQTXSPay *>(dialog);
             seen << nameOf(focus) << pay->suiEdtReciveAmount->text().trimmed()
                  << pay->suiEdtBackAmount->text().trimmed();
             press(Qt::Key_Return);
             if (!dialog->isVisible()) {
                 seen << "closed by the first Enter";
                 return;
             }
             seen << nameOf(QApplication::focusWidget());
             press(Qt::Key_Return);
             seen << (dialog->isVisible() ? "still open" : "closed");
         }},
    });
    press(Qt::Key_F12);
    EXPECT_EQ(cashier.done, (QStringList{card, "Gathering"}));
    EXPECT_EQ(seen, (QStringList{"30.00", "20.00", "edtCash", "edtCash", "30.00", "50.00", "btnOK",
                                 "suiEdtReciveAmount", "50.00", "0.00", "btnOK", "closed"}));
    EXPECT_TRUE(messages.empty()) << messages.texts().join('\n').toStdString();
    QSqlQuery bill = local().exec("select RealAmount, CardAmount, CashAmount, CardCode from QTSaleOrder"
                                  " where OrderNo = :no",
                                  {{"no", orderNo}});
    ASSERT_TRUE(bill.next()) << "the bill is saved";
    EXPECT_DOUBLE_EQ(bill.value(0).toDouble(), 50);
    EXPECT_DOUBLE_EQ(bill.value(1).toDouble(), 20) << "the card's part";
    EXPECT_DOUBLE_EQ(bill.value(2).toDouble(), 30) << "the cash part";
    EXPECT_EQ(bill.value(3).toString(), "SAVE1");
    EXPECT_DOUBLE_EQ(local().scalar("select Amount from QTCards where CardsCode = 'SAVE1'").toDouble(), 10);
    EXPECT_TRUE(s->dtsDetail.isEmpty()) << "a new bill on the screen";
}

// The card part lowered and OK pressed without Enter: the cash part has
// followed the typing, so the gathering dialog is paid in full; and after a
// bank-card part the payment box takes a typed amount.
TEST_F(TillKeys, TheCashPartFollowsTheCardPartAndThePaymentBoxTakesTyping)
{
    {
        SCOPED_TRACE("saving card dialog");
        TfrmCardPay pay;
        pay.fltRealAmount = 50;
        pay.fltBalance = 30;
        pay.FormShow();
        pay.show();
        pay.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&pay));
        ASSERT_EQ(QApplication::focusWidget(), pay.edtCardPay);
        type("25");
        EXPECT_EQ(pay.edtCash->text().trimmed(), "25.00");
        press(Qt::Key_Tab);
        type("x");
        EXPECT_EQ(pay.edtCash->text().trimmed(), "25.00") << "a letter is dropped";
    }
    {
        SCOPED_TRACE("payment box after a bank-card part");
        auto s = shown();
        scanKeys("0001");
        s->Pay = [](TfrmQTSale &sale) -> std::optional<TfrmQTSale::Paid> {
            TfrmQTXSPay pay(&sale);
            pay.dtsMain = &sale.dtsMain;
            pay.dtsDetail = &sale.dtsDetail;
            pay.BankPay = [](double) { return std::optional<TfrmQTXSPay::BankParts>({2, 0, 0, {}, {}}); };
            pay.exec();
            if (!pay.blnFinish)
                return std::nullopt;
            return TfrmQTSale::Paid{pay.suiEdtAmount->text(), pay.suiEdtReciveAmount->text(),
                                    pay.suiEdtBackAmount->text()};
        };
        QStringList seen;
        Cashier cashier({{"Gathering", [&](QWidget *dialog, QWidget *) {
                              auto *pay = static_cast<TfrmQTXSPay *>(dialog);
                              press(Qt::Key_F4);
                              type("10");
                              seen << pay->suiEdtReciveAmount->text().trimmed()
                                   << pay->suiEdtBackAmount->text().trimmed();
                              press(Qt::Key_F12);
                          }}});
        press(Qt::Key_F12);
        EXPECT_EQ(seen, (QStringList{"10", "5.00"}));
        EXPECT_TRUE(messages.empty()) << messages.texts().join('\n').toStdString();
        EXPECT_TRUE(s->dtsDetail.isEmpty()) << "paid";
    }
}

// The keypads act on the line the cashier chose in the grid, by the arrow
// keys or a click, not on the last line entered.
TEST_F(TillKeys, AKeypadChangesTheLineChosenInTheGrid)
{
    auto s = shown();
    scanKeys("0001");
    scanKeys("0002");
    ASSERT_EQ(s->dtsDetail.recordCount(), 2);
    const auto discounts = [&] {
        QStringList out;
        for (int row = 0; row < s->dbgDetail->model()->rowCount(); ++row)
            out << s->dbgDetail->model()
                       ->index(row, s->dbgDetail->columnOfField("Discount"))
                       .data(Qt::DisplayRole)
                       .toString();
        return out;
    };
    press(Qt::Key_Up); // into the grid, on the last line
    press(Qt::Key_Up); // the first line
    ASSERT_EQ(QApplication::focusWidget(), s->dbgDetail);
    Cashier byKeys({{"Discount", [](QWidget *, QWidget *) { scanKeys("50"); }}});
    press(Qt::Key_F8);
    EXPECT_EQ(byKeys.done, QStringList{"Discount"});
    EXPECT_EQ(discounts(), (QStringList{"50", "100"}));

    const QModelIndex second = s->dbgDetail->model()->index(1, s->dbgDetail->columnOfField("GoodsNAme"));
    QTest::mouseClick(s->dbgDetail->viewport(), Qt::LeftButton, {},
                      s->dbgDetail->visualRect(second).center());
    Cashier byClick({{"Discount", [](QWidget *, QWidget *) { scanKeys("70"); }}});
    press(Qt::Key_F8);
    EXPECT_EQ(byClick.done, QStringList{"Discount"});
    EXPECT_EQ(discounts(), (QStringList{"50", "70"}));
    EXPECT_EQ(s->lblTotalAmount->text(), "4.60") << "5.00 at 50 %, 3.00 at 70 %";
}
