#pragma once
#include "core/account/AccountRegister.h"
#include "core/framework/RootDialog.h"

#include <QString>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QWidget;

// The account-set dialog ("Account-book parameter "): page 0 makes a new set,
// page 1 edits a set's options. The opener selects the page (SelectPage, or
// the property "DialogPage") before showing it; page 1 then shows the options
// of the set in use (LoginContext.AccountNo).
//
// Page 0 "Next" checks the names (CheckAccount; the focus goes to the field a
// rule names), then makes the set (CreateAccountSet) from the empty template
// "Data/Vlto.dat", the demo template "Data/yszt.dat" or, with "Vista OS"
// ticked, from a backup file the operator picks; a progress window and the
// busy cursor show while it works. After success AccountName and DBName hold
// the new set's names and the dialog asks whether to set its options: No
// closes it, Yes turns to page 1 on the new set.
//
// Page 1 "OK" writes the options (WriteAccountOptions: at most one set is the
// point-of-sale set) and, for the set in use, copies them into LoginContext.
class TfrmCreateAccount : public TfrmRootDialog
{
    Q_OBJECT
    Q_PROPERTY(int DialogPage READ ActivePage WRITE SelectPage)
public:
    enum { CreationPage = 0, OptionsPage = 1 };

    explicit TfrmCreateAccount(QWidget *parent = nullptr);
    ~TfrmCreateAccount() override;

    // The new set's names after a successful creation; empty until then.
    QString AccountName;
    QString DBName;
    // Where the templates lie (Data/Vlto.dat, Data/yszt.dat, New.dat).
    QString ProgramFolder;

    void SelectPage(int page);
    int ActivePage() const;

    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2;

    // ---- Page 0: creation.
    QLineEdit *suiedtAccountName, *suiedtDBName;
    QRadioButton *suichkEmpty, *suichkDemo;
    QCheckBox *suichkVista;
    QLineEdit *suiedtAttachFile;  // the backup file of "Vista OS"
    QPushButton *suibtAttachFile; // picks it
    QPushButton *suibtNext, *suibtCCancel;

    // ---- Page 1: options of the register row.
    QCheckBox *suidbchkMiStorage, *suidbchkUCostSale, *suidbchkPrintPrivew, *suidbUsesOA, *suidbchkPosFlag;
    QGroupBox *suiSaleGetType;
    QDoubleSpinBox *suiCPriceY;
    QGroupBox *suiBuyGetType;
    QDoubleSpinBox *suiCpriceX;
    QComboBox *suicmbGetBillType;
    QLabel *Label7;
    QSpinBox *suiOrderNo;
    QComboBox *suicmbStoreType;    // hidden
    QCheckBox *suidbchkBirthAlarm; // hidden
    QSpinBox *suidbeBDay;          // hidden
    QPushButton *suibtSave, *suibtCancel;

    // The selling- and purchase-price rules (0-3) of the two groups.
    int SaleGetType() const;
    void SetSaleGetType(int rule);
    int BuyGetType() const;
    void SetBuyGetType(int rule);

    // The names' checks of page 0, with the names trimmed; a failing rule
    // shows its message and focuses its field. True when they pass.
    bool CheckAccount(const QString &accountName, const QString &dbName);
    // Page 1 on opening: the options of the set in use.
    void IniForm() override;
    // Shows the options of the registered set `accountNo`; false (with a
    // message) when it cannot be read.
    bool OpenOptions(int accountNo);
    // The options as the controls show them, on the row shown.
    TAccountInfo Options() const;

    // Adds the class to the window registry (a modal dialog); harmless when
    // it is there already.
    static void Register();

public slots:
    void suibtNextClick();
    void suibtCCancelClick();
    void suibtAttachFileClick();
    void suidbchkPosFlagClick(bool checked);
    void suicmbGetBillTypeChange(int index);
    void suibtSaveClick();
    void suibtCancelClick();

protected:
    void FormShow() override;

private:
    void buildCreationPage();
    void buildOptionsPage();
    void showOptions(const TAccountInfo &row);

    TAccountInfo m_row; // the register row page 1 edits
    bool m_rowLoaded = false;
    QButtonGroup *m_saleRules;
    QButtonGroup *m_buyRules;
};
