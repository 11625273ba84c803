#pragma once
#include "pos/home/TillForm.h"

#include <functional>

class QRadioButton;

namespace till {

// "Dowload Options": the sale screen's download command (online only).
// Clicking a choice, F4/F5, or Enter on a focused choice runs the download
// (1 incremental, 2 entire) and closes; the dialog cannot be closed while
// the download runs.
class TfrmDownloadOptions : public TillDialog
{
    Q_OBJECT
public:
    explicit TfrmDownloadOptions(QWidget *parent = nullptr);

    QRadioButton *rbIncrease, *rbEntire;
    // Runs the download (the program's seam unless tests install another).
    std::function<void(int mode)> Download;

    void Start(int mode);
    bool Downloading() const { return m_down; }
    // Esc: refused while the download runs.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_down = false;
};

} // namespace till
