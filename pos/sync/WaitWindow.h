#pragma once
#include <QWidget>

class QLabel;
class QProgressBar;

namespace till {

// The front-desk message window the download and the up-sending show while
// they run: no title bar, the text of the step under way and a running bar.
// It lives on the stack of the work it shows and goes with it.
class TfrmWaitMsg : public QWidget {
    Q_OBJECT
public:
    explicit TfrmWaitMsg(QWidget *parent = nullptr);

    // Shows the window with `text` and paints it at once: the work runs on
    // this thread, so nothing else would paint it before the work ends.
    void ShowText(const QString &text);

    QLabel *lblMsg = nullptr;
    QProgressBar *pbRunning = nullptr;
};

} // namespace till
