/*
 * Checks the catalogue of bill windows against the main menu and against itself. The menu entries
 * are first filtered down to bill windows, and each of these must have a catalogue row; the rows
 * are then matched back to the windows found. Further tests walk the catalogue alone, for unique
 * keys and working lookups, and compare its special traits with a fixed table. Nothing here opens
 * a window or a database, so a new bill window has to be entered consistently in both tables to
 * pass.
 */
#include "core/windows/MainMenuTable.h"
#include "documents/engine/BillCatalogue.h"

#include <gtest/gtest.h>

#include <QSet>

namespace
{
// Windows of the document menus that are not bills: query windows, dialogs
// and the reports of the bills ("TfrmQry…").
bool isBillWindow(const QString &WindowClass)
{
    // A window in a document menu that is neither listed here nor a "TfrmQry" class counts as a
    // bill and must then have a catalogue row.
    static const QSet<QString> notBills{"TfrmSCBom",          "TfrmSCCBOM",      "TfrmQryMaterialAny",
                                        "TfrmAutoCreatePlan", "TfrmSCSOmrpBala", "TfrmMRPCalculate",
                                        "TfrmQTDaySale_Total"};
    return !WindowClass.startsWith(QLatin1String("TfrmQry")) && !notBills.contains(WindowClass);
}

// The menus holding the bill windows and their reports.
bool inDocumentMenu(const TMainMenuEntry &e)
{
    static const QSet<QString> menus{"NJH", "NXS", "NCK",     "NCKTakeMaterial", "N72",
                                     "NCW", "NSC", "NSCMain", "NJBInitStore"};
    // TfrmQTSaleOrder is admitted by its class, whatever menu it hangs under.
    return menus.contains(e.Parent) || e.WindowClass == QLatin1String("TfrmQTSaleOrder");
}
} // namespace

// Runs in both directions: from the menu to the catalogue, collecting the classes in `seen`, and
// then from the catalogue back to that set.
TEST(BillCatalogue, EveryBillWindowOfTheMenuHasItsRowWithTheMenuCaption)
{
    QSet<QString> seen;
    for (const TMainMenuEntry &e : MainMenuEntries()) {
        if (e.Kind != TMainMenuKind::Window || !inDocumentMenu(e) || !isBillWindow(e.WindowClass))
            continue;
        const TBillCatalogueRow *row = BillCatalogueRow(e.WindowClass);
        // Stops the test on a missing row, because the checks below read through the pointer.
        ASSERT_NE(row, nullptr) << "no catalogue row for " << e.WindowClass.toStdString();
        // The finance menu repeats purchase and sales entries in other letter
        // case ("Payment bill"); the first entry of a class is the window's own.
        if (!seen.contains(e.WindowClass))
            EXPECT_EQ(row->Caption, e.Caption) << e.Name.toStdString();
        else
            EXPECT_EQ(row->Caption.compare(e.Caption, Qt::CaseInsensitive), 0) << e.Name.toStdString();
        EXPECT_EQ(e.OpenMode, TMenuOpenMode::ChildOnce) << e.Name.toStdString();
        // Added only after the caption check, which uses `seen` to tell the first entry of a class
        // from a repeat.
        seen.insert(e.WindowClass);
    }
    // And every row is a window the menu opens, under its own Name.
    for (const TBillCatalogueRow &row : BillCatalogue()) {
        EXPECT_TRUE(seen.contains(row.WindowClass)) << row.WindowClass.toStdString();
        EXPECT_EQ(row.FormName, WindowName(row.WindowClass));
    }
    // `seen` holds each class once, so a class with two catalogue rows would make the catalogue
    // the larger of the two.
    EXPECT_EQ(seen.size(), BillCatalogue().size());
}

