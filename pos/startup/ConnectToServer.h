#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace till {

// "Login": the server page stores the server connection of the linked-net
// sale (ConnectSet ServerName, DBAName and the scrambled DBAPSW, in an
// owner-only file); the login page logs a cashier of the till's shop in.
// The opener sets the page (SetPage), shows the dialog modally and reads
// blnIsConnected or blnIsLogin, both false again on every show. A typed
// password is masked, checked only against the stored hashes, and never
// written anywhere.
class TfrmConnectToServer : public QDialog
{
    Q_OBJECT
public:
    enum Page { ServerPage = 0, LoginPage = 1 };
    explicit TfrmConnectToServer(QWidget *parent = nullptr);

    bool blnIsConnected = false; // out: the server page saved a working connection
    bool blnIsLogin = false;     // out: a cashier logged in

    void SetPage(Page page);
    Page CurrentPage() const;

    // Server page.
    QLineEdit *edtServer;   // "Server Name", starts with "."
    QLineEdit *edtUser;     // "Administrator Name", starts with "sa"
    QLineEdit *edtPassword; // "Administrator Password", masked
    QPushButton *btnTryConnect, *btnServerOK, *btnServerCancel;
    // "Try Connect": tests the trimmed texts and says whether they work;
    // nothing is stored.
    bool TryConnect();
    // "OK": tests the texts and, when they work, stores them and closes.
    bool SaveServer();

    // Login page.
    QLabel *lblShopName;
    QLineEdit *edtCode;
    QLineEdit *edtCashierPassword; // masked
    QPushButton *btnLoginOK, *btnLoginCancel, *btnKeyboard;
    // "OK" or Enter in the password: CheckCashierLogin; the matched cashier
    // becomes PosContext's, blnIsLogin is set and the dialog closes.
    bool Login();
    // "Keyboard": the program named by [Programs] Keyboard of the settings
    // file, else the on-screen keyboard for the code or password edit.
    void Keyboard();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QStackedWidget *m_pages;
    QLineEdit *m_keyboardTarget = nullptr;
};

} // namespace till
