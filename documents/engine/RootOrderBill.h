#pragma once
#include "documents/engine/RootOrder.h"
#include "documents/engine/SettleBoxes.h"

#include <QSqlRecord>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class WorkProgress;
class QGridLayout;
class QLabel;
class QLineEdit;
class LineBinding;
class QAction;
class QLineEdit;
struct Worksheet;

// The base window of every document whose lines name goods, expense items or
// accounts. On top of the bill model of TfrmRootOrder it adds:
//
// Header pickers by Tag. A concrete document places QLineEdits (bound with
// dsMain to the name column) and buttons in pnlMain carrying the dynamic
// property "Tag": 1 supplier, 2 client, 3 warehouse, 4 settlement account,
// 5 department, 6 salesman, 7 sending warehouse, 8 receiving warehouse,
// 60 employee of any kind. A button runs the picker of its Tag; Enter in an
// edit runs it when the field holds nothing yet; a change of the header name
// column runs it when the operator leaves the edit (or at once when code
// writes it). A picker does nothing while the bill is browsed, resolves the
// typed text through the master-data lookups (the pick dialog opens filtered
// by it when nothing matches) and fills the header columns of its Tag.
//
// Goods entry. Typing a code, name or bar code into GoodsCode or GoodsName
// fills the line from the goods (FillGoodsLine: goods columns, unit, quantity
// 1, starting price by the window's bill-catalogue price rule, the header
// warehouse); anything else opens the goods pick dialog, whose chosen goods
// fill consecutive lines. Line pickers resolve StoreName, ExpenseName and the
// two account names; the ellipsis buttons of the grid and a double-click
// start them. The line calculator (LineBinding) keeps every line consistent.
//
// Settlement boxes (documents/engine/SettleBoxes): the group grbSelectType
// with chkSelectStore, chkSelectPay and chkSelectPayNStore, and the
// collation box chkCollateMoney, found by name. They are enabled while a
// bill is added or edited; each needs its right of the window's module (a
// refused click shows the hint once and sets the box back, without running
// any handler). A header with SettleTypeFlag shows it in the boxes when it
// opens and whenever the column changes; a header with CollateType checks
// the collation box when it is 1.
//
// Client credit: the labels lblNeedRecive, lblMaxDay and lblMaxAmount, when
// the window has them, show the header client's open debt, credit days and
// credit amount after the header opens and after the client picker.
//
// Lines are numbered by intSeria: a bill's lines open padded to 30 rows, the
// empty ones and every line added later numbered after the largest stored
// SerialNo.
class TfrmRootOrderBill : public TfrmRootOrder
{
    Q_OBJECT
public:
    explicit TfrmRootOrderBill(const QString &name = QString(), QWidget *parent = nullptr);
    ~TfrmRootOrderBill() override;

    // The Tags header controls carry.
    static const QList<int> &PickerTags();

    int intSeria = 0; // the last line number handed out
    double fltNAllDiscount() const;

    QAction *NAllDiscount; // "Discount" (no shortcut: Ctrl+D is "Del row")
    QAction *NQGoods;      // "Search Goods", Ctrl+F

    // Asks for a text (title, prompt); none when cancelled. A QInputDialog
    // unless replaced (tests answer here).
    std::function<std::optional<QString>(const QString &title, const QString &prompt)> inputBox;

    // ---- The ten operations documents override.
    virtual void HookDetailFields();
    virtual void UnitChanged(const QString &field);
    virtual void DetailFieldChanged(const QString &field);
    virtual void TaxFieldChanged(const QString &field);
    virtual void CollateFieldChanged(const QString &field);
    virtual void SelectClient();
    // Fills the current line from a JBGoods row (an empty record clears the
    // goods of the line); `barCode` empty: the goods' own bar code.
    virtual void FillGoodsLine(const QSqlRecord &goods, const QString &barCode);
    virtual void AfterGoodsChosen();
    // Worksheet import of lines (a row by caption, LineImport::ReadImportRows):
    // copy a worksheet row's columns into the current line, each write
    // running the line calculator; create the goods item of a row whose code
    // the account set lacks (needs the add right of the goods window; false
    // and no key: not made).
    virtual void MapImportColumns(const QVariantMap &row, DataSet &lines);
    virtual bool CreateImportGoods(const QVariantMap &row, QString &goodsNo);

