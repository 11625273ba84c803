/*
 * Builds the till's first question, linked or off-net work, and holds the answer as a number.
 * Buttons and function keys both go through Choose, which stores the number before the dialog
 * closes. Showing resets it to 0, so a dialog left in another way reports no choice. The picture
 * loader serves the login dialog as well.
 */
#include "pos/startup/LoginOptions.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace till {

// The path starts at the program folder, not the working directory, so the picture is found
// however the till was started. A file that cannot be loaded gives a null pixmap, which hides the
// label and frees its place in the layout. The label needs a parent: setVisible(true) on one
// without would open it as a window.
void LoadSysFilePicture(QLabel *label, const QString &name)
{
    const QString file = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("SysFile/%1.jpg").arg(name));
    const QPixmap picture(file);
    label->setPixmap(picture);
    label->setVisible(!picture.isNull());
}

TfrmLoginOptions::TfrmLoginOptions(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLoginOptions"));
    setWindowTitle(QStringLiteral("Work mode options"));

    auto *photo = new QLabel(this);
    photo->setObjectName(QStringLiteral("imgLoginPhoto"));
    LoadSysFilePicture(photo, QStringLiteral("LoginPhoto"));

    auto *lblOnline = new QLabel(QStringLiteral("Linked-Net Sale: every sale is saved on the server at once."), this);
    lblOnline->setObjectName(QStringLiteral("lblOnline"));
    auto *lblOffline = new QLabel(
        QStringLiteral("Off-net sale: the till works on its own store and sends its sales when it is linked again."), this);
    lblOffline->setObjectName(QStringLiteral("lblOffline"));
    lblOffline->setWordWrap(true);
    lblHint = new QLabel(QStringLiteral("（Hint：must be Linked-Net for the first time to use the system）"), this);
    lblHint->setObjectName(QStringLiteral("lblHint"));

    btnOnline = new QPushButton(QStringLiteral("Linked-Net Sale[F4]"), this);
    btnOnline->setObjectName(QStringLiteral("btnOnline"));
    btnOffline = new QPushButton(QStringLiteral("Off-net sale[F5]"), this);
    btnOffline->setObjectName(QStringLiteral("btnOffline"));
    for (QPushButton *b : {btnOnline, btnOffline}) {
        // Keeps Enter from picking a work mode by itself.
        b->setAutoDefault(false);
        b->setMinimumHeight(48);
    }

    auto *texts = new QVBoxLayout;
    texts->addWidget(lblOnline);
    texts->addWidget(lblOffline);
    texts->addWidget(lblHint);
    texts->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnOnline);
    buttons->addWidget(btnOffline);
    texts->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(photo);
    layout->addLayout(texts);

    connect(btnOnline, &QPushButton::clicked, this, [this] { Choose(1); });
    connect(btnOffline, &QPushButton::clicked, this, [this] { Choose(2); });
}

void TfrmLoginOptions::Choose(int option)
{
    intOptions = option;
    accept();
}

void TfrmLoginOptions::showEvent(QShowEvent *event)
{
    intOptions = 0;
    QDialog::showEvent(event);
}

void TfrmLoginOptions::keyPressEvent(QKeyEvent *event)
{
    // The modifiers must be none at all, so Alt+F4 is not taken as linked-net sale and goes to
    // QDialog with the other keys, Esc among them.
    if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F4)
        Choose(1);
    else if (event->modifiers() == Qt::NoModifier && event->key() == Qt::Key_F5)
        Choose(2);
    else
        QDialog::keyPressEvent(event);
}

} // namespace till
