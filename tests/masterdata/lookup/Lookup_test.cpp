/*
 * Runs the master data lookups against a test database and plays the operator in the pick dialogs
 * they open. The fixture fills small tables in which some rows are stopped, share a name or belong
 * to another operator, so that a case can single out one filter. A test typically prepares a
 * PickerVisit, installs the runner made from it, calls a lookup, then compares the result, the
 * rows loaded and what the dialog listed. The login context and the client condition are global,
 * so the fixture resets both before and after a test.
 */
#include "MessageRecorder.h"
#include "PgTest.h"
#include "TestUtil.h"
#include "core/windows/MasterDataPickers.h"
#include "core/framework/RootSet.h"
#include "core/framework/RootTypeBase.h"
#include "core/windows/WindowRegistry.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/routines/Rights.h"
#include "masterdata/lookup/Lookup.h"
#include "masterdata/lookup/LookupWindows.h"
#include "masterdata/lookup/SelectPickers.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTreeWidget>

#include <stdexcept>

namespace
{
// The values of `field` in every row of `ds`, sorted.
QStringList column(const DataSet &ds, const QString &field)
{
    QStringList out;
    for (int r = 0; r < ds.recordCount(); ++r)
        out << ds.valueAt(r, field).toString();
    // Makes comparisons independent of the row order of the query; expected lists therefore have
    // to be written in ascending order. Duplicates are kept, and an empty data set gives an empty
    // list.
    out.sort();
    return out;
}

// What the operator does in a pick dialog, and what he saw there.
struct PickerVisit {
    QString choose; // code to pick; empty: closes with "Exit"
    // Counts the windows handed to the runner, so a test can tell a lookup that resolved by itself
    // from one that needed the dialog.
    int runs = 0;
    QString form;
    QStringList shown; // codes listed when it opened
    // Text of the tree's current node once the dialog is shown; stays empty when there is none.
    QString treeCurrent;
};

// The runner keeps a reference to the visit, so the visit must outlive it: declare the PickerVisit
// before the ScopedModalRunner that uses it. A failed ASSERT inside leaves just this lambda, and
// the lookup that opened the dialog carries on.
WindowRegistry::ModalRunner operatorIn(PickerVisit &visit)
{
    return [&visit](QWidget *w) {
        ++visit.runs;
        auto *picker = qobject_cast<TfrmMasterDataSelect *>(w);
        ASSERT_NE(picker, nullptr) << w->objectName().toStdString();
        visit.form = picker->objectName();
        picker->show();
        // Read before anything is picked, so the visit records the rows the dialog opened with.
        visit.shown = column(*picker->dtsSelect, picker->CodeFieldName);
        if (QTreeWidgetItem *current = picker->suiTreeSelect->currentItem())
            visit.treeCurrent = current->text(0);
        if (visit.choose.isEmpty()) {
            picker->btnExit->click();
            return;
        }
        // SelectClick() takes no code, so the wanted row has to be made current first. A code that
        // the picker's filter left out stops the visit here.
        ASSERT_TRUE(picker->dtsSelect->locate(picker->CodeFieldName, visit.choose)) << visit.choose.toStdString();
        picker->SelectClick();
        // The dialog has to close itself on a pick; the runner does not close it.
        EXPECT_FALSE(picker->isVisible());
    };
}

// The department tree as the tree windows are made: a picker when its owner
// is not the main window. Registered as a menu window (opens once).
class DepartmentTree : public TfrmTypeBase
{
public:
    explicit DepartmentTree(QWidget *owner) : TfrmTypeBase(QStringLiteral("frmDepartMent"), owner)
    {
        TreeTableName = QStringLiteral("JBDepartMent");
        SelfID = QStringLiteral("DepartmentNo");
        SelfName = QStringLiteral("DepartmentName");
        RootNode()->setText(0, QStringLiteral("Department"));
        // Comes last because it takes no arguments: the table, its key and name columns and the
        // root's caption must already be set.
        IniTypeBase();
    }
};

// Searches every level of the tree for the exact text in the first column. Of several nodes with
// the same text the first one found is returned, and nullptr when there is none, so callers have
// to test the result.
QTreeWidgetItem *findNode(QTreeWidget *tree, const QString &text)
{
    const QList<QTreeWidgetItem *> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// Stands in for the warehouse edit dialog; only its type matters to the test. It has no Q_OBJECT
// macro, which is why the test recognises it with dynamic_cast and not with qobject_cast.
class StoreEdit : public TfrmRootSet
{
public:
    explicit StoreEdit(QWidget *parent) : TfrmRootSet(QStringLiteral("frmStoreEdit"), parent) {}
};
} // namespace

class Lookups : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        // A failed ASSERT in the base SetUp() returns from that function only. Without this test
        // the inserts below would run on a database that may not be ready.
        if (HasFatalFailure())
            return;
        // Opens a second connection under the name in TDMFM::ConnectionName. The member holds it
        // for the length of the test, and TearDown() lets go of it before the base class cleans
        // up.
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
        LoginContext = TLoginContext();
        SetClientRightCondition(SqlCondition());
        RegisterLookupWindows();
        sqlExec(db(), "insert into JBDepartMent (DepartmentNo, DepartmentCode, DepartmentName, ParentNo, AutoCode)"
                      " values ('11110001', '01', 'Sales', '0', '11110001'),"
                      " ('11110002', '02', 'Office', '0', '11110002')");
        // Ann exists twice: E01 is a salesman in department 11110001, E04 is not one and works in
        // 11110002. The name alone thus finds both, the salesman lookup E01, and a condition on
        // department 11110002 E04. Cid is a salesman but stopped, so he must not turn up among the
        // salesmen.
        sqlExec(db(), "insert into JBEmployee (EmployeeNo, EmployeeCode, EmployeeName, DepartmentNo, CountermanFlag,"
                      " StopFlag) values ('1111000001', 'E01', 'Ann', '11110001', 1, 0),"
                      " ('1111000002', 'E02', 'Bob', '11110002', 0, 0),"
                      " ('1111000003', 'E03', 'Cid', '11110001', 1, 1),"
                      " ('1111000004', 'E04', 'Ann', '11110002', 0, 0)");
        sqlExec(db(), "insert into JBSupplier (SupplierNo, SupplierCode, SupplierName, StopFlag) values"
                      " ('1111000001', 'S01', 'Acme', 0), ('1111000002', 'S02', 'Old Supply', 1),"
                      " ('1111000003', 'S03', 'O''Brien & Sons', 0), ('1111000004', 'S04', 'Acme', 0)");
        // OperatorRight decides who sees a client: null is open to everyone, P7P admits operator
        // 7, and P99P shuts him out. C03 is open but stopped, which keeps the stop filter apart
        // from the rights filter.
        sqlExec(db(), "insert into JBClient (ClientNo, ClientCode, ClientName, StopFlag, OperatorRight) values"
                      " ('1111000001', 'C01', 'Alpha', 0, null), ('1111000002', 'C02', 'Hidden', 0, 'P99P'),"
                      " ('1111000003', 'C03', 'Gone', 1, null), ('1111000004', 'C04', 'Mine', 0, 'P7P')");
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName, StopFlag) values"
                      " ('1111000001', 'W01', 'Main', 0), ('1111000002', 'W02', 'Old Store', 1)");
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, StopFlag) values"
                      " ('1111000001', 'G01', 'Bread', 0), ('1111000002', 'G02', 'Stale', 1)");
        sqlExec(db(), "insert into JBExpense (ExpenseNo, ExpenseCode, ExpenseName, TypeNo) values"
                      " ('1111000001', 'X01', 'Interest', '10001'), ('1111000002', 'X02', 'Rent', '10002')");
        // The table is emptied first, so that the lookup of an empty code and the pickers' lists
        // see the three rows below and nothing else. One of them has an empty code and another a
        // name with trailing blanks, each for a case of its own.
        sqlExec(db(), "delete from JBAccountDetail");
        sqlExec(db(), "insert into JBAccountDetail (AccSubjectNo, AccSubjectCode, AccSubjectName) values"
                      " ('1111000001', 'A01', 'Cash box'), ('1111000002', '', 'No code'), ('1111000003', 'A03', 'Bank  ')");
    }
    void TearDown() override
    {
        pump();
        LoginContext = TLoginContext();
        SetClientRightCondition(SqlCondition());
        shared = QSqlDatabase();
        PgTest::TearDown();
    }

    QSqlDatabase shared;
    MessageRecorder messages;
};

