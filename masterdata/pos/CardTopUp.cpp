/*
 * Moves money onto or off one saving card, with the rules kept in the WHERE clause of the update
 * itself. A returned row means success; no row means the card did not qualify or would go below 0,
 * and a count over the same card condition then tells which. The caller must already be in a
 * transaction, since the lock taken first has to outlast this function.
 */
#include "masterdata/pos/CardTopUp.h"

#include "core/routines/Numbering.h"
#include "platform/db/Sql.h"

#include <QSqlQuery>

namespace
{
// A saving card in use with the code.
const char *const SavingCardInUse =
    "CardsCode = :code and CardType = 'Saving card' and coalesce(StopFlag, 0) = 0";
} // namespace

CardCredit CreditCard(const QSqlDatabase &db, const QString &cardsCode, double difference)
{
    const SqlParams params{{QStringLiteral("code"), cardsCode}, {QStringLiteral("diff"), difference}};
    // Held until the transaction ends: a second credit waits here and then
    // reads the balance and the counter this one committed.
    LockTableMaximum(db, QStringLiteral("QTCards"));
    // RETURNING sees the row after the update, so the old balance is found by taking the
    // difference off again: 20 on the card and a difference of 50 store 70 and return 70 - 50 =
    // 20.
    QSqlQuery q = sqlExec(db,
                          QStringLiteral("update QTCards set Amount = coalesce(Amount, 0) + round(cast(:diff as numeric), 4),"
                                         " DownLogNo = (select coalesce(max(DownLogNo), 0) + 1 from QTCards)"
                                         " where %1 and coalesce(Amount, 0) + round(cast(:diff as numeric), 4) >= 0"
                                         " returning CardNo, (Amount - round(cast(:diff as numeric), 4))::float8, DownLogNo")
                              .arg(QLatin1String(SavingCardInUse)),
                          params);
    CardCredit result;
    if (q.next()) {
        result.outcome = CardCredit::Outcome::Credited;
        result.cardNo = q.value(0).toString();
        result.balanceBefore = q.value(1).toDouble();
        result.downLogNo = q.value(2).toLongLong();
        return result;
    }
    q.finish();
    const bool exists =
        sqlScalar(db, QStringLiteral("select count(*) from QTCards where %1").arg(QLatin1String(SavingCardInUse)),
                  {{QStringLiteral("code"), cardsCode}})
            .toInt()
        > 0;
    result.outcome = exists ? CardCredit::Outcome::BelowZero : CardCredit::Outcome::NoSavingCard;
    return result;
}
