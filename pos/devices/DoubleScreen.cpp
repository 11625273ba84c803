/*
 * Shows customers the figures of the current sale, a video or both on a second monitor, and holds
 * the panel that sets this up. The constructor builds the widgets; LoadScreenSettings() fills them
 * from the settings file, SaveScreenSettings() writes them back, and Run() hides the panel and
 * covers the last monitor. Two timers drive the screen: the scroll timer moves the sub-title and
 * starts the figures timer once the figures source has something to show, and that one swaps
 * figures and video. The figures source, player maker and monitor list are process-wide and can be
 * replaced.
 */
#include "pos/devices/DoubleScreen.h"

#include "common/IniFile.h"
#include "common/Messages.h"
#include "pos/core/PosContext.h"
#include "pos/core/ShiftRecords.h"
#include "pos/devices/Receipt.h"

#include <QAudioOutput>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMediaPlayer>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace till {

namespace {

const QString Section = QStringLiteral("doublescreen");

CustomerFiguresSource &figuresSource()
{
    static CustomerFiguresSource source;
    return source;
}

// Qt Multimedia: a video widget filling the area.
class QtScreenPlayer : public QObject, public ScreenPlayer {
public:
    explicit QtScreenPlayer(QObject *owner) : QObject(owner) {}
    // Starts from a closed state, so playing again replaces the old widget instead of stacking a
    // second one on the area.
    void Play(const QString &file, QWidget *area) override
    {
        Close();
        m_video = new QVideoWidget(area);
        // The widget is put in no layout, so it takes the area's size just once, here.
        m_video->setGeometry(area->rect());
        m_player = new QMediaPlayer(this);
        m_player->setAudioOutput(new QAudioOutput(m_player));
        m_player->setVideoOutput(m_video);
        m_player->setLoops(QMediaPlayer::Infinite);
        m_player->setSource(QUrl::fromLocalFile(file));
        m_video->show();
        m_player->play();
    }
    void Close() override
    {
        // The player goes before the widget it draws into. Deleting a null pointer does nothing,
        // so Close() may be called repeatedly.
        delete m_player;
        m_player = nullptr;
        delete m_video;
        m_video = nullptr;
    }

private:
    QMediaPlayer *m_player = nullptr;
    QVideoWidget *m_video = nullptr;
};

ScreenPlayerMaker &playerMaker()
{
    static ScreenPlayerMaker maker;
    return maker;
}

const QList<QRect> *g_geometries = nullptr;

struct NamedColor {
    const char *name;
    int value; // as stored: blue in the high byte
};
// Navy 0x800000 has 0x80 in the blue byte; Maroon 0x000080 has it in the red one.
const NamedColor colors[] = {
    {"Black", 0x000000}, {"Maroon", 0x000080}, {"Green", 0x008000}, {"Olive", 0x008080},
    {"Navy", 0x800000},  {"Purple", 0x800080}, {"Teal", 0x808000},  {"Gray", 0x808080},
    {"Red", 0x0000FF},   {"Lime", 0x00FF00},   {"Yellow", 0x00FFFF}, {"Blue", 0xFF0000},
    {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00}, {"White", 0xFFFFFF},
};

// The stored number travels as item data, which is what selectColor(), paint() and saving work
// with; the name is only shown.
QComboBox *colorList(const char *name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    for (const NamedColor &c : colors)
        box->addItem(QLatin1String(c.name), c.value);
    return box;
}

QComboBox *sizeList(const char *name, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    for (int size : {10, 12, 14, 16, 18, 20, 24, 28, 32, 36, 48, 60, 72})
        box->addItem(QString::number(size), size);
    return box;
}

// A stored color outside the list is added to it, so that saving keeps it: 0x123456 appears as
// "#563412".
void selectColor(QComboBox *box, int value)
{
    int at = box->findData(value);
    if (at < 0) {
        box->addItem(ColorFromSetting(value).name(), value);
        at = box->count() - 1;
    }
    box->setCurrentIndex(at);
}

// As with colors, an unlisted size is appended: 22 becomes the last entry, behind 72.
void selectSize(QComboBox *box, int size)
{
    int at = box->findData(size);
    if (at < 0) {
        box->addItem(QString::number(size), size);
        at = box->count() - 1;
    }
    box->setCurrentIndex(at);
}

QFont fontOf(const QFontComboBox *family, const QComboBox *size)
{
    QFont font = family->currentFont();
    // setPointSize() needs a value above 0; a stored 0 or an empty selection gives 1.
    font.setPointSize(qMax(1, size->currentData().toInt()));
    return font;
}

void paint(QLabel *label, const QComboBox *color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, ColorFromSetting(color->currentData().toInt()));
    label->setPalette(p);
}

