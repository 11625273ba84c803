#pragma once
#include "core/framework/RootMDI.h"
#include "documents/engine/RedCopy.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

class DataBinding;
class DataGrid;
class DataSet;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QToolBar;
struct ReportColumn;

// The base window of every business document: one header row (dtsMain) and
// its line rows (dtsDetail), opened from the SQL dictionary keys strMDataSQL
// and strDDataSQL; header and lines are stored in strMTableName and
// strDTableName, joined on OrderNo, lines numbered by SerialNo.
//
// A concrete document sets the properties below in its constructor, adds its
// own header controls to pnlMain (binding them with dsMain) and overrides the
// hooks (ValidateBill, CheckBill, UnCheckBill, RedBill, DeleteBill, …).
//
// The window works in three states (SetsuiToolar): 1 adding, 2 editing,
// 3 browsing. Saving runs in one transaction on the shared connection: the
// definitive number, deleting the stored copy and inserting header and lines
// again; any error rolls all of it back and leaves the bill in its state.
// Audit, anti-audit and reversal each run in one transaction too, with the
// document's posting hook inside it and the status stamps written by the base.
//
// Guarded actions follow the operator's rights: no state enables an action
// whose Tag is 0 (setActionEnabled).
class TfrmRootOrder : public TfrmRootMDI
{
    Q_OBJECT
public:
    enum ToolbarState { tsAdd = 1, tsEdit = 2, tsBrowse = 3 };
    static constexpr int PadLineCount = 30;

    explicit TfrmRootOrder(const QString &name = QString(), QWidget *parent = nullptr);
    ~TfrmRootOrder() override;

    // ---- Properties a document sets (strMDataSQL, strDDataSQL,
    // strMTableName and strDTableName are those of TfrmRoot).
    QString strMTableID = QStringLiteral("OrderNo"); // replaced by the dictionary's key column
    QString strDTableID = QStringLiteral("OrderNo");
    QString strJBBillName;      // bill type for numbering; strMTableName when empty
    QStringList slstFieldNames; // footer: the first shows "Total", the others their sum
    // Header columns saved as the footer sum of the same line column; empty:
    // every summed footer column the header has.
    QStringList slstHeaderSums;
    QString strEmptyLineField = QStringLiteral("GoodsNo"); // lines without it are dropped on saving
    // The refusals of the state checks that audit, anti-audit and reversal
    // run under the bill's lock; a document gives its own wording.
    struct TStateTexts {
        QString EmptyAudit = QStringLiteral("The empty bill can not be audited!");
        QString Audited = QStringLiteral("The bill  has  audited,it can not be audited again!");
        QString NotAudited = QStringLiteral("The bill has not been audited,it can not be anti-audited!");
        QString RedNotAudited = QStringLiteral("The bill has not been audited,it can not be invalied!");
        QString Reversed = QStringLiteral("The bill has invalied,it can not be invalied again!");
    } StateTexts;
    // The document's hooks make the state checks themselves, in their own
    // order and words (still under the bill's lock); the base checks none.
    bool bOwnStateChecks = false;
    // The refusals of a save whose header or lines query gives no insert.
    QString strMasterSqlEmptyText = QStringLiteral("The master sql sentence is empty!");
    QString strListSqlEmptyText = QStringLiteral("The list sql sentence is empty!");

    // ---- Working fields.
    QString strMsql;          // header query template (with its "%s")
    QString strDSql;          // lines query template
    QString strMTableIDValue; // number of the bill shown
    int intEdit = 0;          // 1 adding, 2 editing; kept in the browse state

    // ---- Components.
    DataSet *dtsMain;
    DataSet *dtsDetail;
    DataBinding *dsMain; // header controls ↔ dtsMain
    DataGrid *dbgDetail;
    QToolBar *ToolBar;
    QWidget *pnlMain;
    QWidget *pnlBottom;
    QLabel *lblTitle;
    QLineEdit *dbOrderNo;
    QDateEdit *dbOrderDate;
    QLineEdit *suidbOperator;
    QLineEdit *suidbCheckMan;
    QLineEdit *dbCheckDate;
    QLabel *imgRed, *imgCheck, *imgHasRed;
    QMenu *suiOrderMenu;
    QAction *btSaveDesk;   // lines grid menu: "Save interface"
    QAction *miSetColumns; // lines grid menu: "Set Columns"

