#pragma once
#include "core/framework/RootDialog.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

class DataGrid;
class DataSet;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;

// The login wizard ("SyseTem Set"): the server page (0), the account-set page
// (1) and the operator page (2). The opener selects the page (SelectPage, or
// the property "DialogPage") before showing it; start-up shows page 1 after
// a successful connection and page 0 after a failed one, "Change
// Account-book" page 1, "Change Operator" page 2 (see core/StartupFlow.h,
// which also brings the previous set and operator back when a change is
// cancelled).
//
// The work is done by the account-register routines (core/AccountRegister.h,
// core/AccountSet.h); the wizard shows their results. Choosing a set opens it
// first and changes the login state only when it opened.
//
// Hidden keys, with Ctrl, Alt and Shift held, once the account list has been
// opened: Y hides the current set from the list, X shows every set again, Z
// opens the upgrade package maker and then data processing. Each asks for the
// system administrator's confirmation (TfrmOpertorLogin) and is logged in the
// operation log of the set the administrator confirmed on. The upgrade
// package maker (TfrmCreateUpgrade) and data processing
// (TfrmSelectDateNDisc) open through the window registry: until they are
// registered the Z key does nothing.
class TfrmUseAccount : public TfrmRootDialog
{
    Q_OBJECT
    Q_PROPERTY(int DialogPage READ ActivePage WRITE SelectPage)
public:
    enum { ServerPage = 0, AccountPage = 1, LoginPage = 2 };

    explicit TfrmUseAccount(QWidget *parent = nullptr);
    ~TfrmUseAccount() override;

    // ---- Results, read by the opener after the modal show.
    int Loginflag = 0;                        // 1 once an operator logged in
    int SelectAccountFlag = 0;                // 1 once the program switched to a chosen set
    QString strUseNo, strUseCode, strUseName; // the operator found by the login check

    // The settings file ("ConfigServer.ini") and the program folder
    // (account.qel, Data/): LoginContext.ConfigFileName and its folder, or the
    // program's own folder when that is not set.
    QString ConfigFile;
    QString ProgramFolder;

    // ---- Pages.
    void SelectPage(int page);
    int ActivePage() const;

    // ---- Controls.
    QTabWidget *pageControl;
    QWidget *tbsConnect, *tbsSelectAccount, *tbsLogin;
    // Server page.
    QLineEdit *suiSerName, *suiSaName, *suiSAPasssword;
    QPushButton *suibtTestConnect, *suibtConnectNext, *suibtConnectCancel;
    QLabel *lblRemote;
    // Account-set page.
    DataSet *dtsAccount;
    DataGrid *dbgAccount;
    QPushButton *suibtCreate, *suibtDelete, *suibtAccountNext, *suibtAccountCancel, *suibtAccountPrevious;
    QPushButton *suibtNew; // "数据处理", never shown
    // Operator page.
    QComboBox *suicmbName;
    QLineEdit *suidbPassWord;
    QLabel *imgLogo;
    QPushButton *suibtLoginPrevious, *suibtEnter, *suibtLoginCancel;

    // ---- Operations.
    // Prepares the selected page: page 0 shows the stored server and login,
    // page 1 (re)opens the account list, page 2 fills the operator list.
    void IniForm() override;
    // Page 1 "Next": opens the list's current set; true when it opened.
    bool GetAccountSet();
    // The login check (the names as given); keeps the operator found in
    // strUseNo, strUseCode and strUseName. Changes no login state.
    bool CheckOPerator(const QString &name, const QString &password);
    // Fills the operator list with the open set's operators, selecting the first.
    void IniOperator();
    // True once the account list has been opened (the hidden keys act).
    bool AccountListOpened() const { return m_listOpened; }

    // The hidden keys (see the class comment).
    void HideAccountKey();
    void ShowAllAccountsKey();
    void DataProcessingKey();
    // The administrator who confirmed the data-processing key.
    QString ProcessingAdmin;

    // What the "Remote assistance" label starts: the main window's launcher
    // (the same question and program as its menu command). Nothing when none
    // is set.
    static void SetRemoteAssistance(std::function<void(QWidget *owner)> launcher);
    // What data processing runs for the current set (source database, its
    // point-of-sale flag, the administrator who confirmed the key); set by
    // the program. Without one "数据处理" only opens its date dialog.
    using DataProcessingRun =
        std::function<void(QWidget *owner, const QString &sourceDb, int posFlag, const QString &admin)>;
    static void SetDataProcessing(DataProcessingRun run);

    // Adds the class to the window registry (a modal dialog); harmless when
    // it is there already.
    static void Register();

    bool FormKeyDown(QWidget *control, QKeyEvent *event) override;

public slots:
    void TryConnectClick();
    void ConnectNextClick();
    void AccountNextClick();
    void CreateAccountClick();
    void DeleteAccountClick();
    void AccountPreviousClick();
    void LoginPreviousClick();
    void EnterClick();
    void CancelClick();
    void suibtNewClick();
    void RemoteAssistanceClick();

protected:
    void FormShow() override;

private:
    void buildServerPage();
    void buildAccountPage();
    void buildLoginPage();
    void openAccountList();
    QString confirmationDatabase();
    bool withAdministrator(const QString &dbName,
                           const std::function<void(const QSqlDatabase &db, const QString &admin)> &action);

    bool m_listOpened = false;
};
