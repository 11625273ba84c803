/*
 * Holds the whole main menu as a compile-time table and serves it as Qt-typed entries. Small
 * constexpr helpers write the rows, buildEntries converts them on the first call of
 * MainMenuEntries, and the lookups by name and by parent hand out pointers into that one list. The
 * tree is not stored as nested objects: a row names its parent, and the order of rows gives the
 * order inside a menu. AnalysisMenus.cpp picks entries for its pop-ups by the same names, so a
 * name changed here must change there too. Two further helpers turn class names and actions into
 * text.
 */
#include "core/windows/MainMenuTable.h"

#include <iterator>

namespace
{

// One row of the table as plain constant data; MainMenuEntries() turns the
// rows into entries once.
struct Row {
    // Name of the row this one hangs under, or "" for a menu on the bar. Parent, not the position
    // in the table, decides the level: Printbarcode1 follows the three children of NJBInitStore
    // but names NJB, so it sits beside that submenu. When a submenu's Name changes, the Parent of
    // its children must change with it, or MainMenuChildren no longer finds them.
    const char *Parent;
    // Shown text, spaces included. In Qt a single "&" marks the next character as the access key
    // and a doubled one shows as one "&", so "Saving && Drawing" appears as "Saving & Drawing".
    // FillAnalysisMenu gives the same text to its copies.
    const char *Caption;
    // Key of the row, looked up without regard to letter case, so two names must differ in more
    // than case. The window class cannot serve as a key, since several rows may share one: NJHPay
    // and NCWJhPay both open TfrmJHPay. Odd spellings such as ypeInfo1 are repeated in the Parent
    // of other rows and must be kept in step.
    const char *Name;
    // Decides which of the later fields count. FillAnalysisMenu and OpenMainMenuItem test for
    // Window before they use WindowClass, which is "" in rows of the other kinds.
    TMainMenuKind Kind;
    // The fields from here on have defaults, so a helper lists values only up to the last one it
    // sets. Braces fill the members by position; moving a field means revising top, sub, win and
    // act. The text defaults are "" and not null, so there is always a valid string to convert.
    const char *WindowClass = "";
    TMenuOpenMode OpenMode = TMenuOpenMode::None;
    TMenuAction Action = TMenuAction::None;
    // Applies to this row alone. The children of a hidden submenu keep false: NSCTakeOrder is not
    // marked although its parent NCKTakeMaterial is, so code that asks whether an item can be
    // reached must look at the ancestors as well. FillAnalysisMenu does not read the flag, so N93,
    // hidden here, is still copied to the supplier pop-up when its window class is registered.
    bool Hidden = false;
    // -1 means that no page was given; only onPage changes it.
    int DialogPage = -1;
    // Key text such as "F1", or "" for no shortcut.
    const char *Shortcut = "";
};

// Short names for the open modes keep the table rows short. They sit in the unnamed namespace and
// so cannot clash with names in other source files.
constexpr TMenuOpenMode Once = TMenuOpenMode::ChildOnce;
constexpr TMenuOpenMode Dialog = TMenuOpenMode::Dialog;
// Used by three rows: NJBPayType, NXTUser and N62.
constexpr TMenuOpenMode EachTime = TMenuOpenMode::NewEachTime;

// The empty parent is what makes a row a bar menu for MainMenuChildren. WindowClass, OpenMode and
// Action keep their defaults, so the row has nothing to open or run.
constexpr Row top(const char *Caption, const char *Name)
{
    return {"", Caption, Name, TMainMenuKind::TopMenu};
}
// Like top but with a parent, which may itself be a submenu: N25 lies under OtherData1, which lies
// under NJB, giving three levels above NJBEmployee.
constexpr Row sub(const char *Parent, const char *Caption, const char *Name)
{
    return {Parent, Caption, Name, TMainMenuKind::SubMenu};
}
// Mode has no default, so a window row cannot be written without choosing how it opens. The four
// arguments before it are all plain text, and the compiler accepts them in any order: swapping
// Caption and Name would compile and give a row that is no longer found by its name.
constexpr Row win(const char *Parent, const char *Caption, const char *Name, const char *WindowClass,
                  TMenuOpenMode Mode)
{
    return {Parent, Caption, Name, TMainMenuKind::Window, WindowClass, Mode};
}
constexpr Row act(const char *Parent, const char *Caption, const char *Name, TMenuAction Action)
{
    // Action is the seventh field and braces fill by position, so the empty WindowClass and the
    // mode None before it have to be written out.
    return {Parent, Caption, Name, TMainMenuKind::Action, "", TMenuOpenMode::None, Action};
}
// Wraps another helper and returns a changed copy. Since r is passed by value, the change touches
// no other row, and such wrappers can be nested. Being constexpr, they let Rows stay a
// compile-time constant: for N93, win builds the row with Hidden false and this sets it to true
// before the program runs.
constexpr Row hidden(Row r)
{
    r.Hidden = true;
    return r;
}
// Sets DialogPage on a finished row. The table uses it once: NXTAccountOptions leaves win with -1
// and leaves here with 1, while its class TfrmCreateAccount and its mode Dialog stay as they were.
constexpr Row onPage(Row r, int Page)
{
    r.DialogPage = Page;
    return r;
}
// Sets the key text on a finished row; only NHelpDocunment has one, "F1". The pointer is stored,
// not the characters, so the argument must be a string literal or something else that lives as
// long as the table.
constexpr Row withShortcut(Row r, const char *Shortcut)
{
    r.Shortcut = Shortcut;
    return r;
}

// The main menu, depth first in menu order. Captions are UTF-8.
constexpr Row Rows[] = {
    // Basic Data(&A)
    top(" Basic Data(&A) ", "NJB"),
    win("NJB", "Company Info", "NJBCompany", "TfrmOrgan", Dialog),
    win("NJB", "Supplier", "NJBSupplier", "TfrmSupplierInfo", Once),
    win("NJB", "Client", "NJBClient", "TfrmClientInfo", Once),
    win("NJB", "Goods", "NJBGoods", "TfrmGoodsInfo", Once),
    win("NJB", "Warehouse", "NJBStore", "TfrmStoreInfo", Once),
    sub("NJB", "Type Info", "ypeInfo1"),
    win("ypeInfo1", "GoodsType", "NJBGoodsType", "TfrmGoodsType", Dialog),
    win("ypeInfo1", "Brand", "NJBBrand", "TfrmBrandInfo", Once),
    win("ypeInfo1", "Supplier Type", "NJBSupplierType", "TfrmSupplierType", Dialog),
    win("ypeInfo1", "Client Type", "NJBClientType", "TfrmClientTpye", Dialog),
    hidden(win("ypeInfo1", "Client Level", "NJBClientLevel", "TfrmClientLevelInfo", Once)),
    sub("NJB", "Other Data", "OtherData1"),
    sub("OtherData1", "Company Data", "N25"),
    win("N25", "Employee", "NJBEmployee", "TfrmEmployeeInfo", Once),
    win("N25", "Department", "NJBDepartment", "TfrmDepartMent", Dialog),
    hidden(win("OtherData1", "会计科目", "NJBAccount", "TfrmAccountObj", Dialog)),
    hidden(win("OtherData1", "Payment Method", "NJBPayKind", "TfrmBalanceType", Dialog)),
    win("OtherData1", "Payment Account", "NJBPayType", "TfrmRePayTypeInfo", EachTime),
    sub("OtherData1", "Expense/Income Info", "N49"),
    win("N49", "Expense/Income Type", "NJBExpenseType", "TfrmExpenseType", Dialog),
    win("N49", "Expense/Income", "NJBExpense", "TfrmExpenseInfo", Once),
    win("OtherData1", "Other in-and-out warehouse types", "NJBOtherInOut", "TfrmInOutTypeInFo", Once),
    win("OtherData1", "Set Goods Sales Price", "NJBSetGoodsPrice", "TfrmSetGoodsPrice", Once),
    sub("NJB", "Input Beginning Stock", "NJBInitStore"),
    win("NJBInitStore", "Input Beginning Stock", "NJBInitStoreOrder", "TfrmInitStoreGoods", Once),
    win("NJBInitStore", "Input Beginning Stock summary", "NQryInitStoreTotal", "TfrmQryInitStoreTotal", Once),
    win("NJBInitStore", "Input Beginning Stock list", "NQryInitStoreDetail", "TfrmQryInitStoreDetail", Once),
    win("NJB", "Print barcode", "Printbarcode1", "TfrmPrintBarcode", Dialog),
    win("NJB", "Import  Base Data", "NJBImport", "TfrmImportBaseInfo", Dialog),

    // POS (&B)
    top("POS (&B) ", "NQT"),
    win("NQT", "Shop data", "NQTShop", "TfrmShopInfo", Once),
    win("NQT", "Shelves  data", "NQTShopTem", "TfrmShopTemInfo", Once),
    win("NQT", "Shopping guide", "NQTEmployee", "TfrmEmployeeInfo", Once),
    win("NQT", "Cashier data", "NQTCahier", "TfrmCashierInfo", Once),
    win("NQT", "Front-Gathering setting", "NQTSysSet", "TfrmSHOPSysSet", Dialog),
    win("NQT", "Member management", "NQTCards", "TfrmCardsInfo", Once),
    win("NQT", "The member's discount setting", "NQTPointDoscount", "TfrmCardDiscount", Once),
    win("NQT", "Add money to member card", "NQTCardADD", "TfrmAddCardAmount", Once),
    win("NQT", "Voucher Data", "VoucherData1", "TfrmVoucherInfo", Once),
    win("NQT", "POS sales daily-balance", "NQTDayCollate", "TfrmQTDaySale_Total", Dialog),
    win("NQT", "POS Bill query", "NQTSaleOrder", "TfrmQTSaleOrder", Once),
    win("NQT", "Cashier Log", "NQTCashierLog", "TfrmQTOnOverLog", Once),

    // Purchase(&C)
    top(" Purchase(&C) ", "NJH"),
    win("NJH", "Purchase Order", "NJHORder", "TfrmBuyOrder", Once),
    hidden(win("NJH", "Purchase Return Order", "NJHReORder", "TfrmBuyReturnOrder", Once)),
    win("NJH", "Purchase Bill", "NCKBuyOrder", "TfrmCKJHOrder", Once),
    hidden(win("NJH", "Purchase Expense Bill", "NJHExpense", "TfrmJHExpense", Once)),
    win("NJH", "Payment Bill", "NJHPay", "TfrmJHPay", Once),
    sub("NJH", "Bill Reports", "NJHReport"),
    win("NJHReport", "Purchase order summary", "N90", "TfrmQryJHOrderTotal", Once),
    win("NJHReport", "Purchase order list", "N91", "TfrmQryJHOrderDetail", Once),
    hidden(win("NJHReport", "Purchase return order summary", "N93", "TfrmQryJHReOederTatol", Once)),
    hidden(win("NJHReport", "Purchase return order list", "N94", "TfrmQryJHReturnOrderDetail", Once)),
    win("NJHReport", "Purchase bill  summary", "N116", "TfrmQryCKJHCheckTotal", Once),
    win("NJHReport", "Purchase bill  list", "N117", "TfrmQryCKJHCheckDetail", Once),
    hidden(win("NJHReport", "Purchase expense bill summary", "N103", "TfrmQryJHExpenseTotal", Once)),
    hidden(win("NJHReport", "Purchase expense bill list", "N104", "TfrmQryJHExpenseDetail", Once)),
    win("NJHReport", "Payment bill sumammary", "N106", "TfrmQryJHPayTotal", Once),
    win("NJHReport", "Payment bill list", "N107", "TfrmQryJHPayDetail", Once),

    // Sales(&D)
    top(" Sales(&D) ", "NXS"),
    win("NXS", "Sales Order", "NXSOrder", "TfrmSaleOrder", Once),
    hidden(win("NXS", "Sales Return Order", "NXSReOrder", "TfrmSaleReturnOrder", Once)),
    win("NXS", "Sales Bill", "NCKSaleORder", "TfrmCKXSOrder", Once),
    hidden(win("NXS", "Sales Expense Bill", "NXSExpense", "TfrmXSExpense", Once)),
    win("NXS", "Gathering Bill", "NXSPay", "TfrmXSPay", Once),
    sub("NXS", "Bill Reports", "NXSReport"),
    win("NXSReport", "Sales order summary", "N97", "TfrmQryXSOrderTatol", Once),
    win("NXSReport", "Sales order list", "N98", "TfrmQryXSOrderDetail", Once),
    hidden(win("NXSReport", "Sales return order summary", "N100", "TfrmQryXSReOrderTotal", Once)),
    hidden(win("NXSReport", "Sales return order lsit", "N101", "TfrmQryXSReOrderDetail", Once)),
    win("NXSReport", "Sales bill summary", "N119", "TfrmQryCKXSCheckTotal", Once),
    win("NXSReport", "Sales bill list", "N120", "TfrmQryCKXSCheckDetail", Once),
    hidden(win("NXSReport", "Sales expense bill summary", "N109", "TfrmQryXSExpenseTotal", Once)),
    hidden(win("NXSReport", "Sales expense bill list", "N110", "TfrmQryXSExpenseDetail", Once)),
    win("NXSReport", "Gathering bill summary", "N112", "TfrmQryXSReceiveTotal", Once),
    win("NXSReport", "Gathering bill list", "N113", "TfrmQryXSReceiveDetail", Once),

    // Stock(&E)
    top(" Stock(&E) ", "NCK"),
    win("NCK", "Warehouse Allocation Bill", "NCKMove", "TfrmCKMove", Once),
    win("NCK", "Other In-and-Out Bill", "NCKOtherInOut", "TfrmCKOtherInOut", Once),
    hidden(win("NCK", "Assembling   Bill", "NCKCombine", "TfrmCKCombine", Once)),
    hidden(win("NCK", "Teardown Bill", "NCKDepart", "TfrmCKDepart", Once)),
    hidden(sub("NCK", "Taken-material/Returned-material  Bill", "NCKTakeMaterial")),
    win("NCKTakeMaterial", "Taken-material Bill", "NSCTakeOrder", "TfrmSCTakeMaterial", Once),
    win("NCKTakeMaterial", "Returned-material  Bill", "NSCTakeReOrder", "TfrmReturnMaterial", Once),
    win("NCKTakeMaterial", "Taken-material Bill summary", "N16", "TfrmQryTakeMateriTotal", Once),
    win("NCKTakeMaterial", "Taken-material Bill list", "N17", "TfrmQryTakeMaterialDetail", Once),
    win("NCKTakeMaterial", "Returned-material Bill summary", "N19", "TfrmQryTakeReMaterialTotal", Once),
    win("NCKTakeMaterial", "Returned-material Bill list", "N21", "TfrmQryTakeReMaterialDetail", Once),
    win("NCK", "Abandon Bill", "NCKLose", "TfrmCKLose", Once),
    sub("NCK", "Stock-taking", "N72"),
    win("N72", "Cehck Bill(first method)", "NCKCheck", "TfrmCKCheck", Once),
    win("N72", "Check Bill(second method)", "NCKWholeCheck", "TfrmCKAllCheck", Once),
    win("N72", "Input Quantity Bill( sencond method)", "NCKInputCheck", "TfrmCKInputCheck", Once),
    win("NCK", "Cost-adjusting Bill", "NCKAdirice", "TfrmCKAdjPrice", Once),
    win("NCK", "Current stock list", "NCKQryCurrStore", "TfrmQryCKCurrStoreDetail", Once),
    sub("NCK", "Bill Reports", "NCKReport"),
    win("NCKReport", "Warehouse Allocation Bill summary", "N122", "TfrmQryCKMoveTotal", Once),
    win("NCKReport", "Warehouse Allocation Bill list", "N123", "TfrmQryCKMoveDetail", Once),
    win("NCKReport", "Other In-and-Out Bill summary", "N126", "TfrmQryCKOtherInOutTotal", Once),
    win("NCKReport", "Other In-and-Out Bill list", "N127", "TfrmQryCKOtherInOutDetail", Once),
    win("NCKReport", "Assembling   bill summary", "N129", "TfrmQryCKCombineTotal", Once),
    win("NCKReport", "Assembling   bill list", "N130", "TfrmQryCKCombineDetail", Once),
    win("NCKReport", "Teardown bill summary", "N132", "TfrmQryCKDepartTotal", Once),
    win("NCKReport", "Teardown bill list", "N133", "TfrmQryCKDepartDetail", Once),
    win("NCKReport", "Abandon bill summary", "N135", "TfrmQryCKLoseTotal", Once),
    win("NCKReport", "Abandon bill list", "N136", "TfrmQryCKLoseDetail", Once),
    win("NCKReport", "Check bill summary", "N138", "TfrmQryCKCheckTotal", Once),
    win("NCKReport", "Check bill list", "N139", "TfrmQryCKCheckDetail", Once),

    // Produce(&F)
    hidden(top(" Produce(&F) ", "NSC")),
    hidden(win("NSC", "Bill of Material", "NSCMaterail", "TfrmSCBom", Once)),
    hidden(win("NSC", "产品结构逆向展开", "NSCMaterBack", "TfrmSCCBOM", Once)),
    hidden(sub("NSC", "Production Plan", "NSCMain")),
    win("NSCMain", "销售订单转主生产计划单", "NSCMpalnChange", "TfrmAutoCreatePlan", Dialog),
    win("NSCMain", "销售订单需求整合", "N9", "TfrmSCSOmrpBala", Dialog),
    win("NSCMain", "需求整合查询", "N12", "TfrmQrySCRequery", Dialog),
    win("NSCMain", "主生产计划", "NSCMainPlanOrder", "TfrmSCMPlan", Once),
    hidden(sub("NSC", "MRP运算与分析", "MRP1")),
    win("MRP1", "MRP运算", "MRP2", "TfrmMRPCalculate", Dialog),
    hidden(win("NSC", "物料需求分析", "NSCMRP", "TfrmQryMaterialAny", Once)),
    hidden(win("NSC", "加工单", "NSCMacOrder", "TfrmSCManuOrder", Once)),
    hidden(win("NSC", "生产验收入库单", "NSCInStore", "TfrmSCInStoreOrder", Once)),
    hidden(sub("NSC", "Bill Reports", "NSCReport")),
    win("NSCReport", "主生产计划单汇总表", "N286", "TfrmQrySCMPDetail", Once),
    win("NSCReport", "加工单汇总表", "j1", "TfrmQrySCManuDetail", Once),
    win("NSCReport", "加工单明细表", "N3", "TfrmQrySCManuDetail_TT", Once),
    win("NSCReport", "验收入库单汇总表", "N291", "TfrmQrySCInStoreTotal", Once),
    win("NSCReport", "验收入库单明细表", "N292", "TfrmQrySCInStoreDetail", Once),

    // Financial (&H)
    top("  Financial (&H)  ", "NCW"),
    win("NCW", "Other-Expense Bill", "NCWExpense", "TfrmCWExpense", Once),
    win("NCW", "Other-Income Bill", "NCWInCome", "TfrmCWIncome", Once),
    win("NCW", "Saving && Drawing", "NCWBank", "TfrmCWBank", Once),
    win("NCW", "Purchase Expense bill", "NCWJHExpense", "TfrmJHExpense", Once),
    win("NCW", "Payment bill", "NCWJhPay", "TfrmJHPay", Once),
    win("NCW", "Sales Expense bill", "NCWXSExpense", "TfrmXSExpense", Once),
    win("NCW", "Gathering bill", "NCWXSPay", "TfrmXSPay", Once),
    sub("NCW", "Bill Reports", "NCWReport"),
    win("NCWReport", "Other-Expense Bill  summary", "N142", "TfrmQryCWExpenseTotal", Once),
    win("NCWReport", "Other-Expense Bill  list", "N143", "TfrmQryCWExpenseDetail", Once),
    win("NCWReport", "Other-Income Bill summary", "N145", "TfrmQryCWInComeTotal", Once),
    win("NCWReport", "Other-Income Bill list", "N146", "TfrmQryCWInComeDetail", Once),
    win("NCWReport", "Purchase expense bill summary", "N148", "TfrmQryJHExpenseTotal", Once),
    win("NCWReport", "Purchase expense bill list", "N149", "TfrmQryJHExpenseDetail", Once),
    win("NCWReport", "Payment Bill summary", "N151", "TfrmQryJHPayTotal", Once),
    win("NCWReport", "Payment Bill list", "N152", "TfrmQryJHPayDetail", Once),
    win("NCWReport", "Sales expense bill summary", "N154", "TfrmQryXSExpenseTotal", Once),
    win("NCWReport", "Sales expense bill list", "N155", "TfrmQryXSExpenseDetail", Once),
    win("NCWReport", "Gathering Bill summary", "N157", "TfrmQryXSReceiveTotal", Once),
    win("NCWReport", "Gathering list", "N158", "TfrmQryXSReceiveDetail", Once),

    // CRM(&G)
    top(" CRM(&G) ", "NKH"),
    win("NKH", "Client Management", "NKHManage", "TfrmClientManage", Once),
    win("NKH", "Share Client Data", "NKHShareClient", "TfrmShareClient", Once),
    win("NKH", "Transfer Client Data", "NKHMoveClient", "TfrmMoveClient", Once),
    win("NKH", "Cient Bisic Data", "NKHBaseData", "TfrmKHBaseData", Once),
    sub("NKH", "Client Analysis", "NKHReport"),
    win("NKHReport", "Client level analysis", "N280", "TfrmQryClientLevel", Once),
    win("NKHReport", "Client resource analysis", "N299", "TfrmQryClientSource", Once),
    win("NKHReport", "Client kind  analysis", "N300", "TfrmQryClientKind", Once),
    win("NKHReport", "Client state  analysis", "N309", "TfrmQryClientStatus", Once),
    win("NKHReport", "Industry type analysis", "N304", "TfrmQryClientIndustry", Once),
    win("NKHReport", "visit in turn anlysis", "N305", "TfrmQryClientInterview", Once),
    win("NKHReport", "Sales opportunity summary", "N302", "TfrmQryClientChanceTotal", Once),
    win("NKHReport", "Sales opportunity list", "N303", "TfrmQryClientChanceDetail", Once),
    win("NKHReport", "Follow-up client summary", "N307", "TfrmQryClientLinkTotal", Once),
    win("NKHReport", "Follow-up client list", "N308", "TfrmQryClientLinkDetail", Once),

    // Analysis(&I)
    top("  Analysis(&I)  ", "NReport"),
    sub("NReport", "Purchase Summary", "NReportJH"),
    win("NReportJH", "Supplier purchase summary", "N172", "TfrmQryCKSupplierTotal", Once),
    win("NReportJH", "Supplier purchase list", "N173", "TfrmQryCKSupplierDetail", Once),
    win("NReportJH", "Goods purchase summary", "N175", "TfrmQryCKGoodsTotal", Once),
    win("NReportJH", "Goods Purchase list", "N176", "TfrmQryCKGoodsDetail", Once),
    win("NReportJH", "Seller purchase summary ", "N178", "TfrmQryCKEmployeeTotal", Once),
    win("NReportJH", "Seller purchase list", "N179", "TfrmQryCKEmployeeDetail", Once),
    win("NReportJH", "Goods type purchase  summary", "N181", "TfrmQryCKGoodsTypeTotal", Once),
    win("NReportJH", "Warehouse purchase summary ", "N183", "TfrmQryCKJHStoreTotal", Once),
    sub("NReport", "Sales Summary", "NReportXS"),
    win("NReportXS", "Client sales summary", "N184", "TfrmQryCKXSClientTotal", Once),
    win("NReportXS", "Client sales list", "N185", "TfrmQryCKXSClientDetail", Once),
    win("NReportXS", "Goods sales summary", "N187", "TfrmQryCKXSGoodsTotal", Once),
    win("NReportXS", "Goods sales list", "N188", "TfrmQryCKXSGoodsDetail", Once),
    win("NReportXS", "Seller sales summary", "N190", "TfrmQryCKXSEmployeeTotal", Once),
    win("NReportXS", "Seller sales list", "N191", "TfrmQryCKXSEmployeeDetail", Once),
    win("NReportXS", "Goods type sales  summary", "N193", "TfrmQryCKXSGoodsTypeTotal", Once),
    win("NReportXS", "Warehouse sales summary ", "N195", "TfrmQryCKXSStoreTotal", Once),
    sub("NReport", "Warehouse Summary", "NReportCK"),
    win("NReportCK", "Warehouse in-and-out summary", "N199", "TfrmQryCKTotal", Once),
    win("NReportCK", "Warehouse in-and-out list", "N202", "TfrmQryCKDetail", Once),
    win("NReportCK", "Stock lack alarm", "N214", "TfrmQryCKGoodsLack", Once),
    win("NReportCK", "Over stock alarm", "N215", "TfrmQryCKOverTotal", Once),
    hidden(win("NReportCK", "Workshop taken material summary", "N14", "TfrmQrySCTakeDepGoodsTotal", Once)),
    hidden(win("NReportCK", "Goods taken material summary", "N23", "TfrmQrySCTakeGoodsTotal", Once)),
    sub("NReport", "Sales gross profit", "NReportXSProft"),
    win("NReportXSProft", "Client sales gross profit summary", "N211", "TfrmQryXSMLClientTotal", Once),
    win("NReportXSProft", "Goods sales gross profit summary", "N221", "TfrmQryXSMLGoosTotal", Once),
    win("NReportXSProft", "Per business sales gross profit bill ", "N212", "TfrmQryXSMLOrderDetail", Once),
    win("NReportXSProft", "Sales gross profit list", "N213", "TfrmQryXSMLDetail", Once),
    sub("NReport", "Price analysis", "NReportPrice"),
    win("NReportPrice", "Purchase price analysis", "N255", "TfrmQryCKJHCheckAlas", Once),
    win("NReportPrice", "Salse price analysis", "N256", "TfrmQryCKXSCheckAlas", Once),
    sub("NReport", "State of Order  summary", "NReportFinish"),
    win("NReportFinish", "State of purchase order  summary", "N244", "TfrmQryJHOrderFinish", Once),
    hidden(win("NReportFinish", "State of purchase return order  summary", "N245", "TfrmQryJHReOrderFinish",
               Once)),
    win("NReportFinish", "State of sales order  summary", "N247", "TfrmQryXSOrderFinish", Once),
    hidden(win("NReportFinish", "State of sales  return order  summary", "N248", "TfrmQryXSReOrderFinish",
               Once)),
    sub("NReport", "Income and Expense summary", "NReportCWIO"),
    win("NReportCWIO", "Expense summary", "N4", "TfrmQryExpenseTotal", Once),
    win("NReportCWIO", "Expense list", "N5", "TfrmQryExpenseDetail", Once),
    win("NReportCWIO", "Other-income summary", "N7", "TfrmQryInComeTotal", Once),
    win("NReportCWIO", "Other-income list", "N8", "TfrmQryInComeDetail", Once),
    sub("NReport", "Payable  and  Receivable summary", "NReportCW"),
    win("NReportCW", "Payable  summary", "N206", "TfrmQryPayTotal", Once),
    win("NReportCW", "Payable  list", "N207", "TfrmQryPayDetail", Once),
    win("NReportCW", "Purchase un-payment Bill ", "N253", "TfrmQrySupplierTotal", Once),
    win("NReportCW", "Receivable summary", "N208", "TfrmQryRecTotal", Once),
    win("NReportCW", "Receivable list", "N209", "TfrmQryRecDetail", Once),
    win("NReportCW", "Sales un-gathering bill", "N252", "TfrmQryClientTotal", Once),
    sub("NReport", "生产报表统计", "NReportSC"),
    win("NReportSC", "主生产计划商品汇总表", "N285", "TfrmQrySCMPTotal", Once),
    win("NReportSC", "商品生产入库汇总表", "N288", "TfrmQrySCInStoreGoodsTotal", Once),
    win("NReportSC", "部门车间生产入库汇总表", "N289", "TfrmQrySCInStoreDepTotal", Once),
    win("NReportSC", "商品领料汇总表", "N294", "TfrmQrySCTakeGoodsTotal", Once),
    win("NReportSC", "部门领料汇总表", "N295", "TfrmQrySCTakeDepGoodsTotal", Once),
    sub("NReport", "POS sales summary", "NReportQT"),
    win("NReportQT", "Shop sales summary", "Shopsalessummary1", "TfrmQryShopSaleT", Once),
    win("NReportQT", "Goods retail sales summary", "N259", "TfrmQryQTXSGoodsTotal", Once),
    win("NReportQT", "Goods retail sales list", "N260", "TfrmQryQTXSGoodsDetail", Once),
    win("NReportQT", "Cashier sales summary", "N263", "TfrmQryQTXSCashierTotal", Once),
    win("NReportQT", "Cashier sales list", "N262", "TfrmQryQTXSCashierDetail", Once),
    win("NReportQT", "Cashier take cash summary", "N274", "TfrmQryQTOverTotal", Once),
    win("NReportQT", "Guide sales summary", "N265", "TfrmQryQTXSEmployeeTotal", Once),
    win("NReportQT", "Guide sales list", "N266", "TfrmQryQTXSEmployeeDetail", Once),
    win("NReportQT", "Shelves sals summary", "N268", "TfrmQryQTXSShopTemTotal", Once),
    win("NReportQT", "Shelves sals list", "N269", "TfrmQryQTXSShopTemDetail", Once),
    win("NReportQT", "Sales by member cards summary", "N271", "TfrmQryQTCardTotal", Once),
    win("NReportQT", "Sales by member cards list", "N272", "TfrmQryCardsDetail", Once),
    win("NReportQT", "Total consumption summery", "N273", "TfrmQryCardsTotal", Once),
    win("NReport", "Cash && Bank summary", "NReportBankTotal", "TfrmQryAccountTotal", Once),
    win("NReport", "Cash && Bank list", "NReportBankDetail", "TfrmQryAccountDetail", Once),
    win("NReport", "Monthly sales summary", "NReportMonthXS", "TfrmQryCKXSMonthTotal", Once),
    win("NReport", "Unsalable goods summary", "NReportStopXS", "TfrmQryXSZSTotal", Once),
    win("NReport", "New goods Purchase-Sale-Store integrative bill", "NReportNewSale", "TfrmQryNewGoodsTotal",
        Once),
    win("NReport", "Bill report", "NOrderAllMsg", "TfrmQryAllOrderMsg", Once),

    // Mobile Internet(M)
    top("Mobile Internet(M)", "MobileInternetM1"),
    win("MobileInternetM1", "PDA Print", "PDAPrint1", "TfrmPDAPrint2", Once),
    sub("MobileInternetM1", "Mobile client", "Mobileclient1"),
    win("Mobileclient1", " Mobile Parameters", "MobileParameters1", "TfrmMobileSet", Dialog),
    win("Mobileclient1", "Purchase summary", "Purchasesummary1", "TfrmMBQryJHTotal", Once),
    win("Mobileclient1", "Sales summary", "Salessummary1", "TfrmQryMBSaleTotal", Once),

    // Other Tools(&J)
    top("   Other Tools(&J)  ", "NFZ"),
    win("NFZ", "Default selection", "Defaultselection1", "TfrmSelectSET", Dialog),
    win("NFZ", "Bulletin Board", "NFZAffic", "TfrmAfficheInfo", Once),
    win("NFZ", "Personal Memorandum", "NFZMemory", "TfrmFZMemory", Once),
    sub("NFZ", "OA Message", "NFZOA"),
    win("NFZOA", "Send Message", "NOASend", "TfrmOASend", Dialog),
    win("NFZOA", "Query OA Message", "OA3", "TfrmQryOAMSG", Once),
    act("NFZ", "Counter", "N55", TMenuAction::Calculator),

    // System Management(&K)
    top("  System Management(&K) ", "NXT"),
    win("NXT", "Operator and Authorization", "NXTUser", "TfrmUserInfo", EachTime),
    win("NXT", "Change Password", "NXTChangePSW", "TfrmChangePasswoed", Dialog),
    act("NXT", "Change Operator", "NXTChangeUeser", TMenuAction::ChangeOperator),
    act("NXT", "Change Account-book", "NXTChangeAccount", TMenuAction::ChangeAccountBook),
    onPage(win("NXT", "Account-book Parameters", "NXTAccountOptions", "TfrmCreateAccount", Dialog), 1),
    win("NXT", "Set Columns", "NXTSetColumns", "TfrmSetColumns", Dialog),
    win("NXT", "Account-book clearing", "NXTClearData", "TfrmSysTemReset", Dialog),
    win("NXT", "Data Backup", "NXTBackUp", "TfrmBackUp", Dialog),
    win("NXT", "Data Restore", "NXTRestore", "TfrmDataBaseRestore", Dialog),
    win("NXT", "Auto BackUp", "AutoBackUp1", "TfrmAutoBackUp", Dialog),
    win("NXT", "Operation Log", "NXTLog", "TfrmSystemLog", Once),
    hidden(sub("NXT", "开发制作", "NDesign")),
    win("NDesign", "SQL语句编辑器", "SQL1", "TfrmSQLMade", Dialog),
    win("NDesign", "制作升级程序", "N298", "TfrmCreateUpgrade", Dialog),
    act("NXT", "Exit System", "N45", TMenuAction::Exit),

    // Window(&L)
    top(" Window(&L) ", "NWindow"),
    act("NWindow", "Close Windows(&l)", "l1", TMenuAction::CloseActiveWindow),
    act("NWindow", "Cascade Window (&C)", "C1", TMenuAction::CascadeWindows),
    act("NWindow", "Horizontal(&H)", "H2", TMenuAction::TileHorizontal),
    act("NWindow", "Vertical(&T)", "T1", TMenuAction::TileVertical),
    act("NWindow", "Minimize All(&M)", "C2", TMenuAction::MinimizeAll),
    act("NWindow", "Arrange(&N)", "Arrange1", TMenuAction::ArrangeIcons),
    win("NWindow", "Guid window", "N62", "TfrmGuidForm", EachTime),
    win("NWindow", "Easy Desktop", "EasyDesktop1", "TfrmMainDock", Once),
    act("NWindow", "Combination Forms", "CombinationForms1", TMenuAction::CombinationForms),

    // Help(&M)
    top("Help(&M)", "NHelp"),
    withShortcut(act("NHelp", "Help ", "NHelpDocunment", TMenuAction::Help), "F1"),
    act("NHelp", "Remote assistance", "e1", TMenuAction::RemoteAssistance),
    win("NHelp", "About", "NHelpAbount", "TfrmAbout", Dialog),
};

// Copies the rows one to one and in order into a list of Qt-typed entries. It checks nothing: a
// repeated Name or a Parent that matches no row goes through unnoticed and shows up only as an
// entry that a lookup does not return.
QList<TMainMenuEntry> buildEntries()
{
    QList<TMainMenuEntry> list;
    // Makes room for all rows at once, so append need not reallocate on the way. std::size gives
    // an unsigned std::size_t, hence the conversion to int.
    list.reserve(int(std::size(Rows)));
    for (const Row &r : Rows) {
        // A field added to Row needs its own line in this loop; if it is left out the code still
        // compiles, but the table's values for it are lost.
        TMainMenuEntry e;
        e.Parent = QString::fromUtf8(r.Parent);
        // The captions include Chinese text, which must be read as UTF-8. 会计科目 is four characters
        // stored in twelve bytes; read as Latin-1 it would become twelve wrong characters.
        e.Caption = QString::fromUtf8(r.Caption);
        e.Name = QString::fromUtf8(r.Name);
        e.Kind = r.Kind;
        e.WindowClass = QString::fromUtf8(r.WindowClass);
        e.OpenMode = r.OpenMode;
        e.Action = r.Action;
        e.Hidden = r.Hidden;
        e.DialogPage = r.DialogPage;
        e.Shortcut = QString::fromUtf8(r.Shortcut);
        list.append(e);
    }
    return list;
}

} // namespace