QPushButton *button(const QString &text, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // An auto-default button could be pressed by Enter while a title is being typed.
    b->setAutoDefault(false);
    return b;
}

} // namespace

CustomerFiguresSource SetCustomerFiguresSource(CustomerFiguresSource source)
{
    CustomerFiguresSource previous = std::move(figuresSource());
    figuresSource() = std::move(source);
    return previous;
}

ScreenPlayerMaker SetScreenPlayerMaker(ScreenPlayerMaker maker)
{
    ScreenPlayerMaker previous = std::move(playerMaker());
    playerMaker() = std::move(maker);
    return previous;
}

// Run() takes the last entry as the customer's monitor, so the order matters.
QList<QRect> MonitorGeometries()
{
    if (g_geometries)
        return *g_geometries;
    QList<QRect> out;
    for (const QScreen *screen : QGuiApplication::screens())
        out << screen->geometry();
    return out;
}

void SetMonitorGeometries(const QList<QRect> *geometries)
{
    // Only the pointer is kept: the list must live until another one or nullptr is set; nullptr
    // brings the real screens back.
    g_geometries = geometries;
}

// 0x800000 gives red 0, green 0, blue 128. Bits above the lowest 24 are ignored.
QColor ColorFromSetting(int value)
{
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int ColorToSetting(const QColor &color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

// Creates the settings panel, title band and main area, then sets the start values, and connects
// signals last. ApplyFonts() and LayOutTitles() touch labels of both bands, so everything they use
// must exist before the first call.
TfrmDoubelScreen::TfrmDoubelScreen(QWidget *parent) : TillDialog(parent)
{
    setObjectName(QStringLiteral("frmDoubelScreen"));
    setWindowTitle(QStringLiteral("双屏显示"));
    m_player = playerMaker() ? playerMaker()(this) : new QtScreenPlayer(this);

    // The settings panel.
    pnlSettings = new QFrame(this);
    pnlSettings->setObjectName(QStringLiteral("pnlSettings"));
    btnSelectVideo = button(QStringLiteral("Select Video Playing"), "btnSelectVideo", pnlSettings);
    btnTopPicture = button(QStringLiteral("Upper BG Picture"), "btnTopPicture", pnlSettings);
    btnMainPicture = button(QStringLiteral("Lower BG Picture"), "btnMainPicture", pnlSettings);
    btnRun = button(QStringLiteral("Run"), "btnRun", pnlSettings);
    btnSave = button(QStringLiteral("Save"), "btnSave", pnlSettings);

    // Builds one group and fills the caller's widget pointers. The prefix names the widgets:
    // "TopMain" gives edtTopMain, cbbTopMainFont, cbbTopMainSize and cbbTopMainColor. A null
    // `edit` leaves out the text row, as for the payment figures.
    const auto titleGroup = [&](const QString &caption, QLineEdit **edit, QFontComboBox **font, QComboBox **size,
                                QComboBox **color, const char *prefix) {
        auto *group = new QGroupBox(caption, pnlSettings);
        group->setObjectName(QStringLiteral("gb%1").arg(QLatin1String(prefix)));
        auto *grid = new QGridLayout(group);
        if (edit) {
            *edit = new QLineEdit(group);
            (*edit)->setObjectName(QStringLiteral("edt%1").arg(QLatin1String(prefix)));
            grid->addWidget(new QLabel(QStringLiteral("Display Contents:"), group), 0, 0);
            grid->addWidget(*edit, 0, 1, 1, 3);
        }
        *font = new QFontComboBox(group);
        (*font)->setObjectName(QStringLiteral("cbb%1Font").arg(QLatin1String(prefix)));
        *size = sizeList(QStringLiteral("cbb%1Size").arg(QLatin1String(prefix)).toLatin1().constData(), group);
        *color = colorList(QStringLiteral("cbb%1Color").arg(QLatin1String(prefix)).toLatin1().constData(), group);
        grid->addWidget(*font, 1, 0, 1, 2);
        grid->addWidget(*size, 1, 2);
        grid->addWidget(*color, 1, 3);
        return group;
    };
    QGroupBox *gbTop = titleGroup(QStringLiteral("Main Title"), &edtTopMain, &cbbTopMainFont, &cbbTopMainSize,
                                  &cbbTopMainColor, "TopMain");
    QGroupBox *gbAcc = titleGroup(QStringLiteral("Sub-title"), &edtAccMain, &cbbAccMainFont, &cbbAccMainSize,
                                  &cbbAccMainColor, "AccMain");
    QGroupBox *gbMain = titleGroup(QStringLiteral("Payment Character's Colour"), nullptr, &cbbMainFont, &cbbMainSize,
                                   &cbbMainColor, "Main");
    auto *gbParameters = new QGroupBox(QStringLiteral("Parameter Setting"), pnlSettings);
    gbParameters->setObjectName(QStringLiteral("gbParameters"));
    rbPayment = new QRadioButton(QStringLiteral("Display Payment Info"), gbParameters);
    rbPayment->setObjectName(QStringLiteral("rbPayment"));
    rbVideo = new QRadioButton(QStringLiteral("Display Video"), gbParameters);
    rbVideo->setObjectName(QStringLiteral("rbVideo"));
    rbBoth = new QRadioButton(QStringLiteral("Display Both"), gbParameters);
    rbBoth->setObjectName(QStringLiteral("rbBoth"));
    // The ids are the values stored as ShowType: 0 payment, 1 video, 2 both.
    grpShowType = new QButtonGroup(this);
    grpShowType->addButton(rbPayment, 0);
    grpShowType->addButton(rbVideo, 1);
    grpShowType->addButton(rbBoth, 2);
    rbPayment->setChecked(true);
    chkTopPic = new QCheckBox(QStringLiteral("Upper picture"), gbParameters);
    chkTopPic->setObjectName(QStringLiteral("chkTopPic"));
    chkMainPic = new QCheckBox(QStringLiteral("Lower picture"), gbParameters);
    chkMainPic->setObjectName(QStringLiteral("chkMainPic"));
    chkNoScroll = new QCheckBox(QStringLiteral("No scrolling"), gbParameters);
    chkNoScroll->setObjectName(QStringLiteral("chkNoScroll"));
    auto *parameters = new QGridLayout(gbParameters);
    parameters->addWidget(rbPayment, 0, 0);
    parameters->addWidget(rbVideo, 1, 0);
    parameters->addWidget(rbBoth, 2, 0);
    parameters->addWidget(chkTopPic, 0, 1);
    parameters->addWidget(chkMainPic, 1, 1);
    parameters->addWidget(chkNoScroll, 2, 1);

    auto *commands = new QHBoxLayout;
    for (QPushButton *b : {btnSelectVideo, btnTopPicture, btnMainPicture})
        commands->addWidget(b);
    commands->addStretch();
    commands->addWidget(btnRun);
    commands->addWidget(btnSave);
    auto *groups = new QGridLayout;
    groups->addWidget(gbTop, 0, 0);
    groups->addWidget(gbAcc, 0, 1);
    groups->addWidget(gbMain, 1, 0);
    groups->addWidget(gbParameters, 1, 1);
    auto *settingsLayout = new QVBoxLayout(pnlSettings);
    settingsLayout->addLayout(commands);
    settingsLayout->addLayout(groups);

    // The title band: picture, main title, scrolling sub-title.
    pnlTop = new QFrame(this);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setMinimumHeight(130);
    imgTop = new QLabel(pnlTop);
    imgTop->setObjectName(QStringLiteral("imgTop"));
    imgTop->setScaledContents(true);
    imgTop->hide(); // shown with a picture
    lblTopMain = new QLabel(QStringLiteral("Welcome"), pnlTop);
    lblTopMain->setObjectName(QStringLiteral("lblTopMain"));
    lblAccMain = new QLabel(QStringLiteral("Thank you for shopping with us"), pnlTop);
    lblAccMain->setObjectName(QStringLiteral("lblAccMain"));

    // The main area: picture, video and the figures.
    pnlMain = new QFrame(this);
    pnlMain->setObjectName(QStringLiteral("pnlMain"));
    // Not added to the grid below, so it can lie behind the figures and fill the whole area.
    imgMain = new QLabel(pnlMain);
    imgMain->setObjectName(QStringLiteral("imgMain"));
    imgMain->setScaledContents(true);
    imgMain->hide();
    auto *figures = new QGridLayout(pnlMain);
    const QString captions[4] = {QStringLiteral("Total Qty:"), QStringLiteral("Total Amt:"),
                                 QStringLiteral(" Receivable:"), QStringLiteral("Change:")};
    const char *names[4] = {"TotalQty", "TotalAmount", "ReceivedAmount", "ChangeAmount"};
    // FiguresTick() relies on this order: index 0 is the quantity, 1 to 3 are the money values.
    for (int i = 0; i < 4; ++i) {
        lblCaptions[i] = new QLabel(captions[i], pnlMain);
        lblCaptions[i]->setObjectName(QStringLiteral("lbl%1Caption").arg(QLatin1String(names[i])));
        lblValues[i] = new QLabel(pnlMain);
        lblValues[i]->setObjectName(QStringLiteral("lbl%1").arg(QLatin1String(names[i])));
        lblValues[i]->setMinimumWidth(160);
        figures->addWidget(lblCaptions[i], i, 0, Qt::AlignRight);
        figures->addWidget(lblValues[i], i, 1);
    }
    // The spare column and row take the free space and keep the figures together in the upper
    // corner.
    figures->setColumnStretch(2, 1);
    figures->setRowStretch(4, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pnlSettings);
    layout->addWidget(pnlTop);
    layout->addWidget(pnlMain, 1);

    // Design values of the fonts.
    cbbTopMainFont->setCurrentFont(font());
    cbbAccMainFont->setCurrentFont(font());
    cbbMainFont->setCurrentFont(font());
    selectSize(cbbTopMainSize, 28);
    selectSize(cbbAccMainSize, 16);
    selectSize(cbbMainSize, 24);
    selectColor(cbbTopMainColor, 0x800000);
    selectColor(cbbAccMainColor, 0x0000FF);
    selectColor(cbbMainColor, 0x000000);
    edtTopMain->setText(lblTopMain->text());
    edtAccMain->setText(lblAccMain->text());
    ApplyFonts();

    // The main title is centred again at each change; the sub-title only needs a new size, as its
    // x belongs to the scrolling.
    connect(edtTopMain, &QLineEdit::textChanged, this, [this](const QString &t) {
        lblTopMain->setText(t);
        LayOutTitles();
    });
    connect(edtAccMain, &QLineEdit::textChanged, this, [this](const QString &t) {
        lblAccMain->setText(t);
        lblAccMain->adjustSize();
    });
    // Connected after the start values, which would otherwise run ApplyFonts() again and again.
    for (QFontComboBox *box : {cbbTopMainFont, cbbAccMainFont, cbbMainFont})
        connect(box, &QFontComboBox::currentFontChanged, this, [this] { ApplyFonts(); });
    for (QComboBox *box : {cbbTopMainSize, cbbAccMainSize, cbbMainSize, cbbTopMainColor, cbbAccMainColor, cbbMainColor})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { ApplyFonts(); });
    connect(btnRun, &QPushButton::clicked, this, &TfrmDoubelScreen::Run);
    connect(btnSave, &QPushButton::clicked, this, &TfrmDoubelScreen::SaveScreenSettings);
    connect(btnSelectVideo, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Select Video Playing"));
        if (!file.isEmpty())
            VideoChosen(file);
    });
    connect(btnTopPicture, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Upper BG Picture"));
        if (!file.isEmpty())
            TopPictureChosen(file);
    });
    connect(btnMainPicture, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, QStringLiteral("Lower BG Picture"));
        if (!file.isEmpty())
            MainPictureChosen(file);
    });

    tmrScroll = new QTimer(this);
    tmrScroll->setInterval(300);
    connect(tmrScroll, &QTimer::timeout, this, &TfrmDoubelScreen::ScrollTick);
    tmrFigures = new QTimer(this);
    tmrFigures->setInterval(200);
    connect(tmrFigures, &QTimer::timeout, this, &TfrmDoubelScreen::FiguresTick);
    // The figures timer stays idle until ScrollTick() finds figures to show.
    tmrScroll->start();
    resize(900, 640);
}

