// The catalogue lint: every SQL text of the dictionary runs on a fresh
// template with the conditions its callers put into its "%s", and returns
// every column its grid lists and its windows read. A key this table does not
// know fails, so a new dictionary text arrives together with its entry here.
#include "PgTest.h"
#include "core/routines/SqlDictionary.h"
#include "documents/engine/BillCatalogue.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlCatalog.h"
#include "platform/db/SqlCondition.h"
#include "queries/base/QueryCatalogue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlQuery>
#include <QSqlRecord>

#include <map>

namespace {

// What lint() has to know about a key beyond the dictionary's own rows. Each string in appended
// causes one more run of the text, on top of a run without it, so an empty list means a single
// run. The names in reads join the grid's columns from XTSqlField and are compared without regard
// to letter case, so spellings such as "HolderNAme" need not match the table's.
struct CatalogueEntry {
    // Conditions callers join to the window's own condition (program text).
    QStringList appended;
    // Columns windows read from the result beyond the grid's columns.
    QStringList reads;
};

// Every dictionary key with the conditions its callers append and the columns
// its windows read.
const std::map<QString, CatalogueEntry> &catalogue()
{
    // Built at the first call and then shared. SQLSelectEmployee, with its two conditions, is run
    // three times: bare, with StopFlag=0, and with StopFlag=0 And CountermanFlag=1. Conditions are
    // raw SQL, so one that says a.StopFlag also checks that the text still has an alias a.
    // Adjacent string literals form one condition: SQLSelectPayDetail lists four conditions, not
    // five. A key written twice would keep just one of its entries, with no error from the map.
    static const std::map<QString, CatalogueEntry> entries = {
        {"SQLEmployee",
         {{},
          {"EmployeeNo", "EmployeeCode", "EmployeeName", "DepartmentNo", "DepartmentName", "AutoCode", "Sex",
           "Diploma", "CountermanFlag", "StopFlag", "QTEmployeeFlag", "ShopNo", "ShopTemNo", "DownLogNo"}}},
        {"SQLStore",
         {{},
          {"StoreNo", "StoreCode", "StoreName", "EmployeeNo", "EmployeeName", "StopFlag", "MrpFlag", "DownLogNo"}}},
        {"SQLSupplier",
         {{},
          {"SupplierNo", "SupplierCode", "SupplierName", "SupplierTypeNo", "SupplierTypeName", "AutoCode",
           "EmployeeNo", "EmployeeName", "PriceLevel", "AccounType", "PreAmount", "NeedPay", "AdvanceAmount",
           "StopFlag", "DownLogNo"}}},
        {"SQLClient",
         {{" (OperatorRight is null or strpos(OperatorRight, 'P1P') > 0)"},
          {"ClientNo", "ClientCode", "ClientName", "TypeNo", "TypeName", "AutoCode", "EmployeeNo", "EmployeeName",
           "PriceLevel", "AccounType", "PreAmount", "NeedRecive", "AdvanceAmount", "ClientLevelNo", "KHSoureceNo",
           "KHStatusNo", "CreditNo", "ClientKindNo", "IndustryNo", "Demand", "OperatorRight", "StopFlag",
           "NewFlag", "DownLogNo"}}},
        {"SQLClientLevel", {{}, {"ClientLevelNo", "LevelCode", "LevelName"}}},
        {"SQLRePayTypeInfo",
         {{}, {"AccSubjectNo", "AccSubjectCode", "AccSubjectName", "BankNo", "TypeNo", "TypeName", "BeginAmount", "Amount",
               "SysFlag", "DownLogNo"}}},
        {"SQLBalanceType", {{}, {"AccSubjectNo", "AccSubjectCode", "AccSubjectName", "TypeName", "SysFlag"}}},
        {"SQLExpense", {{}, {"ExpenseNo", "ExpenseCode", "ExpenseName", "TypeNo", "TypeName", "AutoCode", "Memo", "DownLogNo"}}},
        {"SQLSTInOutType", {{}, {"STInOutTypeNo", "Name", "InOutFlag", "InOutName", "SysFlag"}}},
        {"SQLVoucherInfo",
         {{" coalesce(a.IsWXTake, 0) = 1"},
          {"VoucherNo", "VoucherCode", "Amount", "BeginDate", "EndDate", "IsBack", "IsWXTake", "DownLogNo"}}},
        {"SQLBrand",
         {{" a.StopFlag=0 "},
          {"BrandNo", "BrandCode", "BrandName", "ProduceArea", "ProducerName", "StopFlag", "DownLogNo"}}},
        {"SQLSelectEmployee",
         {{" StopFlag=0 ", " StopFlag=0 And CountermanFlag=1"}, {"EmployeeNo", "EmployeeCode", "EmployeeName", "AutoCode"}}},
        {"SQLSelectSupplier", {{" a.StopFlag=0 "}, {"SupplierNo", "SupplierCode", "SupplierName", "AutoCode"}}},
        {"SQLSelectClient",
         {{" a.StopFlag=0 ", " a.StopFlag=0 and (OperatorRight is null or strpos(OperatorRight, 'P1P') > 0)"},
          {"ClientNo", "ClientCode", "ClientName", "AutoCode"}}},
        {"SQLSelectRePay", {{}, {"AccSubjectNo", "AccSubjectCode", "AccSubjectName"}}},
        {"SQLSelectStore", {{" a.StopFlag=0 "}, {"StoreNo", "StoreCode", "StoreName"}}},
        {"SQLSelectExpense", {{}, {"ExpenseNo", "ExpenseCode", "ExpenseName", "AutoCode"}}},
        {"SQLSelectGoods",
         {{" a.StopFlag=0 ", " a.StopFlag=0 And coalesce(a.CombineFlag,0)=1"},
          {"GoodsNo", "GoodsCode", "GoodsName", "AutoCode"}}},
        {"SQLCards",
         {{},
          {"CardNo", "CardsCode", "HolderNAme", "CardType", "SalesType", "Discount", "SendDate", "BeginDate",
           "Amount", "StopFlag", "DownLogNo"}}},
        {"SQLSelectCards",
         {{" StopFlag=0 ", " (CardType='Saving card') and (StopFlag=0)"},
          {"CardNo", "CardsCode", "HolderNAme", "Amount"}}},
        {"SQLCardDiscount", {{}, {"IntegralNo", "DownAmount", "UpAmount", "Discount"}}},
        {"SQLQTAddCardAmount", {{}, {"AddCardNo", "CardsCode", "Amount", "EndAmount", "AddDate", "Operator"}}},
        {"SQLGoods",
         {{},
          {"GoodsNo", "GoodsCode", "GoodsName", "BarCode", "GoodsTypeNo", "GoodsTypeName", "AutoCode", "BrandNo",
           "CostPrice", "CombineFlag", "SalesType", "SBeginDate", "SEndDate", "StopFlag", "DownLogNo"}}},
        {"SQLShopInfo", {{}, {"ShopNo", "ShopCode", "ShopName", "StoreNo", "StoreName", "Memo", "IsRegist", "DownLogNo"}}},
        {"SQLShopTemInfo", {{}, {"ShopTemNo", "ShopTemCode", "ShopTemName", "ShopNo", "DownLogNo"}}},
        {"SQLCashier",
         {{}, {"CashierNo", "CashierCode", "CashierName", "ShopNo", "PremiumType", "PremiumRate", "DownLogNo"}}},
        {"SQLSelectQTShop", {{}, {"ShopNo", "ShopCode", "ShopName"}}},
        {"SQLSelectCashier", {{}, {"CashierNo", "CashierCode", "CashierName"}}},
        // The stock bills: header and lines of the document, the list dialog and its lines.
        {"SQLCKInitStore", {{}, {"OrderNo", "StoreName", "DepartmentName", "EmployeeName", "CheckFlag", "HasRed"}}},
        {"SQLCKInitStoreDetail", {{}, {"OrderNo", "SerialNo", "GoodsNo", "GoodsCode", "GoodsName", "Quantity", "CKPrice", "CKAmount"}}},
        {"SelectSQLInitStore", {{}, {"OrderNo", "OrderDate", "CheckFlag"}}},
        {"SelectSQLInitStoreDetail", {{}, {"OrderNo", "SerialNo", "GoodsCode"}}},
        {"SQLCKMove",
         {{}, {"OrderNo", "OutStoreName", "InStoreName", "DepartmentName", "EmployeeName", "CheckFlag", "HasRed"}}},
        {"SQLCKMoveDetail",
         {{}, {"OrderNo", "SerialNo", "GoodsNo", "GoodsCode", "Quantity", "UnitQuantity", "UnitRate", "MixUnit", "Amount", "CKAmount"}}},
        {"SQLSelectCKMove", {{}, {"OrderNo", "OrderDate", "CheckFlag"}}},
        {"SQLSelectCKMoveDetail", {{}, {"OrderNo", "SerialNo", "GoodsCode"}}},
        {"SQLCKOtherInOut",
         {{}, {"OrderNo", "StoreName", "DepartmentName", "EmployeeName", "InOutFlag", "InOutTypeNo", "CheckFlag", "HasRed"}}},
        {"SQLCKOtherInOutDetail", {{}, {"OrderNo", "SerialNo", "GoodsNo", "GoodsCode", "Quantity", "CKPrice", "CKAmount"}}},
        {"SQLSelectCKOther", {{}, {"OrderNo", "OrderDate", "CheckFlag"}}},
        {"SQLSelectCKOtherDetail", {{}, {"OrderNo", "SerialNo", "GoodsCode"}}},
        // The purchase stock bill.
        {"SQLCKJHCheck",
         {{},
          {"OrderNo", "SupplierNo", "SupplierName", "StoreName", "DepartmentName", "EmployeeName", "RePayName",
           "InOutTypeNo", "CollateType", "PatchAmount", "PayAmount", "BillOrderNo", "CheckFlag", "HasRed"}}},
        {"SQLCKJHCheckeDetail",
         {{},
          {"OrderNo", "SerialNo", "GoodsNo", "GoodsCode", "GoodsName", "BarCode", "Quantity", "UnitRate", "Price",
           "BuyAmount", "TaxAmount", "Amount", "CKPrice", "CKAmount", "RelatedOrderNo", "OrderSerialNo"}}},
        {"SQLSelectCKJH", {{}, {"OrderNo", "OrderDate", "CheckFlag"}}},
        {"SQLSelectCKJHDetail", {{}, {"OrderNo", "SerialNo", "GoodsCode"}}},
        // The purchase order: document, list dialog (stopped orders left out) and lines.
        {"SQLJHOrder",
         {{},
          {"OrderNo", "OrderDate", "SupplierNo", "SupplierName", "StoreName", "DepartmentName", "EmployeeName",
           "RePayType", "RePayName", "SettleTypeFlag", "PreAmount", "CheckFlag", "HasRed"}}},
        {"SQLJHOrderDetail",
         {{}, {"OrderNo", "SerialNo", "GoodsNo", "GoodsCode", "GoodsName", "Quantity", "InStoreQty", "BuyAmount", "Amount"}}},
        {"SQLSelectBOrder", {{"coalesce(a.StopFlag, 0) = 0"}, {"OrderNo", "OrderDate", "CheckFlag"}}},
        {"SQLSelectBOrderDetail", {{}, {"OrderNo", "SerialNo", "GoodsCode"}}},
        // The expense bills, the payment bill and the unpaid-bill picker.
        {"SQLJHExpense",
         {{}, {"OrderNo", "SupplierNo", "SupplierName", "DepartmentName", "EmployeeName", "RePayName", "ExpenseType",
               "CollateType", "CheckFlag", "HasRed"}}},
        {"SQLJHExpenseDetail", {{}, {"OrderNo", "SerialNo", "ExpenseNo", "ExpenseCode", "ExpenseName", "Amount"}}},
        {"SQLSelectJHExpense", {{}, {"OrderNo", "OrderDate", "CheckFlag"}}},
        {"SQLSelectJHExpenseDetail", {{}, {"OrderNo", "SerialNo", "ExpenseCode"}}},
        {"SQLXSExpense",
         {{}, {"OrderNo", "ClientNo", "ClientNAme", "DepartmentName", "EmployeeName", "RePayName", "ExpenseType",
               "CollateType", "CheckFlag", "HasRed"}}},
        {"SQLXSExpenseDetail", {{}, {"OrderNo", "SerialNo", "ExpenseNo", "ExpenseCode", "ExpenseName", "Amount"}}},
        {"SQLSelectXSExpense", {{}, {"OrderNo", "OrderDate", "CheckFlag"}}},
        {"SQLSelectXSExpenseDetail", {{}, {"OrderNo", "SerialNo", "ExpenseCode"}}},
        {"SQLJHPay",
         {{}, {"OrderNo", "SupplierNo", "SupplierName", "DepartmentName", "EmployeeName", "RePayName", "PayType",
               "Amount", "TAdjustAmount", "CheckFlag", "HasRed"}}},
        {"SQLJHPayDetail",
         {{"OrderNo = 'x'"},
          {"OrderNo", "SerialNo", "PayOrderNo", "TableType", "CollateType", "PDOrderDate", "PDRelateOrderNo", "StoreName",
           "PDOperator", "PDCheckMan", "PDCheckDate", "PDDptNAme", "PDEployName", "NeedPayAmount", "RealPayAmount",
           "NowCollated", "Adjust", "Amount"}}},
        {"SQLSelectJHPay", {{}, {"OrderNo", "OrderDate", "CheckFlag"}}},
        {"SQLSelectJHPayDetail", {{}, {"OrderNo", "SerialNo", "PayOrderNo"}}},
        {"SQLSelectPayDetail",
         {{" CheckFlag=1 and coalesce(RedFlag,0)<>1 and coalesce(HasRed,0)<>1  And "
           "abs(coalesce(NeedPayAmount,0))>abs(coalesce(PayAmount,0)+coalesce(AdjustAmount,0)) ",
           "SupplierNo = 'x'", "cast(OrderDate as date) between current_date - 15 and current_date",
           "PDOrderNo like '%x%'"},
          {"PDOrderNo", "ORderDate", "BillOrderNo", "CollateType", "StoreName", "Operator", "CheckMan", "CheckDate",
           "DepartMentName", "EmployeeName", "TableType", "NeedPayAmount", "RealPayAmount", "PayAmount", "AdjustAmount",
           "SupplierNo", "CheckFlag", "RedFlag", "HasRed"}}},
        // The purchase return order.
        {"SQLJHReOrder",
         {{},
          {"OrderNo", "SupplierNo", "SupplierName", "StoreName", "DepartmentName", "EmployeeName", "RePayName",
           "SettleTypeFlag", "PreAmount", "ReturnOrderNo", "CKJHCheckOrderNo", "JHPayOrderNo", "CheckFlag", "HasRed"}}},
        {"SQLJHReORderDetail",
         {{},
          {"OrderNo", "SerialNo", "GoodsNo", "GoodsCode", "GoodsName", "BarCode", "Quantity", "UnitRate", "Price",
           "BuyAmount", "TaxAmount", "Amount", "RelateOrderNo", "OrderSerialNo", "InStoreQty"}}},
        {"SQLSelectBReOrder", {{" coalesce(StopFlag,0)=0 "}, {"OrderNo", "OrderDate", "CheckFlag", "StopFlag"}}},
        {"SQLSelectBReOrderDetail", {{}, {"OrderNo", "SerialNo", "GoodsCode"}}},
        {"SQLQryJHOrderTotal",
         {{"OrderDate >= current_date and OrderDate < current_date + 1", "OrderNo = 'x'"},
          {"OrderNo", "OrderDate", "SupplierCode", "SupplierName", "StoreName", "Quantity", "InStoreQty", "BuyAmount",
           "TaxAmount", "Amount"}}},
        {"SQLQryJHOrderDetail",
         {{"OrderDate >= current_date and OrderDate < current_date + 1", "OrderNo = 'x'"},
          {"OrderNo", "SerialNo", "OrderDate", "SupplierName", "StoreName", "Quantity", "InStoreQty", "BuyAmount",
           "TaxAmount", "Amount"}}},
        {"SQLCKCombine",
         {{}, {"OrderNo", "StoreName", "GoodsNo", "GoodsName", "BaseUnit", "Model", "Quantity", "CKPrice", "CKAmount",
               "CheckFlag", "HasRed"}}},
        {"SQLCKCombineDetail", {{}, {"OrderNo", "SerialNo", "GoodsNo", "GoodsCode", "BarCode", "Quantity", "CKPrice", "CKAmount"}}},
        {"SQLSelectCKCombine", {{}, {"OrderNo", "OrderDate", "CheckFlag"}}},
        {"SQLSelectCKCombineDetail", {{}, {"OrderNo", "SerialNo", "GoodsCode"}}},
        {"SQLCKDepart",
         {{}, {"OrderNo", "StoreName", "GoodsNo", "GoodsName", "BaseUnit", "Model", "Quantity", "CKPrice", "CKAmount",
               "CheckFlag", "HasRed"}}},
        {"SQLCKDepartDetail", {{}, {"OrderNo", "SerialNo", "GoodsNo", "GoodsCode", "BarCode", "Quantity", "CKPrice", "CKAmount"}}},
        {"SelectSQLCKDepart", {{}, {"OrderNo", "OrderDate", "CheckFlag"}}},
        {"SelectSQLCKDepartDetail", {{}, {"OrderNo", "SerialNo", "GoodsCode"}}},
        {"SQLCKLose", {{}, {"OrderNo", "StoreName", "DepartmentName", "EmployeeName", "CKAmount", "CheckFlag", "HasRed"}}},
        {"SQLCKLoseDetail", {{}, {"OrderNo", "SerialNo", "GoodsNo", "GoodsCode", "Quantity", "CKPrice", "CKAmount"}}},
        {"SelectSQLCKLose", {{}, {"OrderNo", "OrderDate", "CheckFlag"}}},
        {"SelectSQLCKLoseDetail", {{}, {"OrderNo", "SerialNo", "GoodsCode"}}},
        // Stocktaking: count bill, whole-warehouse check bill, count sheets.
        {"SQLCKCheck", {{}, {"OrderNo", "StoreNo", "StoreName", "BeginTime", "EndTime", "Amount", "CheckFlag"}}},
        {"SQLCKCheckeDetail",
         {{}, {"OrderNo", "SerialNo", "GoodsNo", "GoodsCode", "AccountQuantity", "RealQuantity", "Quantity", "UnitRate",
               "UnitQuantity", "MixUnit", "CKPrice", "CKAmount", "BigUnitQty"}}},
        {"SQLSelectCKCheck", {{}, {"OrderNo", "OrderDate", "CheckFlag"}}},
        {"SQLSelectCKCheckDetail", {{}, {"OrderNo", "SerialNo", "GoodsCode"}}},
        {"SQLCKWholeCheck", {{}, {"OrderNo", "StoreNo", "StoreName", "BeginTime", "EndTime", "Amount", "CheckFlag"}}},
        {"SQLCKWholeCheckDetail",
         {{}, {"OrderNo", "SerialNo", "GoodsNo", "GoodsCode", "GoodsName", "BarCode", "Model", "BaseUnit", "SmallUnit",
               "BigUnit", "BigUnitQty", "ProduceArea", "ProduceName", "AccountQuantity", "RealQuantity", "Quantity",
               "CKPrice", "CKAmount"}}},
        {"SQLSelectCKWholeCheck", {{}, {"OrderNo", "OrderDate", "CheckFlag"}}},
        {"SQLSelectCKWholeCheckDetail", {{}, {"OrderNo", "SerialNo", "GoodsCode"}}},
        {"SQLCKSaveCheck", {{}, {"OrderNo", "WholeOrderNo", "StoreNo", "StoreName", "CheckFlag"}}},
        {"SQLCKSaveCheckDetail", {{}, {"OrderNo", "SerialNo", "GoodsNo", "GoodsCode", "Quantity"}}},
        {"SQLSelectCKSaveCheck", {{}, {"OrderNo", "OrderDate", "CheckFlag"}}},
        {"SQLSelectCKSaveCheckDetail", {{}, {"OrderNo", "SerialNo", "GoodsCode"}}},
        // Cost adjustment and the goods price grid.
        {"SQLCKAdjPrice", {{}, {"OrderNo", "DepartmentName", "EmployeeName", "Amount", "CheckFlag"}}},
        {"SQLCKAdjPriceDetail",
         {{}, {"OrderNo", "SerialNo", "GoodsNo", "GoodsCode", "Quantity", "CKOPrice", "CkNPrice", "Price", "Amount"}}},
        {"SQLSelectCKAdjPrice", {{}, {"OrderNo", "OrderDate", "CheckFlag"}}},
        {"SQLSelectCKAdjPriceDetail", {{}, {"OrderNo", "SerialNo", "GoodsCode"}}},
        {"SqlSetGoodsPrice", {{"GoodsCode like 'x%'", "GoodsName like 'x%'"}, {"GoodsNo", "GoodsCode", "GoodsName", "SRefPrice"}}},
        // The sales order, sales return order, sales stock bill and receipt bill.
        {"SQLXSOrder",
         {{},
          {"OrderNo", "OrderDate", "ClientNo", "ClientName", "StoreNo", "StoreName", "DepartmentName", "EmployeeName",
           "RePayType", "RePayName", "SettleTypeFlag", "PreAmount", "CKAmount", "CheckFlag", "HasRed"}}},
        {"SQLXSOderDetail",
         {{},
          {"OrderNo", "SerialNo", "GoodsNo", "GoodsCode", "GoodsName", "Quantity", "OutStoreQty", "SaleAmount",
           "Amount", "CKPrice", "CKAmount", "Price", "TaxRate", "UnitRate"}}},
        {"SQLSelectSOrder",
         {{"coalesce(a.StopFlag, 0) = 0", "ClientNo = 'x'", "StoreNo = 'x'"}, {"OrderNo", "OrderDate", "CheckFlag"}}},
        {"SQLSelectSOrderDetail", {{}, {"OrderNo", "SerialNo", "GoodsCode"}}},
        {"SQLXSReOrder",
         {{},
          {"OrderNo", "ClientNo", "ClientName", "StoreName", "DepartmentName", "EmployeeName", "RePayName",
           "SettleTypeFlag", "PreAmount", "ReturnOrderNo", "CKXSCheckOrderNo", "XSReceiveOrderNo", "CKAmount",
           "CheckFlag", "HasRed"}}},
        {"SQLXSReOrderDetail",
         {{},
          {"OrderNo", "SerialNo", "GoodsNo", "GoodsCode", "GoodsName", "BarCode", "Quantity", "UnitRate", "Price",
           "SaleAmount", "TaxAmount", "Amount", "CKAmount", "RelateOrderNo", "OrderSerialNo", "OutStoreQty"}}},
        {"SQLSelectSReOrder",
         {{" coalesce(StopFlag,0)=0 ", "ClientNo = 'x'", "StoreNo = 'x'"}, {"OrderNo", "OrderDate", "CheckFlag", "StopFlag"}}},
        {"SQLSelectSReOrderDetail", {{}, {"OrderNo", "SerialNo", "GoodsCode"}}},
        {"SQLCKXSCheck",
         {{},
          {"OrderNo", "OrderDate", "ClientNo", "ClientName", "StoreNo", "StoreName", "DepartmentName", "EmployeeName",
           "InOutTypeNo", "BillOrderNo", "CollateType", "RePayType", "RePayName", "PatchAmount", "PayAmount",
           "CKAmount", "CheckFlag", "CheckMan", "CheckDate", "HasRed"}}},
        {"SQLCKXSCheckeDetail",
         {{},
          {"OrderNo", "SerialNo", "GoodsNo", "GoodsCode", "GoodsName", "BarCode", "Quantity", "UnitRate", "Price",
           "SaleAmount", "TaxAmount", "Amount", "CKPrice", "CKAmount", "RelatedOrderNo", "OrderSerialNo"}}},
        {"SQLSelectCKXS", {{" 1=1 "}, {"OrderNo", "OrderDate", "CheckFlag"}}},
        {"SQLSelectCKXSDetail", {{}, {"OrderNo", "SerialNo", "GoodsCode"}}},
        {"SQLXSPay",
         {{}, {"OrderNo", "ClientNo", "ClientName", "DepartmentName", "EmployeeName", "RePayName", "PayType",
               "Amount", "TAdjustAmount", "CheckFlag", "HasRed"}}},
        {"SQLXSPayDetail",
         {{"OrderNo = 'x'"},
          {"OrderNo", "SerialNo", "PayOrderNo", "TableType", "CollateType", "PDOrderDate", "PDRelateOrderNo", "StoreName",
           "PDOperator", "PDCheckMan", "PDCheckDate", "PDDptNAme", "PDEployName", "NeedPayAmount", "RealPayAmount",
           "NowCollated", "Adjust", "Amount"}}},
        {"SQLSelectXSPay", {{}, {"OrderNo", "OrderDate", "CheckFlag"}}},
        {"SQLSelectXSPayDetail", {{}, {"OrderNo", "SerialNo", "PayOrderNo"}}},
        {"SQLSelectReciveDetail",
         {{" CheckFlag=1  And coalesce(RedFlag,0)<>1 and coalesce(HasRed,0)<>1 And "
           "abs(coalesce(NeedPayAmount,0))>abs(coalesce(PayAmount,0)+coalesce(AdjustAmount,0)) ",
           "ClientNo = 'x'", "cast(OrderDate as date) between current_date - 15 and current_date",
           "PDOrderNo like '%x%'"},
          {"PDOrderNo", "ORderDate", "BillOrderNo", "CollateType", "StoreName", "Operator", "CheckMan", "CheckDate",
           "DepartMentName", "EmployeeName", "TableType", "NeedPayAmount", "RealPayAmount", "PayAmount", "AdjustAmount",
           "ClientNo", "CheckFlag", "RedFlag", "HasRed"}}},
        // The operator list (never the password).
        {"SQLUser", {{}, {"UserNo", "UserCode", "UserName", "SystemFlag", "StopFlag"}}},
        // The cash and bank bills.
        {"SQLCWExpense",
         {{}, {"OrderNo", "OrderDate", "DepartmentName", "EmployeeName", "RePayType", "RePayName", "Amount", "CheckFlag",
               "HasRed"}}},
        {"SQLCWExpenseDetail", {{}, {"OrderNo", "SerialNo", "ExpenseNo", "ExpenseCode", "ExpenseName", "Amount"}}},
        {"SQLSelectCWExpense", {{}, {"OrderNo", "OrderDate", "CheckFlag"}}},
        {"SQLSelectCWExpenseDetail", {{}, {"OrderNo", "SerialNo", "ExpenseCode"}}},
        {"SQLCWIncome",
         {{}, {"OrderNo", "OrderDate", "DepartmentName", "EmployeeName", "RePayType", "RePayName", "Amount", "CheckFlag",
               "HasRed"}}},
        {"SQLCWIncomeDetail", {{}, {"OrderNo", "SerialNo", "ExpenseNo", "ExpenseCode", "ExpenseName", "Amount"}}},
        {"SelectSQLCWIncome", {{}, {"OrderNo", "OrderDate", "CheckFlag"}}},
        {"SelectSQLCWIncomeDetail", {{}, {"OrderNo", "SerialNo", "ExpenseCode"}}},
        {"SQLCWBank", {{}, {"OrderNo", "OrderDate", "DepartmentName", "EmployeeName", "Amount", "CheckFlag", "HasRed"}}},
        {"SQLCWBankDetail",
         {{}, {"OrderNo", "SerialNo", "OutRePayType", "OutRePayName", "InRePayType", "InRePayName", "Amount"}}},
        {"SQLSelectCWBank", {{}, {"OrderNo", "OrderDate", "CheckFlag"}}},
        {"SQLSelectCWBankDetail", {{}, {"OrderNo", "SerialNo", "OutRePayName", "InRePayName"}}},
        // The master production plan.
        {"SQLSCMPlan",
         {{}, {"OrderNo", "OrderDate", "GoodsNo", "GoodsCode", "GoodsName", "BaseUnit", "Model", "CKPrice", "Quantity",
               "FinishDate", "ManuQuantity", "SaleORder", "StopFlag", "Memo", "CheckFlag"}}},
        {"SQLSelectSCMPlan",
         {{"CHECKFLAG=1 and coalesce(StopFlag,0)=0 and Quantity>ManuQuantity"},
          {"OrderNo", "OrderDate", "CheckFlag", "GoodsNo", "Quantity", "ManuQuantity", "StopFlag"}}},
        {"SQLSCManuOrder",
         {{}, {"OrderNo", "OrderDate", "DepartmentNo", "DepartmentName", "EmployeeName", "GoodsNo", "GoodsCode",
               "GoodsName", "Model", "BaseUnit", "CKPrice", "Quantity", "BeginDate", "EndDate", "MPlanOrderNo",
               "InStoreQty", "InAllFlag", "CKAmount", "CheckFlag"}}},
        {"SQLSCManuOrderDetail",
         {{}, {"OrderNo", "SerialNo", "GoodsNo", "GoodsCode", "GoodsName", "BarCode", "Model", "BaseUnit", "CKPrice",
               "Quantity", "CKAmount", "TakeQuantity", "UsedQty"}}},
        {"SQLSelectSCManuOrder",
         {{" CheckFlag=1 and coalesce(InAllFlag,0)=0 "}, {"OrderNo", "OrderDate", "CheckFlag", "InAllFlag", "DepartmentNo"}}},
        {"SQLSelectSCManuOrderDetail", {{}, {"OrderNo", "SerialNo", "GoodsCode", "TakeQuantity", "UsedQty"}}},
        {"SQLSCTakeMaterial", {{}, {"OrderNo", "OrderDate", "StoreNo", "StoreName", "DepartmentNo", "DepartmentName", "EmployeeName", "CKAmount", "CheckFlag", "HasRed"}}},
        {"SQLSCTakeMaterialDetail",
         {{}, {"OrderNo", "SerialNo", "GoodsNo", "GoodsCode", "GoodsName", "Quantity", "CKPrice", "CKAmount", "RelatedOrderNo", "OrderSerialNo"}}},
        {"SelectSCTakeMaterial", {{}, {"OrderNo", "OrderDate", "CheckFlag"}}},
        {"SelectSCTakeMaterialDetail", {{}, {"OrderNo", "SerialNo", "GoodsCode"}}},
        {"SQLSCReturnMaterial", {{}, {"OrderNo", "OrderDate", "StoreNo", "StoreName", "DepartmentNo", "DepartmentName", "EmployeeName", "CKAmount", "CheckFlag", "HasRed"}}},
        {"SQLSCReturnMaterialDetail",
         {{}, {"OrderNo", "SerialNo", "GoodsNo", "GoodsCode", "GoodsName", "Quantity", "CKPrice", "CKAmount", "RelatedOrderNo", "OrderSerialNo"}}},
        {"SelectReturnMaterial", {{}, {"OrderNo", "OrderDate", "CheckFlag"}}},
        {"SelectReturnMaterialDetail", {{}, {"OrderNo", "SerialNo", "GoodsCode"}}},
        {"SQLSCInStoreOrder",
         {{}, {"OrderNo", "OrderDate", "StoreNo", "StoreName", "DepartmentNo", "DepartmentName", "EmployeeName",
               "ManuOrderNo", "GoodsNo", "GoodsName", "Model", "BaseUnit", "Quantity", "ManuQuantity", "CKAmount",
               "CKPrice", "CheckFlag", "HasRed"}}},
        {"SQLSCInStoreOrderDetail",
         {{}, {"OrderNo", "SerialNo", "GoodsNo", "GoodsCode", "GoodsName", "Quantity", "TakeQuantity", "UsedQty",
               "CKPrice", "CKAmount", "RelateOrderNo", "OrderSerialNo"}}},
        {"SQLSelectSCInStore", {{}, {"OrderNo", "OrderDate", "CheckFlag"}}},
        {"SQLSelectSCInStoreDetail", {{}, {"OrderNo", "SerialNo", "GoodsCode"}}},
        // The handheld print service's colour-and-size lines (no rows).
        {"SQLCKXSCheckeDetailCS",
         {{" a.OrderNo = 'x'"}, {"OrderNo", "SerialNo", "GoodsCode", "GoodsName", "ColorName", "SizeName", "Quantity"}}},
        {"SQLCKMoveDetailCS",
         {{" a.OrderNo = 'x'"}, {"OrderNo", "SerialNo", "GoodsCode", "GoodsName", "ColorName", "SizeName", "Quantity"}}},
        {"SQLCKCheckeDetailCS",
         {{" a.OrderNo = 'x'"}, {"OrderNo", "SerialNo", "GoodsCode", "GoodsName", "ColorName", "SizeName", "Quantity"}}},
        {"SQLFZAffiche", {{}, {"AfficheNo", "AfficheDate", "AfficheMan", "AfficheSubject", "AfficheContent"}}},
        {"SQLFZMemory",
         {{"a.Operator = 'x'"}, {"FZMemoryNo", "MemoryDate", "ExcutDate", "MemoryContent", "ExcuteFlag", "Operator"}}},
        // The front-desk bill viewer.
        {"SQLQTSaleOrder",
         {{}, {"OrderNo", "OrderDate", "Operator", "ShopName", "StoreName", "CashierName", "EmployeeName", "Amount",
               "RealAmount", "AdjustAmount", "CardCode", "Memo", "TotalFlag"}}},
        {"SQLQTSaleOrderDetail", {{}, {"OrderNo", "SerialNo", "GoodsNo", "GoodsCode", "GoodsName", "Quantity", "Price", "Amount"}}},
        {"SQLSelectQTSaleOrder", {{}, {"OrderNo", "OrderDate", "TotalFlag"}}},
        {"SQLSelectQTSaleOrderDetail", {{}, {"OrderNo", "SerialNo", "GoodsCode"}}},
        // The pages of the CRM client window.
        {"KH_SQLContact", {{" a.ClientNo = 'x'"}, {"ClientNo"}}},
        {"KH_SQLContactMan", {{" a.ClientNo = 'x'"}, {"ClientNo"}}},
        {"KH_SQLSaleChance", {{" a.ClientNo = 'x'"}, {"ClientNo"}}},
        {"KH_SQLSever", {{" a.ClientNo = 'x'"}, {"ClientNo"}}},
        {"KH_SQLInterview", {{" a.ClientNo = 'x'"}, {"ClientNo"}}},
        {"KH_SQLCompact", {{" a.ClientNo = 'x'"}, {"ClientNo"}}},
        {"KH_SQLStop", {{" a.ClientNo = 'x'"}, {"ClientNo"}}},
        {"KH_SQLOPChange", {{" a.ClientNo = 'x'"}, {"ClientNo"}}},
    };
    // Handing out a reference matters, because lint() compares an iterator from one call with
    // end() from another; with a copy per call these would belong to different maps.
    return entries;
}

// The dictionary key of each window whose search offers XTFCondition fields.
const std::map<QString, QString> &searchWindows()
{
    // Maps the ModuleNo of XTFCondition to a DataNo of XTSqlData. The lookup is exact, letter case
    // included. A module missing here may still be a query window, whose key lintSearchFields()
    // then takes from the query catalogue; when a module is known to both, this table wins.
    static const std::map<QString, QString> windows = {
        {"frmEmployeeInfo", "SQLEmployee"},
        {"frmStoreInfo", "SQLStore"},
        {"frmQryJHOrderTotal", "SQLQryJHOrderTotal"},
        {"frmQryJHOrderDetail", "SQLQryJHOrderDetail"},
        {"frmSupplierInfo", "SQLSupplier"},
        {"frmClientInfo", "SQLClient"},
        {"frmClientLevelInfo", "SQLClientLevel"},
        {"frmGoodsInfo", "SQLGoods"},
        {"frmRePayTypeInfo", "SQLRePayTypeInfo"},
        {"frmExpenseInfo", "SQLExpense"},
        {"frmInOutTypeInFo", "SQLSTInOutType"},
        {"frmVoucherInfo", "SQLVoucherInfo"},
        {"frmBrandInfo", "SQLBrand"},
        {"frmCardsInfo", "SQLCards"},
        {"frmAfficheInfo", "SQLFZAffiche"},
        {"frmFZMemory", "SQLFZMemory"},
        {"frmAddCardAmount", "SQLQTAddCardAmount"},
        {"frmShopInfo", "SQLShopInfo"},
        {"frmShopTemInfo", "SQLShopTemInfo"},
        {"frmCashierInfo", "SQLCashier"},
    };
    // A reference to the one static map, since lintSearchFields() compares iterators obtained
    // through separate calls.
    return windows;
}

// Every search field must be something its window's SQL text can compare.
QStringList lintSearchFields(const QSqlDatabase &db)
{
    // Faults are collected rather than thrown, so one run of the test lists all bad fields
    // together.
    QStringList faults;
    // The pairs are copied out before the checks start, so the loop below can send its own
    // statements without walking an open result at the same time.
    QList<QPair<QString, QString>> fields;
    QSqlQuery q = sqlExec(db, "select ModuleNo, FieldsName from XTFCondition order by ModuleNo, FConditionID");
    while (q.next())
        fields.append({q.value(0).toString(), q.value(1).toString()});
    for (const auto &[module, field] : fields) {
        // Both lookups are made up front, because the fault below needs to know that neither of
        // them found the module.
        const auto window = searchWindows().find(module);
        // A query window's key comes from its catalogue row.
        const TQueryRow *queryRow = QueryCatalogueRow(module);
        // After this check at least one source is known. That is what allows the next step to read
        // queryRow->DataNo whenever the table has no entry; dropping the continue would
        // dereference a null pointer there.
        if (window == searchWindows().end() && !queryRow) {
            faults << module + ": search fields of a window not in the table of this test";
            continue;
        }
        // The table of this test comes first and the catalogue row is the fallback, so a query
        // window can be listed above without changing how the other query windows are resolved.
        const QString dataNo = window != searchWindows().end() ? window->second : queryRow->DataNo;
        // The text is read afresh for each field, so a window with five search fields fetches the
        // same text five times. That keeps the loop simple and always checks what the dictionary
        // holds at that moment.
        const QString templ =
            sqlScalar(db, "select DataSql from XTSqlData where DataNo = :no", {{"no", dataNo}}).toString();
        // An error is turned into a fault of this one field, and the remaining fields are still
        // checked.
        try {
            // For the field a.StoreName the condition becomes "1<>1 and (a.StoreName) is not
            // null". No row can meet it, but the server must still resolve the name, so an unknown
            // column or alias fails. The test for null suits a column of any type, where a
            // comparison with a literal would not, and the parentheses keep a field that is an
            // expression together.
            sqlExec(db, FormatModuleSql(templ, SqlCondition(QStringLiteral("1<>1 and (%1) is not null").arg(field))).Sql);
        } catch (const std::exception &e) {
            // All three values go into one arg() call, which fills the places in a single pass.
            // With chained calls, a "%2" inside a field or a server message would be taken for a
            // place to fill.
            faults << QStringLiteral("%1 field %2: %3").arg(module, field, QString::fromUtf8(e.what()));
        }
    }
    return faults;
}

// One dictionary text together with what its grid rows say about it. The first two members come
// from XTSqlData, the other two are filled in afterwards from XTSqlField and stay empty when the
// key has no rows there.
struct DictionaryKey {
    QString dataNo;
    QString sql;
    QStringList fields; // XTSqlField columns
    QString keyField;
};

// Works in two passes: first the list of keys, then the field rows of each. The dictionary is read
// again at each call, so a test that changes it sees the effect in its next lint.
QList<DictionaryKey> dictionaryKeys(const QSqlDatabase &db)
{
    QList<DictionaryKey> keys;
    // The coalesce keeps rows whose DataType is null: a plain comparison of null with '0' would
    // yield null and drop them. Rows of type '0' are left out, and so are never linted. The order
    // makes the list of faults come out the same way each time.
    QSqlQuery q = sqlExec(db, "select DataNo, DataSql from XTSqlData where coalesce(DataType, '') <> '0' order by DataNo");
    while (q.next())
        keys.append({q.value(0).toString(), q.value(1).toString(), {}, {}});
    // The loop variable is a reference because the field names are written back into the list; a
    // copy would lose them.
    for (DictionaryKey &k : keys) {
        // A null KeyFlag counts as not marked. Ordering by SerialNo fixes which column wins when
        // more than one is marked.
        QSqlQuery f = sqlExec(db,
                              "select SqFieldName, coalesce(KeyFlag, false) from XTSqlField"
                              " where DataNo = :no order by SerialNo",
                              {{"no", k.dataNo}});
        while (f.next()) {
            k.fields << f.value(0).toString();
            // The last marked column in SerialNo order is kept. With no marked column keyField
            // stays empty, which lint() reports. A key column is also an ordinary entry of fields.
            if (f.value(1).toBool())
                k.keyField = f.value(0).toString();
        }
    }
    return keys;
}

// Runs `sql` and returns its result columns, lower-cased; the error text in
// `error` when it fails.
QStringList resultColumns(const QSqlDatabase &db, const TModuleSql &sql, QString &error)
{
    // The caller's error string is written only on failure and is not cleared on success, so
    // callers pass a new empty string for each run and test it before they use the columns. An
    // empty list alone would not tell a failure apart.
    try {
        QSqlQuery q = sqlExec(db, sql.Sql, sql.Params);
        QStringList columns;
        // The record describes the columns even when the result has no rows, which is what makes a
        // run with a condition nobody meets enough to learn them.
        const QSqlRecord record = q.record();
        // PostgreSQL folds unquoted names to lower case, while the tables here and the dictionary
        // use mixed case. Folding the result again also covers quoted names, so callers only have
        // to lower the name they look for. Names that occur twice, as in a join, stay in the list
        // twice.
        for (int i = 0; i < record.count(); ++i)
            columns << record.fieldName(i).toLower();
        return columns;
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        return {};
    }
}

// The condition no row meets.
const QString NoRow = QStringLiteral("1<>1");

// The faults of every key run with `base` joined to each appended condition.
QStringList lint(const QSqlDatabase &db, const QString &base)
{
    // The walk goes from the dictionary to the table above and not back: a table entry whose key
    // the dictionary does not hold is not reported. Checks that make a run pointless end the key
    // with continue, while the others add their fault and go on.
    QStringList faults;
    for (const DictionaryKey &k : dictionaryKeys(db)) {
        const auto entry = catalogue().find(k.dataNo);
        if (entry == catalogue().end()) {
            // The query windows' keys have a lint of their own (QueryCatalogue_test).
            bool queryKey = false;
            // Looks through the whole query catalogue for a row with this DataNo. It is reached
            // only for keys without an entry here, so a query key that does have an entry is
            // linted by this function as well.
            for (const TQueryRow &row : QueryCatalogue())
                queryKey = queryKey || row.DataNo == k.dataNo;
            if (queryKey)
                continue;
            faults << k.dataNo + ": not in the catalogue table of this test";
            continue;
        }
        // The condition replaces the "%s", so a text without one could not be filtered at all, and
        // one with two has no single place for it. A text ending in "where %s and %s" counts 2 and
        // is skipped after its fault, before anything is sent to the server.
        if (k.sql.count(QStringLiteral("%s")) != 1) {
            faults << k.dataNo + ": the text must hold exactly one %s";
            continue;
        }
        // Does not end the key: the columns can still be checked without knowing which one is the
        // key.
        if (k.keyField.isEmpty())
            faults << k.dataNo + ": no column is marked as the key";
        // Grid columns, columns read by windows and the key column are put together without
        // removing duplicates. A missing column that stands in more than one of these lists is
        // therefore named more than once.
        QStringList needed = k.fields + entry->second.reads;
        if (!k.keyField.isEmpty())
            needed << k.keyField;
        // Takes a copy, since the entry belongs to the shared constant table, and puts an empty
        // string in front for the run without an appended condition. Two appended conditions give
        // three runs.
        QStringList conditions = entry->second.appended;
        conditions.prepend(QString());
        for (const QString &appended : conditions) {
            // Starts again from base for each run, so appended conditions are tried one at a time
            // and do not pile up. With base "1<>1" and " a.StopFlag=0 " both parts reach the
            // server, which has to resolve a.StopFlag although no row can come back.
            SqlCondition where(base);
            if (!appended.isEmpty())
                where = where.andWith(SqlCondition(appended));
            // Without an appended condition the text goes through the same
            // helper the dictionary editor learns columns with.
            const TModuleSql sql = appended.isEmpty() && base == NoRow
                                       ? TModuleSql{DictionarySqlWithFalseCondition(k.sql), {}}
                                       : FormatModuleSql(k.sql, where);
            // Declared inside the loop so that a failure under one condition does not carry over
            // to the next run.
            QString error;
            const QStringList columns = resultColumns(db, sql, error);
            if (!error.isEmpty()) {
                // The fault quotes the appended condition, which is empty for the bare run: a
                // broken SQLSelectStore text begins its fault with SQLSelectStore with "". The
                // continue skips the column checks, which would otherwise report every needed
                // column as missing on top of the real error. The other conditions are still
                // tried.
                faults << QStringLiteral("%1 with \"%2\": %3").arg(k.dataNo, appended, error);
                continue;
            }
            // The columns are already in lower case, so only the needed name is lowered. A column
            // missing from a text with two appended conditions is named three times, once per run.
            for (const QString &c : needed)
                if (!columns.contains(c.toLower()))
                    faults << QStringLiteral("%1 with \"%2\": no column %3").arg(k.dataNo, appended, c);
            // Password hashes of operators, cashiers and cards stay in
            // their tables: no list, picker or export carries them.
            if (columns.contains(QStringLiteral("password")))
                faults << QStringLiteral("%1 with \"%2\": returns a Password column").arg(k.dataNo, appended);
        }
    }
    return faults;
}

// Every (relation, alias) pair of a plan node and of the nodes below it.
void planRelations(const QJsonObject &node, QList<QPair<QString, QString>> &out)
{
    // Only nodes that read a table carry a relation name; joins, sorts and the like are passed
    // over, but their children are still visited. The relation is lowered for comparison, while
    // the alias is kept as the plan gives it.
    if (node.contains(QLatin1String("Relation Name")))
        out.append({node.value(QLatin1String("Relation Name")).toString().toLower(),
                    node.value(QLatin1String("Alias")).toString()});
    // A leaf has no "Plans", and Qt turns the missing value into an empty array, so the recursion
    // ends there without a check of its own.
    for (const QJsonValue &child : node.value(QLatin1String("Plans")).toArray())
        planRelations(child.toObject(), out);
}

// The document keys: the header and line keys of the bill catalogue that the
// dictionary holds. Saving a bill re-inserts only the columns its keys
// deliver, so each key selects every stored column of its table; the header
// table is aliased a, the name the conditions of the bill lists use.
QStringList lintDocumentKeys(const QSqlDatabase &db)
{
    // Works from the bill catalogue, not from the dictionary: a key that no bill names is not
    // looked at. Each bill gives up to two checks, and a fault in one does not stop the other.
    QStringList faults;
    for (const TBillCatalogueRow &row : BillCatalogue()) {
        // The two keys of a bill differ in one rule only, the alias, so both go through the same
        // loop and header tells them apart. The members are references into the catalogue row,
        // which holds for as long as this pass of the outer loop.
        const struct {
            const QString &key;
            const QString &table;
            bool header;
        } keys[] = {{row.HeaderKey, row.HeaderTable, true}, {row.LinesKey, row.LinesTable, false}};
        for (const auto &k : keys) {
            // A bill may have no header key or no lines key; there is then nothing to look up.
            if (k.key.isEmpty())
                continue;
            // An invalid variant means that no text was found, which is different from a text that
            // is there but fails. The first is passed over, the second becomes a fault.
            const QVariant text = sqlScalar(db, "select DataSql from XTSqlData where DataNo = :no", {{"no", k.key}});
            if (!text.isValid())
                continue; // not in the dictionary yet
            try {
                // Read inside the try block, so a table that cannot be described is reported under
                // its key like any other error.
                const SqlTableInfo table = sqlTableInfo(db, k.table);
                QString error;
                const QStringList columns =
                    resultColumns(db, FormatModuleSql(text.toString(), SqlCondition(NoRow)), error);
                // Without columns the checks below would name every stored column as missing, and
                // the plan query would fail again on the same text, so one broken text gives
                // exactly one fault.
                if (!error.isEmpty()) {
                    faults << QStringLiteral("%1: %2").arg(k.key, error);
                    continue;
                }
                // Compares with the table as the database describes it, so a column added to the
                // table later is demanded here without a change to this test. Columns that are not
                // writable are skipped, as saving does not store them. A text with "select a.*"
                // meets the rule by itself; one that lists its columns must name them all.
                for (const SqlTableInfo::Column &c : table.columns)
                    if (c.writable && !columns.contains(c.name.toLower()))
                        faults << QStringLiteral("%1: no column %2 of %3").arg(k.key, c.name, table.name);
                // Lines texts may use any alias or none, as the cases further down do with d and
                // with a bare table name.
                if (!k.header)
                    continue;
                // The plan names every table the text reads with its alias.
                QSqlQuery plan = sqlExec(db, QStringLiteral("explain (format json) ") +
                                                 FormatModuleSql(text.toString(), SqlCondition("1=1")).Sql);
                // The plan is asked for with "1=1" on purpose. Under a condition that is always
                // false the planner can replace the whole query with an empty result, and the plan
                // would then name no tables. A plain explain does not run the query, so letting
                // all rows through costs nothing.
                QList<QPair<QString, QString>> relations;
                // The plan comes back as one row holding a JSON array, whose elements each carry
                // the root node under "Plan".
                if (plan.next())
                    for (const QJsonValue &v : QJsonDocument::fromJson(plan.value(0).toString().toUtf8()).array())
                        planRelations(v.toObject().value(QLatin1String("Plan")).toObject(), relations);
                // Table and alias must occur in the same pair. For "CKInitStore b join JBStore a"
                // the pairs are (ckinitstore, b) and (jbstore, a): both the table and the alias a
                // are present, yet not together, so the fault is raised.
                if (!relations.contains({table.name.toLower(), QStringLiteral("a")}))
                    faults << QStringLiteral("%1: the header table %2 is not aliased a").arg(k.key, table.name);
            } catch (const std::exception &e) {
                // Also catches a failing explain, so an error in one key does not hide the faults
                // of the bills after it.
                faults << QStringLiteral("%1: %2").arg(k.key, QString::fromUtf8(e.what()));
            }
        }
    }
    return faults;
}

// Runs on the template PgTest uses by default and adds nothing; the name separates these tests
// from those on demo rows.
class Catalogue : public PgTest
{
};

// The same kind of test on a database that holds demo rows. Overriding templateName() is the only
// difference, so both fixtures share db() and the functions above.
class DemoCatalogue : public PgTest
{
protected:
    QString templateName() override { return server().demoTemplate(); }
};

} // namespace