const QList<TMainMenuEntry> &MainMenuEntries()
{
    // Built on the first call; C++ guarantees that one thread does this while others wait. Because
    // the list is const, its elements do not move afterwards, and MainMenuEntry and
    // MainMenuChildren depend on that when they return addresses of elements.
    static const QList<TMainMenuEntry> entries = buildEntries();
    return entries;
}

// Finds an entry by its whole name with letter case ignored: "njbgoods" gives NJBGoods and not
// NJBGoodsType, which only begins the same way. The scan goes in table order, so the first of two
// equal names would win. The result is null for an unknown name and must be checked, as
// FillAnalysisMenu and OpenMainMenuItem do. The entry belongs to the list, so the caller must not
// delete it.
const TMainMenuEntry *MainMenuEntry(const QString &Name)
{
    // No row has an empty name, so this only spares a scan of the table that would find nothing.
    if (Name.isEmpty())
        return nullptr;
    // The loop variable must stay a reference: with a copy, the address returned below would
    // dangle as soon as the function ends.
    for (const TMainMenuEntry &e : MainMenuEntries())
        if (e.Name.compare(Name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

// Lists the direct children of a menu in table order. An empty Parent gives the fourteen bar menus
// from NJB to NHelp, the hidden NSC among them, since Hidden is left to the caller. "ypeInfo1"
// gives five entries, NJBGoodsType to NJBClientLevel. To walk the whole tree, call it again with
// the Name of each submenu found. An item without children and an unknown name both give an empty
// list.
QList<const TMainMenuEntry *> MainMenuChildren(const QString &Parent)
{
    QList<const TMainMenuEntry *> children;
    // The scan runs to the end and does not stop after a run of matches, because the children of
    // one menu need not be adjacent: between NJBStore and Printbarcode1 lie three submenus with
    // their own rows.
    for (const TMainMenuEntry &e : MainMenuEntries())
        if (e.Parent.compare(Parent, Qt::CaseInsensitive) == 0)
            children.append(&e);
    return children;
}

// Turns a class name into the window's Name by dropping one leading capital T: "TfrmGoodsInfo"
// becomes "frmGoodsInfo", the form in which AnalysisMenus.cpp keys its pop-ups. Text without the T
// comes back unchanged, so a name that was already converted, such as "frmGoodsInfo", stays the
// same, and an empty string stays empty. The test looks at the T alone and not at "Tfrm", so a
// name like "Table" would lose its first letter.
QString WindowName(const QString &ClassName)
{
    return ClassName.startsWith(QLatin1Char('T')) ? ClassName.mid(1) : ClassName;
}

// Gives the enumerator's name as text, spelled as in the code. None gives an empty string, as does
// a value with no case, so a caller cannot tell the two apart by the result.
QString MenuActionName(TMenuAction Action)
{
    // Without a default label, compilers that check switches over enums can report an enumerator
    // that has no case here; adding a default could silence that.
    switch (Action) {
    case TMenuAction::None:
        return QString();
    case TMenuAction::ChangeOperator:
        return QStringLiteral("ChangeOperator");
    case TMenuAction::ChangeAccountBook:
        return QStringLiteral("ChangeAccountBook");
    case TMenuAction::Exit:
        return QStringLiteral("Exit");
    case TMenuAction::Calculator:
        return QStringLiteral("Calculator");
    case TMenuAction::Help:
        return QStringLiteral("Help");
    case TMenuAction::RemoteAssistance:
        return QStringLiteral("RemoteAssistance");
    case TMenuAction::CloseActiveWindow:
        return QStringLiteral("CloseActiveWindow");
    case TMenuAction::CascadeWindows:
        return QStringLiteral("CascadeWindows");
    case TMenuAction::TileHorizontal:
        return QStringLiteral("TileHorizontal");
    case TMenuAction::TileVertical:
        return QStringLiteral("TileVertical");
    case TMenuAction::MinimizeAll:
        return QStringLiteral("MinimizeAll");
    case TMenuAction::ArrangeIcons:
        return QStringLiteral("ArrangeIcons");
    case TMenuAction::CombinationForms:
        return QStringLiteral("CombinationForms");
    }
    // Reached by a value that matches no case, for example a number cast to TMenuAction; without
    // this line the function would end without a result, which is undefined behaviour in C++.
    return QString();
}