// Without a match the lookup opens the picker filtered by the typed value: "rea" lists Bread,
// while stopped S02 lists nothing. An empty value goes straight to the picker for suppliers and
// warehouses, but is compared for accounts and employees, so it finds the account with the empty
// code. The caller's condition must be bracketed, because AND binds tighter than OR and a bare
// "1=1 or 1=1" would let stopped rows through.
TEST_F(Lookups, ATypedValueResolvesOrOpensThePickerFilteredByIt)
{
    struct Case {
        const char *label;
        LookupKind kind;
        QString field, value, where;
        bool picker;         // the pick dialog opens
        QStringList listed;  // codes it lists
        QString choose;      // what the operator picks there (empty: closes it)
        bool result;
        QStringList rows;    // codes in the data set afterwards
    } cases[] = {
        {"exact code", LookupKind::Supplier, "SupplierCode", "S01", "", false, {}, "", true, {"S01"}},
        {"key", LookupKind::Supplier, "SupplierNo", "1111000003", "", false, {}, "", true, {"S03"}},
        {"letter case of the column", LookupKind::Store, "storeCode", "w01", "", false, {}, "", true, {"W01"}},
        {"quote in the value", LookupKind::Supplier, "SupplierName", "O'Brien & Sons", "", false, {}, "", true, {"S03"}},
        {"several matches", LookupKind::Supplier, "SupplierName", "Acme", "", false, {}, "", true, {"S01", "S04"}},
        {"stopped supplier", LookupKind::Supplier, "SupplierCode", "S02", "", true, {}, "", false, {}},
        {"stopped despite an or", LookupKind::Supplier, "SupplierCode", "S02", "1=1 or 1=1", true, {}, "", false, {}},
        {"stopped client", LookupKind::Client, "ClientCode", "C03", "", true, {}, "", false, {}},
        {"stopped warehouse", LookupKind::Store, "StoreName", "Old Store", "", true, {}, "", false, {}},
        {"stopped goods", LookupKind::Goods, "GoodsCode", "G02", "", true, {}, "", false, {}},
        {"stopped employee", LookupKind::Employee, "EmployeeCode", "E03", "", true, {}, "", false, {}},
        {"partial value picked", LookupKind::Goods, "GoodsName", "rea", "", true, {"G01"}, "G01", true, {"G01"}},
        {"empty supplier skips", LookupKind::Supplier, "SupplierCode", "", "", true, {"S01", "S03", "S04"}, "S03",
         true, {"S03"}},
        {"empty warehouse skips", LookupKind::Store, "StoreCode", "", "1=1", true, {"W01"}, "W01", true, {"W01"}},
        {"empty account compared", LookupKind::Account, "AccSubjectCode", "", "", false, {}, "", true, {""}},
        {"empty employee compared", LookupKind::Employee, "EmployeeName", "", "", true, {"E01", "E02", "E04"}, "",
         false, {}},
        {"expense by name", LookupKind::Expense, "ExpenseName", "Rent", "1=1", false, {}, "", true, {"X02"}},
        {"caller's condition", LookupKind::Employee, "EmployeeName", "Ann", "DepartmentNo='11110002'", false, {}, "",
         true, {"E04"}},
        {"all employees of a name", LookupKind::Employee, "EmployeeName", "Ann", "", false, {}, "", true,
         {"E01", "E04"}},
        {"salesmen of a name", LookupKind::Counterman, "EmployeeName", "Ann", "", false, {}, "", true, {"E01"}},
        {"not a salesman", LookupKind::Counterman, "EmployeeCode", "E02", "", true, {}, "", false, {}},
        {"salesmen picker", LookupKind::Counterman, "EmployeeName", "", "", true, {"E01"}, "E01", true, {"E01"}},
        // No column: the code, else the name without its trailing blanks.
        {"code or name: a code", LookupKind::Account, "", "A01", "", false, {}, "", true, {"A01"}},
        {"code or name: a name", LookupKind::Account, "", "Bank", "", false, {}, "", true, {"A03"}},
        {"code or name: names", LookupKind::Supplier, "", "Acme", "", false, {}, "", true, {"S01", "S04"}},
        {"code or name: neither", LookupKind::Account, "", "Cas", "", true, {"A01"}, "A01", true, {"A01"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        PickerVisit visit;
        visit.choose = c.choose;
        // Visit, runner and data set are new for each case, so neither a count nor a loaded row
        // carries over into the next.
        ScopedModalRunner runner(operatorIn(visit));
        DataSet ds;
        EXPECT_EQ(Lookup(c.kind, c.field, c.value, c.where, ds), c.result);
        EXPECT_EQ(visit.runs, c.picker ? 1 : 0);
        if (c.picker) {
            // The kind names the window class and the dialog's object name lacks the leading T, so
            // TfrmSelectStore is compared as frmSelectStore.
            EXPECT_EQ(visit.form, LookupKindOf(c.kind).picker.mid(1));
            EXPECT_EQ(visit.shown, c.listed);
        }
        // The data set must be open even when nothing was found or picked; it then has no rows.
        // Callers tell failure by the result, not by a closed data set.
        ASSERT_TRUE(ds.isActive());
        const LookupKindDef &k = LookupKindOf(c.kind);
        EXPECT_EQ(column(ds, k.code), c.rows);
        if (!c.rows.isEmpty()) {
            // Record numbers start at 0, so after a hit the first row is current and its fields
            // can be read at once, also when several rows matched.
            EXPECT_EQ(ds.recNo(), 0);
            EXPECT_TRUE(ds.hasField(QStringLiteral("DownLogNo"))); // every column of the table
        }
        pump();
    }
    EXPECT_TRUE(messages.empty()) << messages.texts().join('|').toStdString();
}

TEST_F(Lookups, TheNamedRoutinesAreTheEngineOfTheirKind)
{
    PickerVisit visit;
    ScopedModalRunner runner(operatorIn(visit));
    DataSet ds;
    EXPECT_TRUE(LookupEmployee("EmployeeCode", "E02", "", ds));
    EXPECT_EQ(ds.text("EmployeeName"), "Bob");
    // Bob exists but is no salesman, so this call falls through to the picker, which the visit
    // closes. It is the one dialog counted below. The data set is reused throughout, so each
    // lookup has to replace the rows of the one before.
    EXPECT_FALSE(LookupCounterman("EmployeeCode", "E02", "", ds));
    EXPECT_TRUE(LookupSupplier("SupplierCode", "S04", "", ds));
    EXPECT_TRUE(LookupClient("ClientCode", "C01", "", ds));
    EXPECT_TRUE(LookupExpense("ExpenseCode", "X01", "", ds));
    EXPECT_TRUE(LookupAccount("AccSubjectName", "Cash box", "", ds));
    EXPECT_TRUE(LookupStore("StoreNo", "1111000001", "", ds));
    EXPECT_TRUE(LookupGoods("GoodsName", "Bread", "", ds));
    EXPECT_EQ(ds.text("GoodsCode"), "G01");
    EXPECT_EQ(visit.runs, 1);

    // The framework reaches the same engine through its seam.
    ASSERT_EQ(masterDataPickers(), &LookupEngine());
    EXPECT_TRUE(masterDataPickers()->lookup(LookupKind::Store, "StoreCode", "W01", "", ds));
    EXPECT_EQ(ds.text("StoreName"), "Main");
}

// The two failures have different exception types: invalid_argument for a column that the kind
// does not offer, runtime_error for a kind whose picker is not registered. StopFlag is a real
// column of the table and is refused too, as are a qualified name and a piece of SQL. The data set
// stays closed in both cases, unlike after a lookup that merely finds nothing.
TEST_F(Lookups, AColumnOutsideTheKindAndAKindWithoutPickerAreRefused)
{
    PickerVisit visit;
    ScopedModalRunner runner(operatorIn(visit));
    for (const char *field : {"Memo", "StopFlag", "SupplierCode = SupplierCode or 1", "a.SupplierCode"}) {
        SCOPED_TRACE(field);
        DataSet ds;
        EXPECT_THROW(LookupSupplier(field, "S01", "", ds), std::invalid_argument);
        EXPECT_FALSE(ds.isActive());
    }
    // Member cards, shops and cashiers: their pick dialogs are not registered here.
    for (LookupKind kind : {LookupKind::Card, LookupKind::Shop, LookupKind::Cashier}) {
        DataSet ds;
        EXPECT_THROW(Lookup(kind, LookupKindOf(kind).code, "", "", ds), std::runtime_error);
        EXPECT_FALSE(ds.isActive());
    }
    EXPECT_EQ(visit.runs, 0);
}

// The client condition is set once and must hold in two places, the lookup's own query and the
// picker's list. For C02 the query finds nothing, the picker opens, and its list is empty as well,
// so the operator does not learn that the client exists.
TEST_F(Lookups, AnOperatorNeitherResolvesNorSeesAClientHidFromHim)
{
    LoginContext.UserNo = "7";
    LoginContext.UserCode = "op7";
    SetClientRightCondition(ClientRightWhere("7", "op7"));
    struct Case {
        QString field, value;
        bool picker;
        QStringList listed;
        QStringList rows;
    } cases[] = {
        {"ClientCode", "C02", true, {}, {}},                    // another operator's client
        {"ClientName", "Hidden", true, {}, {}},
        {"ClientCode", "C04", false, {}, {"C04"}},              // his own
        {"ClientCode", "C01", false, {}, {"C01"}},              // everyone's
        {"ClientName", "", true, {"C01", "C04"}, {}},           // the picker lists only what he may see
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.field + "=" + c.value).toStdString());
        PickerVisit visit;
        ScopedModalRunner runner(operatorIn(visit));
        DataSet ds;
        // No visit here picks anything, so the lookup succeeds exactly where rows are expected
        // without the dialog.
        EXPECT_EQ(LookupClient(c.field, c.value, "", ds), !c.rows.isEmpty());
        EXPECT_EQ(visit.runs, c.picker ? 1 : 0);
        EXPECT_EQ(visit.shown, c.listed);
        EXPECT_EQ(column(ds, "ClientCode"), c.rows);
        pump();
    }
    // Opened by anyone else, with or without a fixed condition, the client
    // picker still hides those clients.
    for (const QString &where : {QString(), QStringLiteral("1=1 or 1=1")}) {
        PickerVisit visit;
        ScopedModalRunner runner(operatorIn(visit));
        WindowRegistry::instance().open("TfrmSelectClient", nullptr, [&](QWidget *w) {
            qobject_cast<TfrmSelect *>(w)->WhereSelect = where;
        });
        // C03 is stopped and still listed, because here the picker is opened directly; opened by
        // the lookup above it listed C01 and C04 only. The condition "1=1 or 1=1" must not bring
        // C02 back, so it has to be bracketed before the rights condition is joined to it.
        EXPECT_EQ(visit.shown, QStringList({"C01", "C03", "C04"}));
        pump();
    }
}