TfrmDoubelScreen::~TfrmDoubelScreen()
{
    // Closed while the main area still exists; the Qt player's video widget is its child and would
    // otherwise be deleted with it, behind the player's back.
    m_player->Close();
    // A player that is a QObject is left to its parent, as QtScreenPlayer is owned by this window;
    // any other is deleted here.
    if (!dynamic_cast<QObject *>(m_player))
        delete m_player;
}

int TfrmDoubelScreen::ShowType() const
{
    // checkedId() is -1 with no button checked; that counts as 0, payment.
    return qMax(0, grpShowType->checkedId());
}

// Carries the panel's choices over to the labels. Larger text changes the label sizes, hence the
// new layout of the titles at the end.
void TfrmDoubelScreen::ApplyFonts()
{
    lblTopMain->setFont(fontOf(cbbTopMainFont, cbbTopMainSize));
    paint(lblTopMain, cbbTopMainColor);
    lblAccMain->setFont(fontOf(cbbAccMainFont, cbbAccMainSize));
    paint(lblAccMain, cbbAccMainColor);
    lblAccMain->adjustSize();
    for (int i = 0; i < 4; ++i) {
        for (QLabel *label : {lblCaptions[i], lblValues[i]}) {
            label->setFont(fontOf(cbbMainFont, cbbMainSize));
            paint(label, cbbMainColor);
        }
    }
    LayOutTitles();
}

