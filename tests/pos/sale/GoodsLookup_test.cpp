// The goods look-up gives the same candidates on the server (p_qtselectgoods)
// and on the local store (QueryLocalGoods).
#include "SaleFixture.h"

#include "pos/sale/GoodsLookup.h"

#include <QSqlQuery>

using namespace till;

namespace
{

// Turns each candidate into one line of text and keeps the order, so comparing two lists also
// compares their sorting. Unit rates are rounded to four places to keep binary remainders out of
// the text.
QStringList describe(const std::vector<GoodsCandidate> &rows)
{
    QStringList out;
    for (const GoodsCandidate &g : rows)
        out << QStringLiteral("%1|%2|%3|%4")
                   .arg(g.ReturnType, g.GoodsNo, g.BarCode)
                   .arg(RoundAmount(g.UnitRate, 4));
    return out;
}

// The same goods go into both stores: plain ones, ones without a bar code, stopped ones and ones
// with extra unit codes. G6 is there because its bar code contains a whole label code.
class GoodsLookup : public BothStores
{
protected:
    void SetUp() override
    {
        BothStores::SetUp();
        addGoods("G1", "0001", "Green tea", "6900000000011", 5);
        addGoods("G2", "0002", "Black tea", "6900000000028", 6);
        addGoods("G3", "00042", "Apples", "", 2);
        // The last argument marks the goods as stopped; neither the codes nor the name of G4 may
        // find it.
        addGoods("G4", "0004", "Old tea", "6900000000035", 7, 1);
        addGoods("G5", "0005", "Teapot", "", 30);
        addBarCode("G1", "6900000000097", 1); // a small unit of ten
        addBarCode("G1", "6900000000103", 2); // a big unit of twelve
        addBarCode("G4", "6900000000110", 0);
        addGoods("G6", "0006", "Crate", "13900042012349", 9); // holds a label code
    }
};

} // namespace

TEST_F(GoodsLookup, BothStoresGiveTheSameCandidates)
{
    struct Case {
        const char *text;
        QStringList expected;
    };
    // The unit rate is counted in base units: 0.1 for the small unit of ten, 12 for the big one. A
    // search for tea leaves out the stopped Old tea, and a lone percent sign finds nothing rather
    // than matching every name as a wildcard would. Names are found whatever their case.
    const Case cases[] = {
        {"6900000000011", {"Main bar code|G1|6900000000011|1"}},
        {"6900000000097", {"Affiliated Bar Code|G1|6900000000097|0.1"}},
        {"6900000000103", {"Affiliated Bar Code|G1|6900000000103|12"}},
        {"0002", {"Code|G2|6900000000028|1"}},
        {"green TEA", {"Name|G1|6900000000011|1"}},
        {"tea", {"Proximity |G1|6900000000011|1", "Proximity |G2|6900000000028|1", "Proximity |G5||1"}},
        {"6900000000035", {}}, // stopped goods, main bar code
        {"6900000000110", {}}, // stopped goods, affiliated bar code
        {"Old tea", {}},
        {"00042", {"Code|G3||1"}},
        // A label code is looked up by its goods code afterwards, never
        // searched for; the contains-search stays for what is not a label.
        {"3900042012349", {}},
        {"900042012349", {"Proximity |G6|13900042012349|1"}},
        {"%", {}},
        {"", {}},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QStringList onServer = describe(LookUpGoods(server(), text));
        const QStringList onLocal = describe(LookUpGoods(local(), text));
        EXPECT_EQ(onServer, c.expected) << c.text;
        // Compared with the server's answer, not the expected list, so a failure here means that
        // the two stores differ.
        EXPECT_EQ(onLocal, onServer) << c.text;
    }
}

// Asks SQLite for its plan instead of measuring time: without an index these look-ups would read
// the whole table for each scan.
TEST_F(GoodsLookup, EqualityLookUpsUseIndexes)
{
    for (const char *column : {"BarCode", "GoodsCode", "GoodsName"}) {
        QSqlQuery plan =
            local().exec(QStringLiteral("explain query plan select GoodsNo from JBGoods where %1 = :t")
                             .arg(QLatin1String(column)),
                         {{"t", "x"}});
        QString detail;
        // Column 3 of the plan holds its description; the rows are joined because a plan can have
        // several steps.
        while (plan.next())
            detail += plan.value(3).toString();
        EXPECT_TRUE(detail.contains("INDEX")) << column << ": " << detail.toStdString();
    }
    // Cards and vouchers are looked up by equality too. The table and column names go into the
    // text, as only the value can be bound.
    for (const auto &[table, column] : {std::pair{"QTCards", "CardsCode"}, std::pair{"QTCards", "Telephone"},
                                        std::pair{"QTVoucher", "VoucherCode"}}) {
        QSqlQuery plan = local().exec(QStringLiteral("explain query plan select * from %1 where %2 = :t")
                                          .arg(QLatin1String(table), QLatin1String(column)),
                                      {{"t", "x"}});
        QString detail;
        while (plan.next())
            detail += plan.value(3).toString();
        EXPECT_TRUE(detail.contains("INDEX")) << table << "." << column;
    }
}
