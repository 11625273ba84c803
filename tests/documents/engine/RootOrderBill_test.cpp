/*
 * Drives goods-line bill windows as an operator would and checks what ends up in the header and
 * line data sets. Text put into a bound edit or a line column is looked up in the master data; a
 * hit fills the key and name columns, while a miss opens a pick dialog that starts with the typed
 * text. Two helpers stand in for the user: a modal runner that picks rows or closes the dialog,
 * and a scripted department tree. The fixture stores the master data and the dictionary rows for
 * two documents, a transfer and a stock-in bill. LoginContext is shared with the windows, so a
 * test sets the bill to open, the default warehouse or the price rule before the step that reads
 * it.
 */
#include "MessageRecorder.h"
#include "DocumentLogin.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/framework/DataBinding.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/windows/MasterDataPickers.h"
#include "core/windows/WindowRegistry.h"
#include "documents/engine/RootOrderBill.h"
#include "masterdata/MasterData.h"
#include "masterdata/goods/SelectGoods.h"
#include "masterdata/lookup/Lookup.h"
#include "masterdata/lookup/SelectPickers.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace
{
// A header edit and button of one Tag, bound to the name column.
struct TagControls {
    // Both widgets are children of pnlMain, which deletes them; these pointers are valid only as
    // long as the window lives.
    QLineEdit *edit;
    QPushButton *button;
};

// A small document on real bill tables: its dictionary keys are the test's
// own (the documents bring theirs later); the form name picks its row of the
// bill catalogue, so the price rules are the real ones.
class TestBill : public TfrmRootOrderBill
{
public:
    // Each pair in tags gives a Tag and the name column its edit is bound to. Nothing is connected
    // here, so whatever picker starts from these controls is started by the base class.
    TestBill(const QString &form, const QString &table, const QList<QPair<int, QString>> &tags)
        : TfrmRootOrderBill(form)
    {
        // For the table CKMove this gives SQLTstCKMove and SQLTstCKMoveDetail, which must match
        // the DataNo values the fixture inserts.
        strMDataSQL = QStringLiteral("SQLTst") + table;
        strDDataSQL = QStringLiteral("SQLTst") + table + QStringLiteral("Detail");
        strMTableName = table;
        strDTableName = table + QStringLiteral("Detail");
        // Null when the panel has another kind of layout; the controls are then still created and
        // bound, just not placed.
        auto *layout = qobject_cast<QGridLayout *>(pnlMain->layout());
        int place = 0;
        for (const auto &[tag, column] : tags) {
            auto *edit = new QLineEdit(pnlMain);
            edit->setObjectName(QStringLiteral("edt%1").arg(tag));
            edit->setProperty("Tag", tag);
            dsMain->bind(edit, column);
            auto *button = new QPushButton(QStringLiteral("..."), pnlMain);
            button->setObjectName(QStringLiteral("btn%1").arg(tag));
            button->setProperty("Tag", tag);
            controls.insert(tag, {edit, button});
            if (layout) {
                // Three edit and button pairs to a row, starting at grid row 2. The fifth pair has
                // place 4, so it goes to row 2 + 4 / 3 = 3, with the edit in column 2 and the
                // button in column 3.
                layout->addWidget(edit, 2 + place / 3, (place % 3) * 2);
                layout->addWidget(button, 2 + place / 3, (place % 3) * 2 + 1);
            }
            ++place;
        }
    }
    QHash<int, TagControls> controls;
};

// What the operator does in a pick dialog: records the form and the filter it
// opened with, then picks the rows with these codes (none: closes it).
struct PickerVisit {
    // Codes are selected in this order, and the order matters: goods picked together fill the
    // lines in the same sequence.
    QStringList choose;
    int runs = 0;
    QString form;
    QString filter; // the text it was opened with
};

// The runner keeps a reference to visit, so visit must outlive it. The tests declare visit before
// the ScopedModalRunner, which is therefore destroyed first.
WindowRegistry::ModalRunner operatorIn(PickerVisit &visit)
{
    // An ASSERT in here leaves only this lambda; the test itself goes on and fails at the end or
    // at a later check.
    return [&visit](QWidget *w) {
        ++visit.runs;
        auto *picker = qobject_cast<TfrmMasterDataSelect *>(w);
        ASSERT_NE(picker, nullptr) << w->objectName().toStdString();
        // Form and filter are noted before the dialog is shown or touched, so they are what the
        // bill window passed in.
        visit.form = picker->objectName();
        visit.filter = picker->CodeFieldValue;
        picker->show();
        if (visit.choose.isEmpty()) {
            picker->btnExit->click();
            return;
        }
        QItemSelectionModel *selection = picker->dbgSelect->selectionModel();
        // Ctrl+clicks on the rows, in order (moving the current row would
        // start a new selection).
        for (const QString &code : visit.choose) {
            // Looks the code up in the dialog's own data, so a test need not know at which row the
            // dialog lists it. A code that is not listed, such as one of stopped goods, fails the
            // assertion after the loop.
            int row = 0;
            while (row < picker->dtsSelect->recordCount() &&
                   picker->dtsSelect->valueAt(row, picker->CodeFieldName).toString() != code)
                ++row;
            ASSERT_LT(row, picker->dtsSelect->recordCount()) << code.toStdString();
            // Select without Clear adds the row to those already selected, and Rows extends it
            // over every column.
            selection->select(picker->dbgSelect->model()->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        picker->SelectClick();
    };
}

// The lookups as they are, with the department tree scripted.
class DepartmentTree : public MasterDataPickers
{
public:
    // Installs itself as the program's pickers and remembers the former ones, which the destructor
    // puts back. Create it before the action that opens the tree, and let nested instances end in
    // reverse order.
    DepartmentTree() : m_previous(setMasterDataPickers(this)) {}
    ~DepartmentTree() override { setMasterDataPickers(m_previous); }
    // Passed on to the real engine, so typed codes are still searched in the database and only the
    // tree dialog is replaced.
    bool lookup(LookupKind kind, const QString &fieldName, const QString &value, const QString &where,
                DataSet &dataSet) override
    {
        return LookupEngine().lookup(kind, fieldName, value, where, dataSet);
    }
    // The run is counted before the outcome is decided, so closing the tree without a pick counts
    // as well. The node carries the same text in its first two fields.
    std::optional<PickedTypeNode> pickTypeNode(const QString &treeClass, QWidget *) override
    {
        ++runs;
        EXPECT_EQ(treeClass, "TfrmDepartMent");
        if (pick.isEmpty())
            return std::nullopt;
        return PickedTypeNode{pick, pick, QString()};
    }
    QString pick; // DepartmentNo; empty: closed without picking
    int runs = 0;

private:
    MasterDataPickers *m_previous;
};

// sendEvent delivers the key straight to the widget and returns after it has been handled, so no
// focus is needed and the effects can be checked at once.
void sendEnter(QWidget *w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}
} // namespace

// Fixture for both documents. The master data holds usable records next to ones a picker has to
// turn down, so that a test can provoke a hit or a miss by the code it types.
class GoodsLineDocument : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        // A fatal assertion in the base set-up returns only from that function. Without this check
        // the inserts below would run on a database that may not be ready.
        if (HasFatalFailure())
            return;
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        LoginForDocuments();
        RegisterMasterDataWindows();

        sqlExec(db(), "insert into JBDepartMent (DepartmentNo, DepartmentCode, DepartmentName, ParentNo, AutoCode)"
                      " values ('11110001', '01', 'Sales', '0', '11110001')");
        // Bob has CountermanFlag 0, so his code E02 must not be accepted as a salesman.
        sqlExec(db(), "insert into JBEmployee (EmployeeNo, EmployeeCode, EmployeeName, CountermanFlag, StopFlag)"
                      " values ('1111000001', 'E01', 'Ann', 1, 0), ('1111000002', 'E02', 'Bob', 0, 0)");
        // The address and contact are there to be carried into the header when the supplier is
        // chosen.
        sqlExec(db(), "insert into JBSupplier (SupplierNo, SupplierCode, SupplierName, Address, LinkMan, StopFlag)"
                      " values ('1111000001', 'S01', 'Acme', 'Mill Road 1', 'Li', 0),"
                      " ('1111000002', 'S02', 'Zenith', 'Pier 9', 'Wu', 0)");
        // W03 is stopped: typing its code, or having it as the default warehouse, must open the
        // dialog instead of filling the header.
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName, StopFlag) values"
                      " ('1111000001', 'W01', 'Main', 0), ('1111000002', 'W02', 'Annex', 0),"
                      " ('1111000003', 'W03', 'Closed', 1)");
        // Emptied first, so that the two accounts below are the only ones a picker can find.
        sqlExec(db(), "delete from JBAccountDetail");
        sqlExec(db(), "insert into JBAccountDetail (AccSubjectNo, AccSubjectCode, AccSubjectName) values"
                      " ('1111000001', 'A01', 'Cash box'), ('1111000002', 'A02', 'Bank')");
        // The price columns differ for Bread (4.5, 3, 2.5), and for Tea the selling price 7
        // differs from the purchase price 5, so a starting price shows which column it came from.
        // G03 is stopped.
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BarCode, BaseUnit, SRefPrice, BRefPrice,"
                      " CostPrice, StopFlag) values"
                      " ('1111000001', 'G01', 'Bread', '690001', 'pc', 4.5, 3, 2.5, 0),"
                      " ('1111000002', 'G02', 'Milk', '690002', 'btl', 2, 1.2, 1, 0),"
                      " ('1111000003', 'G03', 'Stale', '690003', 'pc', 1, 1, 1, 1),"
                      " ('1111000004', 'G04', 'Tea', '690004', 'box', 7, 5, 5, 0)");
        // Additional bar codes, one for usable goods and one for the stopped ones, so the stop
        // flag is tested on this path too.
        sqlExec(db(), "insert into JBGoodsBarCode (GoodsNo, BarCode) values ('1111000001', '770001'),"
                      " ('1111000003', '770003')");

        // Dictionary keys of the two test documents.
        sqlExec(db(), "insert into XTSqlData (DataNo, Name, DataType, DataSql) values"
                      " ('SQLTstCKMove', 'Transfer', 'Bill',"
                      "  'select a.*, o.StoreCode as OutStoreCode, o.StoreName as OutStoreName,"
                      "   i.StoreCode as InStoreCode, i.StoreName as InStoreName, d.DepartmentName, e.EmployeeName"
                      "   from CKMove a left join JBStore o on o.StoreNo = a.OutStoreNo"
                      "   left join JBStore i on i.StoreNo = a.InStoreNo"
                      "   left join JBDepartMent d on d.DepartmentNo = a.DepartmentNo"
                      "   left join JBEmployee e on e.EmployeeNo = a.EmployeeNo where %s'),"
                      " ('SQLTstCKMoveDetail', 'Transfer lines', 'Bill',"
                      "  'select b.*, g.GoodsCode, g.GoodsName, g.BarCode, g.Model, g.BaseUnit, g.SmallUnit,"
                      "   g.SmallUnitQty, g.BigUnit, g.BigUnitQty, g.ProduceArea, g.ProduceName"
                      "   from CKMoveDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s'),"
                      " ('SQLTstCKJHCheck', 'Stock in', 'Bill',"
                      "  'select a.*, s.SupplierName, s.Address, s.LinkMan, w.StoreCode, w.StoreName,"
                      "   r.AccSubjectName as RePayName, d.DepartmentName, e.EmployeeName"
                      "   from CKJHCheck a left join JBSupplier s on s.SupplierNo = a.SupplierNo"
                      "   left join JBStore w on w.StoreNo = a.StoreNo"
                      "   left join JBAccountDetail r on r.AccSubjectNo = a.RePayType"
                      "   left join JBDepartMent d on d.DepartmentNo = a.DepartmentNo"
                      "   left join JBEmployee e on e.EmployeeNo = a.EmployeeNo where %s'),"
                      " ('SQLTstCKJHCheckDetail', 'Stock in lines', 'Bill',"
                      "  'select b.*, g.GoodsCode, g.GoodsName from CKJHCheckDetail b"
                      "   left join JBGoods g on g.GoodsNo = b.GoodsNo where %s')");
        // The transfer lines get six visible columns and the stock-in lines two; the test of
        // frozen columns depends on that difference. OrderNo is a hidden key in both line sets.
        sqlExec(db(), "insert into XTSqlField (DataNo, SerialNo, SqFieldName, KeyFlag, ClientVisibleFlag,"
                      " CClientName, ClientWidth) values"
                      " ('SQLTstCKMove', 1, 'OrderNo', true, true, 'Bill No.', 90),"
                      " ('SQLTstCKMoveDetail', 1, 'OrderNo', true, false, 'Bill No.', 90),"
                      " ('SQLTstCKMoveDetail', 2, 'GoodsCode', false, true, 'Code', 80),"
                      " ('SQLTstCKMoveDetail', 3, 'GoodsName', false, true, 'Name', 120),"
                      " ('SQLTstCKMoveDetail', 4, 'Unit', false, true, 'Unit', 50),"
                      " ('SQLTstCKMoveDetail', 5, 'UnitQuantity', false, true, 'Qty', 60),"
                      " ('SQLTstCKMoveDetail', 6, 'Price', false, true, 'Price', 60),"
                      " ('SQLTstCKMoveDetail', 7, 'Amount', false, true, 'Amount', 70),"
                      " ('SQLTstCKJHCheck', 1, 'OrderNo', true, true, 'Bill No.', 90),"
                      " ('SQLTstCKJHCheckDetail', 1, 'OrderNo', true, false, 'Bill No.', 90),"
                      " ('SQLTstCKJHCheckDetail', 2, 'GoodsCode', false, true, 'Code', 80),"
                      " ('SQLTstCKJHCheckDetail', 3, 'GoodsName', false, true, 'Name', 120)");
    }
    // Queued events are run first, while the database connection is still there for whatever they
    // may touch. Then the global login data is reset for the next test.
    void TearDown() override
    {
        pump();
        LoginContext = TLoginContext();
        shared = QSqlDatabase();
        PgTest::TearDown();
    }

    // Returns the window already shown, with its pending events processed. Tag 7 is the sending
    // warehouse and Tag 8 the receiving one. Set LoginContext.OpenOrderNo before the call to open
    // a stored bill.
    std::unique_ptr<TestBill> transfer()
    {
        auto w = std::make_unique<TestBill>(QStringLiteral("frmCKMove"), QStringLiteral("CKMove"),
                                            QList<QPair<int, QString>>{{7, QStringLiteral("OutStoreName")},
                                                                       {8, QStringLiteral("InStoreName")},
                                                                       {5, QStringLiteral("DepartmentName")},
                                                                       {6, QStringLiteral("EmployeeName")}});
        w->show();
        pump();
        return w;
    }
    // The form name and the table name differ here: the form selects the catalogue row, while the
    // dictionary keys are built from CKJHCheck.
    std::unique_ptr<TestBill> stockIn()
    {
        auto w = std::make_unique<TestBill>(QStringLiteral("frmCKJHOrder"), QStringLiteral("CKJHCheck"),
                                            QList<QPair<int, QString>>{{1, QStringLiteral("SupplierName")},
                                                                       {3, QStringLiteral("StoreName")},
                                                                       {4, QStringLiteral("RePayName")},
                                                                       {5, QStringLiteral("DepartmentName")},
                                                                       {6, QStringLiteral("EmployeeName")}});
        w->show();
        pump();
        return w;
    }
    // A stored transfer with lines 1-4 of Bread.
    void storeTransfer(const QString &no)
    {
        sqlExec(db(), "insert into CKMove (OrderNo, OrderDate, OutStoreNo, InStoreNo) values"
                      " (:no, '2024-03-01', '1111000001', '1111000002')",
                {{"no", no}});
        // Serial numbers start at 1, so the first free number after these lines is 5.
        for (int i = 1; i <= 4; ++i)
            sqlExec(db(), "insert into CKMoveDetail (OrderNo, SerialNo, GoodsNo, Quantity) values"
                          " (:no, :s, '1111000001', 1)",
                    {{"no", no}, {"s", i}});
    }

    QSqlDatabase shared;
    MessageRecorder messages;
};