// Places by hand what no layout manages: both titles and the two background pictures. Run(),
// resizes, font changes and main title changes end up here.
void TfrmDoubelScreen::LayOutTitles()
{
    lblTopMain->adjustSize();
    const int across = m_titleWidth > 0 ? m_titleWidth : pnlTop->width();
    // A 424 pixel title on a width of 1024 starts at x 300; a title wider than the band starts at
    // 0.
    lblTopMain->move(qMax(0, (across - lblTopMain->width()) / 2), 8);
    lblAccMain->adjustSize();
    // Moves the sub-title down only when it would overlap: a title 40 high ends at 47, so it goes
    // to y 55. Its x is kept for the scrolling.
    if (lblAccMain->y() < lblTopMain->geometry().bottom())
        lblAccMain->move(lblAccMain->x(), lblTopMain->geometry().bottom() + 8);
    imgTop->setGeometry(pnlTop->rect());
    imgMain->setGeometry(pnlMain->rect());
    // Lowered to the bottom of the stack, so the pictures stay behind the texts and the video.
    imgTop->lower();
    imgMain->lower();
}

void TfrmDoubelScreen::resizeEvent(QResizeEvent *event)
{
    TillDialog::resizeEvent(event);
    LayOutTitles();
}

// Fills the panel from the settings file and starts the display from it. A missing title or font
// name, or a size or color that is not a number, leaves the present value of its widget in place.
void TfrmDoubelScreen::LoadScreenSettings()
{
    const IniFile ini(PosContext.IniFileName);
    const auto text = [&](const char *key) { return ini.value(Section, QLatin1String(key)); };
    // Writes *out only when the text is a number, so the caller's default survives "abc" or an
    // empty value.
    const auto number = [&](const char *key, int *out) {
        bool ok = false;
        const int v = text(key).trimmed().toInt(&ok);
        if (ok)
            *out = v;
        return ok;
    };
    const auto font = [&](const char *prefix, QFontComboBox *family, QComboBox *size, QComboBox *color) {
        const QString name = text(QStringLiteral("%1FontName").arg(QLatin1String(prefix)).toLatin1().constData());
        if (!name.isEmpty())
            family->setCurrentFont(QFont(name));
        int v = 0;
        if (number(QStringLiteral("%1FontSize").arg(QLatin1String(prefix)).toLatin1().constData(), &v))
            selectSize(size, v);
        if (number(QStringLiteral("%1FontColor").arg(QLatin1String(prefix)).toLatin1().constData(), &v))
            selectColor(color, v);
    };
    // Tested with contains(), so a title stored as empty is shown empty, while a missing one keeps
    // the default text.
    if (ini.contains(Section, QStringLiteral("TopMain")))
        edtTopMain->setText(text("TopMain"));
    if (ini.contains(Section, QStringLiteral("AccMain")))
        edtAccMain->setText(text("AccMain"));
    font("TopMain", cbbTopMainFont, cbbTopMainSize, cbbTopMainColor);
    font("AccMain", cbbAccMainFont, cbbAccMainSize, cbbAccMainColor);
    font("Main", cbbMainFont, cbbMainSize, cbbMainColor);
    ApplyFonts();

    int showType = 0;
    number("ShowType", &showType);
    // button() returns null for an id outside 0 to 2, and the present choice stays.
    if (QAbstractButton *b = grpShowType->button(showType))
        b->setChecked(true);
    chkTopPic->setChecked(text("ShowTopPic").trimmed() == QLatin1String("1"));
    chkMainPic->setChecked(text("ShowMainPic").trimmed() == QLatin1String("1"));
    // TopScroll "1" means that the sub-title stands still.
    chkNoScroll->setChecked(text("TopScroll").trimmed() == QLatin1String("1"));
    // These key spellings must match the ones that the choosers write when a file is picked.
    m_topPicture = text("TopPictruepath");
    m_mainPicture = text("MainPictruepath");
    m_moviePath = text("Moviepath");
    if (chkTopPic->isChecked() && !m_topPicture.isEmpty())
        TopPictureChosen(m_topPicture);
    if (chkMainPic->isChecked() && !m_mainPicture.isEmpty())
        MainPictureChosen(m_mainPicture);

    for (QLabel *value : lblValues)
        value->clear();
    // Both video modes start with the video alone; in mode 2 the figures take its place once a
    // sale has some.
    if (ShowType() == 1 || ShowType() == 2) {
        pnlTop->hide();
        ShowFigures(false);
        PlayVideo();
    }
}

