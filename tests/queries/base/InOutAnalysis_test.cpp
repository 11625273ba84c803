// The stock-in and stock-out analyses on audited bills: the seller summary's
// row without a seller, suppliers of one name, a parent goods type taking in
// its sub-types' goods, and the type and warehouse summaries that open no
// list.
#include "MessageRecorder.h"
#include "QueryWindowTest.h"
#include "core/routines/DmQel.h"
#include "core/routines/LoginContext.h"
#include "core/windows/MasterDataPickers.h"
#include "core/windows/WindowRegistry.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"
#include "queries/base/QueryWindow.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <optional>

namespace
{

// A type picker answering one node.
class TypePicker : public MasterDataPickers
{
public:
    // Refuses every list lookup and leaves the DataSet untouched, so in this fixture only the
    // goods type picker can answer.
    bool lookup(LookupKind, const QString &, const QString &, const QString &, DataSet &) override { return false; }
    // Ignores its arguments and hands back whatever the test last stored in node; until a test
    // sets it, the answer is an empty optional.
    std::optional<PickedTypeNode> pickTypeNode(const QString &, QWidget *) override { return node; }
    std::optional<PickedTypeNode> node;
};
} // namespace

// SetUp seeds master data and five audited bills, and each test then opens query windows over them
// and compares codes or order numbers. The expected lists depend on which bill carries which
// supplier, seller and goods, so changing a seeded row means tracing it through both case tables.
class InOutAnalysis : public QueryWindowTest
{
protected:
    void SetUp() override
    {
        QueryWindowTest::SetUp();
        // Hands out the address of a fixture member, so TearDown has to unhook it before the
        // fixture is destroyed.
        setMasterDataPickers(&pickers);
        sqlExec(db(), "insert into JBStore (StoreNo, StoreCode, StoreName) values ('W1', 'W1', 'Main')");
        // The tree is carried by AutoCode: Tea's '0101' starts with Drinks' '01' and so lies under
        // it, while Snacks' '02' lies outside.
        sqlExec(db(), "insert into JBGoodsType (GoodsTypeNo, GoodsTypeCode, GoodsTypeName, ParentNo, AutoCode) values"
                      " ('T1', '01', 'Drinks', '0', '01'), ('T2', '0101', 'Tea', 'T1', '0101'),"
                      " ('T3', '02', 'Snacks', '0', '02')");
        // One goods per type, so a type code in a summary tells exactly which goods, and through
        // them which bills, were counted.
        sqlExec(db(), "insert into JBGoods (GoodsNo, GoodsCode, GoodsName, GoodsTypeNo) values"
                      " ('G1', 'G1', 'Juice', 'T1'), ('G2', 'G2', 'Green tea', 'T2'), ('G3', 'G3', 'Crisps', 'T3')");
        // Two supplier numbers share one name; a drill-down that compared numbers instead of names
        // would lose the bills of one of them.
        sqlExec(db(), "insert into JBSupplier (SupplierNo, SupplierCode, SupplierName) values"
                      " ('S1', 'S01', 'Twin'), ('S2', 'S02', 'Twin')");
        sqlExec(db(), "insert into JBEmployee (EmployeeNo, EmployeeCode, EmployeeName) values ('E1', 'E1', 'Ann')");
        // Purchases: one per goods, two suppliers of one name; one bill
        // without a seller. Sales: one with a seller, one without.
        const auto bill = [this](const char *table, const char *orderNo, const char *partner, const char *employee,
                                 const char *goods) {
            const QString t = QString::fromLatin1(table);
            // Purchase bills name their partner in SupplierNo; any other table passed here is
            // taken to use ClientNo.
            const QString partnerColumn = t == QLatin1String("CKJHCheck") ? QStringLiteral("SupplierNo")
                                                                          : QStringLiteral("ClientNo");
            // CheckFlag is written as 1 directly, so the bills count as audited without running
            // any posting. A nullptr partner or employee becomes a typed SQL null, not an empty
            // string.
            sqlExec(db(),
                    QStringLiteral("insert into %1 (OrderNo, OrderDate, %2, EmployeeNo, StoreNo, InOutTypeNo, CheckFlag)"
                                   " values (:o, localtimestamp, :p, :e, 'W1', 1, 1)")
                        .arg(t, partnerColumn),
                    {{"o", QString::fromLatin1(orderNo)},
                     {"p", partner ? QVariant(QString::fromLatin1(partner)) : QVariant(QMetaType(QMetaType::QString))},
                     {"e", employee ? QVariant(QString::fromLatin1(employee)) : QVariant(QMetaType(QMetaType::QString))}});
            // Each bill gets a single line, so its number appears once in a list of lines. The
            // detail table's name is the bill table's plus "Detail".
            sqlExec(db(),
                    QStringLiteral("insert into %1Detail (OrderNo, SerialNo, GoodsNo, Quantity, Amount) values"
                                   " (:o, 1, :g, 2, 10)")
                        .arg(t),
                    {{"o", QString::fromLatin1(orderNo)}, {"g", QString::fromLatin1(goods)}});
        };
        bill("CKJHCheck", "JH1", "S1", "E1", "G1");
        bill("CKJHCheck", "JH2", "S2", nullptr, "G2");
        bill("CKJHCheck", "JH3", "S1", "E1", "G3");
        sqlExec(db(), "insert into JBClient (ClientNo, ClientCode, ClientName) values ('C1', 'C1', 'Corner')");
        bill("CKXSCheck", "XS1", "C1", "E1", "G1");
        bill("CKXSCheck", "XS2", nullptr, nullptr, "G2");
    }
    void TearDown() override
    {
        // Done before the base teardown and while pickers still exists, so no later test can reach
        // a dangling pointer.
        setMasterDataPickers(nullptr);
        QueryWindowTest::TearDown();
    }
    // Goes from a summary row to its list: locate makes the matching row current, ShowDrillDown
    // works from that row, and the resulting window is fetched by its module name. Returns null
    // when no row matches or that window is not a query window, which the caller's ASSERT_TRUE
    // catches.
    TfrmQueryWindow *drill(TfrmQueryWindow *summary, const char *column, const char *value, const char *list)
    {
        if (!summary->dtsReport->locate(QString::fromLatin1(column), QString::fromLatin1(value)))
            return nullptr;
        summary->ShowDrillDown(1);
        return qobject_cast<TfrmQueryWindow *>(WindowRegistry::openWindow(QString::fromLatin1(list)));
    }