TEST_F(Catalogue, EveryKeyRunsAndReturnsTheColumnsItsWindowsRead)
{
    // With a condition no row meets, this checks names, syntax and result columns but computes no
    // values; the test on the demo rows covers that side.
    const QStringList faults = lint(db(), NoRow);
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// A cashier's password hash, selected by a list or picker text in any
// letter case, is named as a fault.
TEST_F(Catalogue, ACashierKeyReturningThePasswordIsAFault)
{
    // The first text brings the column in through a.*, the second through an alias in capitals.
    // Both arrive as "password" after lowering, which shows that the check goes by the result and
    // not by the wording of the text.
    struct Case {
        const char *key, *text;
    } const cases[] = {
        {"SQLCashier", "select a.*, s.ShopName from QTCashier a left join QTShop s on s.ShopNo = a.ShopNo where %s"},
        {"SQLSelectCashier", "select a.CashierNo, a.CashierCode, a.CashierName, a.ShopNo, s.ShopName, a.Password as PASSWORD"
                             " from QTCashier a join QTShop s on s.ShopNo = a.ShopNo where %s"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        // Keeps each changed text to its own pass. The second case expects a fault of its own key
        // alone, so the change to the first key must be gone by then.
        Transaction tx(db());
        sqlExec(db(), "update XTSqlData set DataSql = :t where DataNo = :no", {{"t", c.text}, {"no", c.key}});
        // Compares the whole list, not a part of it. Both replaced texts therefore still have to
        // deliver all other needed columns, and neither key has appended conditions, so there is
        // exactly one run and one fault. A fault anywhere else in the dictionary would fail this
        // test too.
        EXPECT_EQ(lint(db(), NoRow), QStringList{QString(c.key) + " with \"\": returns a Password column"});
    }
}

TEST_F(Catalogue, EverySearchFieldIsAColumnOfItsWindowsText)
{
    // Checked before the bad rows go in, so a fault found here belongs to the delivered
    // dictionary.
    const QStringList faults = lintSearchFields(db());
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    // One row for each way to fail: a known window with an unknown column, which the server
    // rejects, and an unknown window, which is reported before any SQL runs.
    sqlExec(db(), "insert into XTFCondition (ModuleNo, FieldsName) values ('frmStoreInfo', 'a.NoSuchColumn'),"
                  " ('frmNoSuchWindow', 'x')");
    // Only the beginning of each fault is compared, because the rest of the first one is the
    // server's own message.
    const QString all = lintSearchFields(db()).join('\n');
    EXPECT_TRUE(all.contains("frmStoreInfo field a.NoSuchColumn:")) << all.toStdString();
    EXPECT_TRUE(all.contains("frmNoSuchWindow: search fields of a window not in the table")) << all.toStdString();
}

TEST_F(DemoCatalogue, EveryKeyRunsOnTheDemoRows)
{
    // With "1=1" the rows really pass through the select list, so errors that depend on values,
    // such as a failing cast or a division by zero, can show up. As this base differs from NoRow,
    // the bare run also goes through FormatModuleSql() instead of the dictionary editor's helper.
    const QStringList faults = lint(db(), QStringLiteral("1=1"));
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// The lint itself: an unknown key, a second "%s", a missing column and a
// broken text are each named.
TEST_F(Catalogue, NamesEveryKindOfFault)
{
    // The text would run as it stands, so the missing table entry is the only thing wrong. Its
    // type is not '0', otherwise dictionaryKeys() would leave the row out and no fault could
    // appear.
    sqlExec(db(), "insert into XTSqlData (DataNo, Name, DataType, DataSql) values"
                  " ('TstUnknown', 'x', 'Report', 'select 1 as a where %s')");
    // Appends to the text already there, which turns its single "%s" into two and leaves the rest
    // as it was.
    sqlExec(db(), "update XTSqlData set DataSql = DataSql || ' and %s' where DataNo = 'SQLSelectExpense'");
    // A valid text that returns just AccSubjectNo, so it gets past the run and fails at the column
    // comparison.
    sqlExec(db(), "update XTSqlData set DataSql = 'select AccSubjectNo from JBAccountDetail where %s'"
                  " where DataNo = 'SQLSelectRePay'");
    // The table does not exist, so the server refuses the text. SQLSelectStore has one appended
    // condition as well, which gives two faults; the check below looks for the one of the bare
    // run.
    sqlExec(db(), "update XTSqlData set DataSql = 'select * from NoSuchTable where %s' where DataNo = 'SQLSelectStore'");
    // Selecting a.* brings in the stored password column although the text never mentions it.
    sqlExec(db(), "update XTSqlData set DataSql = 'select a.* from QTCards a where %s'"
                  " where DataNo = 'SQLCards'");
    // The checks look for parts of the joined list because the changed texts cause further faults:
    // SQLSelectRePay, for one, also lacks AccSubjectCode.
    const QString all = lint(db(), NoRow).join('\n');
    EXPECT_TRUE(all.contains("TstUnknown: not in the catalogue")) << all.toStdString();
    EXPECT_TRUE(all.contains("SQLSelectExpense: the text must hold exactly one %s")) << all.toStdString();
    EXPECT_TRUE(all.contains("SQLSelectRePay with \"\": no column AccSubjectName")) << all.toStdString();
    EXPECT_TRUE(all.contains("SQLSelectStore with \"\":")) << all.toStdString();
    EXPECT_TRUE(all.contains("SQLCards with \"\": returns a Password column")) << all.toStdString();
}

TEST_F(Catalogue, DocumentKeysSelectEveryStoredColumnAndAliasTheHeaderA)
{
    // Depends on the dictionary texts and the table definitions alone, so no bill has to exist in
    // the database.
    const QStringList faults = lintDocumentKeys(db());
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
}

// The document lint itself, on keys of the beginning stock bill.
TEST_F(Catalogue, DocumentKeyLintNamesMissingColumnsAndAWrongAlias)
{
    // Each case gives a header text and a lines text for the same bill. The faults are parts of
    // the expected messages, and an empty list means that no fault at all is allowed. The two
    // "select *" lines texts and the "d.*" one are complete, so in those cases a fault can come
    // only from the header.
    struct Case {
        const char *what;
        const char *header;
        const char *lines;
        // Table and column names are in lower case here because the messages print them as the
        // database reports them, while the key keeps its spelling from the catalogue. The header
        // text of the second case lists fourteen columns and leaves out HasRed, hence "no column
        // hasred of ckinitstore".
        QStringList faults;
    } cases[] = {
        {"complete, with a joined name",
         "select a.*, s.StoreName from CKInitStore a left join JBStore s on s.StoreNo = a.StoreNo where %s",
         "select d.*, g.GoodsCode from CKInitStoreDetail d join JBGoods g on g.GoodsNo = d.GoodsNo where %s", {}},
        {"columns missing",
         "select a.OrderNo, a.OrderDate, a.Operator, a.DepartmentNo, a.EmployeeNo, a.Memo, a.StoreNo, a.CKAmount,"
         " a.CheckFlag, a.CheckMan, a.CheckDate, a.RedFlag, a.RedMan, a.RedDate from CKInitStore a where %s",
         "select OrderNo, SerialNo, GoodsNo from CKInitStoreDetail where %s",
         {"SQLCKInitStore: no column hasred of ckinitstore", "SQLCKInitStoreDetail: no column quantity of"}},
        {"header aliased otherwise", "select b.* from CKInitStore b where %s",
         "select * from CKInitStoreDetail where %s",
         {"SQLCKInitStore: the header table ckinitstore is not aliased a"}},
        {"a names another table",
         "select b.*, a.StoreName from CKInitStore b join JBStore a on a.StoreNo = b.StoreNo where %s",
         "select * from CKInitStoreDetail where %s",
         {"SQLCKInitStore: the header table ckinitstore is not aliased a"}},
        {"a text that fails", "select a.* from CKInitStore a where NoSuchColumn = 1 and %s",
         "select * from CKInitStoreDetail where %s", {"SQLCKInitStore: "}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both keys are removed and inserted again, so a case works whether or not the dictionary
        // already held them, and the texts of the case before are replaced. The grid rows are not
        // put back, since lintDocumentKeys() reads only DataSql.
        sqlExec(db(), "delete from XTSqlField where DataNo in ('SQLCKInitStore', 'SQLCKInitStoreDetail')");
        sqlExec(db(), "delete from XTSqlData where DataNo in ('SQLCKInitStore', 'SQLCKInitStoreDetail')");
        // The texts are bound as parameters, so quotes in them would need no escaping.
        sqlExec(db(), "insert into XTSqlData (DataNo, Name, DataType, DataSql) values"
                      " ('SQLCKInitStore', 'x', 'Bill', :h), ('SQLCKInitStoreDetail', 'x', 'Bill', :d)",
                {{"h", QString::fromLatin1(c.header)}, {"d", QString::fromLatin1(c.lines)}});
        // Lints all bills, not just this one. The cases that expect nothing or exactly one fault
        // therefore also rely on the other bills having none.
        const QStringList faults = lintDocumentKeys(db());
        const QString all = faults.join('\n');
        if (c.faults.isEmpty())
            EXPECT_TRUE(faults.isEmpty()) << all.toStdString();
        // Every expected part must occur. The count is compared only when one fault is expected:
        // the lines text with three columns lacks more than the quantity named, so its case cannot
        // fix a number. For the failing text, the count of one shows that neither missing columns
        // nor the alias are reported after an error.
        for (const QString &f : c.faults)
            EXPECT_TRUE(all.contains(f)) << all.toStdString();
        // Only the faults expected: one line per missing column or alias.
        if (c.faults.size() == 1)
            EXPECT_EQ(faults.size(), 1) << all.toStdString();
    }
}