// The empty name opens the picker, and ExpenseSelectMode chooses the branch it starts on. True
// makes "Income " current and lists X01 of type 10001; false makes "Payout " current and lists X02
// of type 10002. The trailing blank belongs to the node text. The lookup returns false since the
// visit closes the dialog.
TEST_F(Lookups, TheExpensePickerOpensOnIncomeOrPayout)
{
    for (bool income : {true, false}) {
        SCOPED_TRACE(income);
        LoginContext.ExpenseSelectMode = income;
        PickerVisit visit;
        ScopedModalRunner runner(operatorIn(visit));
        DataSet ds;
        EXPECT_FALSE(LookupExpense("ExpenseName", "", "1=1", ds));
        EXPECT_EQ(visit.runs, 1);
        EXPECT_EQ(visit.treeCurrent, income ? "Income " : "Payout ");
        EXPECT_EQ(visit.shown, QStringList{income ? "X01" : "X02"});
        pump();
    }
}

// Goes from class name to registered window, settings and built dialog, and checks that the three
// agree. One dialog class serves all the names, so a difference between pickers has to come from
// its settings.
TEST_F(Lookups, PickersAreSettingsOfThePickDialogBase)
{
    const QStringList classes{"TfrmSelectEmployee", "TfrmSelectSupplier", "TfrmSelectClient", "TfrmSelectRePay",
                              "TfrmSelectStore",    "TfrmSelectExpense",  "TfrmSelectGoodsOne"};
    for (const QString &cls : classes) {
        SCOPED_TRACE(cls.toStdString());
        const WindowClass *registered = WindowRegistry::instance().find(cls);
        ASSERT_NE(registered, nullptr);
        EXPECT_EQ(registered->mode, WindowOpenMode::Dialog);
        const PickerSettings *settings = FindPickerSettings(cls);
        ASSERT_NE(settings, nullptr);
        // The factory gets no owner, so no parent deletes the dialog and the unique_ptr has to.
        std::unique_ptr<QWidget> w(registered->factory(nullptr));
        auto *picker = qobject_cast<TfrmMasterDataSelect *>(w.get());
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->objectName(), cls.mid(1));
        EXPECT_EQ(picker->windowTitle(), settings->caption);
        picker->show();
        // No edit dialog is registered here: adding and changing stay off.
        EXPECT_FALSE(picker->btnAdd->isEnabled());
        EXPECT_FALSE(picker->btnModify->isEnabled());
        EXPECT_TRUE(picker->dtsSelect->isActive());
        // A picker without a tree filling hides the tree; the root text is compared only where
        // there is one.
        EXPECT_EQ(picker->suiTreeSelect->isVisibleTo(picker), settings->treeFill != PickerTreeFill::None);
        if (settings->treeFill != PickerTreeFill::None)
            EXPECT_EQ(picker->suiTreeSelect->topLevelItem(0)->text(0), settings->typeRootText);
    }

    // The employee tree hangs the departments below "Department".
    {
        TfrmMasterDataSelect picker(*FindPickerSettings("TfrmSelectEmployee"));
        picker.show();
        QTreeWidgetItem *root = picker.suiTreeSelect->topLevelItem(0);
        ASSERT_EQ(root->childCount(), 2);
        EXPECT_EQ(root->child(0)->text(0), "Sales");
        // The second child is Office, so the click must narrow the list to E02 and E04, the
        // employees of department 11110002.
        picker.TypeNodeClick(root->child(1));
        EXPECT_EQ(column(*picker.dtsSelect, "EmployeeCode"), QStringList({"E02", "E04"}));
    }

    // With its edit dialog registered the warehouse picker adds and changes
    // through it.
    ScopedWindowClass edit(WindowClass{"TfrmStoreEdit", {}, "Warehouse Edit", WindowKind::Dialog,
                                       WindowOpenMode::Dialog, [](QWidget *o) { return new StoreEdit(o); }});
    // Built while the edit class is registered. The loop above found both buttons off without that
    // class, so the registration is what turns them on.
    TfrmMasterDataSelect store(*FindPickerSettings("TfrmSelectStore"));
    store.show();
    EXPECT_TRUE(store.btnAdd->isEnabled());
    EXPECT_TRUE(store.btnModify->isEnabled());
    EXPECT_NE(dynamic_cast<StoreEdit *>(store.EditDialog()), nullptr);
}

