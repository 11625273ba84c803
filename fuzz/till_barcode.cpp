// The text a scanner or a cashier puts into the till's goods box: the
// price-label rule (ParseLabelCode, LabelQuantity) and the off-net goods
// look-up (QueryLocalGoods) on a local store of a few goods.
//   - a text is a label code exactly when it has 13 UTF-16 units, begins
//     with "39" and holds the ASCII digits 0-9 in characters 8-12; the
//     amount is those digits in hundredths, the goods code characters 3-7;
//   - a label code's quantity exists only at a price other than 0;
//   - the look-up never fails on any text (the text is bound), offers only
//     goods of the store, runs no contains-search for a label code and finds
//     nothing for a text holding a NUL;
//   - a label made of any goods code and amount reads back as made.
#include "FuzzSupport.h"

#include "pos/core/PosStore.h"
#include "pos/sale/GoodsLookup.h"
#include "pos/sale/Pricing.h"
#include "platform/db/DbError.h"

#include <QFile>

#include <cmath>
#include <memory>

namespace
{

till::LocalStore *g_store = nullptr;

void openStore()
{
    const QString file = fuzz::scratchPath(QStringLiteral("store/Velto.mdb"));
    if (!QFile::copy(QStringLiteral(VELTO_FUZZ_STORE_TEMPLATE), file))
        fuzz::fail("cannot copy the local-store template", QStringLiteral(VELTO_FUZZ_STORE_TEMPLATE));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    // Kept until the process ends and never destroyed: a static's destructor
    // would close the connection after Qt's SQL registry is gone.
    auto &store = *new till::LocalStore(QStringLiteral("fuzz_till_barcode"));
    store.open(file);
    // Goods priced 2 and 0 whose codes labels name, one whose bar code holds
    // a label code, a stopped one and an affiliated bar code.
    const char *goods[][5] = {{"G1", "00042", "Apples", "6900000000011", "2"},
                              {"G2", "00043", "Loose herbs", "", "0"},
                              {"G3", "0006", "Crate", "13900042012349", "9"},
                              {"G4", "39000", "Green tea 39", "3900042012349", "5"}};
    for (const auto &g : goods)
        store.command(QStringLiteral("insert into JBGoods (GoodsNo, GoodsCode, GoodsName, BarCode, SRefPrice,"
                                     " StopFlag) values (:no, :code, :name, :bar, :price, 0)"),
                      {{"no", g[0]}, {"code", g[1]}, {"name", g[2]}, {"bar", g[3]}, {"price", g[4]}});
    store.command(QStringLiteral("update JBGoods set StopFlag = 1 where GoodsNo = 'G4'"));
    store.command(QStringLiteral("insert into JBGoodsBarCode (GoodsNo, BarCode, UnitType)"
                                 " values ('G1', '6900000000097', 1)"));
    g_store = &store;
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// The label rule written out once more, character by character.
bool looksLikeLabel(const QString &text)
{
    if (text.size() != 13 || !text.startsWith(QLatin1String("39")))
        return false;
    for (int i = 7; i < 12; ++i)
        if (!isAsciiDigit(text.at(i)))
            return false;
    return true;
}

void checkLabelRule(const QString &text)
{
    const std::optional<till::LabelCode> label = till::ParseLabelCode(text);
    FUZZ_CHECK(label.has_value() == looksLikeLabel(text), QStringLiteral("label or not: \"%1\"").arg(text));
    if (!label)
        return;
    FUZZ_CHECK(label->goodsCode == text.mid(2, 5), text);
    const int cents = text.mid(7, 5).toInt();
    FUZZ_CHECK(std::lround(label->amount * 100) == cents && label->amount >= 0 && label->amount <= 999.99,
               QStringLiteral("\"%1\" gives the amount %2").arg(text).arg(label->amount));
    FUZZ_CHECK(!till::LabelQuantity(label->amount, 0), QStringLiteral("a quantity at the price 0"));
    const std::optional<double> quantity = till::LabelQuantity(label->amount, 2);
    FUZZ_CHECK(quantity && std::isfinite(*quantity) && *quantity >= 0, text);
}

void checkLookUp(const QString &text)
{
    std::vector<till::GoodsCandidate> found;
    try {
        found = till::QueryLocalGoods(*g_store, text);
    } catch (const DbError &e) {
        fuzz::fail("the look-up failed", text + QStringLiteral(": ") + e.message());
    }
    const bool label = till::ParseLabelCode(text).has_value();
    for (const till::GoodsCandidate &g : found) {
        FUZZ_CHECK(g.GoodsNo == QLatin1String("G1") || g.GoodsNo == QLatin1String("G2") ||
                       g.GoodsNo == QLatin1String("G3"),
                   QStringLiteral("\"%1\" offers %2").arg(text, g.GoodsNo));
        FUZZ_CHECK(!label || g.ReturnType != QLatin1String("Proximity "),
                   QStringLiteral("the label code \"%1\" was searched for").arg(text));
    }
    FUZZ_CHECK(found.empty() || !text.contains(QChar(0)), QStringLiteral("a text holding a NUL found goods"));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt(fuzz::AppKind::Core);
    try {
        openStore();
    } catch (const DbError &e) {
        fuzz::fail("cannot fill the local store", e.message());
    } catch (const till::LocalStoreError &e) {
        fuzz::fail("cannot open the local store", e.detail());
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    // A label made of the first bytes reads back as made.
    const uint32_t cents = in.uint32() % 100000;
    QString code;
    for (int i = 0; i < 5; ++i)
        code += QChar(char16_t(0x20 + in.byte() % 0x5f));
    const QString made = QStringLiteral("39") + code + QStringLiteral("%1").arg(cents, 5, 10, QLatin1Char('0')) +
                         QLatin1Char('0');
    const std::optional<till::LabelCode> back = till::ParseLabelCode(made);
    FUZZ_CHECK(back && back->goodsCode == code && std::lround(back->amount * 100) == long(cents), made);

    // The rest as typed or scanned: UTF-16, unpaired surrogates and NULs
    // included, and as UTF-8 bytes.
    const QByteArray rest = in.rest();
    for (const QString &text : {QString::fromUtf8(rest), fuzz::Input(reinterpret_cast<const uint8_t *>(rest.constData()),
                                                                      size_t(rest.size()))
                                                             .restUtf16()}) {
        checkLabelRule(text);
        checkLookUp(text);
    }
    return 0;
}