    // ---- Header pickers, one per Tag.
    void PickSupplier();
    void PickStore();
    void PickRePay();
    void PickBillDepartment();
    void PickEmployee();
    void PickOutStore();
    void PickInStore();
    void PickEmployee2();
    // The picker of `tag` (SelectClient for 2).
    void RunTagPicker(int tag);
    // Enter in the header edit of `tag`: the picker when the key column is
    // NULL and the name column empty.
    void TagEditEnter(int tag);
    // Default header values of a new bill from a master-data key.
    void SetDefaultStore(const QString &storeNo);
    void SetDefaultOutStore(const QString &storeNo);
    void SetDefaultClient(const QString &clientNo);
    void SetDefaultSupplier(const QString &supplierNo);
    // Binds the Tag controls of the window (buttons' clicks, edits' Enter
    // and leaving); done when the window is shown, again for controls added
    // later.
    void ConnectTagControls();

    // ---- Line entry.
    // A goods text typed into `field` (GoodsCode or GoodsName): the goods it
    // names fills the line; otherwise the goods picker opens, filtered by
    // it. A picker closed without a pick leaves the line as it was.
    void FindGoodsByText(const QString &field);
    // One goods chosen in the goods pick dialog (flag 1: more follow, 2: last).
    void GoodsChosenMessage(const QString &goodsNo, int flag);
    void SetLinePrice(DataSet &lines, const QSqlRecord &goods);
    void LineStoreFromHeader(DataSet &lines);
    void LineStoreChange(const QString &field);
    void LineExpenseChange(const QString &field);
    void LineAccountChange(const QString &field);
    // Starts the line picker of `field` on the current line: the field is
    // cleared, its change handler opens the picker.
    void StartLinePicker(const QString &field);
    void NQGoodsClick();
    // The search of "Search Goods" for an answer: the first line whose
    // GoodsCode, else GoodsName, equals it becomes current. False: none.
    bool NQGoodsSearch(const QString &answer);
    void NAllDiscountClick();

    // ---- Settlement and collation boxes.
    // Shows a SettleTypeFlag value in the settlement boxes (nothing without
    // grbSelectType): no right tested, no column written.
    void InitSettleTypeBoxes(const QVariant &SettleTypeFlag);
    // Click handlers; the box has already changed its state.
    void SettleBoxClick(SettleBoxes::Box box);
    void SelectStoreClick() { SettleBoxClick(SettleBoxes::Store); }
    void SelectPayClick() { SettleBoxClick(SettleBoxes::Pay); }
    void SelectPayNStoreClick() { SettleBoxClick(SettleBoxes::PayNStore); }
    void CollateMoneyClick();
    // Shows the header client's credit figures in the credit labels the
    // window has (debtOnly: the open debt alone).
    void ShowClientCredit(bool debtOnly = false);
    // A credit figure as the labels show it: rounded to `decimals` (-1: as
    // it stands) in plain decimal text without trailing zeros ("0" for none).
    static QString CreditText(double value, int decimals);

    // ---- Grid.
    // The line columns whose cell starts a picker: typing, the ellipsis
    // button and a double-click alike, wherever the column is editable.
    static const QStringList &linePickerFields();
    void dbgDetailDblClick();
    void dbgDetailEditButtonClick(int column);
    void dbgDetailExit();

    void bAddExecute() override;
    void bEditExecute() override;
    void initDbGrid(DataGrid *grid, const QString &DataNo) override;
    void IniForm() override;

    // The calculator of the lines; null before the lines first open.
    LineBinding *lineBinding() const { return m_binding.get(); }

