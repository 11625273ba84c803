#pragma once
#include "core/framework/RootDialog.h"
#include "core/windows/WindowRegistry.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// The company record ("Company Info"): the one row of JBOrgan, whose
// OrganCode is the organisation code that prefixes new master-data keys and
// running document numbers. Object name "frmOrgan"; opened modally from the
// main menu.
//
// On show the row is read ("select * from JBOrgan", the first by OrganNO);
// the "Organ ID" edit is read-only when the view V_CheckUsedFlag of the
// account set returns a row (the code is already used by stored data). An
// account set without that view does not lock the code.
//
// "OK" checks the entries (CheckOrgan, first failing rule wins, with its
// message and the edit focused), then saves:
//   1. the JBOrgan row is written (added when the table was empty) in a
//      transaction on the shared connection;
//   2. while that transaction is still open, AccountInfo.OrgDptNo of the open
//      set (LoginContext.AccountNo) is set in the account register (register
//      connection);
//   3. the account transaction commits; should that fail, the register gets
//      its previous code back.
// Any failure shows "Saving has failed" and leaves both databases as they
// were; on success LoginContext.OrgDptNo is the new code and the dialog
// closes. F2 shows or hides the main window's developer menu (system
// administrators only).
class TfrmOrgan : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmOrgan(QWidget *parent = nullptr);

    // The registry entry of the class (a modal dialog).
    static WindowClass windowClass();

    QLineEdit *suidbOrganNO;   // "Code"      -> OrganNO
    QLineEdit *suidbOrganCode; // "Organ ID"  -> OrganCode (4 digits)
    QLineEdit *suidbOrganName; // "Name"      -> OrganName
    QLineEdit *suidbTelephone; // "Tel"       -> Telephone
    QLineEdit *suidbFax;       // "Fax"       -> Fax
    QLineEdit *suidbLegMan;    // "Legal "    -> LegMan
    QLineEdit *suidbAddress;   // "Address"   -> Address
    QLineEdit *suidbEmail;     // "Email"     -> Email
    QLineEdit *suidbUrl;       // "URL"       -> Url
    QLineEdit *suidbMemo;      // "Memo"      -> Memo
    QPushButton *btnOK;
    QPushButton *btnCancel;

    // The rules of "OK", in order.
    enum class TOrganCheck {
        Ok,
        NoCode,        // "The Code of the company can not be empty!"
        NoOrganId,     // "The COrgan ID can not be empty!"
        NoName,        // "The Name of the company can not be empty!"
        NotFourDigits, // "机构标志应为4位数！"
        LeadingZero,   // "机构标志第一位数不能为0 ！"
        TooLarge,      // "The Organ Id can not be greater than 1999!"
        NotInteger,    // no message
    };
    static TOrganCheck CheckOrgan(const QString &code, const QString &organId, const QString &name);

    // Reads the company row into the edits (on show).
    void OpenOrgan();
    bool HasRow() const { return m_hasRow; }
    bool OrganCodeLocked() const;
    // "OK": checks and saves; true when saved (the dialog then closes).
    bool SaveOrgan();

protected:
    void IniForm() override;
    bool FormKeyDown(QWidget *control, QKeyEvent *event) override;

private:
    QList<QLineEdit *> edits() const;
    bool m_hasRow = false;
    QString m_loadedNo; // OrganNO of the row read
};

// The workstation defaults ("Default selection"): the warehouse, client and
// supplier that new documents of this workstation start with, kept in the
// settings file (LoginContext.ConfigFileName), section Select, keys StoreNo,
// ClientNo and SupplierNo. Object name "frmSelectSET"; opened modally.
//
// Each box is a drop-down list showing names with the keys behind them: an
// empty first entry (no default), then the rows in use (StopFlag 0 or empty)
// of JBStore, JBClient and JBSupplier in key order. On show the entry of the
// stored key is selected, or the empty entry when there is none (a stopped
// or deleted default). "OK" stores the selected keys (the empty entry clears
// the default) in the file and in LoginContext.DefaultStoreNo,
// DefaultClientNo and DefaultSupplierNo, then closes; a file that cannot be
// written is reported and nothing changes. "close" closes without changes.
class TfrmSelectSET : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmSelectSET(QWidget *parent = nullptr);

    static WindowClass windowClass();

    QComboBox *dbcmbStore;    // "Warehouse": StoreName, key StoreNo
    QComboBox *dbcmbClient;   // "Client": ClientName, key ClientNo
    QComboBox *dbcmbSupplier; // "Supplier": SupplierName, key SupplierNo
    QPushButton *btnOK;
    QPushButton *btnClose;

    // Fills the three lists and selects the stored keys (on show).
    void ReadDefaults();
    // The key of the entry a list shows; empty for the empty entry.
    static QString SelectedKey(const QComboBox *list);
    // "OK": true when stored (the dialog then closes).
    bool SaveDefaults();

protected:
    void IniForm() override;
};