// Every Tag's picker started by its button, Enter or the name column, while
// the bill is browsed or edited, with the typed text found or not.
TEST_F(GoodsLineDocument, HeaderPickersByTag)
{
    // Supplier and warehouse are set, account and salesman are not. The cases can thus start from
    // a filled Tag (1 and 3) or an empty one (4 and 6).
    sqlExec(db(), "insert into CKJHCheck (OrderNo, OrderDate, SupplierNo, StoreNo) values"
                  " ('1111JH0001', '2024-03-01', '1111000002', '1111000002')");
    // NameChange means that setting the text is the whole trigger; neither the button nor Enter
    // follows.
    enum Trigger { Button, Enter, NameChange };
    struct Case {
        const char *label;
        int tag;
        Trigger trigger;
        bool edit;        // the bill is edited (else browsed)
        QString typed;    // put into the edit first (NULL: left as it is)
        QStringList pick; // picked in the dialog (empty: closed)
        int dialogs;      // pick dialogs opened
        QString filter;   // the dialog's filter
        // After a miss with nothing picked the key is null for every Tag tested, but the name
        // differs: null for supplier and salesman, an empty string for warehouse and account.
        // Example of a pick: "Zen" matches no supplier exactly, the dialog opens with filter
        // "Zen", S02 is chosen, and the header gets 1111000002 and Zenith.
        QString key, name; // the Tag's key and name columns afterwards ("<null>")
    } cases[] = {
        {"supplier code typed", 1, NameChange, true, "S01", {}, 0, "", "1111000001", "Acme"},
        {"supplier unknown, closed", 1, NameChange, true, "Nobody", {}, 1, "Nobody", "<null>", "<null>"},
        {"supplier unknown, picked", 1, NameChange, true, "Zen", {"S02"}, 1, "Zen", "1111000002", "Zenith"},
        {"supplier button on its name", 1, Button, true, QString(), {}, 1, "Zenith", "<null>", "<null>"},
        {"supplier button while browsed", 1, Button, false, QString(), {"S01"}, 0, "", "1111000002", "Zenith"},
        {"supplier Enter while browsed", 1, Enter, false, QString(), {"S01"}, 0, "", "1111000002", "Zenith"},
        {"supplier Enter on a supplier", 1, Enter, true, QString(), {"S01"}, 0, "", "1111000002", "Zenith"},
        {"warehouse code typed", 3, NameChange, true, "W01", {}, 0, "", "1111000001", "Main"},
        {"stopped warehouse", 3, NameChange, true, "W03", {}, 1, "W03", "<null>", ""},
        {"warehouse button while browsed", 3, Button, false, QString(), {"W01"}, 0, "", "1111000002", "Annex"},
        {"account code typed", 4, NameChange, true, "A02", {}, 0, "", "1111000002", "Bank"},
        {"account Enter on an empty one", 4, Enter, true, QString(), {"A01"}, 1, "", "1111000001", "Cash box"},
        {"account unknown, closed", 4, NameChange, true, "X", {}, 1, "X", "<null>", ""},
        {"salesman code typed", 6, NameChange, true, "E01", {}, 0, "", "1111000001", "Ann"},
        {"not a salesman", 6, NameChange, true, "E02", {}, 1, "E02", "<null>", "<null>"},
        {"salesman Enter while browsed", 6, Enter, false, QString(), {"E01"}, 0, "", "<null>", "<null>"},
    };
    // Each case opens a new window on the same stored bill and cancels at the end, so no case sees
    // what an earlier one changed.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        LoginContext.OpenOrderNo = QStringLiteral("1111JH0001");
        auto w = stockIn();
        ASSERT_EQ(w->ShownOrderNo(), "1111JH0001");
        if (c.edit)
            w->bEditExecute();
        TagControls controls = w->controls.value(c.tag);
        // The edit is read-only while the bill is browsed, so this confirms the mode before the
        // trigger is fired.
        ASSERT_EQ(controls.edit->isReadOnly(), !c.edit);
        PickerVisit visit;
        visit.choose = c.pick;
        ScopedModalRunner runner(operatorIn(visit));
        // A null string means hands off, whereas an empty one would clear the edit and count as a
        // change.
        if (!c.typed.isNull())
            controls.edit->setText(c.typed); // the column is written as the operator leaves the edit
        if (c.trigger == Button)
            controls.button->click();
        else if (c.trigger == Enter)
            sendEnter(controls.edit);
        // Text change, click and key press are all handled before they return, so the number of
        // dialogs is final here.
        EXPECT_EQ(visit.runs, c.dialogs);
        if (c.dialogs)
            EXPECT_EQ(visit.filter, c.filter);
        const TfrmRootOrderBill &bill = *w;
        // Writes null as "<null>", because plain text would make a null name and an empty one look
        // alike.
        auto shown = [&bill](const char *column) {
            const QVariant v = bill.dtsMain->value(QLatin1String(column));
            return v.isNull() ? QStringLiteral("<null>") : v.toString();
        };
        // Indexed by Tag, with blanks for the ones no case uses. Tag 5, the department, opens a
        // tree instead of a pick dialog and has a test of its own.
        const char *keys[] = {"", "SupplierNo", "", "StoreNo", "RePayType", "", "EmployeeNo"};
        const char *names[] = {"", "SupplierName", "", "StoreName", "RePayName", "", "EmployeeName"};
        EXPECT_EQ(shown(keys[c.tag]), c.key);
        EXPECT_EQ(shown(names[c.tag]), c.name);
        EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
        w->bCancelExecute();
        // The window is destroyed and its leftover events run while the runner and visit still
        // exist.
        w.reset();
        pump();
    }
}

