#pragma once
#include "pos/home/TillForm.h"

#include <QList>
#include <QRect>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QWidget;

namespace till {

// The figures of the bill under way the customer screen shows (all zero
// when no bill is under way). The sale screen installs its source.
struct CustomerFigures {
    double TotalQty = 0, TotalAmount = 0, ReceivedAmount = 0, ChangeAmount = 0;
    bool any() const { return TotalQty != 0 || TotalAmount != 0 || ReceivedAmount != 0 || ChangeAmount != 0; }
};
using CustomerFiguresSource = std::function<CustomerFigures()>;
// Returns the previous source; an empty one shows zeros.
CustomerFiguresSource SetCustomerFiguresSource(CustomerFiguresSource source);

// Plays the advertising video inside a widget (Qt Multimedia in the
// program; tests install their own).
class ScreenPlayer {
public:
    virtual ~ScreenPlayer() = default;
    // Opens `file` filling `area` and plays it.
    virtual void Play(const QString &file, QWidget *area) = 0;
    virtual void Close() = 0;
};
// Makes the player of a new customer screen; returns the previous maker.
using ScreenPlayerMaker = std::function<ScreenPlayer *(QObject *owner)>;
ScreenPlayerMaker SetScreenPlayerMaker(ScreenPlayerMaker maker);

// The monitors' geometries, the last one being the customer's (the
// QScreen list unless tests install their own).
QList<QRect> MonitorGeometries();
void SetMonitorGeometries(const QList<QRect> *geometries);

// Colours are stored as the integers of the settings file (blue in the high
// byte, red in the low one).
QColor ColorFromSetting(int value);
int ColorToSetting(const QColor &color);

// "双屏显示": the customer screen on the second monitor, with its own
// settings panel (section `doublescreen` of the settings file). Opened
// without being modal by the sale screen (Ctrl+D).
class TfrmDoubelScreen : public TillDialog
{
    Q_OBJECT
public:
    explicit TfrmDoubelScreen(QWidget *parent = nullptr);
    ~TfrmDoubelScreen() override;

    QFrame *pnlSettings;
    QPushButton *btnSelectVideo, *btnTopPicture, *btnMainPicture, *btnRun, *btnSave;
    QLineEdit *edtTopMain, *edtAccMain;
    QFontComboBox *cbbTopMainFont, *cbbAccMainFont, *cbbMainFont;
    QComboBox *cbbTopMainSize, *cbbAccMainSize, *cbbMainSize;
    QComboBox *cbbTopMainColor, *cbbAccMainColor, *cbbMainColor;
    QRadioButton *rbPayment, *rbVideo, *rbBoth;
    QButtonGroup *grpShowType;
    QCheckBox *chkTopPic, *chkMainPic, *chkNoScroll;

    QFrame *pnlTop, *pnlMain;
    QLabel *imgTop, *imgMain, *lblTopMain, *lblAccMain;
    QLabel *lblCaptions[4], *lblValues[4];
    QTimer *tmrScroll, *tmrFigures;

    void LoadScreenSettings();
    void SaveScreenSettings();
    // "Run": onto the last monitor (refused with one monitor).
    void Run();
    // The two timers' work.
    void ScrollTick();
    void FiguresTick();
    // The choices of the three file buttons.
    void VideoChosen(const QString &file);
    void TopPictureChosen(const QString &file);
    void MainPictureChosen(const QString &file);

    int ShowType() const;
    bool VideoPlaying() const { return m_playing; }
    QString MoviePath() const { return m_moviePath; }

    void FormShow() override { LoadScreenSettings(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ApplyFonts();
    // Fills `area` with the picture `file` and stores it under `key`.
    bool ShowPicture(QLabel *area, const QString &file, const QString &key);
    void PlayVideo();
    void StopVideo();
    void ShowFigures(bool shown);
    void LayOutTitles();

    ScreenPlayer *m_player;
    bool m_playing = false;
    int m_titleWidth = 0; // the monitor's width once running
    QString m_moviePath, m_topPicture, m_mainPicture;
};

} // namespace till
