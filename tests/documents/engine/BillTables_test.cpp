// The bill tables of the purchase, sales, stock, finance and production
// documents on a fresh account set: every table with the columns its window
// and the posting read and write, the keys and references that keep a bill
// whole, and a numbering type for every document.
#include "PgTest.h"
#include "documents/engine/BillCatalogue.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QSet>

#include <map>
#include <string>

namespace
{
// A header: the number, date, operator, department, employee and memo, its
// own columns, then the audit stamp and the reversal marks.
QStringList header(const QStringList &own)
{
    // These thirteen names are joined to the caller's own list with QStringList's operator+. Order
    // and repeats don't matter, because the column test looks each name up in a set.
    return QStringList{"OrderNo", "OrderDate", "Operator", "DepartmentNo", "EmployeeNo", "Memo"} + own +
           QStringList{"CheckFlag", "CheckMan", "CheckDate", "RedFlag", "RedMan", "RedDate", "HasRed"};
}

// Lines: the number of the bill and of the line, then their own columns.
QStringList lines(const QStringList &own)
{
    return QStringList{"OrderNo", "SerialNo"} + own;
}

// Goods lines: the goods, quantities, units, prices and amounts the line
// calculator keeps, then their own columns.
QStringList goodsLines(const QStringList &own)
{
    // Builds on lines(), so a goods table is checked for OrderNo, SerialNo, these sixteen columns
    // and then its own. Memo and Amount are already included here, while tables that use lines()
    // directly have to name them themselves. An empty list, as for CKMoveDetail, leaves just the
    // eighteen shared columns.
    return lines(QStringList{"GoodsNo", "Quantity", "UnitQuantity", "Unit", "MixUnit", "UnitRate",
                             "UnitPrice", "OrigPrice", "Price", "DisCount", "TaxRate", "TaxAmount", "Amount",
                             "CKPrice", "CKAmount", "Memo"} +
                 own);
}

// Bill table -> its columns (the display names of master data and goods are
// joined by the windows' dictionary texts, not stored).
const std::map<QString, QStringList> &billTables()
{
    // Built once, on the first call. The keys compare case-sensitively, so a table must be spelled
    // exactly as in BillCatalogue(), whereas column names are lowercased before they are compared.
    // A lines table must end in "Detail", since the expected TLevel is chosen by that suffix.
    // RelateOrderNo and RelatedOrderNo are different columns: JHReOrderDetail uses the first and
    // CKJHCheckDetail the second, so copying an entry from one to the other makes the column test
    // fail.
    static const std::map<QString, QStringList> tables = {
        {"JHOrder", header({"SupplierNo", "StoreNo", "DeliveryDate", "SettleTypeFlag", "PreAmount",
                            "RePayType", "Amount", "TaxAmount", "FinishFlag", "StopFlag", "RecordCount",
                            "BuyAmount", "CKJHCheckOrderNo", "JHPayOrderNo"})},
        {"JHOrderDetail", goodsLines({"BuyAmount", "InStoreQty", "ReturnQty"})},
        {"XSOrder", header({"ClientNo", "StoreNo", "DeliveryDate", "SettleTypeFlag", "PreAmount", "RePayType",
                            "Amount", "TaxAmount", "FinishFlag", "StopFlag", "RecordCount", "SaleAmount",
                            "CKAmount", "CKXSCheckOrderNo", "XSReceiveOrderNo", "tmpAdjAmount"})},
        {"XSOrderDetail", goodsLines({"SaleAmount", "OutStoreQty", "ReturnQty", "PlanFlag"})},
        {"JHReOrder", header({"SupplierNo", "StoreNo", "Discount", "TaxRate", "ReturnOrderNo",
                              "SettleTypeFlag", "PreAmount", "RePayType", "Amount", "TaxAmount", "FinishFlag",
                              "StopFlag", "RecordCount", "BuyAmount", "CKJHCheckOrderNo", "JHPayOrderNo"})},
        {"JHReOrderDetail", goodsLines({"BuyAmount", "RelateOrderNo", "OrderSerialNo", "InStoreQty"})},
        {"XSReOrder",
         header({"ClientNo", "StoreNo", "Discount", "TaxRate", "ReturnOrderNo", "SettleTypeFlag", "PreAmount",
                 "RePayType", "Amount", "TaxAmount", "FinishFlag", "StopFlag", "RecordCount", "SaleAmount",
                 "CKAmount", "CKXSCheckOrderNo", "XSReceiveOrderNo", "tmpAdjAmount"})},
        {"XSReOrderDetail", goodsLines({"SaleAmount", "RelateOrderNo", "OrderSerialNo", "OutStoreQty"})},
        {"CKJHCheck", header({"SupplierNo", "StoreNo", "InOutTypeNo", "BillOrderNo", "CollateType",
                              "PatchAmount", "RePayType", "PayAmount", "AdjustAmount", "Amount", "CKAmount",
                              "RecordCount", "JHPayOrderNo"})},
        {"CKJHCheckDetail",
         goodsLines({"BuyAmount", "PatchPrice", "PatchAmount", "RelatedOrderNo", "OrderSerialNo"})},
        {"CKXSCheck", header({"ClientNo", "StoreNo", "InOutTypeNo", "BillOrderNo", "CollateType",
                              "PatchAmount", "RePayType", "PayAmount", "AdjustAmount", "Amount", "CKAmount",
                              "RecordCount", "XSReceiveOrderNo"})},
        {"CKXSCheckDetail",
         goodsLines({"SaleAmount", "PatchPrice", "PatchAmount", "RelatedOrderNo", "OrderSerialNo"})},
        {"JHExpense", header({"SupplierNo", "ExpenseType", "CollateType", "RePayType", "Amount", "PayAmount",
                              "AdjustAmount", "JHPayOrderNo"})},
        {"JHExpenseDetail", lines({"ExpenseNo", "Amount", "Memo"})},
        {"XSExpense", header({"ClientNo", "ExpenseType", "CollateType", "RePayType", "Amount", "PayAmount",
                              "AdjustAmount", "XSReceiveOrderNo"})},
        {"XSExpenseDetail", lines({"ExpenseNo", "Amount", "Memo"})},
        {"JHPay", header({"SupplierNo", "PayType", "RePayType", "BankNo", "Amount", "TAdjustAmount",
                          "LastAmount", "RecordCount", "BillOrderNo"})},
        {"JHPayDetail",
         lines({"PayOrderNo", "TableType", "CollateType", "NowCollated", "Adjust", "Amount", "Memo"})},
        {"XSReceive", header({"ClientNo", "PayType", "RePayType", "BankNo", "Amount", "TAdjustAmount",
                              "LastAmount", "RecordCount", "BillOrderNo"})},
        {"XSReceiveDetail",
         lines({"PayOrderNo", "TableType", "CollateType", "NowCollated", "Adjust", "Amount", "Memo"})},
        {"CKInitStore", header({"StoreNo", "CKAmount"})},
        {"CKInitStoreDetail", goodsLines({})},
        {"CKMove", header({"OutStoreNo", "InStoreNo", "Amount", "CKAmount"})},
        {"CKMoveDetail", goodsLines({})},
        {"CKOtherInOut", header({"StoreNo", "InOutFlag", "InOutTypeNo", "CKAmount"})},
        {"CKOtherInOutDetail", goodsLines({})},
        {"CKCombine", header({"StoreNo", "GoodsNo", "Quantity", "CKPrice", "CKAmount"})},
        {"CKCombineDetail", goodsLines({})},
        {"CKDepart", header({"StoreNo", "GoodsNo", "Quantity", "CKPrice", "CKAmount"})},
        {"CKDepartDetail", goodsLines({})},
        {"CKLose", header({"StoreNo", "CKAmount"})},
        {"CKLoseDetail", goodsLines({})},
        {"CKCheck", header({"StoreNo", "BeginTime", "EndTime", "Amount"})},
        {"CKCheckDetail", goodsLines({"AccountQuantity", "RealQuantity"})},
        {"CKWholeCheck", header({"StoreNo", "BeginTime", "EndTime", "Amount"})},
        {"CKWholeCheckDetail", goodsLines({"AccountQuantity", "RealQuantity"})},
        {"CKSaveCheck", header({"WholeOrderNo", "StoreNo"})},
        {"CKSaveCheckDetail", goodsLines({})},
        {"CKAdjustPc", header({"Amount"})},
        {"CKAdjustPcDetail", goodsLines({"CKOPrice", "CkNPrice"})},
        {"CWExpense", header({"RePayType", "Amount"})},
        {"CWExpenseDetail", lines({"ExpenseNo", "Amount", "Memo"})},
        {"CWInCome", header({"RePayType", "Amount"})},
        {"CWInComeDetail", lines({"ExpenseNo", "Amount", "Memo"})},
        {"CWBank", header({"Amount"})},
        {"CWBankDetail", lines({"OutRePayType", "InRePayType", "Amount", "Memo"})},
        {"SCMPlan", header({"GoodsNo", "CKPrice", "Quantity", "FinishDate", "ManuQuantity", "SaleORder",
                            "SOQuantity", "StopFlag"})},
        {"SCManuOrder", header({"GoodsNo", "CKPrice", "Quantity", "BeginDate", "EndDate", "MPlanOrderNo",
                                "InStoreQty", "InAllFlag", "CKAmount"})},
        {"SCManuOrderDetail", goodsLines({"TakeQuantity", "UsedQty"})},
        {"SCTakeMaterial", header({"StoreNo", "CKAmount"})},
        {"SCTakeMaterialDetail", goodsLines({"RelatedOrderNo", "OrderSerialNo"})},
        {"SCReturnMaterial", header({"StoreNo", "CKAmount"})},
        {"SCReturnMaterialDetail", goodsLines({"RelatedOrderNo", "OrderSerialNo"})},
        {"SCInStoreOrder",
         header({"StoreNo", "ManuOrderNo", "GoodsNo", "Quantity", "ManuQuantity", "CKAmount", "CKPrice"})},
        {"SCInStoreOrderDetail", goodsLines({"TakeQuantity", "UsedQty", "RelateOrderNo", "OrderSerialNo"})},
    };
    // Handing out a reference is sound because the static map lives until the program ends, so
    // callers can keep bindings into it while they loop.
    return tables;
}

// Runs one statement and turns its outcome into a string the tests can compare: the SQLSTATE when
// the database refuses it, an empty string when it succeeds. A statement that succeeds really
// changes the data, so later checks see its effect. Exceptions other than DbError pass through and
// fail the test.
std::string failureState(const QSqlDatabase &db, const QString &sql)
{
    try {
        sqlExec(db, sql);
        return {};
    } catch (const DbError &e) {
        // The state code is compared instead of the message because it does not change with the
        // server's language or wording.
        return e.sqlState().toStdString();
    }
}
} // namespace