TEST_F(Lookups, PickDepartmentLoadsThePickedDepartmentOrLeavesTheDataSetAlone)
{
    ScopedWindowClass tree(WindowClass{"TfrmDepartMent", {}, "Department", WindowKind::MdiChild,
                                       WindowOpenMode::Once, [](QWidget *o) { return new DepartmentTree(o); }});
    // The runner reads this by reference at each opening, so changing it between calls changes
    // what the operator does: empty closes the window, a name picks that node.
    QString pick;
    int runs = 0;
    ScopedModalRunner runner([&](QWidget *w) {
        ++runs;
        auto *window = dynamic_cast<DepartmentTree *>(w);
        ASSERT_NE(window, nullptr);
        window->show();
        if (pick.isEmpty()) {
            window->close();
            return;
        }
        QTreeWidgetItem *node = findNode(window->suitreeBase, pick);
        ASSERT_NE(node, nullptr);
        window->PickNode(node);
    });

    // Nothing chosen: a fresh data set stays closed and empty; a filled one
    // keeps its row, even with a key left over from an earlier pick.
    DataSet fresh;
    PickDepartment(fresh);
    EXPECT_FALSE(fresh.isActive());
    EXPECT_EQ(fresh.recordCount(), 0);
    DataSet filled;
    ASSERT_TRUE(LookupEmployee("EmployeeCode", "E01", "", filled));
    // Leaves the key of Office behind, as an earlier pick would. If PickDepartment() trusted it
    // after the window was closed without a pick, the employee row in the data set would be
    // replaced by a department.
    LoginContext.ReturnTypeNo = "11110002";
    PickDepartment(filled);
    EXPECT_EQ(filled.text("EmployeeCode"), "E01");

    pick = "Office";
    DataSet ds;
    PickDepartment(ds);
    ASSERT_TRUE(ds.isActive());
    ASSERT_EQ(ds.recordCount(), 1);
    EXPECT_EQ(ds.text("DepartmentNo"), "11110002");
    EXPECT_EQ(ds.text("DepartmentName"), "Office");
    // One opening for each of the three PickDepartment() calls, including the two that were closed
    // without a choice.
    EXPECT_EQ(runs, 3);

    // Through the framework's seam the node comes with its AutoCode.
    const std::optional<PickedTypeNode> node = masterDataPickers()->pickTypeNode("TfrmDepartMent", nullptr);
    ASSERT_TRUE(node.has_value());
    EXPECT_EQ(node->key, "11110002");
    EXPECT_EQ(node->autoCode, "11110002");
    EXPECT_EQ(node->name, "Office");
    pump();

    // The two refusals differ in type, so a caller can tell them apart: an unknown class name is
    // an invalid argument, while TfrmGoodsType ends in a runtime error.
    EXPECT_THROW(masterDataPickers()->pickTypeNode("TfrmNoSuchTree", nullptr), std::invalid_argument);
    EXPECT_THROW(masterDataPickers()->pickTypeNode("TfrmGoodsType", nullptr), std::runtime_error);
}
