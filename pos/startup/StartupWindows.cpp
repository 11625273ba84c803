/*
 * Opens each start-up dialog modally and hands its result back as a plain value. The dialogs live
 * on the stack: exec() blocks until the dialog closes, and the answer is then read from a public
 * field of the dialog, not from the result of exec(). The server page and the login page are one
 * dialog class, so the page has to be set before exec().
 */
#include "pos/startup/StartupWindows.h"

#include "pos/startup/ConnectToServer.h"
#include "pos/startup/LoginOptions.h"
#include "pos/startup/SelectShop.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace till {

int QtStartupDialogs::LoginOptions()
{
    TfrmLoginOptions dialog;
    dialog.exec();
    return dialog.intOptions;
}

bool QtStartupDialogs::ConnectToServer()
{
    TfrmConnectToServer dialog;
    dialog.SetPage(TfrmConnectToServer::ServerPage);
    dialog.exec();
    return dialog.blnIsConnected;
}

bool QtStartupDialogs::SelectShop()
{
    TfrmSelectShop dialog;
    dialog.exec();
    return dialog.blnSelect;
}

bool QtStartupDialogs::CashierLogin()
{
    return ShowCashierLogin();
}

bool ShowCashierLogin()
{
    TfrmConnectToServer dialog;
    dialog.SetPage(TfrmConnectToServer::LoginPage);
    dialog.exec();
    return dialog.blnIsLogin;
}

void InstallConnectingWindow()
{
    SetConnectingWindow([](bool shown) {
        static QPointer<QWidget> splash;
        if (shown) {
            if (!splash) {
                splash = new QWidget(nullptr, Qt::SplashScreen | Qt::WindowStaysOnTopHint);
                splash->setObjectName(QStringLiteral("frmSplash"));
                auto *text = new QLabel(QStringLiteral("Connecting with the server ,please wait..........."), splash);
                text->setObjectName(QStringLiteral("lblMsg"));
                auto *layout = new QVBoxLayout(splash);
                layout->setContentsMargins(24, 24, 24, 24);
                layout->addWidget(text);
            }
            // Connecting blocks this thread, so the window must be painted before the call
            // returns. User input is held back, so no click can start something else meanwhile.
            splash->show();
            splash->repaint();
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        } else if (splash) {
            splash->hide();
            // The QPointer turns null once the widget is deleted, and a later connection builds a
            // new one.
            splash->deleteLater();
        }
    });
}

} // namespace till