// Adds nothing to PgTest except a suite name for the tests below. GoogleTest creates a new fixture
// object for each of them, so they cannot share data through members.
class BillTables : public PgTest
{
};

// Compares billTables() with the database's own catalogue in one direction: a listed column that
// is absent fails, while an extra column in the database goes unnoticed. The checks are EXPECT,
// not ASSERT, so a single run reports the gaps of several tables.
TEST_F(BillTables, EveryBillTableHasItsColumnsAndItsTableListRow)
{
    for (const auto &[table, columns] : billTables()) {
        QSet<QString> have;
        // PostgreSQL folds unquoted names to lower case, so JHOrder is stored as jhorder and the
        // parameter has to be lowered to match. A table that does not exist gives no rows here
        // instead of an error.
        QSqlQuery q = sqlExec(db(),
                              "select column_name from information_schema.columns"
                              " where table_schema = 'public' and table_name = lower(:t)",
                              {{"t", table}});
        while (q.next())
            have.insert(q.value(0).toString().toLower());
        // An empty set means the table itself was not found. The loop below still runs and then
        // reports its columns one by one as well.
        EXPECT_FALSE(have.isEmpty()) << "missing table " << table.toStdString();
        for (const QString &c : columns)
            EXPECT_TRUE(have.contains(c.toLower())) << table.toStdString() << "." << c.toStdString();
        // Lines are emptied before their headers and copied after them.
        EXPECT_EQ(sqlScalar(db(), "select TLevel from XTTables where TableName = :t", {{"t", table}}).toInt(),
                  table.endsWith(QLatin1String("Detail")) ? 4 : 3)
            << table.toStdString();
    }
}

