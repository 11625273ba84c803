#pragma once
#include "core/framework/GridMenu.h"
#include "core/framework/RootDialog.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/SqlCondition.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class DataGrid;
class DataSet;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TfrmRootOrder;

// The bill list dialog: a document window's search finds a stored bill here.
// It lists the bills of one document type between two dates (the dictionary
// key strMDataSQL), optionally only the pending or only the audited ones or
// those whose number contains a typed text, shows the lines of the bill under
// the cursor (the key strDDataSQL) and hands back the chosen number in
// strOrderNo.
//
// The two dictionary texts take the condition in their "%s"; the conditions
// name the columns OrderNo, OrderDate and CheckFlag unqualified, so a text
// with joins puts its columns under these names in a subquery. The lines
// text is restricted to the OrderNo of the current bill.
//
// Every value the operator types, and every date, is bound; the caller's
// condition (strWhere) is program text with its own bound values. A list
// dialog opens for every operator (no view right is needed) and is not
// meant to be edited: both grids are read-only.
//
// A concrete list dialog is a row of BillListDialogs(): class, caption and
// the two keys; RegisterBillListWindows makes one window class per row.
// Documents run the calling protocol through QueryBillList.
class TfrmRootSelectOrder : public TfrmRootDialog
{
    Q_OBJECT
public:
    // The entries of the state box, by index.
    enum BillState { bsPending = 0, bsAudited = 1, bsAll = 2 };

    explicit TfrmRootSelectOrder(const QString &name = QString(), QWidget *parent = nullptr);
    ~TfrmRootSelectOrder() override;

    // ---- In.
    // The caller's restriction (empty: every bill). Program text; the values
    // it needs are bound in it.
    SqlCondition strWhere;
    // Audited bills only: the state box shows "Audited bill" and is locked.
    // A strWhere whose text holds "CHECKFLAG=1" (letter case ignored) locks
    // it as well.
    bool blnAuditedOnly = false;
    // The explanation of the last advanced search (callers clear it).
    QString strwhereExplain;

    // ---- Out.
    QString strOrderNo; // the chosen number; empty when none was chosen

    // ---- Working fields.
    QString strMSQL;      // the bill list's dictionary text
    QString strDSQL;      // the lines' dictionary text
    QString strBeginDate; // the date range last searched, "yyyy-MM-dd"
    QString strEndDate;
    int intGridFlag = 1; // the grid entered last: 1 the bill list, 2 the lines

    // ---- Components.
    DataSet *dtsMain;
    DataSet *dtsDetail;
    QLabel *lblBeginDate, *lblEndDate, *lblOrderNo, *lblStatus;
    QLineEdit *dbtBeginDate, *dbtEndDate, *edtOrderNo;
    QComboBox *suicmbStatus; // "Pending bill", "Audited bill", "All bill"
    QPushButton *btQuery;
    DataGrid *dbgMain;
    DataGrid *dbgDetail;
    QPushButton *btSelect, *suiButton3, *btPrint, *suiButton5, *suiButton6;
    TGridMenu pmMain, pmDetail; // the grids' "Save interface" and "Set Columns"

    // ---- Conditions (pure).
    // True when the state box is locked to "Audited bill".
    static bool IsAuditedOnly(const SqlCondition &where, bool auditedOnly);
    // The state box's condition: CheckFlag 0 (NULL counting as 0) for
    // pending, 1 for audited, none for every bill (or any other index).
    static SqlCondition StateCondition(int state);
    // OrderDate from `begin` to `end`, whole days, both included.
    static SqlCondition DateCondition(const QDate &begin, const QDate &end);
    // OrderNo containing `text` literally (its % and _ are no wildcards);
    // none when the trimmed text is empty.
    static SqlCondition NumberCondition(const QString &text);
    // A date box's text as a date ("yyyy-MM-dd"); invalid otherwise.
    static QDate ParseDate(const QString &text);

    // The state condition the dialog applies now: none while the box is hidden.
    SqlCondition CurrentStateCondition() const;
    // The condition the bill list was opened with last.
    const SqlCondition &ListCondition() const { return m_listCondition; }

    // ---- Operations (the buttons run them; tests call them directly).
    void LoadUserRights() override; // every operator may open a list
    void IniForm() override;
    // "Search": the caller's condition, state, date range and number.
    void QueryClick();
    // "Select": the current bill's number (empty without one); closes.
    void SelectClick();
    // "Exit": no number; closes.
    void ExitClick();
    // "Advanced search": the caller's condition, the filter and the state.
    void AdvancedSearchClick();
    // "Export": the bill list to the chosen name, ending in ".xlsx".
    void ExportClick();
    bool ExportTo(const QString &fileName);
    // The lines of the current bill (none without one).
    void LoadDetail();

protected:
    // The advanced filter's condition (empty: cancelled); tests replace it.
    virtual SqlCondition ChooseFilterCondition();
    virtual QString ChooseExportFile();
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Opens the bill list with `condition` (its lines follow); false after
    // an error (shown).
    bool openMain(const SqlCondition &condition);
    bool openDetail(const SqlCondition &condition);
    SqlCondition callerCondition() const;

    SqlCondition m_listCondition;
};

// One list dialog: its class name ("TfrmSelectCKMove"; its windows are named
// without the leading "T"), its caption and its two dictionary keys.
struct BillListDialog {
    QString className;
    QString caption;
    QString listKey;  // strMDataSQL, the bill list
    QString linesKey; // strDDataSQL, the lines of a bill
};

// The list dialogs of the documents, one row each; a document adds its row
// with its window.
const QList<BillListDialog> &BillListDialogs();
// The window class of a list dialog: a modal TfrmRootSelectOrder with the
// row's caption and keys.
WindowClass BillListWindowClass(const BillListDialog &row);
// Registers a window class per row; returns the class names added.
QStringList RegisterBillListWindows(const QList<BillListDialog> &rows = BillListDialogs());

// The calling protocol of a document's search: opens the list dialog of
// class `listClass` (through the window registry, owned by `owner`) with an
// empty explanation and the condition `where`, modally, and returns the
// number chosen: empty when none was chosen, or when no such class is
// registered.
QString ChooseBillNo(const QString &listClass, const SqlCondition &where, QWidget *owner = nullptr,
                     bool auditedOnly = false);
// A document's search in one line: ChooseBillNo with the document as owner;
// a chosen number becomes the document's strMTableIDValue and the bill is
// reopened on it (ReloadBill). An empty number changes nothing. True when a
// bill was chosen.
bool QueryBillList(TfrmRootOrder &document, const QString &listClass,
                   const SqlCondition &where = SqlCondition(), bool auditedOnly = false);
