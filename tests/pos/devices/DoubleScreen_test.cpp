// "双屏显示": design values on a first start, settings round-trip, "Run" on
// the last monitor, and the three display kinds driven through the timers.
#include "DeviceFixture.h"
#include "MessageRecorder.h"
#include "ReadabilityCheck.h"

#include "pos/devices/DoubleScreen.h"

#include <QCheckBox>
#include <QProcess>
#include <QComboBox>
#include <QFontComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

using namespace till;

namespace {

// Writes the calls it gets into the fixture's log instead of showing a video. The QObject base
// ties its lifetime to the owner it is given, while the log belongs to the fixture and must
// outlive it.
struct RecordingPlayer : QObject, ScreenPlayer {
    explicit RecordingPlayer(QObject *owner, QStringList *log) : QObject(owner), log(log) {}
    void Play(const QString &file, QWidget *) override { *log << "play " + file; }
    void Close() override { *log << "close"; }
    QStringList *log;
};

// Replaces the video player and the source of the bill's figures, so a test can change m_figures,
// call a tick by hand and look at the labels and the log. No test has to wait for the window's
// timers.
class DoubleScreen : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        m_prevMaker = SetScreenPlayerMaker([this](QObject *owner) { return new RecordingPlayer(owner, &m_log); });
        // The figures are read afresh at each call, so an assignment to m_figures takes effect at
        // the next tick.
        m_prevSource = SetCustomerFiguresSource([this] { return m_figures; });
    }
    void TearDown() override
    {
        // Both replacements hold a pointer to this fixture and must be gone before it is.
        SetScreenPlayerMaker(m_prevMaker);
        SetCustomerFiguresSource(m_prevSource);
        // Drops the monitor list that a test may have set by the address of a local variable.
        SetMonitorGeometries(nullptr);
        DeviceFixture::TearDown();
    }
    // The first caption answers for the whole group. isHidden reports the label's own state, not
    // whether its window is on the screen.
    static bool figuresShown(const TfrmDoubelScreen &w) { return !w.lblCaptions[0]->isHidden(); }

    ScreenPlayerMaker m_prevMaker;
    CustomerFiguresSource m_prevSource;
    QStringList m_log;
    CustomerFigures m_figures;
    MessageRecorder m_messages;
};

} // namespace

