// The member-card code a cashier types or swipes at the till: the look-up
// (FindMemberCard, by the card's code, else by its telephone number) and the
// check of the card read (CardRefusal, CardPasswordMatches for a card without
// a password, TermsOf) on a local store of a few cards. Properties: the
// text is bound, so the look-up fails on no text but one holding a NUL,
// which the store refuses with its message; it finds a card exactly when
// the text equals one card's code or, failing that, a telephone number
// (letter case of A-Z ignored, as the store's columns compare), the first
// by card number; the refusal follows the card read (none typed, none
// found, stopped, expired, else taken); the terms give a discount in 0-100
// and a kind of 1 or 2.
//
// Input: the typed text (UTF-8), then after a 0x1f byte a band discount's
// points as text.
#include "FuzzSupport.h"

#include "platform/db/DbError.h"
#include "pos/core/PosStore.h"
#include "pos/sale/MemberCards.h"

#include <QDate>
#include <QFile>

FUZZ_QT_INIT(Core)

namespace
{
till::LocalStore *g_store = nullptr;

struct Card {
    const char *no, *code, *telephone, *salesType;
    int stop;
    const char *beginDate;
    double discount;
};
// Two cards share a telephone number; codes differ only by letter case
// from typed texts the fuzzer finds.
const Card Cards[] = {
    {"C1", "8800001", "13900000000", "User-define discount", 0, "2999-12-31", 95},
    {"C2", "8800002", "13900000000", "Consume at member price", 1, nullptr, 0},
    {"C3", "Mix-Ab", "13900000003", "Total consumption discount", 0, nullptr, 100},
    {"C4", "8800004", "", "User-define discount", 0, "2000-01-01", 90},
};

void openStore()
{
    const QString file = fuzz::scratchPath(QStringLiteral("store/Velto.mdb"));
    if (!QFile::copy(QStringLiteral(VELTO_FUZZ_STORE_TEMPLATE), file))
        fuzz::fail("cannot copy the local-store template", QStringLiteral(VELTO_FUZZ_STORE_TEMPLATE));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    // Kept until the process ends (see till_barcode).
    auto &store = *new till::LocalStore(QStringLiteral("fuzz_till_member_card"));
    store.open(file);
    for (const Card &c : Cards)
        store.command(QStringLiteral(
                          "insert into QTCards (CardNo, CardsCode, HolderNAme, CardType, SalesType, Discount,"
                          " Password, BeginDate, Telephone, StopFlag) values (:no, :code, 'Holder',"
                          " 'Common card', :sales, :discount, '', :begin, :tel, :stop)"),
                      {{"no", c.no},
                       {"code", c.code},
                       {"sales", c.salesType},
                       {"discount", c.discount},
                       {"begin", c.beginDate ? QVariant(QString::fromLatin1(c.beginDate)) : QVariant()},
                       {"tel", c.telephone},
                       {"stop", c.stop}});
    g_store = &store;
}

// The store's comparison: equal when equal after folding A-Z.
bool sameNoCase(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const auto fold = [](QChar c) {
            return c.unicode() >= u'A' && c.unicode() <= u'Z' ? QChar(c.unicode() + 32) : c;
        };
        if (fold(a.at(i)) != fold(b.at(i)))
            return false;
    }
    return true;
}

const Card *expected(const QString &text)
{
    for (const Card &c : Cards)
        if (sameNoCase(text, QString::fromLatin1(c.code)))
            return &c;
    for (const Card &c : Cards)
        if (sameNoCase(text, QString::fromLatin1(c.telephone)))
            return &c;
    return nullptr;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!g_store)
        openStore();
    const QList<QByteArray> parts = fuzz::splitInput(data, size, 2);
    const QString text = QString::fromUtf8(parts.at(0));
    std::optional<till::MemberCard> card;
    try {
        card = till::FindMemberCard(*g_store, text);
    } catch (const DbError &e) {
        // The store refuses a text holding a NUL with a message, never
        // another text.
        FUZZ_CHECK(text.contains(QChar(0)) && !e.message().isEmpty(), e.message());
        return 0;
    }
    const Card *want = expected(text);
    FUZZ_CHECK(card.has_value() == (want != nullptr), text.left(80));
    if (card)
        FUZZ_CHECK(card->CardNo == QLatin1String(want->no), card->CardNo + u' ' + text.left(80));

    const QDate today(2024, 6, 1);
    const QString refusal = till::CardRefusal(card, text, today);
    if (text.trimmed().isEmpty())
        FUZZ_CHECK(refusal == QLatin1String("You have not input the number of the member card!"), refusal);
    else if (!card)
        FUZZ_CHECK(refusal == QLatin1String("The member card number input is wrong!"), refusal);
    else if (want->stop)
        FUZZ_CHECK(refusal.contains(QLatin1String("can not be used")), refusal);
    else if (want->beginDate && QDate::fromString(QString::fromLatin1(want->beginDate), Qt::ISODate) < today)
        FUZZ_CHECK(refusal.contains(QLatin1String("expired")), refusal);
    else
        FUZZ_CHECK(refusal.isEmpty(), refusal);
    if (!card)
        return 0;
    FUZZ_CHECK(till::CardPasswordMatches(*card, QString::fromUtf8(parts.at(1))), card->CardNo);
    bool ok = false;
    const double points = QString::fromUtf8(parts.at(1)).toDouble(&ok);
    const double band = till::FindCardDiscount(*g_store, ok ? points : 0);
    const till::CardTerms terms = till::TermsOf(*card, band);
    FUZZ_CHECK(terms.CardKind == 1 || terms.CardKind == 2, card->CardNo);
    FUZZ_CHECK(terms.CardDiscount > 0 && terms.CardDiscount <= 100, QString::number(terms.CardDiscount));
    return 0;
}
