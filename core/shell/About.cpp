/*
 * Shows the product name, edition and version in a dialog. The constructor creates the widgets,
 * and FormShow fills in the texts, so these are read anew whenever it runs. The logo is the
 * exception: it is chosen by LoginContext.SoftwareName during construction, so that name has to be
 * set before the dialog is created.
 */
#include "core/shell/About.h"

#include "core/routines/DbAdmin.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/shell/Main.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmAbout::TfrmAbout(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmAbout"), parent)
{
    setWindowTitle(QStringLiteral("About"));
    auto *layout = new QVBoxLayout(this);

    auto *logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("imgLogo"));
    logo->setAlignment(Qt::AlignCenter);
    TfrmLogoImage::instance()->LoadImage(LoginContext.SoftwareName, logo);
    layout->addWidget(logo);

    lblSoftwareName = new QLabel(this);
    lblSoftwareName->setObjectName(QStringLiteral("lblSoftwareName"));
    QFont title = lblSoftwareName->font();
    title.setBold(true);
    // The size follows the label's own font: 10 points become 13.
    title.setPointSizeF(title.pointSizeF() * 1.3);
    lblSoftwareName->setFont(title);
    layout->addWidget(lblSoftwareName);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Edition:"), this), 0, 0);
    lblVesion = new QLabel(this);
    lblVesion->setObjectName(QStringLiteral("lblVesion"));
    grid->addWidget(lblVesion, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Version:"), this), 1, 0);
    lblVersionNo = new QLabel(this);
    lblVersionNo->setObjectName(QStringLiteral("lblVersionNo"));
    grid->addWidget(lblVersionNo, 1, 1);
    // The value column takes the spare width, so the captions stay as narrow as their text.
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);

    auto *buttons = new QHBoxLayout;
    // The stretch in front of the button pushes it to the right edge.
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    buttons->addWidget(btnOK);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, [this] { accept(); });
}

WindowClass TfrmAbout::windowClass()
{
    return MakeWindowClass<TfrmAbout>(QStringLiteral("TfrmAbout"), QStringLiteral("About"), WindowKind::Dialog, WindowOpenMode::Dialog);
}

void TfrmAbout::FormShow()
{
    TfrmRootDialog::FormShow();
    lblSoftwareName->setText(LoginContext.SoftwareName);
    lblVesion->setText(QStringLiteral("Pos(Back)"));
    // Queries the shared connection, so it must be open by now. A version of "2.1" would be shown
    // as "V2.1".
    lblVersionNo->setText(QStringLiteral("V") + GetDatabaseVersion(DMFM.PADOConnetion1()));
}