TEST_F(GoodsLineDocument, ASupplierFillsThePartnerColumnsTheHeaderHas)
{
    auto w = stockIn();
    w->bAddExecute();
    // Setting the text writes the bound name column, which starts the supplier lookup; "S01" is an
    // exact code, so no dialog is needed and no runner is installed yet.
    w->controls[1].edit->setText("S01");
    EXPECT_EQ(w->dtsMain->text("SupplierNo"), "1111000001");
    EXPECT_EQ(w->dtsMain->text("Address"), "Mill Road 1");
    EXPECT_EQ(w->dtsMain->text("LinkMan"), "Li");
    // Clearing a chosen supplier opens the dialog unfiltered; clearing an
    // empty edit does nothing.
    PickerVisit visit;
    ScopedModalRunner runner(operatorIn(visit));
    w->controls[1].edit->clear();
    EXPECT_EQ(visit.runs, 1);
    EXPECT_EQ(visit.filter, "");
    EXPECT_TRUE(w->dtsMain->isNull("SupplierNo"));
    visit.runs = 0;
    // The text is looked up, missed and then cleared by the window itself, so the edit is checked
    // after the pending events have run.
    w->controls[1].edit->setText("x"); // nothing found, nothing picked: cleared
    pump();
    EXPECT_EQ(visit.runs, 1);
    EXPECT_EQ(w->controls[1].edit->text(), "");
    visit.runs = 0;
    // QLineEdit reports no change when the new text equals the old one, so no picker starts.
    w->controls[1].edit->setText("");
    EXPECT_EQ(visit.runs, 0);
}