// Stores what the panel shows. The picture and video paths are not written here, because choosing
// a file stores them at once.
void TfrmDoubelScreen::SaveScreenSettings()
{
    IniFile ini(PosContext.IniFileName);
    const auto put = [&](const QString &key, const QString &value) { ini.setValue(Section, key, value); };
    const auto font = [&](const QString &prefix, const QFontComboBox *family, const QComboBox *size,
                          const QComboBox *color) {
        put(prefix + QStringLiteral("FontName"), family->currentFont().family());
        put(prefix + QStringLiteral("FontColor"), QString::number(color->currentData().toInt()));
        put(prefix + QStringLiteral("FontSize"), QString::number(size->currentData().toInt()));
    };
    put(QStringLiteral("TopMain"), lblTopMain->text());
    font(QStringLiteral("TopMain"), cbbTopMainFont, cbbTopMainSize, cbbTopMainColor);
    put(QStringLiteral("AccMain"), lblAccMain->text());
    font(QStringLiteral("AccMain"), cbbAccMainFont, cbbAccMainSize, cbbAccMainColor);
    font(QStringLiteral("Main"), cbbMainFont, cbbMainSize, cbbMainColor);
    put(QStringLiteral("ShowType"), QString::number(ShowType()));
    put(QStringLiteral("ShowTopPic"), chkTopPic->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    put(QStringLiteral("ShowMainPic"), chkMainPic->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    put(QStringLiteral("TopScroll"), chkNoScroll->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    if (!ini.save())
        ShowError(ini.errorString());
}

void TfrmDoubelScreen::Run()
{
    const QList<QRect> monitors = MonitorGeometries();
    if (monitors.size() < 2) {
        ShowHint(QStringLiteral("You have only one monitor, you can not dual display！！"));
        return;
    }
    // With monitors at x 0 and x 1920, the second 1024 wide, the window moves to x 1920 and
    // m_titleWidth becomes 1024.
    const QRect last = monitors.last();
    pnlSettings->hide();
    // The whole last monitor, without a frame; the main title centred on
    // its width.
    const bool shown = isVisible();
    // Changing a window flag hides the window in Qt, which is why its visibility was noted before
    // and it is shown again.
    setWindowFlag(Qt::FramelessWindowHint, true);
    layout()->setContentsMargins(0, 0, 0, 0);
    if (shown)
        show();
    setGeometry(last);
    m_titleWidth = last.width();
    LayOutTitles();
    // A running video is started again, since the Qt player sizes its widget only when play
    // begins.
    if (m_playing)
        PlayVideo();
}

void TfrmDoubelScreen::ScrollTick()
{
    if (!chkNoScroll->isChecked()) {
        lblAccMain->move(lblAccMain->x() - 10, lblAccMain->y());
        // From 924 on a 1024 wide monitor the sub-title takes 93 steps to pass 0 (924 - 930 = -6),
        // then jumps back to 1024 - 100 = 924.
        if (lblAccMain->x() <= 0) {
            const QList<QRect> monitors = MonitorGeometries();
            const int width = monitors.isEmpty() ? pnlTop->width() : monitors.last().width();
            lblAccMain->move(width - 100, lblAccMain->y());
        }
    }
    // Mode 1 shows no figures, so it does not start the timer. The check runs on every tick, also
    // with scrolling switched off.
    if (ShowType() != 1 && figuresSource() && figuresSource()().any() && !tmrFigures->isActive())
        tmrFigures->start();
}

// Copies the source's figures to the labels and, in mode 2, changes between figures and video.
// With an empty source it acts as if there were nothing to show.
void TfrmDoubelScreen::FiguresTick()
{
    if (ShowType() == 1)
        return;
    const CustomerFigures f = figuresSource() ? figuresSource()() : CustomerFigures{};
    if (f.any()) {
        // The quantity as its shortest text, money with two decimals.
        lblValues[0]->setText(ReceiptNumber(f.TotalQty));
        const double money[3] = {f.TotalAmount, f.ReceivedAmount, f.ChangeAmount};
        for (int i = 0; i < 3; ++i)
            lblValues[i + 1]->setText(AmountText(money[i]));
        if (ShowType() == 2) {
            pnlTop->show();
            StopVideo();
            ShowFigures(true);
        }
        return;
    }
    for (QLabel *value : lblValues)
        value->clear();
    // Once the figures are gone the video returns and the timer stops; ScrollTick() starts it
    // again with the next figures. In mode 0 it keeps running with empty labels.
    if (ShowType() == 2) {
        pnlTop->hide();
        PlayVideo();
        ShowFigures(false);
        tmrFigures->stop();
    }
}

// The path is stored at once, without the Save button. A failed save shows an error, but the video
// still plays.
void TfrmDoubelScreen::VideoChosen(const QString &file)
{
    pnlTop->hide();
    m_moviePath = file;
    IniFile ini(PosContext.IniFileName);
    ini.setValue(Section, QStringLiteral("Moviepath"), file);
    if (!ini.save())
        ShowError(ini.errorString());
    PlayVideo();
}

// m_topPicture changes only if the file could be read, so a bad choice keeps the old path.
void TfrmDoubelScreen::TopPictureChosen(const QString &file)
{
    if (ShowPicture(imgTop, file, QStringLiteral("TopPictruepath")))
        m_topPicture = file;
}

void TfrmDoubelScreen::MainPictureChosen(const QString &file)
{
    if (ShowPicture(imgMain, file, QStringLiteral("MainPictruepath")))
        m_mainPicture = file;
}

// True means the picture is on screen; a failed save shows an error but does not change the
// result.
bool TfrmDoubelScreen::ShowPicture(QLabel *area, const QString &file, const QString &key)
{
    const QPixmap picture(file);
    if (picture.isNull()) {
        ShowError(QStringLiteral("The picture %1 could not be read.").arg(file));
        return false;
    }
    area->setPixmap(picture);
    area->show();
    area->lower();
    IniFile ini(PosContext.IniFileName);
    ini.setValue(Section, key, file);
    if (!ini.save())
        ShowError(ini.errorString());
    return true;
}

void TfrmDoubelScreen::PlayVideo()
{
    m_player->Close();
    m_playing = true;
    m_player->Play(m_moviePath, pnlMain);
}

void TfrmDoubelScreen::StopVideo()
{
    m_player->Close();
    m_playing = false;
}

void TfrmDoubelScreen::ShowFigures(bool shown)
{
    for (int i = 0; i < 4; ++i) {
        lblCaptions[i]->setVisible(shown);
        lblValues[i]->setVisible(shown);
    }
}

} // namespace till
