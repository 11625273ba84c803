/*
 * Closes the current shift as the window first appears, then shows the resulting figures and can
 * print them. The first show event runs FormShow, which stores the summary and whether closing
 * succeeded; printing and the template designer both depend on that stored result. Leaving the
 * window by either button does not undo the closing. Captions, value labels and summary lines are
 * matched purely by index, so their order has to stay the same.
 */
#include "pos/shift/ShowOverMsg.h"

#include "common/IniFile.h"
#include "platform/db/DbError.h"
#include "platform/sys/Clock.h"
#include "pos/core/Cashier.h"
#include "pos/core/PosContext.h"
#include "pos/core/TillSeams.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace till {

const QStringList &TfrmShowOverMsg::Captions()
{
    static const QStringList captions{
        QStringLiteral("Cashbox amount while taking over:"),  QStringLiteral("Total sales amount:"),
        QStringLiteral("Amount by taking:"),                  QStringLiteral("cashbox amount while handing over:"),
        QStringLiteral("Total sales time:"),                  QStringLiteral("Cash:"),
        QStringLiteral("Saving Card:"),                       QStringLiteral("Bank Card:"),
        QStringLiteral("Voucher:")};
    return captions;
}

TfrmShowOverMsg::TfrmShowOverMsg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmShowOverMsg"));
    setWindowTitle(QStringLiteral("Hand over mesage"));
    auto *form = new QFormLayout;
    // Value labels start empty; FormShow fills them once the shift record has been closed.
    const auto value = [this](const QString &name) {
        auto *l = new QLabel(this);
        l->setObjectName(name);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    const auto caption = [this](const QString &text, const QString &name) {
        auto *l = new QLabel(text, this);
        l->setObjectName(name);
        return l;
    };
    lblCashier = value(QStringLiteral("lblCashier"));
    lblTime = value(QStringLiteral("lblTime"));
    form->addRow(caption(QStringLiteral("Cashier:"), QStringLiteral("lblCashierCaption")), lblCashier);
    form->addRow(caption(QStringLiteral("Time:"), QStringLiteral("lblTimeCaption")), lblTime);
    static const char *const names[9] = {"lblOnBoxAmount", "lblSaleAmount",  "lblGetAmount",
                                         "lblOverAmount",  "lblSaleTime",    "lblCashAmount",
                                         "lblCardAmount",  "lblBankCardAmount", "lblCard1Amount"};
    for (int i = 0; i < 9; ++i) {
        lblValues[i] = value(QString::fromLatin1(names[i]));
        form->addRow(caption(Captions()[i], QString::fromLatin1(names[i]) + QStringLiteral("Caption")), lblValues[i]);
    }
    btnPrint = new QPushButton(QStringLiteral("Print"), this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnExit = new QPushButton(QStringLiteral("Exit"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnExit);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(btnPrint, &QPushButton::clicked, this, [this] { Print(); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmShowOverMsg::showEvent(QShowEvent *event)
{
    // Closing the shift happens once, at the first showing.
    if (!m_shown) {
        // Set before the call, so a further show event, even one arriving while FormShow runs,
        // cannot close the shift a second time.
        m_shown = true;
        FormShow();
    }
    QDialog::showEvent(event);
}

bool TfrmShowOverMsg::FormShow()
{
    // The drawer opens before the closing is tried, so this happens even when the closing then
    // fails.
    OpenCashDrawerWhenFitted();
    lblCashier->setText(PosContext.CashierName);
    lblTime->setText(Clock::current().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // The result is kept because Print and the designer key need the order number that a
    // successful closing puts into m_summary.
    m_closed = CloseShiftRecord(&m_summary);
    // After a failed closing all nine values are blanked, so no figures appear for a shift that is
    // still open.
    for (int i = 0; i < 9; ++i)
        lblValues[i]->setText(m_closed ? m_summary.Lines.value(i) : QString());
    btnPrint->setEnabled(m_closed);
    return m_closed;
}

void TfrmShowOverMsg::Print()
{
    if (m_closed) {
        const QString model = ReadIniString(PosContext.IniFileName, IniSection::HardWareSet, QStringLiteral("PrintModel"));
        // PrintModel "1" selects the template, without asking here whether a printer is fitted;
        // any other setting prints plain text lines, and only when HavePrinter is fitted.
        if (model.trimmed() == QLatin1String("1"))
            TillSeams::current().PrintOverTemplate(m_summary.OrderNo);
        else if (HardwareFitted(QStringLiteral("HavePrinter")))
            TillSeams::current().PrintText(PrintOverTextLines(PosContext.CashierName, m_summary, Clock::current().now()));
    }
    // The window closes whether or not anything was printed.
    accept();
}

void TfrmShowOverMsg::keyPressEvent(QKeyEvent *event)
{
    // The modifiers must match exactly, so holding Shift as well does not trigger it. The designer
    // needs a closed shift, for its order number, and cashier right 6.
    if (event->key() == Qt::Key_Y && event->modifiers() == (Qt::ControlModifier | Qt::AltModifier)) {
        try {
            if (m_closed && CashierMay(6))
                TillSeams::current().DesignOverTemplate(m_summary.OrderNo);
        } catch (const DbError &) {
        }
        // The key counts as handled even when the designer was not opened.
        return;
    }
    // Other keys keep their usual dialog meaning, such as Escape closing the window.
    QDialog::keyPressEvent(event);
}

} // namespace till
