/*
 * Runs the till's sale screen, from scanning goods to handing the bill to payment. The current
 * bill is one header row in dtsMain and its lines in dtsDetail, both in the local store, while
 * card, guide, totals and discount mode are shared through SaleSession. Buttons, shortcuts and Esc
 * meet in RunAction, which checks the cashier's right, calls doAction and refreshes the totals
 * after line changes. FormShow must run before a sale, since it opens the tables and takes the
 * first bill number. A deleted, halted or paid bill is followed by a fresh header with a new
 * number.
 */
#include "pos/sale/SaleScreen.h"

#include "common/Messages.h"
#include "platform/db/DbError.h"
#include "platform/sys/Clock.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/MessageService.h"
#include "pos/core/Cashier.h"
#include "pos/core/HaltBills.h"
#include "pos/core/OnlineStart.h"
#include "pos/core/PosContext.h"
#include "pos/core/ShiftRecords.h"
#include "pos/core/Stores.h"
#include "pos/core/TillSeams.h"
#include "pos/core/TillWindows.h"
#include "pos/devices/PoleDisplay.h"
#include "pos/devices/ReceiptTemplate.h"
#include "pos/home/TillForm.h"
#include "pos/keypads/ScreenKeyboard.h"
#include "pos/sale/AskInput.h"
#include "pos/sale/CardPay.h"
#include "pos/sale/GoodsEntry.h"
#include "pos/sale/GoodsLookup.h"
#include "pos/sale/HaltBillList.h"
#include "pos/sale/HeldBills.h"
#include "pos/sale/PayDialog.h"
#include "pos/sale/SaleNumbers.h"
#include "pos/sale/SaleSession.h"
#include "pos/sale/SaveBill.h"
#include "pos/sale/SelectCards.h"
#include "pos/sale/SelectGoods.h"
#include "pos/sale/TillLists.h"
#include "pos/startup/Startup.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <QVBoxLayout>

