#include "documents/balance/DayBalanceWindow.h"

#include "core/framework/TimerGuard.h"
#include "core/routines/DmQel.h"
#include "documents/balance/DayBalance.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char *const HintTexts[] = {
    "1. The POS daily-balance is that the summary of the POS bills  un-balanced  very day before and one or several  "
    "sales Order,Sales Return Order,sales bill,Gathering Bill,are created .the sales circs will be  show in the sales "
    "report forms  after the  daily-balance.",
    "2. Before doing POS daily-balance , please make sure  all POS machines of all native data  have already been "
    "spread to the server.",
    "3. Before doing POS daily-balance , all POS cash registers  stop should be off work.",
    "4. The POS daily-balance can be done every day or several day once .",
    "5.Before doing POS Daily-balance ,we suggest checking pos bill to make sure the data is no errors.",
};
constexpr int HintWidth = 620;
} // namespace

TfrmQTDaySale_Total::TfrmQTDaySale_Total(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmQTDaySale_Total"), parent)
{
    setWindowTitle(QStringLiteral("POS sales daily-balance"));
    auto *layout = new QVBoxLayout(this);
    auto *hint = new QLabel(QStringLiteral("Hint :"), this);
    hint->setObjectName(QStringLiteral("lblHint"));
    layout->addWidget(hint);
    int n = 0;
    for (const char *text : HintTexts) {
        auto *label = new QLabel(QString::fromLatin1(text), this);
        label->setObjectName(QStringLiteral("lblHint%1").arg(++n));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        // A fixed width and the height its wrapped text needs at that width,
        // so the dialog's size never cuts a hint.
        label->setFixedWidth(HintWidth);
        label->setMinimumHeight(label->fontMetrics()
                                    .boundingRect(QRect(0, 0, HintWidth, 100000), Qt::TextWordWrap, label->text())
                                    .height()
                                + 4);
        layout->addWidget(label);
    }
    pgbBackup = new QProgressBar(this);
    pgbBackup->setObjectName(QStringLiteral("pgbBackup"));
    pgbBackup->setRange(0, 100);
    pgbBackup->setVisible(false);
    layout->addWidget(pgbBackup);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    suiButton1 = new QPushButton(QStringLiteral("Daily-balance"), this);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));
    suiButton2 = new QPushButton(QStringLiteral("Check Pos Bill"), this);
    suiButton2->setObjectName(QStringLiteral("suiButton2"));
    buttons->addWidget(suiButton1);
    buttons->addWidget(suiButton2);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    connect(suiButton1, &QPushButton::clicked, this, [this] { suiButton1Click(); });
}

int TfrmQTDaySale_Total::suiButton1Click()
{
    BusyScope busy;
    const int bills = RunDayBalance(DMFM.PADOConnetion1(), [this](int value) {
        pgbBackup->setVisible(true);
        pgbBackup->setValue(value);
    });
    pgbBackup->setVisible(false);
    return bills;
}

WindowClass TfrmQTDaySale_Total::windowClass()
{
    return MakeWindowClass<TfrmQTDaySale_Total>(QStringLiteral("TfrmQTDaySale_Total"),
                                                QStringLiteral("POS sales daily-balance"), WindowKind::Dialog,
                                                WindowOpenMode::Dialog);
}

QStringList RegisterDayBalanceWindows()
{
    QStringList added;
    for (const WindowClass &cls : {TfrmQTDaySale_Total::windowClass()})
        if (WindowRegistry::instance().add(cls))
            added << cls.className;
    return added;
}