TEST(BillCatalogue, RowsAreUniqueAndComplete)
{
    // These sets gather values over all rows. Classes, bill types and tables go in lower-cased, so
    // two that differ only in case count as duplicates; type names are compared exactly.
    QSet<QString> classes, types, tables, typeNames;
    for (const TBillCatalogueRow &row : BillCatalogue()) {
        const std::string what = row.WindowClass.toStdString();
        EXPECT_FALSE(classes.contains(row.WindowClass.toLower())) << what;
        classes.insert(row.WindowClass.toLower());
        EXPECT_FALSE(row.HeaderTable.isEmpty()) << what;
        EXPECT_FALSE(row.BillType.isEmpty()) << what;
        EXPECT_TRUE(row.HeaderKey.startsWith(QLatin1String("SQL"))) << what;
        // A bill has both a lines key and a lines table, or neither.
        EXPECT_EQ(row.LinesKey.isEmpty(), row.LinesTable.isEmpty()) << what;
        // Header and lines tables share one set, so the header table of one bill cannot be the
        // lines table of another either.
        for (const QString &t : {row.HeaderTable, row.LinesTable}) {
            if (t.isEmpty())
                continue;
            EXPECT_FALSE(tables.contains(t.toLower())) << what << " " << t.toStdString();
            tables.insert(t.toLower());
        }
        for (const QString &name : row.BillTypeNames) {
            EXPECT_FALSE(typeNames.contains(name)) << name.toStdString();
            typeNames.insert(name);
            // Compares addresses, not contents: the lookup has to return the very row held by the
            // catalogue, not an equal copy.
            EXPECT_EQ(BillCatalogueRowByTypeName(name), &row) << name.toStdString();
        }
        // The lookup takes the form name in any letter case, besides the window class used in the
        // menu test.
        EXPECT_EQ(BillCatalogueRow(row.FormName.toUpper()), &row) << what;
        // The front-desk viewer numbers with the sales order's type.
        if (row.WindowClass != QLatin1String("TfrmQTSaleOrder")) {
            EXPECT_FALSE(types.contains(row.BillType.toLower())) << what;
            types.insert(row.BillType.toLower());
        }
    }
    // The names a query window opens bills by.
    EXPECT_EQ(typeNames.size(), 29);
    EXPECT_EQ(BillCatalogueRowByTypeName("Purchase return out-warehouse")->FormName, "frmCKJHOrder");
    // The two spaces belong to the name; with a single space, as in the next check, nothing is
    // found.
    EXPECT_EQ(BillCatalogueRowByTypeName("Returned-material  Bill")->FormName, "frmReturnMaterial");
    EXPECT_EQ(BillCatalogueRowByTypeName("Returned-material Bill"), nullptr);
    // A query window has no row, and the lookup answers with null.
    EXPECT_EQ(BillCatalogueRow("TfrmQryJHOrderTotal"), nullptr);
}

TEST(BillCatalogue, TraitsNameTheWindowsTheSharedRulesTreatApart)
{
    // The flags stand in the order of the checks below. In frmBuyOrder, the first `true` is the
    // highest price hint.
    struct Case {
        const char *form;
        TBillPriceRule price;
        bool highest, standardSale, stocktaking, costFromCK, income;
    } cases[] = {
        {"frmBuyOrder", TBillPriceRule::Purchase, true, false, false, false, false},
        {"frmBuyReturnOrder", TBillPriceRule::Purchase, false, false, false, false, false},
        {"frmCKJHOrder", TBillPriceRule::Purchase, false, false, false, false, false},
        {"frmSaleOrder", TBillPriceRule::Sales, false, false, false, false, false},
        {"frmSaleReturnOrder", TBillPriceRule::Sales, false, false, false, false, false},
        {"frmCKXSOrder", TBillPriceRule::Sales, false, false, false, false, false},
        {"frmCKCheck", TBillPriceRule::None, false, false, true, false, false},
        {"frmCKMove", TBillPriceRule::None, false, true, false, false, false},
        {"frmCWIncome", TBillPriceRule::None, false, false, false, false, true},
        {"frmInitStoreGoods", TBillPriceRule::None, false, false, false, true, false},
    };
    int special = 0;
    for (const Case &c : cases) {
        const TBillCatalogueRow *row = BillCatalogueRow(c.form);
        ASSERT_NE(row, nullptr) << c.form;
        EXPECT_EQ(row->PriceRule, c.price) << c.form;
        EXPECT_EQ(row->HighestPriceHint, c.highest) << c.form;
        EXPECT_EQ(row->StandardSalePrice, c.standardSale) << c.form;
        EXPECT_EQ(row->Stocktaking, c.stocktaking) << c.form;
        EXPECT_EQ(row->CostFromCKPrice, c.costFromCK) << c.form;
        EXPECT_EQ(row->IncomeExpenses, c.income) << c.form;
    }
    // No other window has a price rule or a trait.
    for (const TBillCatalogueRow &row : BillCatalogue())
        if (row.PriceRule != TBillPriceRule::None || row.HighestPriceHint || row.StandardSalePrice ||
            row.Stocktaking || row.CostFromCKPrice || row.IncomeExpenses)
            ++special;
    // Each of the ten cases has a price rule or at least one flag, so the count must be exactly
    // ten. An eleventh marked row fails here until it gets a case of its own.
    EXPECT_EQ(special, int(std::size(cases)));
}
