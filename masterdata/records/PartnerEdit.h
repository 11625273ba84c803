#pragma once
// What the supplier and client windows share: the edit dialog of a partner
// (type and salesman pickers, terms, opening figures whose change moves the
// balance) and the "Quickly Search" panel of their lists.
#include "core/framework/RootBaseInfo.h"
#include "core/framework/RootSet.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

// The columns and texts that make a partner dialog a supplier or a client one.
struct PartnerKind {
    const char *formName;       // "frmSupplierEdit"
    const char *title;          // "Supplier Edit"
    const char *codeField;      // "SupplierCode"
    const char *nameField;      // "SupplierName"
    const char *typeKey;        // "SupplierTypeNo"
    const char *typeName;       // "SupplierTypeName"
    const char *typeCaption;    // "Supplier Type"
    const char *typeTree;       // "TfrmSupplierType"
    const char *balanceField;   // "NeedPay": opening amount plus what was posted
    const char *dayMaxField;    // "PDayMax"
    const char *amountMaxField; // "PAmountMax"
    const char *pricePrefix;    // "Purchase price "
    const char *address2Caption;
    const char *preCaption;     // "Initial Payable"
    const char *countField, *countCaption;
    const char *amountField, *amountCaption;
    const char *nameEmpty, *codeEmpty;
    bool sellerEnterPicks;      // Enter in the salesman edit opens the lookup
};

// The edit dialog of a supplier or client row.
//
// Opening balances: the row's balance (NeedPay / NeedRecive) is the opening
// amount (PreAmount) plus what documents posted. A new row starts with its
// balance equal to its opening amount. A changed opening amount is written
// together with the balance in one statement that moves the balance by the
// difference to the opening amount stored at that moment, so postings made
// by other connections while the dialog was open are kept; the balance
// column itself is never written back from the dialog.
class TfrmPartnerEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    TfrmPartnerEdit(const PartnerKind &kind, QWidget *parent);

    QTabWidget *pgcInfo;
    QWidget *tsBase, *tsInitial;
    QLineEdit *suidbCode, *suidbName, *edtType, *edtEmployee;
    QToolButton *btnType, *btnEmployee;
    QLineEdit *suidbTel, *suidbFax, *suidbLinkMan, *suidbMobile, *suidbPostNo, *suidbEmail, *suidbAddress,
        *suidbSendAddress, *suidbUrl, *suidbDayMax, *suidbAmountMax, *suidbBankNo, *suidbBankAccount;
    QLineEdit *suidbPreAmount, *suidbCount, *suidbAmount;
    QComboBox *cmbPriceLevel, *cmbAccounType;
    QCheckBox *chkStop;
    QPlainTextEdit *suidbMemo;

    void IniForm() override;
    bool ValidateData() override;
    bool SaveData() override;
    void AddData() override;
    // "......." of the type: the type tree as a picker.
    void TypeClick();
    // "......." of the salesman: the employee lookup over salesmen.
    void EmployeeClick();
    bool FormKeyDown(QWidget *control, QKeyEvent *event) override;

protected:
    void SaveRefused() override;
    // The basic page's grid, for a dialog's own rows (rows from `nextRow` on).
    QGridLayout *baseGrid;
    int nextRow = 0;
    const PartnerKind &kind() const { return m_kind; }

private:
    PartnerKind m_kind;
};

// The "Quickly Search" panel of a partner list: "Code:" and "Name:" with
// "Search", shown and hidden by the toolbar button "Quickly Search".
class QuickSearchPanel : public QWidget
{
    Q_OBJECT
public:
    // Puts the panel above the list of `window` and its button into the
    // window's toolbar; `codeColumn` and `nameColumn` are the columns of the
    // list's SQL text the two texts are looked for in.
    QuickSearchPanel(TfrmRootBaseInfo *window, const QString &codeColumn, const QString &nameColumn);

    QLineEdit *edtCode, *edtName;
    QPushButton *btnSearch;
    QAction *actQuickSearch;

    // The condition of the two texts (each only when filled, values bound).
    SqlCondition Condition() const;
    // Lists the rows of the window's condition and the texts, from the first.
    void SearchClick();

private:
    TfrmRootBaseInfo *m_window;
    QString m_codeColumn, m_nameColumn;
};