namespace till
{

namespace
{

// This text is also a state: a line whose Memo equals it is a present, and btPrice and btMemo
// refuse to change such a line.
const QString Present = PresentMark;
const QString DiscountRangeText = QStringLiteral("Discount rate must between 1-100!");
const QString NotAuthorizedDiscount = QStringLiteral("Sorry,You are not authorized to discount!");
// The actions that change the bill's lines.
const QStringList LineActions = {"btZDZK", "btQty", "btPrice", "btdiscount", "btGift", "btdeleteLine", "btVip"};

QLabel *label(const QString &text, QWidget *parent, const QString &name = QString())
{
    auto *l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

// A quantity or a discount as its shortest text.
QString numberLabel(double value)
{
    // The 'g' format drops trailing zeros, so 2.5000 shows as 2.5 and 3 as 3.
    return QString::number(RoundAmount(value, 4), 'g', 15);
}

// The grid's display format of money: two decimals always, more only where
// the value has them, up to `decimals` (at most the four a till stores).
QString moneyFormat(int decimals)
{
    // Two decimals are fixed and each "#" is optional: 4 gives "0.00##", 3 gives "0.00#", and 2 or
    // less gives "0.00".
    return QStringLiteral("0.00") + QString(qBound(0, decimals - 2, 2), QLatin1Char('#'));
}

// A key of the side panel: its caption on two lines, the name above the key
// ("Switch Work Mode" over "[Ctril+Alt+Z]"), so that two columns of keys
// leave the line grid its room. text() stays the caption.
class KeyButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

    QSize sizeHint() const override
    {
        // The size comes from the two-line text, because QPushButton would measure the caption as
        // one long line. The minimum is the same size, so a layout does not squeeze a caption
        // below its full width.
        const QSize text = fontMetrics().size(0, shownText());
        return QSize(text.width() + 12, text.height() + 10);
    }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter p(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // The style draws only the frame and background from an option without text. The caption
        // is drawn by hand below, otherwise its single-line form could appear under the two lines.
        option.text.clear();
        p.drawControl(QStyle::CE_PushButtonBevel, option);
        const QRect room = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
        p.drawText(room, Qt::AlignCenter, shownText());
    }

private:
    QString shownText() const
    {
        const QString caption = text();
        const qsizetype key = caption.indexOf(QLatin1Char('['));
        // A caption without a bracket, or one that starts with it, has no name to put above the
        // key and stays on one line.
        if (key <= 0)
            return caption;
        return caption.left(key).trimmed() + QLatin1Char('\n') + caption.mid(key).trimmed();
    }
};

// The customer window's action works once its window class is registered;
// until then its button shows but is disabled.
bool builtAction(const QString &name)
{
    // RunAction asks this again at each call, but the button's state and the shortcut are set once
    // in the constructor. The window class therefore has to be registered before the screen is
    // created for its button and shortcut to work.
    return name != QLatin1String("btDuScreen") || TillWindowRegistry::instance().contains(TillWindow::DoubleScreen);
}

} // namespace

const std::vector<SaleAction> &SaleActions()
{
    // One table feeds the button panel, the shortcuts, the key check in eventFilter and the lookup
    // in RunAction. Its order is the button order, two to a row, so moving an entry moves its
    // button. The number after the key is the cashier right that RunAction demands, followed by
    // the text shown on refusal. btclose has no key here because Esc is handled in keyPressEvent.
    static const std::vector<SaleAction> actions = {
        {"btDGY", "Guide     [F2]", QKeySequence(Qt::Key_F2)},
        {"btZDZK", "Full bill disc. [F3]", QKeySequence(Qt::Key_F3), 8, NotAuthorizedDiscount},
        {"btVip", "Member    [F4]", QKeySequence(Qt::Key_F4)},
        {"btGoods", "Goods     [F5]", QKeySequence(Qt::Key_F5)},
        {"btQty", "Quantity   [F6]", QKeySequence(Qt::Key_F6)},
        {"btPrice", "Price     [F7]", QKeySequence(Qt::Key_F7), 9,
         "Sorry,You are not authorized to modify selling price!"},
        {"btdiscount", "Discount   [F8]", QKeySequence(Qt::Key_F8), 8, NotAuthorizedDiscount},
        {"btGift", "Present [F9]", QKeySequence(Qt::Key_F9), 11, "Sorry,You are not authorized to present!"},
        {"btHome", "Halt bill [F10]", QKeySequence(Qt::Key_F10)},
        {"btend", "Get Halt bill   [F11]", QKeySequence(Qt::Key_F11)},
        {"btdeleteForm", "Del Bill [Ctrl+Del]", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {"btdeleteLine", "Del line  [Del]", QKeySequence(Qt::Key_Delete)},
        {"btMemo", "Memo  [Ctr+N]", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"btScreen", "Lock Machine[Ctrl+K]", QKeySequence(Qt::CTRL | Qt::Key_K)},
        {"btSave", "Up-sending[Ctrl+S]", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"btdowlond", "Download[Ctrl+X]", QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"btworkFlag", "Switch Work Mode[Ctril+Alt+Z]", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Z)},
        {"btOpenKeyBox", "KeyBoard[Ctrl+J]", QKeySequence(Qt::CTRL | Qt::Key_J)},
        {"btMinMain", "Show taskbar[Shift+F1]", QKeySequence(Qt::SHIFT | Qt::Key_F1)},
        {"btDuScreen", "Dual Scrn[Ctrl+D]", QKeySequence(Qt::CTRL | Qt::Key_D)},
        {"btgetMoney", "Take cash [Ctrl+Q]", QKeySequence(Qt::CTRL | Qt::Key_Q), 13,
         "Sorry,You are not authorized to open cash drawer !"},
        {"btclose", "Exit System[Esc]", QKeySequence()},
        {"btGet", "Gathering [F12]", QKeySequence(Qt::Key_F12)},
        {"bthelp", "Help[F1]", QKeySequence(Qt::Key_F1)},
    };
    return actions;
}

// Builds the widgets, connects the signals and sets the dialog functions, but opens no table and
// takes no bill number. That waits for FormShow, so creating the screen leaves the stores alone.
// The clock timer is also only prepared here and starts in InitForm.
TfrmQTSale::TfrmQTSale(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmQTSale"));
    setWindowTitle(QStringLiteral("前台销售"));
    auto *root = new QVBoxLayout(this);

    auto *banner = new QHBoxLayout;
    banner->addWidget(label(QStringLiteral("Network mode:"), this));
    lblWorkMode = label(QString(), this, QStringLiteral("lblWorkMode"));
    banner->addWidget(lblWorkMode);
    banner->addStretch();
    banner->addWidget(label(QStringLiteral("Software Version:"), this));
    banner->addWidget(label(QString(), this, QStringLiteral("lblVersion")));
    root->addLayout(banner);

    auto *heading = new QHBoxLayout;
    heading->addWidget(label(QStringLiteral("Bill No.:"), this));
    lblBillNo = label(QString(), this, QStringLiteral("lblBillNo"));
    heading->addWidget(lblBillNo, 2);
    heading->addWidget(label(QStringLiteral("Shopping Guide:"), this));
    lblGuide = label(QString(), this, QStringLiteral("lblGuide"));
    heading->addWidget(lblGuide, 1);
    heading->addWidget(label(QStringLiteral("Member Card:"), this));
    lblCard = label(QString(), this, QStringLiteral("lblCard"));
    heading->addWidget(lblCard, 1);
    root->addLayout(heading);

    auto *middle = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    dbgDetail = new DataGrid(this, QStringLiteral("dbgDetail"));
    dbgDetail->setObjectName(QStringLiteral("dbgDetail"));
    left->addWidget(dbgDetail, 1);

    auto *groups = new QHBoxLayout;
    auto *enter = new QGroupBox(QStringLiteral("enter"), this);
    auto *enterGrid = new QGridLayout(enter);
    enterGrid->addWidget(label(QStringLiteral("Goods[F5]:"), enter), 0, 0);
    suiEdtGoods = new QLineEdit(enter);
    suiEdtGoods->setObjectName(QStringLiteral("suiEdtGoods"));
    suiEdtGoods->setToolTip(QStringLiteral("输入商品代码或名称或条形码，按回车(可以在这里扫描输入)"));
    enterGrid->addWidget(suiEdtGoods, 0, 1, 1, 3);
    enterGrid->addWidget(label(QStringLiteral("Dis  [F3]:"), enter), 1, 0);
    suiEdtDiscount = new QLineEdit(QStringLiteral("100"), enter);
    suiEdtDiscount->setObjectName(QStringLiteral("suiEdtDiscount"));
    enterGrid->addWidget(suiEdtDiscount, 1, 1);
    enterGrid->addWidget(label(QStringLiteral("(%)"), enter), 1, 2);
    btnGoodsOK = new QPushButton(QStringLiteral("OK"), enter);
    btnGoodsOK->setObjectName(QStringLiteral("btnGoodsOK"));
    btnGoodsOK->setAutoDefault(false);
    btnGoodsOK->setFocusPolicy(Qt::NoFocus); // a click leaves the focus in the goods box
    enterGrid->addWidget(btnGoodsOK, 1, 3);
    // The quantity and price of the next entry: kept hidden at "1" and empty.
    suiEdtQuntity = new QLineEdit(QStringLiteral("1"), enter);
    suiEdtQuntity->setObjectName(QStringLiteral("suiEdtQuntity"));
    suiEdtQuntity->hide();
    suiEdtPrice = new QLineEdit(enter);
    suiEdtPrice->setObjectName(QStringLiteral("suiEdtPrice"));
    suiEdtPrice->hide();
    groups->addWidget(enter, 3);

    auto *single = new QGroupBox(QStringLiteral("Information on a single"), this);
    auto *singleGrid = new QGridLayout(single);
    singleGrid->addWidget(label(QStringLiteral("Concession\r\n     method:"), single), 0, 0);
    lblConcession = label(QString(), single, QStringLiteral("lblConcession"));
    singleGrid->addWidget(lblConcession, 0, 1);
    singleGrid->addWidget(label(QStringLiteral("Amount of up bill:"), single), 1, 0);
    lblUpAmount = label(QString(), single, QStringLiteral("lblUpAmount"));
    singleGrid->addWidget(lblUpAmount, 1, 1);
    singleGrid->addWidget(label(QStringLiteral("Receive of up bill:"), single), 2, 0);
    lblUpReceive = label(QString(), single, QStringLiteral("lblUpReceive"));
    singleGrid->addWidget(lblUpReceive, 2, 1);
    singleGrid->addWidget(label(QStringLiteral("Change of up bill:"), single), 3, 0);
    lblUpChange = label(QString(), single, QStringLiteral("lblUpChange"));
    singleGrid->addWidget(lblUpChange, 3, 1);
    groups->addWidget(single, 2);

    auto *summary = new QGroupBox(QStringLiteral("Summary Information"), this);
    auto *summaryGrid = new QGridLayout(summary);
    summaryGrid->addWidget(label(QStringLiteral("Qty Total:"), summary), 0, 0);
    lblTotalQty = label(QStringLiteral("0"), summary, QStringLiteral("lblTotalQty"));
    summaryGrid->addWidget(lblTotalQty, 0, 1);
    summaryGrid->addWidget(label(QStringLiteral("Amount Total:"), summary), 1, 0);
    lblTotalAmount = label(QStringLiteral("0"), summary, QStringLiteral("lblTotalAmount"));
    QFont big = lblTotalAmount->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    lblTotalAmount->setFont(big);
    summaryGrid->addWidget(lblTotalAmount, 1, 1);
    groups->addWidget(summary, 2);
    left->addLayout(groups);
    middle->addLayout(left, 1);

    auto *keys = new QGroupBox(QStringLiteral("Quick key buttons"), this);
    keys->setObjectName(QStringLiteral("pnlKeys"));
    pnlKeys = keys;
    auto *keyGrid = new QGridLayout(keys);
    keyGrid->setContentsMargins(4, 4, 4, 4);
    keyGrid->setSpacing(4);
    QFont keyFont = keys->font();
    keyFont.setPointSize(9);
    int index = 0;
    for (const SaleAction &a : SaleActions()) {
        if (a.name == QLatin1String("bthelp"))
            continue;
        auto *b = new KeyButton(a.caption, keys);
        b->setFont(keyFont);
        b->setObjectName(a.name);
        b->setFocusPolicy(Qt::NoFocus);
        // A QDialog presses an auto-default button on Enter. With that switched off on the keys,
        // Enter in the goods box runs EnterGoodsText and nothing else.
        b->setAutoDefault(false);
        b->setEnabled(builtAction(a.name));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        const QString name = a.name;
        connect(b, &QPushButton::clicked, this, [this, name] { RunAction(name); });
        const int row = index / 2, column = index % 2;
        // The keys without bthelp number 23, so the last one, btGet with index 22, stands alone in
        // row 11 and takes both columns. An entry added to or removed from SaleActions shifts this
        // index.
        if (index == 22)
            keyGrid->addWidget(b, row, 0, 1, 2);
        else
            keyGrid->addWidget(b, row, column);
        m_buttons.push_back(b);
        ++index;
    }
    keys->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    middle->addWidget(keys);
    root->addLayout(middle, 1);

    auto *status = new QHBoxLayout;
    status->addWidget(label(QStringLiteral("Shop Name:"), this));
    lblShopName = label(QString(), this, QStringLiteral("lblShopName"));
    status->addWidget(lblShopName, 1);
    status->addWidget(label(QStringLiteral("Staff on duty:"), this));
    lblCashierName = label(QString(), this, QStringLiteral("lblCashierName"));
    status->addWidget(lblCashierName, 1);
    status->addWidget(label(QStringLiteral("The local time:"), this));
    lblLocalTime = label(QString(), this, QStringLiteral("lblLocalTime"));
    status->addWidget(lblLocalTime, 1);
    root->addLayout(status);

    // Keys of the actions (Esc is asked in keyPressEvent).
    for (const SaleAction &a : SaleActions()) {
        if (a.key.isEmpty() || !builtAction(a.name))
            continue;
        // The loop covers bthelp too, which has no button and is reached by F1 alone.
        auto *action = new QAction(this);
        action->setShortcut(a.key);
        action->setShortcutContext(Qt::WindowShortcut);
        const QString name = a.name;
        connect(action, &QAction::triggered, this, [this, name] { RunAction(name); });
        addAction(action);
    }

    // Ctrl+Alt+Y has no button: the receipt template in the designer.
    auto *design = new QAction(this);
    design->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Y));
    design->setShortcutContext(Qt::WindowShortcut);
    connect(design, &QAction::triggered, this, &TfrmQTSale::DesignReceipt);
    addAction(design);

    connect(suiEdtGoods, &QLineEdit::returnPressed, this, &TfrmQTSale::EnterGoodsText);
    connect(btnGoodsOK, &QPushButton::clicked, this, &TfrmQTSale::EnterGoodsText);
    connect(suiEdtDiscount, &QLineEdit::returnPressed, this, [this] { DiscountBoxDone(); });
    // The filters must be on these three widgets for eventFilter to see the discount box lose
    // focus, keep the action keys out of the entry boxes and send typing in the grid to the goods
    // box.
    suiEdtDiscount->installEventFilter(this);
    suiEdtGoods->installEventFilter(this);
    dbgDetail->installEventFilter(this);
    OpenScreenKeyboardOnDoubleClick(suiEdtGoods);

    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, [this] {
        lblLocalTime->setText(Clock::current().now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    });

    // The actions reach their dialogs through these function members, so other code can put its
    // own answers in place of a window. An empty optional, false or empty text stands for a dialog
    // left without an answer.
    Ask = [this](const QString &caption, const QString &labelText, int type) {
        return AskInput(this, caption, labelText, type);
    };
    Pay = [](TfrmQTSale &sale) -> std::optional<Paid> {
        // The dialog works on the screen's own header and lines through pointers, so both must
        // stay open while it runs. The card and cash parts are those gather() has just set. The
        // box texts are copied into Paid before the dialog is destroyed.
        TfrmQTXSPay pay(&sale);
        pay.dtsMain = &sale.dtsMain;
        pay.dtsDetail = &sale.dtsDetail;
        pay.CardPayAmount = sale.CardPayAmount;
        pay.CashAmount = sale.CardCashAmount;
        pay.exec();
        if (!pay.blnFinish)
            return std::nullopt;
        return Paid{pay.suiEdtAmount->text(), pay.suiEdtReciveAmount->text(), pay.suiEdtBackAmount->text()};
    };
    PayFromCard = [this](double amount, double balance) { return AskCardPay(this, amount, balance); };
    SelectCard = [this] {
        TfrmSelectCards cards(this);
        cards.exec();
        return cards.blnSave;
    };
    PickHeldBill = [this]() -> QString {
        TfrmHaltSaleOrder pick(local(), this);
        pick.exec();
        return pick.blnSave ? pick.strHalOrderNo : QString();
    };
    PickGoods = [this](const std::vector<GoodsCandidate> &rows) {
        TfrmSelectGoods pick(this);
        pick.SetCandidates(rows);
        pick.exec();
        return pick.Chosen;
    };
    PickGuide = [this]() -> QString {
        TfrmSelectEmployee guide(this);
        guide.exec();
        return guide.blnSave ? guide.strResult : QString();
    };
    MakeFullScreen(this);
}