TEST(ScreenColours, StoredValuesHoldBlueHigh)
{
    EXPECT_EQ(ColorFromSetting(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(ColorFromSetting(0xFF0000), QColor(0, 0, 255));
    // Red goes into the lowest byte and blue into the highest: 0x12, 0x34, 0x56 become 0x563412.
    // Swapping the order would turn stored reds into blues.
    EXPECT_EQ(ColorToSetting(QColor(0x12, 0x34, 0x56)), 0x563412);
}

TEST_F(DoubleScreen, FirstStartShowsTheDesignAndSettingsRoundTrip)
{
    {
        TfrmDoubelScreen w;
        w.LoadScreenSettings();
        EXPECT_EQ(w.lblTopMain->text(), "Welcome");
        EXPECT_EQ(w.cbbTopMainSize->currentText(), "28");
        EXPECT_TRUE(w.rbPayment->isChecked());
        // With no settings stored the window shows the bill's figures, so the player must get
        // neither a play nor a close call.
        EXPECT_TRUE(m_log.isEmpty()) << "no video for the figures";

        w.edtTopMain->setText("欢迎光临");
        EXPECT_EQ(w.lblTopMain->text(), "欢迎光临") << "typing changes the label at once";
        w.edtAccMain->setText("Fresh bread daily");
        w.cbbAccMainSize->setCurrentIndex(w.cbbAccMainSize->findText("20"));
        w.cbbMainColor->setCurrentIndex(w.cbbMainColor->findText("Red"));
        // The colour chosen in the box reaches the captions at once, before anything is saved.
        EXPECT_EQ(w.lblCaptions[2]->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        EXPECT_EQ(w.lblAccMain->font().pointSize(), 20);
        w.rbBoth->setChecked(true);
        w.chkNoScroll->setChecked(true);
        w.SaveScreenSettings();
    }
    // Red is 0x0000FF in the stored order and is written as the decimal number 255.
    EXPECT_EQ(ReadIniString(PosContext.IniFileName, "doublescreen", "MainFontColor"), "255");
    EXPECT_EQ(ReadIniString(PosContext.IniFileName, "doublescreen", "ShowType"), "2");
    // The value 1 goes with the ticked "no scroll" box: it switches scrolling off, although the
    // key's name suggests the opposite.
    EXPECT_EQ(ReadIniString(PosContext.IniFileName, "doublescreen", "TopScroll"), "1");
    // The first window is already destroyed, so what this one shows can only come from the
    // settings file.
    TfrmDoubelScreen again;
    again.LoadScreenSettings();
    EXPECT_EQ(again.lblTopMain->text(), "欢迎光临");
    EXPECT_EQ(again.lblAccMain->text(), "Fresh bread daily");
    EXPECT_EQ(again.cbbAccMainSize->currentText(), "20");
    EXPECT_EQ(again.cbbMainColor->currentText(), "Red");
    EXPECT_TRUE(again.rbBoth->isChecked());
    EXPECT_TRUE(again.chkNoScroll->isChecked());
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(DoubleScreen, RunGoesToTheLastMonitor)
{
    TfrmDoubelScreen w;
    const QList<QRect> one{QRect(0, 0, 1024, 768)};
    SetMonitorGeometries(&one);
    // With one monitor Run gives its message and leaves the settings panel open, so the user is
    // not left with a bare window.
    w.Run();
    EXPECT_EQ(m_messages.texts(), QStringList{"You have only one monitor, you can not dual display！！"});
    EXPECT_FALSE(w.pnlSettings->isHidden());

    m_messages.clear();
    const QList<QRect> two{QRect(0, 0, 1024, 768), QRect(1024, 0, 800, 600)};
    SetMonitorGeometries(&two);
    w.show();
    w.Run();
    settle();
    EXPECT_TRUE(m_messages.empty());
    EXPECT_TRUE(w.pnlSettings->isHidden());
    // The second monitor starts at x = 1024, and the window must fill it exactly.
    EXPECT_EQ(w.geometry(), QRect(1024, 0, 800, 600));
    // The title is centred in the 800 pixels of that monitor with whole-number division: a label
    // 201 wide would stand at 299.
    EXPECT_EQ(w.lblTopMain->x(), (800 - w.lblTopMain->width()) / 2);

    // The sub-title scrolls 10 pixels a tick and comes back from the right.
    w.lblAccMain->move(15, w.lblAccMain->y());
    w.ScrollTick();
    EXPECT_EQ(w.lblAccMain->x(), 5);
    w.ScrollTick();
    // One more step would take the label from 5 to -5, past the left edge, so it starts again at
    // 700, still inside the window's width of 800.
    EXPECT_EQ(w.lblAccMain->x(), 700);
}

TEST_F(DoubleScreen, TheThreeDisplayKinds)
{
    set("doublescreen", "Moviepath", "/media/ad.mp4");
    // Kind 0 shows the figures only, 1 the video only, and 2 the video between bills and the
    // figures during one.
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        set("doublescreen", "ShowType", QString::number(kind));
        m_log.clear();
        m_figures = {};
        TfrmDoubelScreen w;
        w.show();
        settle();
        // The window is only created and shown here; it picks up the stored kind and film without
        // a call to LoadScreenSettings.
        EXPECT_EQ(m_log.contains("play /media/ad.mp4"), kind != 0);
        EXPECT_EQ(w.VideoPlaying(), kind != 0);

        // A bill under way.
        m_figures = {2, 41.3, 50, 8.7};
        w.ScrollTick();
        // After a scroll tick with a bill under way the figures timer must be running, except for
        // the kind that shows video only.
        EXPECT_EQ(w.tmrFigures->isActive(), kind != 1);
        w.FiguresTick();
        // For the video-only kind even a direct figures tick must leave the labels empty and
        // hidden.
        if (kind == 1) {
            EXPECT_EQ(w.lblValues[1]->text(), "");
            EXPECT_FALSE(figuresShown(w));
            continue;
        }
        EXPECT_EQ(w.lblValues[1]->text(), "41.30");
        EXPECT_EQ(w.lblValues[3]->text(), "8.70");
        EXPECT_TRUE(figuresShown(w));
        EXPECT_EQ(w.VideoPlaying(), false) << "the figures replace the video";

        // The next bill starts: zeros.
        m_figures = {};
        w.FiguresTick();
        // When all figures are zero the labels are blank, not 0.00. Kind 0 keeps the empty group
        // in view and its timer running; kind 2 hides the group, plays the video again and stops
        // the timer until another bill is noticed.
        EXPECT_EQ(w.lblValues[1]->text(), "");
        EXPECT_EQ(figuresShown(w), kind == 0);
        EXPECT_EQ(w.VideoPlaying(), kind == 2);
        EXPECT_EQ(w.tmrFigures->isActive(), kind == 0);
    }
}

// The customer reads the quantity as it is and money with two decimals.
TEST_F(DoubleScreen, TheFiguresShowMoneyWithTwoDecimals)
{
    // The amount 1.005 is held in binary slightly below its decimal value, so plain formatting to
    // two places would give 1.00; the expected text is 1.01. The large amounts must not turn into
    // exponent form, and a zero beside a non-zero figure is written as 0.00.
    const struct {
        CustomerFigures figures;
        QStringList texts; // quantity, amount, received, change
    } cases[] = {
        {{2, 41.3, 50, 8.7}, {"2", "41.30", "50.00", "8.70"}},
        {{0.375, 1.005, 0, 0}, {"0.375", "1.01", "0.00", "0.00"}},
        {{-1, -12.5, 0, 0}, {"-1", "-12.50", "0.00", "0.00"}},
        {{3, 9999999.99, 10000000, 0.01}, {"3", "9999999.99", "10000000.00", "0.01"}},
    };
    TfrmDoubelScreen w;
    w.show();
    settle();
    for (const auto &c : cases) {
        m_figures = c.figures;
        w.FiguresTick();
        QStringList shown;
        for (const QLabel *value : w.lblValues)
            shown << value->text();
        EXPECT_EQ(shown, c.texts);
    }
}

// The window is read at rest: a scrolling sub-title runs past the window's
// edge by design (it comes back from the right once it reaches the left), so
// the sub-title is read with scrolling switched off, and a tick of the
// scrolling timer, which may come at any time, leaves it where it is.
TEST_F(DoubleScreen, ReadsWhole)
{
    // Pictures are saved only when this variable names a folder; the checks run either way.
    const QString shots = qEnvironmentVariable("VELTO_SCREENSHOTS");
    if (!shots.isEmpty())
        QDir().mkpath(shots);
    set("doublescreen", "TopScroll", "1");
    for (const double scale : {1.0, 1.25}) {
        // Declared before the window, so the window is built with the scaled font already in force
        // and is destroyed before the scale is.
        FontScale font(scale);
        TfrmDoubelScreen w;
        w.show();
        settle();
        ASSERT_TRUE(w.chkNoScroll->isChecked());
        const QPoint place = w.lblAccMain->pos();
        w.ScrollTick();
        EXPECT_EQ(w.lblAccMain->pos(), place);
        const QStringList faults = faultsOf(&w);
        EXPECT_TRUE(faults.isEmpty()) << scale << "x font:\n" << faults.join('\n').toStdString();
        if (!shots.isEmpty())
            w.grab().save(QStringLiteral("%1/DoubleScreen_%2.png").arg(shots).arg(int(scale * 100)));
    }
}

// The real monitors of the platform: the offscreen platform with a file of
// two screens, and with its one screen.
TEST_F(DoubleScreen, RunOnAPlatformOfTwoScreensAndOfOne)
{
    const QString config = m_dir.filePath("screens.json");
    {
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"screens": [
            {"name": "counter", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
            {"name": "customer", "x": 1024, "y": 0, "width": 800, "height": 600, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}
        ]})");
    }
    struct Case {
        QString platform;
        QStringList expected;
    } cases[] = {
        {"offscreen:configfile=" + config,
         {"screens 2", "settings hidden", "window 1024,0 800x600", "screen 1024,0 800x600"}},
        {"offscreen",
         {"screens 1", "message You have only one monitor, you can not dual display！！", "settings shown"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.platform.toStdString());
        // Qt picks its platform when the application object is created, so each platform needs a
        // process of its own, told through the environment.
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", c.platform);
        child.setProcessEnvironment(env);
        child.start(QStringLiteral(VELTO_TWO_SCREENS), {m_dir.path()});
        ASSERT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        // The message contains full-width exclamation marks, so the output is decoded as UTF-8
        // before the lines are compared.
        QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // With one screen the window stays where it was: its place is not checked.
        if (c.expected.size() == 3)
            lines = lines.mid(0, 3);
        EXPECT_EQ(lines, c.expected);
    }
}
