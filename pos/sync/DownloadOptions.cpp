/*
 * Offers the two kinds of download and runs the chosen one while the dialog stays open. Clicks,
 * F4/F5 and Enter on a focused choice all end in Start, which calls the replaceable Download
 * function and then accepts the dialog. The m_down flag is what Start, closeEvent and reject
 * share: while it is set, a second start and both ways of closing are refused.
 */
#include "pos/sync/DownloadOptions.h"

#include "pos/core/TillSeams.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace till {

TfrmDownloadOptions::TfrmDownloadOptions(QWidget *parent) : TillDialog(parent)
{
    setObjectName(QStringLiteral("frmDownloadOptions"));
    setWindowTitle(QStringLiteral("Dowload Options"));
    rbIncrease = new QRadioButton(QStringLiteral("Increase download[F4]"), this);
    rbIncrease->setObjectName(QStringLiteral("rbIncrease"));
    rbEntire = new QRadioButton(QStringLiteral("Entire downloading[F5]"), this);
    rbEntire->setObjectName(QStringLiteral("rbEntire"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(rbIncrease);
    layout->addWidget(rbEntire);
    Download = [](int mode) { TillSeams::current().DownloadBaseData(mode); };
    connect(rbIncrease, &QRadioButton::clicked, this, [this] { Start(1); });
    connect(rbEntire, &QRadioButton::clicked, this, [this] { Start(2); });
    resize(320, 120);
}

void TfrmDownloadOptions::Start(int mode)
{
    // A click or key can arrive while Download handles events; it must not start a second run
    // inside the first.
    if (m_down)
        return;
    m_down = true;
    if (Download)
        Download(mode);
    m_down = false;
    // The dialog closes whether or not the download succeeded, since Download returns no result.
    accept();
}

void TfrmDownloadOptions::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F4 || event->key() == Qt::Key_F5) {
        Start(event->key() == Qt::Key_F4 ? 1 : 2);
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && (rbIncrease->hasFocus() || rbEntire->hasFocus())) {
        Start(rbIncrease->hasFocus() ? 1 : 2);
        return;
    }
    TillDialog::keyPressEvent(event);
}

void TfrmDownloadOptions::closeEvent(QCloseEvent *event)
{
    if (m_down)
        event->ignore();
    else
        TillDialog::closeEvent(event);
}

// Esc arrives here without a close event, so the check in closeEvent alone would not stop it.
void TfrmDownloadOptions::reject()
{
    if (!m_down)
        TillDialog::reject();
}

} // namespace till