TfrmQTSale::~TfrmQTSale() = default;

bool TfrmQTSale::FormShow()
{
    // Set here as well as in showEvent, so that a caller who runs FormShow before showing the
    // window does not cause a second run and a second bill number.
    m_shown = true;
    if (!HasCashierRight(PosContext.CashierNo, 3)) {
        ShowHint(QString::fromLatin1(NotAuthorizedText));
        // Closing waits for the event loop, because this method can run inside showEvent, while
        // the dialog is still being shown.
        QTimer::singleShot(0, this, &QDialog::reject);
        return false;
    }
    const LocalStore &store = local();
    // The bill in progress is kept in the local store in both work modes. The store from byMode()
    // is used for look-ups, the time and card balances, so losing the server does not take the
    // current lines away.
    dtsMain.open(store.db(), strMainSQL);
    dtsDetail.open(store.db(), strDetailSQL);
    dbgDetail->setDataSet(&dtsDetail);
    GridColumns columns;
    const std::pair<const char *, const char *> shown[] = {
        {"SerialNo", "Item"},    {"GoodsCode", "Good Code"},
        {"BarCode", "Bar Code"}, {"GoodsNAme", "Goods Name"},
        {"BaseUnit", "Unit"},    {"OrigPrice", "参考价"},
        {"Price", ""},           {"Quantity", "Qty"},
        {"Discount", "Disc."},   {"Amount", ""},
        {"Model", ""},           {"Memo", ""}};
    for (const auto &[field, caption] : shown) {
        GridColumn c;
        c.fieldName = QString::fromLatin1(field);
        // An empty caption in the table means that the field name itself is the title, as for
        // "Price" and "Amount".
        c.caption = caption[0] ? QString::fromUtf8(caption) : c.fieldName;
        c.readOnly = true;
        // GoodsCode and OrigPrice get a column that stays hidden.
        c.visible = c.fieldName != QLatin1String("GoodsCode") && c.fieldName != QLatin1String("OrigPrice");
        columns.push_back(c);
    }
    dbgDetail->setColumns(columns);
    // Money with two decimals; a line amount keeps the decimals the till
    // rounds it to, a price those it was given.
    for (const char *price : {"OrigPrice", "Price"})
        dbgDetail->setDisplayFormat(QLatin1String(price), moneyFormat(4));
    dbgDetail->setDisplayFormat(QStringLiteral("Amount"), moneyFormat(PosContext.AmountPoint));
    dbgDetail->setGridReadOnly(true);
    dbgDetail->setFooterVisible(false);
    dbgDetail->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgDetail->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgDetail->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dbgDetail->verticalHeader()->hide(); // "Item" numbers the lines
    fitGridColumns();
    // Without a bill number nothing can be sold, so the screen closes again instead of opening on
    // an unusable bill.
    if (!SetdtsMainValue()) {
        QTimer::singleShot(0, this, &QDialog::reject);
        return false;
    }
    InitForm();
    warmUp();
    return true;
}