    // ---- Virtual operations.
    // Reads the dictionary texts and key columns and opens the bill
    // strMTableIDValue (no row when it is empty). False when the dictionary
    // or the database refused (already reported).
    virtual bool OpenBill();
    // Empty header row, 30 empty lines, intEdit 1, add state.
    virtual void NewBill();
    // Header into edit mode when it has a row; intEdit 2, edit state.
    virtual void EditBill();
    // The document's checks of a bill about to be saved: on the first
    // failure it shows the message (ShowError), focuses the control and
    // returns the message. Empty: valid. Nothing is checked here.
    virtual QString ValidateBill(DataSet &header, DataSet &lines);
    // Saves the bill shown (flag 1: from the Save button); returns the error
    // text, empty on success. See the .cpp for the steps.
    virtual QString SaveBill(int flag);
    virtual void SetBrowseState();
    // Removes the stored copy of bill `OrderNo` inside the caller's
    // transaction: DeleteBillRows on the header and lines tables. Throws on
    // refusal (an audited bill) or a database error.
    virtual void DeleteBill(const QString &OrderNo, int flag);
    // Reopens the header on strMTableIDValue (the lines follow).
    virtual void ReloadBill();
    // Footer of the lines grid from slstFieldNames (none when it is empty).
    virtual void InitFooter();
    // Posting hooks, called inside the transaction of the audit, the
    // anti-audit and the reversal, before the base writes the stamps. They
    // return an error text (empty: go on) or throw; either rolls back the
    // whole operation. Nothing is posted here.
    virtual QString CheckBill(DataSet &header, DataSet &lines);
    // Runs before the audit's transaction: the questions an audit asks are
    // answered here, never while the bill is locked. False ends the audit
    // without a change.
    virtual bool PrepareCheck() { return true; }
    // The audit stamp's time from the server's time: as read by default; a
    // bill stamped to the second or to the day cuts it.
    virtual QDateTime CheckStampTime(const QDateTime &serverTime) const { return serverTime; }
    virtual QString RedBill(DataSet &header, DataSet &lines);
    virtual QString UnCheckBill(DataSet &header, DataSet &lines);
    // The toolbar state machine: 1 add, 2 edit, 3 browse; other values
    // change nothing but the rights rule.
    virtual void SetsuiToolar(int State);
    // Shows a refusal of the state checks of audit, anti-audit and reversal
    // (ShowError unless the document shows its refusals otherwise).
    virtual void ShowStateRefusal(const QString &text);

    bool CanPrint() override;
    // The module's templates; when none of them is supplied with the system
    // (IsDefault), the bill's default layout comes first ("PmDefault",
    // captioned as the window): DefaultReportTemplate printed as it stands.
    void InitPrintMenu() override;
    void PrintMenuClick(QAction *sender) override;
    void IniForm() override;
    // The bill as a person sees it: the window's caption as title; the
    // labelled header fields of pnlMain (number, date, partner or
    // warehouses, operator, ...) under their labels, in the order they
    // stand; the lines under the grid's captions, its visible columns only,
    // totalled where the grid's footer sums, with the amount in words of a
    // summed "Amount"; the operator printing it in the footer.
    QByteArray DefaultReportTemplate() override;
    // The header fields DefaultReportTemplate prints: each control of
    // pnlMain bound to dtsMain (edits, date and number editors, memos) that
    // is shown and has a label beside it, captioned with that label.
    QList<ReportColumn> PrintHeaderFields() const;