TEST_F(GoodsLineDocument, TheDepartmentTreeOpensWhateverWasTyped)
{
    // Declared before the window, so it is in place when the window first asks for a picker and is
    // removed after the window is gone.
    DepartmentTree tree;
    auto w = stockIn();
    w->bAddExecute();
    // Has to be set before the text, because the tree runs during setText.
    tree.pick = QStringLiteral("11110001");
    w->controls[5].edit->setText("anything");
    EXPECT_EQ(tree.runs, 1);
    EXPECT_EQ(w->dtsMain->text("DepartmentNo"), "11110001");
    EXPECT_EQ(w->dtsMain->text("DepartmentName"), "Sales");
    tree.pick.clear();
    // Closing the tree without a pick clears the department chosen before; it does not keep it.
    w->controls[5].button->click();
    EXPECT_EQ(tree.runs, 2);
    EXPECT_TRUE(w->dtsMain->isNull("DepartmentNo"));
    EXPECT_EQ(w->dtsMain->value("DepartmentName"), QVariant(QString()));
}

TEST_F(GoodsLineDocument, TransferWarehousesAndTheWorkstationDefault)
{
    // Read when the new bill is added. It fills the sending warehouse and leaves the receiving one
    // null.
    LoginContext.DefaultStoreNo = QStringLiteral("1111000001");
    auto w = transfer();
    w->bAddExecute();
    EXPECT_EQ(w->dtsMain->text("OutStoreNo"), "1111000001");
    EXPECT_EQ(w->dtsMain->text("OutStoreName"), "Main");
    EXPECT_TRUE(w->dtsMain->isNull("InStoreNo"));
    EXPECT_EQ(w->controls[7].edit->text(), "Main");

    // The receiving warehouse's name runs the receiving picker, also after
    // a first pick.
    w->controls[8].edit->setText("W02");
    EXPECT_EQ(w->dtsMain->text("InStoreNo"), "1111000002");
    // Typed while the edit already shows a picked warehouse, so the old key must be replaced. W01
    // is also the sending warehouse, and the window takes it without a message.
    w->controls[8].edit->setText("W01");
    EXPECT_EQ(w->dtsMain->text("InStoreNo"), "1111000001");
    EXPECT_EQ(w->dtsMain->text("InStoreCode"), "W01");
    EXPECT_EQ(w->dtsMain->text("OutStoreNo"), "1111000001");
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

TEST_F(GoodsLineDocument, AStoppedDefaultWarehouseOpensThePickerByItsKey)
{
    LoginContext.DefaultStoreNo = QStringLiteral("1111000003");
    PickerVisit visit;
    // Installed before bAddExecute, since the dialog opens while the default warehouse is being
    // filled in.
    ScopedModalRunner runner(operatorIn(visit));
    auto w = transfer();
    w->bAddExecute();
    EXPECT_EQ(visit.runs, 1);
    // The filter is the warehouse key, not a code or name, because the default is stored as a key
    // and the lookup is made with it.
    EXPECT_EQ(visit.filter, "1111000003");
    EXPECT_TRUE(w->dtsMain->isNull("OutStoreNo"));
    EXPECT_EQ(w->dtsMain->text("OutStoreName"), "");
}

TEST_F(GoodsLineDocument, LinesOpenPaddedTo30AndNewOnesNumberOn)
{
    storeTransfer("1111MV0001");
    LoginContext.OpenOrderNo = QStringLiteral("1111MV0001");
    auto w = transfer();
    DataSet &lines = *w->dtsDetail;
    // Four lines are stored and the rest are added empty, numbered 5 to 30 after them.
    ASSERT_EQ(lines.recordCount(), 30);
    for (int row = 0; row < 30; ++row)
        EXPECT_EQ(lines.valueAt(row, "SerialNo").toInt(), row + 1) << row;
    EXPECT_EQ(lines.text("GoodsCode"), "G01");
    w->bEditExecute();
    lines.last();
    lines.append();
    // Numbering goes on from the highest number in use, so the line after the padded 30 gets 31.
    EXPECT_EQ(lines.value("SerialNo").toInt(), 31);
    // A new bill numbers from 1.
    w->bCancelExecute();
    w->bAddExecute();
    EXPECT_EQ(w->dtsDetail->recordCount(), 30);
    EXPECT_EQ(w->dtsDetail->valueAt(0, "SerialNo").toInt(), 1);
    // Holds the last serial number given out: 30 once a new bill has been padded, not 31 or 0
    // after the bill opened earlier.
    EXPECT_EQ(w->intSeria, 30);
}

TEST_F(GoodsLineDocument, GoodsByCodeNameOrBarCode)
{
    struct Case {
        const char *label;
        const char *field;
        QString typed;
        int dialogs;
        // What the line should hold afterwards. For the additional bar code 770001 the line keeps
        // that code, not the main code 690001 of the same goods.
        QString goodsNo, barCode;
    } cases[] = {
        {"code", "GoodsCode", "G02", 0, "1111000002", "690002"},
        {"name", "GoodsName", "Tea", 0, "1111000004", "690004"},
        {"main bar code", "GoodsCode", "690001", 0, "1111000001", "690001"},
        {"extra bar code", "GoodsCode", "770001", 0, "1111000001", "770001"},
        {"stopped goods by code", "GoodsCode", "G03", 1, "", ""},
        {"stopped goods by extra bar code", "GoodsCode", "770003", 1, "", ""},
    };
    auto w = transfer();
    w->bAddExecute();
    DataSet &lines = *w->dtsDetail;
    int row = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        PickerVisit visit;
        ScopedModalRunner runner(operatorIn(visit));
        // Each case uses the next padded line, so case n is found at row n later on, counted from
        // 0.
        lines.moveTo(row++);
        lines.edit();
        // The lookup runs inside this assignment: on a hit the remaining columns are already
        // filled when it returns, on a miss the dialog has been opened and closed.
        lines.setValue(c.field, c.typed);
        EXPECT_EQ(visit.runs, c.dialogs);
        EXPECT_EQ(lines.text("GoodsNo"), c.goodsNo);
        if (c.dialogs) {
            EXPECT_EQ(visit.form, "frmSelectGoods");
            EXPECT_EQ(visit.filter, c.typed);
            EXPECT_EQ(lines.text(c.field), ""); // nothing picked: the empty line stays as it was
            continue;
        }
        EXPECT_EQ(lines.text("BarCode"), c.barCode);
        EXPECT_EQ(lines.text("Unit"), lines.text("BaseUnit"));
        EXPECT_EQ(lines.value("Quantity").toDouble(), 1);
        // For Milk with base unit btl and quantity 1 the text is "1btl".
        EXPECT_EQ(lines.text("MixUnit"), "1" + lines.text("BaseUnit"));
        lines.post();
    }
    // A transfer starts at the standard selling price, and the calculator
    // follows it.
    EXPECT_DOUBLE_EQ(lines.valueAt(1, "Price").toDouble(), 7);
    // Row 1 is Tea from the second case. Its selling price is 7 and its purchase price 5, so 7
    // shows which of them was taken.
    EXPECT_DOUBLE_EQ(lines.valueAt(1, "UnitPrice").toDouble(), 7);
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

TEST_F(GoodsLineDocument, ThreeGoodsPickedOnTheLastLineFillItAndTwoNewOnes)
{
    auto w = transfer();
    w->bAddExecute();
    DataSet &lines = *w->dtsDetail;
    PickerVisit visit;
    // Deliberately not in code order, so the check on the filled lines can tell picking order from
    // sorted order.
    visit.choose = QStringList{"G04", "G01", "G02"};
    ScopedModalRunner runner(operatorIn(visit));
    // Row 29, counted from 0, is the last of the 30 padded lines, so only the first of the three
    // goods finds a line waiting.
    lines.moveTo(29);
    w->dbgDetail->setCurrentIndex(w->dbgDetail->model()->index(29, w->dbgDetail->columnOfField("GoodsCode")));
    w->StartLinePicker("GoodsCode");
    EXPECT_EQ(visit.runs, 1);
    EXPECT_EQ(visit.filter, "");
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
    ASSERT_EQ(lines.recordCount(), 32) << lines.valueAt(29, "GoodsCode").toString().toStdString();
    QStringList filled;
    for (int row = 29; row < 32; ++row)
        filled << lines.valueAt(row, "SerialNo").toString() + ":" + lines.valueAt(row, "GoodsCode").toString();
    EXPECT_EQ(filled, (QStringList{"30:G04", "31:G01", "32:G02"}));
}

TEST_F(GoodsLineDocument, GridFreezesTwoColumnsAndOffersEllipsisButtons)
{
    auto w = transfer();
    EXPECT_EQ(w->dbgDetail->frozenColumns(), 2);
    for (const char *field : {"GoodsCode", "Unit"})
        EXPECT_TRUE(w->dbgDetail->hasEllipsisButton(field)) << field;
    EXPECT_FALSE(w->dbgDetail->hasEllipsisButton("Price"));
    // Shown only while the bill is added or edited.
    const int code = w->dbgDetail->columnOfField("GoodsCode");
    EXPECT_FALSE(w->dbgDetail->showsEllipsisButton(code));
    w->bAddExecute();
    EXPECT_TRUE(w->dbgDetail->showsEllipsisButton(code));

    // Search Goods moves to a line by code, then by name.
    w->dtsDetail->moveTo(3);
    w->dtsDetail->edit();
    w->dtsDetail->setValue("GoodsCode", "G02");
    w->dtsDetail->post();
    // Goes back to the first line, so that the search really has to move to reach row 3.
    w->dtsDetail->first();
    // Replaces the input dialog, which would otherwise wait for a user. It answers with the name,
    // although the line was entered by its code G02.
    w->inputBox = [](const QString &title, const QString &) -> std::optional<QString> {
        EXPECT_EQ(title, "Search Goods");
        return QStringLiteral("Milk");
    };
    EXPECT_TRUE(w->NQGoods->isVisible());
    EXPECT_EQ(w->NQGoods->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_TRUE(w->NAllDiscount->shortcut().isEmpty());
    w->NQGoodsClick();
    EXPECT_EQ(w->dtsDetail->recNo(), 3);
    // A search without a hit returns false and leaves the current line where it was.
    EXPECT_FALSE(w->NQGoodsSearch("nothing"));
    EXPECT_EQ(w->dtsDetail->recNo(), 3);

    // A stock-in bill's grid has two columns: none frozen.
    auto s = stockIn();
    EXPECT_EQ(s->dbgDetail->gridColumnCount(), 3); // the bill number is hidden
    // With just two visible columns, freezing two would leave nothing to scroll.
    EXPECT_EQ(s->dbgDetail->frozenColumns(), 0);
}

// A purchase document starts its lines at the price the account's purchase
// rule gives (the catalogue's price rule, not the window's name).
TEST_F(GoodsLineDocument, AStockInLineStartsAtThePurchasePrice)
{
    // The account's price factors are read over this separate named connection, so it must be open
    // before a line is priced.
    const QSqlDatabase reg = openSecond(QString::fromLatin1(TDMFM::RegisterConnectionName));
    sqlExec(reg, "create table AccountInfo (AccountNo integer primary key, CPriceX numeric(9,4),"
                 " CPriceY numeric(9,4))");
    // Account 7 has CPriceX 2 and a null CPriceY. The null must not make the calculated price null
    // or zero.
    sqlExec(reg, "insert into AccountInfo values (7, 2, null)");
    LoginContext.AccountNo = 7;
    struct Case {
        int rule;
        // Rule 0 takes BRefPrice, 3. Rule 3 gives 5, which is CostPrice 2.5 times CPriceX 2.
        double price; // Bread: BRefPrice 3, CostPrice 2.5
    } cases[] = {{0, 3}, {3, 5}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.rule);
        // Set before the window is created, and a new window is opened for each rule, so no price
        // from the rule before can remain.
        LoginContext.BuyPriceType = c.rule;
        auto w = stockIn();
        w->bAddExecute();
        w->controls[1].edit->setText("S01");
        DataSet &lines = *w->dtsDetail;
        lines.edit();
        lines.setValue("GoodsCode", "G01");
        EXPECT_EQ(lines.text("GoodsNo"), "1111000001");
        EXPECT_DOUBLE_EQ(lines.value("OrigPrice").toDouble(), c.price);
        EXPECT_DOUBLE_EQ(lines.value("Price").toDouble(), c.price);
        EXPECT_DOUBLE_EQ(lines.value("UnitPrice").toDouble(), c.price);
        EXPECT_DOUBLE_EQ(lines.value("BuyAmount").toDouble(), c.price); // quantity 1
        EXPECT_DOUBLE_EQ(lines.value("DisCount").toDouble(), 100);
        EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
        w->bCancelExecute();
    }
}