// Sets the starting state of the entry boxes, labels and clock. FormShow calls it after
// SetdtsMainValue, once the tables are open, because AttachLineRule needs the opened line table.
void TfrmQTSale::InitForm()
{
    lblWorkMode->setText(PosContext.Online ? QStringLiteral("Linked-Net Sale")
                                           : QStringLiteral("Off-net sale"));
    intSerialNo = 1;
    blnGoodsFocus = true;
    suiEdtQuntity->setText(QStringLiteral("1"));
    suiEdtDiscount->setText(QStringLiteral("100"));
    SaleSession.BillDiscountMode = 0;
    lblCard->clear();
    lblConcession->clear();
    // The right is handed over as a function, so it is looked up for the cashier in PosContext at
    // the moment the rule asks, not once at this point.
    AttachLineRule(dtsDetail, PosContext.AmountPoint,
                   [] { return HasCashierRight(PosContext.CashierNo, 10); });
    lblLocalTime->setText(Clock::current().now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    m_clock->start();
    suiEdtGoods->setFocus();
}

// Starts a new bill: takes the next number, resets the header row to its opening values and clears
// the sale session. Returns false with the header untouched when no number could be had. It does
// not remove lines, so callers that end a bill delete those first.
bool TfrmQTSale::SetdtsMainValue()
{
    QString number;
    QDateTime now;
    try {
        // The number comes from the local store even when the till is online, so numbering goes on
        // without the server. The time comes from the store of the work mode. If reading the
        // number fails it stays empty, and the check below ends the method.
        number = local().NextPosBillNumber(QStringLiteral("SaleOrder"));
        now = byMode().GetServerTime();
    } catch (const DbError &e) {
        ShowError(e.message());
    }
    if (number.isEmpty()) {
        ShowHint(QStringLiteral("Getting the bill No. failed!"));
        return false;
    }
    // The header table holds a single working row: it is appended the first time and then
    // overwritten for each following bill.
    if (dtsMain.isEmpty())
        dtsMain.append();
    else {
        dtsMain.first();
        dtsMain.edit();
    }
    // Each payment column is set back to 0 and the guide and card fields are emptied, or the new
    // bill would carry values of the last one. TillBillId gets a fresh UUID per bill, independent
    // of the bill number.
    const std::pair<const char *, QVariant> values[] = {
        {"OrderNo", number},
        {"OrderDate", now},
        {"StoreNo", PosContext.StoreNo},
        {"ShopNo", PosContext.ShopNo},
        {"CashierNo", PosContext.CashierNo},
        {"EmployeeNo", QVariant()},
        {"OnOverOrderNo", PosContext.OnOverOrderNo},
        {"Discount", 100},
        {"Amount", 0},
        {"RealAmount", 0},
        {"CashAmount", 0},
        {"CardAmount", 0},
        {"BankCardAmount", 0},
        {"Card1Amount", 0},
        {"AdjustAmount", 0},
        {"BackAmount", 0},
        {"TotalFlag", 0},
        {"CardCode", QString()},
        {"CardNo1", QString()},
        {"BankCardNo", QString()},
        {"TillBillId", QUuid::createUuid().toString(QUuid::WithoutBraces)}};
    // Fields the opened table does not have are skipped, so the list may name columns that a local
    // store lacks.
    for (const auto &[field, value] : values)
        if (dtsMain.hasField(QString::fromLatin1(field)))
            dtsMain.setValue(QString::fromLatin1(field), value);
    dtsMain.post();
    lblBillNo->setText(number);
    lblShopName->setText(PosContext.ShopName);
    lblCashierName->setText(PosContext.CashierName);
    lblGuide->clear();
    ResetSaleSession();
    return true;
}

// Puts the entry boxes and total labels back for the next bill. The labels for the amount, receipt
// and change of the bill before are left alone, so the cashier can still read them while the next
// bill begins.
void TfrmQTSale::ClearLblEdtValue()
{
    suiEdtQuntity->setText(QStringLiteral("1"));
    suiEdtPrice->clear();
    suiEdtDiscount->setText(QStringLiteral("100"));
    intSerialNo = 1;
    suiEdtGoods->clear();
    lblCard->clear();
    lblConcession->clear();
    lblTotalQty->setText(QStringLiteral("0"));
    lblTotalAmount->setText(QStringLiteral("0"));
}

// Recomputes the totals from the lines and copies them to SaleSession, the labels and the
// customer's display. It has to run after each change of the lines. RunAction does this for the
// names in LineActions, while EnterGoodsText, DiscountBoxDone, btend and gather() call it
// themselves.
void TfrmQTSale::ShowTotals()
{
    const BillTotals t =
        TotalBillOf(dtsMain, dtsDetail, PosContext.SPLinesEarnPoints, PosContext.VIPLinesEarnPoints);
    SaleSession.TotalQty = t.TotalQty;
    SaleSession.TotalAmount = t.TotalAmount;
    SaleSession.PointsExcludedAmount = t.PointsExcludedAmount;
    lblTotalQty->setText(numberLabel(t.TotalQty));
    lblTotalAmount->setText(AmountText(t.TotalAmount));
    // A display that does not answer shows nothing; the sale goes on.
    ShowOnCustomerDisplay(DisplayTotal, dtsMain.value(QStringLiteral("RealAmount")).toDouble());
}

// Opens the template with the bill now on the screen as its data, so the designer shows real
// header and line values. Errors are shown here because this shortcut does not pass through
// RunAction.
void TfrmQTSale::DesignReceipt()
{
    try {
        DesignReceiptTemplate(ReceiptTemplateFile(), ReceiptHeaderOf(dtsMain), ReceiptLinesOf(dtsDetail), this);
    } catch (const DbError &e) {
        ShowError(e.message());
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
    }
}

// Handles one scan or typed goods text: gathers the entry context, lets EnterGoods change the
// lines, then resets the one-time boxes and refreshes the totals. The clean-up after the try block
// also runs when the entry failed, so a quantity or price never carries over to the next scan.
void TfrmQTSale::EnterGoodsText()
{
    const QString text = suiEdtGoods->text().trimmed();
    if (text.isEmpty())
        return;
    EntryContext ctx;
    try {
        ctx.store = &byMode(); // the time comes with the look-up
        // Member prices need both a card on the bill and this exact concession text. A card with
        // another method leaves the rule price at promotion or ordinary price.
        ctx.memberPrices = !SaleSession.CardCode.isEmpty() &&
                           SaleSession.ConcessionMethod == QLatin1String("Consume at member price");
        ctx.amountPoint = PosContext.AmountPoint;
        ctx.pick = PickGoods;
        // An empty price box reads as 0, the value BuildNewLine takes as no typed price. An empty
        // discount box would also read as 0, so it is replaced by 100 here.
        EnterGoods(ctx, text, intSerialNo, dtsMain, dtsDetail, suiEdtQuntity->text().toDouble(),
                   suiEdtPrice->text().toDouble(),
                   suiEdtDiscount->text().isEmpty() ? 100 : suiEdtDiscount->text().toDouble());
    } catch (const DbError &e) {
        // A lost server: the till goes on off-net; anything else is shown.
        if (PosContext.Online && e.connectionLost()) {
            // The failed entry is not repeated by itself. Its text stays selected in the goods
            // box, so pressing Enter again tries it off-net.
            MessageService::current().show(
                QStringLiteral("Hint"),
                QStringLiteral("Network fault! The system will switch to [off-net sale] "
                               "automatically!"),
                MsgIcon::Information, MsgButtons::Ok);
            PosContext.Online = false;
            lblWorkMode->setText(QStringLiteral("off-net sale"));
        } else {
            ShowError(e.message());
        }
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
    }
    suiEdtGoods->setFocus();
    suiEdtGoods->selectAll();
    // In mode 1 a discount holds for the whole bill, so the box keeps it for the lines still to
    // come. Otherwise a typed discount applies to one entry only.
    if (SaleSession.BillDiscountMode != 1)
        suiEdtDiscount->setText(QStringLiteral("100"));
    suiEdtQuntity->setText(QStringLiteral("1"));
    suiEdtPrice->clear();
    ShowTotals();
}

// Checks the discount box when Enter is pressed or the box loses focus. A value from 1 to 100
// stays there for the next entry, and decimals such as 92.5 pass. If a card has been chosen and no
// bill discount is set, a value below 100 is also written to the lines already entered.
bool TfrmQTSale::DiscountBoxDone()
{
    bool ok = false;
    const double value = suiEdtDiscount->text().trimmed().toDouble(&ok);
    const QString refusal = !ok ? QStringLiteral("The discount you input is not integer!")
                            : (value < 1 || value > 100) ? DiscountRangeText
                                                         : QString();
    if (!refusal.isEmpty()) {
        MessageService::current().show(QStringLiteral("Hint"), refusal, MsgIcon::Information, MsgButtons::Ok);
        // 100 is the one text that the focus-out check in eventFilter skips, so leaving the box
        // after a refusal does not bring the message up again.
        suiEdtDiscount->setText(QStringLiteral("100"));
        suiEdtDiscount->setFocus();
        return false;
    }
    // The flag is false after a click in the grid or an arrow key, and then the focus stays where
    // the cashier put it.
    if (blnGoodsFocus)
        suiEdtGoods->setFocus();
    // Moving the focus above can run this method again through the focus-out check. The inner pass
    // sets the mode to 1, so the outer one finds it changed and does not write the lines twice.
    if (SaleSession.BillDiscountMode == 0 && CardFlag && value < 100) {
        SetAllLinesDiscount(dtsDetail, value);
        ShowTotals();
        SaleSession.BillDiscountMode = 1;
    }
    return true;
}

bool TfrmQTSale::hasLine() const
{
    return !dtsDetail.isEmpty();
}

// Changes one field of the current line in an edit and post of its own. Callers check hasLine()
// first, since an empty bill has no current row to change.
void TfrmQTSale::lineValue(const QString &field, const QVariant &value)
{
    dtsDetail.edit();
    dtsDetail.setValue(field, value);
    dtsDetail.post();
}

std::optional<double> TfrmQTSale::askNumber(const QString &caption, const QString &labelText)
{
    const std::optional<QString> text = Ask(caption, labelText, 3);
    if (!text)
        return std::nullopt;
    return text->toDouble();
}

// The common way in for buttons, shortcuts and Esc. It finds the action in the table, checks its
// right, runs it and catches what it throws, so doAction can let database errors pass through.
// Unknown names and a customer window that is not registered return false without a message.
bool TfrmQTSale::RunAction(const QString &name)
{
    const auto &actions = SaleActions();
    const auto it =
        std::find_if(actions.begin(), actions.end(), [&](const SaleAction &a) { return a.name == name; });
    if (it == actions.end() || !builtAction(name))
        return false;
    try {
        // A right of 0 means that the action is open to every cashier. The check comes before
        // doAction, so a refused action opens no dialog and changes nothing.
        if (it->right != 0 && !HasCashierRight(PosContext.CashierNo, it->right)) {
            ShowHint(it->refusal);
            FocusGoods();
            return false;
        }
        doAction(name);
        // The total and the customer's display follow every change of the
        // lines at once.
        if (LineActions.contains(name))
            ShowTotals();
    } catch (const DbError &e) {
        ShowError(e.message());
    } catch (const std::exception &e) {
        ShowError(QString::fromUtf8(e.what()));
    }
    // Whatever the action opened or asked (the customer window too, which
    // stays open beside the screen), the next scan goes to the goods box.
    if (isVisible()) {
        // The window is only activated when no modal dialog is open, or it would take the keyboard
        // away from that dialog.
        if (!isActiveWindow() && !QApplication::activeModalWidget())
            activateWindow();
        FocusGoods();
    }
    // True means that the action was known and allowed, even when the cashier cancelled it or it
    // ended in an error message.
    return true;
}

// Carries out one action by its name. Rights are not checked here and exceptions are not caught,
// so it must be called through RunAction. An early return stands for a cancelled or refused action
// and leaves the lines as they are.
void TfrmQTSale::doAction(const QString &name)
{
    if (name == QLatin1String("btGoods")) {
        FocusGoods();
    } else if (name == QLatin1String("btZDZK")) {
        const auto value = askNumber(QStringLiteral("Full bill disc. "), QStringLiteral("Full bill disc. "));
        if (!value)
            return;
        if (*value < 1 || *value > 100) {
            ShowHint(DiscountRangeText);
            return;
        }
        SetAllLinesDiscount(dtsDetail, *value);
        // Mode 1 makes EnterGoodsText keep the box, so after a bill discount of 90 the next
        // scanned goods are entered with 90 too.
        SaleSession.BillDiscountMode = 1;
        suiEdtDiscount->setText(numberLabel(*value));
    } else if (name == QLatin1String("btQty")) {
        if (!hasLine())
            return;
        // A quantity of 0 sells nothing: refused, and asked again.
        std::optional<double> value;
        // The loop ends when the cashier cancels, which leaves `value` empty, or enters something
        // other than 0. Negative quantities pass, so -1 is accepted.
        while ((value = askNumber(QStringLiteral("Qty"), QStringLiteral("Qty"))) && *value == 0)
            ShowHint(QStringLiteral("The quantity can not be 0!"));
        if (value)
            lineValue(QStringLiteral("Quantity"), *value);
    } else if (name == QLatin1String("btPrice")) {
        if (!hasLine())
            return;
        if (dtsDetail.value(QStringLiteral("Memo")).toString() == Present) {
            ShowHint(QStringLiteral("Get a commodity can not modify the price!"));
            return;
        }
        if (const auto value = askNumber(QStringLiteral("Price"), QStringLiteral("Price")))
            lineValue(QStringLiteral("Price"), *value);
    } else if (name == QLatin1String("btdiscount")) {
        if (!hasLine())
            return;
        const auto value = askNumber(QStringLiteral("Discount"), QStringLiteral("Discount"));
        if (!value)
            return;
        if (*value < 1 || *value > 100) {
            ShowHint(DiscountRangeText);
            return;
        }
        lineValue(QStringLiteral("Discount"), *value);
    } else if (name == QLatin1String("btGift")) {
        if (!hasLine())
            return;
        // Name, Memo and Price change in one edit and post, so the line is never stored half
        // turned into a present. A price of 0 makes LineAmount 0 whatever the quantity and
        // discount.
        dtsDetail.edit();
        dtsDetail.setValue(QStringLiteral("GoodsNAme"),
                           dtsDetail.value(QStringLiteral("GoodsNAme")).toString() + Present);
        dtsDetail.setValue(QStringLiteral("Memo"), Present);
        dtsDetail.setValue(QStringLiteral("Price"), 0);
        dtsDetail.post();
    } else if (name == QLatin1String("btMemo")) {
        if (!hasLine())
            return;
        if (dtsDetail.value(QStringLiteral("Memo")).toString() == Present) {
            ShowHint(QStringLiteral("Get commodities can not be modified Remarks!"));
            return;
        }
        const std::optional<QString> memo = Ask(QStringLiteral("Memo"), QStringLiteral("Memo"), 2);
        // An empty answer keeps the old text, so a remark can be replaced here but not cleared.
        if (memo && !memo->isEmpty())
            lineValue(QStringLiteral("Memo"), *memo);
    } else if (name == QLatin1String("btdeleteLine")) {
        if (hasLine())
            dtsDetail.deleteRow();
    } else if (name == QLatin1String("btdeleteForm")) {
        if (MessageService::current().show(QStringLiteral("Hint"),
                                           QStringLiteral("Are you sure to delete this bill?"),
                                           MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
            return;
        // Deleting, halting and paying a bill end in the same three steps: empty the lines, start
        // a header with a new number, clear the boxes. The deleted bill's number is not handed
        // back here.
        dtsDetail.deleteAll();
        SetdtsMainValue();
        ClearLblEdtValue();
    } else if (name == QLatin1String("btVip")) {
        // The function only says whether a card was chosen. The card's code, concession method and
        // discount are read from SaleSession afterwards.
        if (!SelectCard())
            return;
        dtsMain.first();
        dtsMain.edit();
        dtsMain.setValue(QStringLiteral("CardCode"), SaleSession.CardCode);
        dtsMain.post();
        lblCard->setText(SaleSession.CardCode);
        lblConcession->setText(SaleSession.ConcessionMethod);
        suiEdtDiscount->setText(numberLabel(SaleSession.CardDiscount));
        // From here on DiscountBoxDone may spread a typed discount over the whole bill. The card's
        // own discount is written to the lines already entered on the next line, so the member key
        // also works in the middle of a sale.
        CardFlag = true;
        SetAllLinesDiscount(dtsDetail, SaleSession.CardDiscount);
    } else if (name == QLatin1String("btHome")) {
        if (!hasLine())
            return;
        if (MessageService::current().show(QStringLiteral("Hint"),
                                           QStringLiteral("Are you sure to halt the bill?"),
                                           MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
            return;
        // The lines are deleted only after HaltBill has reported success. On failure the bill
        // stays on the screen.
        if (!HaltBill(local(), dtsMain, dtsDetail))
            return;
        dtsDetail.deleteAll();
        SetdtsMainValue();
        ClearLblEdtValue();
    } else if (name == QLatin1String("btend")) {
        // A recalled bill is loaded into the same two tables, so it is allowed only while the
        // current bill has no lines.
        if (hasLine()) {
            ShowHint(QStringLiteral("It is selling, you can not get the halt bill!"));
            return;
        }
        const QString orderNo = PickHeldBill();
        if (orderNo.isEmpty()) {
            intSerialNo = 1;
            return;
        }
        if (!RecallHaltBill(local(), orderNo, dtsMain, dtsDetail, intSerialNo, byMode().GetServerTime()))
            return;
        lblBillNo->setText(orderNo);
        // The header carries only the guide's number. Looking it up again fills the name on the
        // label and the guide fields in SaleSession.
        showGuide(dtsMain.value(QStringLiteral("EmployeeNo")).toString(), true);
        // btend is not among the LineActions, so RunAction would not refresh the totals for it.
        ShowTotals();
    } else if (name == QLatin1String("btDGY")) {
        // The header is written only when the guide was found, so an unanswered dialog or unknown
        // number keeps the guide already set.
        if (!showGuide(PickGuide(), true))
            return;
        dtsMain.first();
        dtsMain.edit();
        dtsMain.setValue(QStringLiteral("EmployeeNo"), SaleSession.GuideNo);
        dtsMain.post();
    } else if (name == QLatin1String("btgetMoney")) {
        const auto value = askNumber(QStringLiteral("Take cash fron cash drawer"), QStringLiteral("Amount"));
        if (!value)
            return;
        // The amount is booked to the shift before the drawer opens. If booking throws, RunAction
        // shows the error and the drawer stays shut.
        AddShiftAmounts(PosContext.OnOverOrderNo, ShiftColumn::GetAmount, false, *value);
        TillSeams::current().OpenCashDrawer();
    } else if (name == QLatin1String("btSave")) {
        if (!PosContext.Online)
            ShowHint(
                QStringLiteral("You should up-sent the data under the [linked-net sale] mode! Switch to the "
                               "[linked-net sale] mode."));
        else
            TillSeams::current().UploadLocalData();
    } else if (name == QLatin1String("btdowlond")) {
        if (!PosContext.Online)
            ShowHint(QStringLiteral("You should download the basic data under the [linked-net sale] mode."));
        else if (!TillWindowRegistry::instance().runModal(TillWindow::DownloadOptions, this))
            TillSeams::current().DownloadBaseData(0);
    } else if (name == QLatin1String("btDuScreen")) {
        // One customer window, owned by the sale screen and not modal: a
        // window already open is replaced.
        delete findChild<QWidget *>(QStringLiteral("frmDoubelScreen"), Qt::FindDirectChildrenOnly);
        if (const TillWindowClass *c = TillWindowRegistry::instance().find(TillWindow::DoubleScreen))
            if (QWidget *screen = c->factory(this)) {
                // A window the cashier closes is destroyed and leaves no child behind. The search
                // above then finds nothing, and deleting a null pointer does nothing.
                screen->setAttribute(Qt::WA_DeleteOnClose);
                screen->show();
            }
    } else if (name == QLatin1String("btworkFlag")) {
        if (ConnectFromSettings() || !PosContext.Online)
            lblWorkMode->setText(PosContext.Online ? QStringLiteral("Linked-Net Sale")
                                                   : QStringLiteral("Off-net sale"));
    } else if (name == QLatin1String("btScreen")) {
        TillWindowRegistry::instance().runModal(TillWindow::LockScreen, this);
        // If no lock password is set once the first window has closed, there is nothing to unlock
        // with and the second window is left out.
        if (!PosContext.LockPassword.isEmpty())
            TillWindowRegistry::instance().runModal(TillWindow::OpenLock, this);
    } else if (name == QLatin1String("btOpenKeyBox")) {
        EditWithScreenKeyboard(suiEdtGoods);
    } else if (name == QLatin1String("btMinMain")) {
        if (isMinimized())
            showNormal();
        else
            showMinimized();
    } else if (name == QLatin1String("btclose")) {
        if (MessageService::current().show(QString(),
                                           QStringLiteral(" Are you sure to exit the Front sales system?"),
                                           MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes)
            reject();
    } else if (name == QLatin1String("btGet")) {
        gather();
    } else if (name == QLatin1String("bthelp")) {
        QDesktopServices::openUrl(
            QUrl::fromLocalFile(QDir(QCoreApplication::applicationDirPath())
                                    .filePath(QStringLiteral("Velto Software's Instruction(Front).chm"))));
    }
}

// Looks the guide up in the store of the work mode and copies number, code and name to SaleSession
// and the name to the label. When none is found it returns false and keeps the former guide. It
// does not write the header, so btDGY does that itself.
bool TfrmQTSale::showGuide(const QString &value, bool byNumber)
{
    const std::optional<ShoppingGuide> guide = FindShoppingGuide(byMode(), value, byNumber);
    if (!guide)
        return false;
    SaleSession.GuideNo = guide->EmployeeNo;
    SaleSession.GuideCode = guide->EmployeeCode;
    SaleSession.GuideName = guide->EmployeeName;
    lblGuide->setText(SaleSession.GuideName);
    return true;
}

// Takes the bill through payment: refresh the totals, split off the card part if the card calls
// for it, open the payment dialog, then start the next bill. Cancelling at either dialog returns
// with lines and header still in place, so selling can go on.
void TfrmQTSale::gather()
{
    if (!hasLine()) {
        ShowHint(QStringLiteral("The empty list can't accept the payment! "));
        return;
    }
    blnGoodsFocus = true;
    // The totals are refreshed before any dialog opens, because the card split below starts from
    // the header's Amount.
    ShowTotals();
    // The payment function reads both values, so the parts of an earlier, cancelled attempt must
    // not remain when this bill is paid without the card split.
    CardPayAmount = CardCashAmount = 0;
    if (SaleSession.CardKind == 2) {
        const auto parts = PayFromCard(dtsMain.value(QStringLiteral("Amount")).toDouble(),
                                       byMode().ReadCardBalance(SaleSession.CardCode));
        if (!parts)
            return;
        // The first part is what the card pays and the second the cash. With 100 to pay and a
        // proposal of 60 from the card, CardPayAmount is 60 and CardCashAmount 40.
        CardPayAmount = parts->first;
        CardCashAmount = parts->second;
    }
    const std::optional<Paid> paid = Pay(*this);
    if (!paid)
        return;
    dtsDetail.deleteAll();
    SetdtsMainValue();
    ClearLblEdtValue();
    // The payment dialog's figures as money (the cashier may have typed "30").
    const auto money = [](const QString &text) {
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        // Text that is not a number is shown as typed, without its outer blanks.
        return ok ? AmountText(value) : text.trimmed();
    };
    lblUpAmount->setText(money(paid->receivable));
    lblUpReceive->setText(money(paid->received));
    lblUpChange->setText(money(paid->change));
}

bool TfrmQTSale::event(QEvent *event)
{
    // A dialog or message over the screen closed: the screen takes the
    // keyboard back, which not every window manager gives a full-screen
    // window without a frame.
    if (event->type() == QEvent::WindowUnblocked && isVisible())
        activateWindow();
    return QDialog::event(event);
}

void TfrmQTSale::keyPressEvent(QKeyEvent *event)
{
    // QDialog would close at once on Escape. Taking the key here leads to btclose, which asks
    // first.
    if (event->key() == Qt::Key_Escape) {
        RunAction(QStringLiteral("btclose"));
        return;
    }
    // The first arrow key only moves the focus to the grid; the row changes with the next one,
    // which the grid handles itself. Clearing the flag stops DiscountBoxDone from pulling the
    // focus back to the goods box.
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        blnGoodsFocus = false;
        dbgDetail->setFocus();
        return;
    }
    if (passToGoods(event))
        return;
    QDialog::keyPressEvent(event);
}

// Sends a typed character to the goods box wherever the focus was, so a scan is not lost after a
// click in the grid. Returns true when it took the key, and the caller must then not handle it
// again.
bool TfrmQTSale::passToGoods(QKeyEvent *event)
{
    const QString text = event->text();
    // Enter, Tab and Delete give no printable text and stay with the widget that has the focus.
    // Ctrl, Alt and Meta combinations are left alone too, while Shift passes, so capitals reach
    // the box.
    if (text.isEmpty() || !text.at(0).isPrint() ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    // FocusGoods selects the old text, so the first character replaces it. It must come before the
    // key is sent, or it would select that character and the second one would overwrite it.
    FocusGoods();
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), text, event->isAutoRepeat(),
                   ushort(event->count()));
    QCoreApplication::sendEvent(suiEdtGoods, &copy);
    return true;
}

void TfrmQTSale::FocusGoods()
{
    blnGoodsFocus = true;
    suiEdtGoods->setFocus(Qt::OtherFocusReason);
    suiEdtGoods->selectAll();
}

// Watches the goods box, the discount box and the grid. Returning true stops an event at this
// point, and the remaining events go on to the widget as usual.
bool TfrmQTSale::eventFilter(QObject *watched, QEvent *event)
{
    // A box that is no longer visible is not checked, so closing the screen does not raise a
    // discount message. The text "100" is skipped because it needs no check and changes no line.
    if (watched == suiEdtDiscount && event->type() == QEvent::FocusOut && suiEdtDiscount->isVisible()) {
        if (suiEdtDiscount->text() != QLatin1String("100"))
            DiscountBoxDone();
    }
    if (watched == dbgDetail && event->type() == QEvent::MouseButtonPress)
        blnGoodsFocus = false;
    // The action keys belong to the screen even in the entry boxes, which
    // would take Del, Ctrl+X or Ctrl+K as editing keys.
    if ((watched == suiEdtGoods || watched == suiEdtDiscount) && event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad modifier is taken off so that Del on the number pad matches the same table
        // entry as the ordinary key.
        const QKeySequence pressed(
            QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
        for (const SaleAction &a : SaleActions())
            if (!a.key.isEmpty() && a.key == pressed) {
                // A ShortcutOverride that is accepted goes to the edit box as a normal key. Left
                // ignored and stopped here, it is treated as a shortcut, so Del deletes the line
                // and not a character.
                event->ignore();
                return true;
            }
    }
    // The grid keeps its keys (rows, Del, Tab); text typed there is a scan.
    if (watched == dbgDetail && event->type() == QEvent::KeyPress && passToGoods(static_cast<QKeyEvent *>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TfrmQTSale::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    fitGridColumns();
}

// Sets the widths again whenever the window changes size and once when the columns are created.
// Price, for example, gets the wider of "9999.99" and its title, plus the padding.
void TfrmQTSale::fitGridColumns()
{
    // Fixed columns as wide as their title or their widest usual content;
    // the goods name stretches over the rest.
    const QFontMetrics cells = dbgDetail->fontMetrics();
    // Titles are measured with the header's own font, which can differ from the font of the cells.
    const QFontMetrics titles = dbgDetail->horizontalHeader()->fontMetrics();
    const int pad = 2 * dbgDetail->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, dbgDetail) + 12;
    const std::pair<const char *, const char *> widest[] = {
        {"SerialNo", "999"},     {"BarCode", "0000000000000"}, {"BaseUnit", "Bottle"},
        {"Price", "9999.99"},    {"Quantity", "-999.999"},     {"Discount", "100.0"},
        {"Amount", "-99999.99"}, {"Model", ""},                {"Memo", ""}};
    QHeaderView *header = dbgDetail->horizontalHeader();
    for (const auto &[field, sample] : widest) {
        const int column = dbgDetail->columnOfField(QString::fromLatin1(field));
        // A resize can come before FormShow has set the columns, so a field without a column is
        // passed over.
        if (column < 0)
            continue;
        const QString title = dbgDetail->model()->headerData(column, Qt::Horizontal).toString();
        // An empty sample, as for Model and Memo, has width 0, so the title alone sets the column.
        const int width = std::max(cells.horizontalAdvance(QString::fromLatin1(sample)),
                                   titles.horizontalAdvance(title)) + pad;
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, width);
    }
    const int name = dbgDetail->columnOfField(QStringLiteral("GoodsNAme"));
    if (name >= 0)
        header->setSectionResizeMode(name, QHeaderView::Stretch);
}

void TfrmQTSale::warmUp()
{
    // One goods looked up and its prices read, as a scan does, on the store
    // of the work mode: the statements are prepared and the pages read
    // while the cashier looks at the new screen. Nothing is written.
    try {
        const PosStore &store = byMode();
        QSqlQuery q = store.exec(QStringLiteral("select GoodsNo, BarCode from JBGoods"
                                                " where BarCode <> '' and coalesce(StopFlag, 0) = 0 limit 1"));
        if (q.next()) {
            const QString goodsNo = q.value(0).toString(), barCode = q.value(1).toString();
            // The first query is closed before the two look-ups start on the same store. Their
            // results are dropped, as only the reading itself is wanted.
            q.finish();
            ScanGoods(store, barCode);
            ReadGoodsPrices(store, goodsNo);
        }
    } catch (const DbError &) {
        // The first real scan reports what is wrong.
    }
}

void TfrmQTSale::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Showing the window again, for example after it was minimized or hidden, must not open the
    // tables and take a number a second time.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// Registers the windows of the sale part and adds the step for an online start. Returns only the
// class names the registry accepted, so a name it refused is missing from the list. It has to run
// before these windows are asked for by name.
QStringList RegisterSaleWindows()
{
    QStringList added;
    TillWindowRegistry &registry = TillWindowRegistry::instance();
    const auto add = [&](TillWindowClass windowClass) {
        // The name is copied first, because the class description is moved into the registry on
        // the next line.
        const QString name = windowClass.className;
        if (registry.add(std::move(windowClass)))
            added << name;
    };
    add(MakeTillWindowClass<TfrmQTSale>(TillWindow::Sale, QStringLiteral("前台销售")));
    add(MakeTillWindowClass<TfrmQrySaleDetail>(TillWindow::SaleList, QStringLiteral("Pos Bill list")));
    add(MakeTillWindowClass<TfrmQryGoods>(TillWindow::Goods, QStringLiteral("Look Goods ")));
    add(MakeTillWindowClass<TfrmQrySPGoods>(TillWindow::PromotionGoods,
                                            QStringLiteral("Sales promotion goods list")));
    add(MakeTillWindowClass<TfrmChangePasswor>(TillWindow::ChangePassword,
                                               QStringLiteral("Change password")));
    // At every online start: settle the shift amounts an interrupted save
    // left, and move today's bill serial past the server's numbers.
    AddOnlineStartStep(QStringLiteral("sale"), [] {
        // The stores are fetched when the step runs, not when it is registered. If settling the
        // shift amounts throws, the serial is not aligned in that run.
        Stores &stores = Stores::instance();
        SettlePendingShiftAmounts(stores.server(), stores.local());
        AlignSaleSerial(stores.server(), stores.local(), Clock::current().now().date());
    });
    return added;
}

} // namespace till