    // ---- Line import and bar-code entry.
    // "Import" (toolbar) replaces the lines by the rows of a workbook's first
    // worksheet; "Import check" (bill menu) adds the entries of a handheld
    // scanner's check file; "Bar Code" (bill menu) shows the panel
    // pnlBarcodeInput where one scanned code at a time is placed. Each needs
    // the bill in add or edit state. A file is read and checked whole before
    // a line changes; a damaged one shows "Import data failed!Reason:："
    // with the reason and leaves the lines as they were.
    QAction *btAA;         // "Import"
    QAction *Importcheck1; // "Import check"
    QAction *BarCode1;     // "Bar Code"
    QWidget *pnlBarcodeInput;
    QLineEdit *suiEdtBarcodeQty; // "Qty:", numbers only
    QLineEdit *suiEdtBarcode;    // "Barcode:"
    // Asks for a file to read (caption, name filter); empty: cancelled. A
    // file dialog unless replaced (tests answer here).
    std::function<QString(const QString &caption, const QString &filter)> chooseImportFile;

    void btAAClick();
    // The import of the workbook `path` (btAAClick after the file dialog).
    // True when the lines were replaced.
    bool ImportWorkbook(const QString &path);
    void Importcheck1Click();
    // Places the entries of check file `path`; entries before an unreadable
    // line stay. True when every line was read.
    bool ImportCheckFile(const QString &path);
    // Places one entry on the first line without goods (or a new one) and
    // moves on when it was placed.
    void AddCheckLine(const QString &code, double q);
    void BarCode1Click();
    // Enter in the bar-code edit.
    void suiEdtBarcodeKeyPress();
    // Places `q` of the goods of `code` on the line holding that goods item,
    // else on the current line; 1 when placed, 0 when not (the operator was
    // told why).
    int AddByBarcode(const QString &code, double q);

protected:
    // Header layout below the base's number and date: pnlMain's grid holds
    // a caption and its control in each half (0 or 1) of a row, a picker's
    // button after its control.
    QGridLayout *headerGrid() const;
    // The caption (named `labelName` when given) and the control.
    QLabel *addLabelled(int row, int half, const QString &label, QWidget *control, const QString &labelName = {});
    // A picker: an edit bound to `nameColumn` and its button, both carrying
    // `tag`, so the Tag pickers find them.
    QLineEdit *addPicker(int row, int half, const QString &label, int tag, const QString &nameColumn,
                         const QString &editName, const QString &buttonName, const QString &labelName = {});
    // A labelled edit bound to header column `column`.
    QLineEdit *addBoundEdit(int row, int half, const QString &label, const QString &column, const QString &objectName,
                            bool readOnly = false);
    void dtsMainAfterOpen() override;
    virtual void dtsDetailAfterOpen();
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TagDef;
    static const TagDef *tagDef(int tag);
    bool typedValue(int tag, QString &value) const;
    // Looks `value` up in `comparedField` (the department: the tree) and
    // fills the Tag's header columns, or clears them when nothing came.
    void runPicker(const TagDef &def, const QString &comparedField, const QString &value);
    void fillHeader(const TagDef &def, const DataSet *row);
    void attachNameHandlers();
    void nameChanged(int tag);
    QList<QLineEdit *> tagEdits(int tag) const;
    int employeeTag() const;
    void connectSettleBoxes();
    // Applies a box outcome: header columns the header has (in edit state,
    // the account name's picker detached), controls enabled, edits emptied.
    void applySettleOutcome(const SettleBoxes::Outcome &outcome);
    bool holdsRight(const QString &right);
    bool lineColumnEditable(const QString &field) const;
    void lineHandler(const QString &field);
    // Puts back what `field` held before a goods lookup that picked nothing:
    // the text of the line's goods, or nothing on a line without goods.
    void RestoreGoodsText(const QString &field);
    QSqlDatabase connection() const;

    // Line import: the widgets and actions, the import of checked rows.
    void createImportControls();
    bool importRows(const QList<QVariantMap> &rows, WorkProgress &progress);
    bool stocktaking() const;

    std::unique_ptr<LineBinding> m_binding;
    QList<int> m_pendingTags; // name columns typed into an edit still being edited
};