    // ---- Routines for the documents.
    // Deletes the lines, then the header of bill `KeyValue`, in the caller's
    // transaction. A header whose CheckFlag is 1 is refused with "The bill
    // has  audited,it can not be operated!" (DbError) in every window; an
    // order's anti-audit removes the bills its audit generated through
    // BillPosting::RemoveGeneratedBill.
    void DeleteBillRows(const QString &MTable, const QString &DTable, const QString &KeyField,
                        const QString &KeyValue);
    // Writes the number into OrderNo of every line, with the lines'
    // after-post hook suspended; an unposted row is posted.
    void SetDetailOrderNo(DataSet &lines, const QString &OrderNo);
    // Reports a failed save and returns the text shown.
    static QString ShowSaveError(const std::exception &error);
    // Audit stamps on one bill, in the caller's transaction; names are the
    // program's, the number and values are bound. Errors reach the caller.
    static void SetCheckStamp(const QString &Table, const QString &OrderNo, const QString &CheckMan,
                              const QDateTime &CheckDate);
    static void ClearCheckStamp(const QString &Table, const QString &OrderNo);
    static void SetHasRed(const QString &Table, const QString &OrderNo);
    // For RedBill overrides: stores the reversal copy of the bill shown
    // (::BuildRedCopy on strMTableName, by the logged-in operator) and
    // returns its number. When the reversal then succeeds, the window shows
    // the copy. Throws like ::BuildRedCopy.
    QString BuildRedCopy(const TRedCopyColumns &Columns = {});
    // Empty hook of the lines' after-post event.
    virtual void dtsDetailAfterPost();

    // ---- Action handlers (the actions run them; tests call them directly).
    // Adding and editing are extended by the goods-line documents.
    virtual void bAddExecute();
    virtual void bEditExecute();
    void bDeleteLineExecute();
    void bCancelExecute();
    void bSaveExecute();
    // Deletes the bill shown after a question (DeleteBill in one transaction,
    // logged); a document adds its own refusals before it.
    virtual void bDeleteOrderExecute();
    void bCheckExecute();
    void bUnCheckExecute();
    void bRedExecute();
    void bQuitExecute();

    // The bill's number as shown (header OrderNo).
    QString ShownOrderNo() const;

    // ---- Browsing commands: they change no stored bill.
    // Bills are stepped through in the order of the header key compared as
    // bytes ("10" before "9"). First and Last open the lowest and highest
    // number; Prior and Next the nearest number below or above the bill shown,
    // or, with none shown, the highest and the lowest. A bill found is opened
    // through the header query restricted on a.<key> and enables the opposite
    // step (First disables Prior, Last disables Next); when none is found the
    // step's own action is disabled and the bill shown stays. Nothing happens
    // while a bill is being added or modified. True when a bill was opened.
    enum class BillStep { First, Prior, Next, Last };
    bool StepBill(BillStep step);
    void bFirOrderExecute();
    void bPreOrderExecute();
    void bNextOrderExecute();
    void bLastOrderExecute();
    // Starts a new bill holding the header and lines of the bill shown: both
    // data sets are copied in memory, Add runs (a provisional number, the
    // document's defaults), then the copied values are written back, except
    // the key, the operator and the columns the system keeps (SystemColumns).
    // Saving stores the copy as a new bill. Needs the add right.
    void bCopyExecute();
    // Columns a copy does not take over: audit and reversal stamps, links to
    // generated bills, amounts settled and the progress of order lines.
    static const QStringList &SystemColumns();
    // Export of the lines: the file name asked for, ending in ".xlsx"
    // (ExportGridToXlsFile); a cancelled dialog does nothing.
    void bExcelExecute();
    // Writes the lines grid's columns of the lines shown, empty lines left
    // out, to WorkbookExportFileName(fileName). True when written.
    bool ExportLines(const QString &fileName);

protected:
    // The file name the export writes to; empty when cancelled. A save dialog
    // unless a test replaces it.
    virtual QString ChooseExportFile();
    void closeEvent(QCloseEvent *event) override;
    // Enables or disables the settlement group and the collation box, where
    // the window has them (only while a bill is added or edited).
    void setSelectTypeEnabled(bool enabled);
    // The header after it opened: reloads the lines and derives the actions
    // and stamps from the status columns.
    virtual void dtsMainAfterOpen();

private:
    enum class StatusOp { Check, UnCheck, Red };
    QString m_redCopyNo; // the copy the running reversal stored
    bool runStatusOperation(StatusOp op);
    // Opens the header on strMTableIDValue; `qualifier` ("a.") prefixes the
    // key column in the condition.
    void openHeader();
    // The lines in the order they were loaded in (a title sort undone).
    void restoreLineOrder();
    bool m_linesSortedBySerial = false; // the load sorted them in memory
    void applyStatusActions();
    void setStampsHidden();
    void setPanelsWritable(bool writable);
    void storeFooterSums();
    void numberLines();
    QSqlDatabase db() const;
    QString billTypeName() const;
    QString caption() const;
};
