#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The document windows of the purchase, sales, stock, finance and production
// bills as data: one row per window class with its tables, its numbering
// type and the traits the shared document rules read. A document window takes
// its settings from its row, and the shared rules (price memory, unit prices,
// the line calculator, stock posting) ask the row of the window at hand
// instead of comparing module names. A window class added later only adds its
// factory to the window registry; its row is already here.

// Which prices a goods line starts from and which price memory it keeps.
enum class TBillPriceRule {
    None,     // no price rule of its own (stock, finance and production bills)
    Purchase, // purchase prices of the small and packing units, purchase price memory
    Sales,    // selling prices of the units, sales price memory
};

struct TBillCatalogueRow {
    QString WindowClass;       // "TfrmBuyOrder"
    QString FormName;          // the window's Name and module name, "frmBuyOrder"
    QString Caption;           // the caption of the window's menu entry, exactly
    QStringList BillTypeNames; // names by which a query window opens a bill of this window
    QString HeaderTable;       // strMTableName
    QString LinesTable;        // strDTableName; empty for a bill without lines
    QString HeaderKey;         // strMDataSQL, the dictionary key of the header query
    QString LinesKey;          // strDDataSQL; empty for a bill without lines
    QString BillType;          // JBBill.BillName used for numbering (strJBBillName)
    TBillPriceRule PriceRule = TBillPriceRule::None;
    bool HighestPriceHint = false;  // a price above the goods' highest purchase price is pointed out
    bool StandardSalePrice = false; // lines start at the goods' standard selling price
    bool Stocktaking = false;       // stocktaking variants of quantity entry, bar codes and imports
    bool CostFromCKPrice = false;   // stock posting with cost takes the line's CKPrice, not its Price
    bool IncomeExpenses = false;    // the line's expense picker lists income items
    bool ReturnOrder = false;       // the stock bills its audit generates are returns (InOutTypeNo 2,
                                    // lines at the goods' cost price)
};

// Every row, in menu order (purchase, sales, point of sale, stock, finance,
// production). The list lives as long as the program.
const QList<TBillCatalogueRow> &BillCatalogue();

// The row of a window class or of a form Name (letter case ignored); nullptr
// when neither names a catalogued window.
const TBillCatalogueRow *BillCatalogueRow(const QString &ClassOrFormName);

// The row whose BillTypeNames hold the name (exactly as written); nullptr for
// any other name.
const TBillCatalogueRow *BillCatalogueRowByTypeName(const QString &TypeName);