// Starts from the document catalogue and looks for what each row needs. A table in billTables()
// that no catalogue row mentions is not reported here.
TEST_F(BillTables, EveryDocumentHasItsTablesAndANumberingType)
{
    for (const TBillCatalogueRow &row : BillCatalogue()) {
        const std::string what = row.WindowClass.toStdString();
        // Exactly one row is wanted, so both a missing and a duplicated numbering type fail. This
        // comes before the QT skip, so front-desk bills need their numbering type too.
        EXPECT_EQ(
            sqlScalar(db(), "select count(*) from JBBill where BillName = :b", {{"b", row.BillType}}).toInt(),
            1)
            << what << " " << row.BillType.toStdString();
        // The front-desk bills come with the point-of-sale tables.
        if (row.HeaderTable.startsWith(QLatin1String("QT")))
            continue;
        // Checks only that the name is listed in billTables(); whether the table exists in the
        // database is the column test's job. Together they tie the catalogue to the real tables.
        EXPECT_EQ(billTables().count(row.HeaderTable), 1u) << what;
        // An empty LinesTable marks a document without a lines table, so there is nothing to look
        // up.
        if (!row.LinesTable.isEmpty())
            EXPECT_EQ(billTables().count(row.LinesTable), 1u) << what;
    }
}

// Works in a fixed order: insert valid rows, try statements that must be refused, read the stored
// values, then delete the bill. The refused statements leave the first rows untouched, which the
// later steps depend on.
TEST_F(BillTables, KeysAndReferencesKeepABillWhole)
{
    // These inserts call sqlExec directly, so a failure throws and ends the test instead of
    // letting the cases below fail for the wrong reason. Two warehouses are needed because a
    // transfer must go between different ones.
    sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('S1', 'S1', 'One'), ('S2', "
                  "'S2', 'Two')");
    sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName) values ('G1', 'G1', 'Goods')");
    // The flags are left out on purpose of the statement, so the row takes the column defaults
    // that are read back near the end.
    sqlExec(db(), "insert into CKMove (OrderNo, OutStoreNo, InStoreNo) values ('M1', 'S1', 'S2')");
    // Gives the bank line in the cases a real header, so a missing bill cannot be why it is
    // refused.
    sqlExec(db(), "insert into CWBank (OrderNo) values ('B1')");
    // The rate is 1/12 cut to eight decimals. Times 12 it gives 0.99999996, which rounds to 1.0000
    // at four places. A column keeping only four decimals would store 0.0833 and give 0.9996,
    // failing the check below.
    sqlExec(db(), "insert into CKMoveDetail (OrderNo, SerialNo, GoodsNo, Quantity, UnitRate)"
                  " values ('M1', 1, 'G1', 12, 0.08333333)");
    // Each case breaks one rule. The transfer from 'S1' to 's1' uses the unused number M2, so the
    // key cannot be the cause, and its refusal shows that warehouse numbers are compared without
    // regard to case.
    struct Case {
        const char *what;
        const char *sql;
        // PostgreSQL's codes: 23503 is a foreign key violation, 23505 a duplicate key and 23514 a
        // failed check constraint.
        const char *state;
    } cases[] = {
        {"line of a bill that does not exist",
         "insert into CKMoveDetail (OrderNo, SerialNo) values ('M9', 1)", "23503"},
        {"second line with the same number", "insert into CKMoveDetail (OrderNo, SerialNo) values ('m1', 1)",
         "23505"},
        {"bill number differing in case",
         "insert into CKMove (OrderNo, OutStoreNo, InStoreNo) values ('m1', 'S1', 'S2')", "23505"},
        {"transfer into the sending warehouse",
         "insert into CKMove (OrderNo, OutStoreNo, InStoreNo) values ('M2', 'S1', 's1')", "23514"},
        {"warehouse that does not exist", "insert into CKLose (OrderNo, StoreNo) values ('L1', 'S9')",
         "23503"},
        {"goods still on a line", "delete from JBGoods where GoodsNo = 'G1'", "23503"},
        {"warehouse still on a bill", "delete from JBStore where StoreNo = 'S2'", "23503"},
        {"header with its lines", "delete from CKMove where OrderNo = 'M1'", "23503"},
        {"audit flag other than 0/1", "update CKMove set CheckFlag = 2", "23514"},
        {"settlement kind out of range", "insert into JHOrder (OrderNo, SettleTypeFlag) values ('J1', 4)",
         "23514"},
        {"pay type out of range", "insert into JHPay (OrderNo, PayType) values ('P1', 6)", "23514"},
        {"stock bill kind out of range", "insert into CKJHCheck (OrderNo, InOutTypeNo) values ('C1', 3)",
         "23514"},
        {"in/out kind that does not exist",
         "insert into CKOtherInOut (OrderNo, InOutTypeNo) values ('O1', -7)", "23503"},
        {"bank move within one account",
         "insert into CWBankDetail (OrderNo, SerialNo, OutRePayType, InRePayType)"
         " values ('B1', 1, '001', '001')",
         "23514"},
    };
    // A statement that is wrongly accepted returns an empty string and so fails the comparison.
    // The text in what names the broken rule in the output.
    for (const Case &c : cases)
        EXPECT_EQ(failureState(db(), c.sql), c.state) << c.what;

    // A box of 12 converts back to whole pieces; the flags start at 0.
    EXPECT_EQ(sqlScalar(db(), "select round(UnitRate * 12, 4)::text from CKMoveDetail").toString(), "1.0000");
    EXPECT_EQ(sqlScalar(db(), "select CheckFlag + RedFlag + HasRed from CKMove").toInt(), 0);
    // Lines first, then the header, as the documents delete a bill.
    EXPECT_EQ(failureState(db(), "delete from CKMoveDetail where OrderNo = 'M1'"), "");
    // The same delete was refused with 23503 in the cases above, while the line still existed. It
    // succeeds now because the line is gone, so the reference blocks the delete and does not
    // cascade.
    EXPECT_EQ(failureState(db(), "delete from CKMove where OrderNo = 'M1'"), "");
}