    TypePicker pickers;
};

// The row without a seller opens the lines without one; suppliers of one
// name are one row and one list; the client summary's row without a client
// opens its line.
TEST_F(InOutAnalysis, SummariesDrillByNameAndAnEmptyNameOpensTheLinesWithoutOne)
{
    // Each orders list must be written in sorted order, as the result is sorted before comparing.
    // For example, Ann (E1) sold on JH1 and JH3, while JH2 has no employee and belongs to the
    // empty name.
    const struct {
        const char *summary, *column, *value, *list;
        QStringList orders;
    } cases[] = {
        {"frmQryCKEmployeeTotal", "EmployeeName", "", "frmQryCKEmployeeDetail", {"JH2"}},
        {"frmQryCKEmployeeTotal", "EmployeeName", "Ann", "frmQryCKEmployeeDetail", {"JH1", "JH3"}},
        {"frmQryCKSupplierTotal", "SupplierName", "Twin", "frmQryCKSupplierDetail", {"JH1", "JH2", "JH3"}},
        {"frmQryCKXSEmployeeTotal", "EmployeeName", "", "frmQryCKXSEmployeeDetail", {"XS2"}},
        {"frmQryCKXSClientTotal", "ClientName", "", "frmQryCKXSClientDetail", {"XS2"}},
        {"frmQryCKXSGoodsTotal", "GoodsName", "Juice", "frmQryCKXSGoodsDetail", {"XS1"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.summary) + " " + c.value);
        TfrmQueryWindow *summary = open(c.summary);
        ASSERT_TRUE(summary);
        // The summary holds two rows named Twin, yet drilling from one of them must list JH1 and
        // JH3 of S1 together with JH2 of S2.
        if (QLatin1String(c.summary) == QLatin1String("frmQryCKSupplierTotal"))
            EXPECT_EQ(columnOf(*summary->dtsReport, "SupplierName"), QStringList({"Twin", "Twin"}));
        TfrmQueryWindow *list = drill(summary, c.column, c.value, c.list);
        ASSERT_TRUE(list);
        QStringList orders = columnOf(*list->dtsReport, "OrderNo");
        orders.sort();
        EXPECT_EQ(orders, c.orders);
    }
}

// A parent goods type takes in its sub-types' goods; the type and warehouse
// summaries show neither "List" nor "Bill" and open nothing.
TEST_F(InOutAnalysis, TypeSummariesCompareTheTreeCodeAndDoNotDrill)
{
    // Picking '01' must keep '0101' as well, but picking '0101' must not bring back its parent.
    // Among the purchases, JH3's Crisps of type '02' must drop out both times.
    const struct {
        const char *module;
        QString autoCode;
        QStringList types;
    } cases[] = {
        {"frmQryCKGoodsTypeTotal", "01", {"01", "0101"}},
        {"frmQryCKGoodsTypeTotal", "0101", {"0101"}},
        {"frmQryCKXSGoodsTypeTotal", "01", {"01", "0101"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.module) + " " + c.autoCode.toStdString());
        TfrmQueryWindow *w = open(c.module);
        ASSERT_TRUE(w);
        // Neither the number "T" nor the name "Picked" exists in the seeded types, so only a
        // comparison on the tree code can produce the expected rows.
        pickers.node = PickedTypeNode{QStringLiteral("T"), c.autoCode, QStringLiteral("Picked")};
        auto *button = w->findChild<QPushButton *>(QStringLiteral("btsuiEdtGoodsType"));
        ASSERT_TRUE(button);
        // The click fetches the node from the installed picker, so it has to come after node is
        // set and before the search runs.
        button->click();
        ASSERT_TRUE(w->QueryClick());
        QStringList types = columnOf(*w->dtsReport, "GoodsTypeCode");
        types.sort();
        EXPECT_EQ(types, c.types);
    }
    for (const char *module : {"frmQryCKGoodsTypeTotal", "frmQryCKJHStoreTotal", "frmQryCKXSGoodsTypeTotal",
                               "frmQryCKXSStoreTotal"}) {
        SCOPED_TRACE(module);
        TfrmQueryWindow *w = open(module);
        ASSERT_TRUE(w);
        EXPECT_FALSE(w->tbB->isVisible());
        EXPECT_FALSE(w->tbC->isVisible());
        // Hidden buttons alone would not prove that nothing opens, so the drill-down is called
        // directly and the count of top-level widgets must stay the same.
        const int before = int(QApplication::topLevelWidgets().size());
        w->ShowDrillDown(0);
        EXPECT_EQ(int(QApplication::topLevelWidgets().size()), before);
    }
}
