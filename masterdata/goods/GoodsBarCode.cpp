/*
 * Finds goods by bar code, tells beforehand whether a code is in use, and recognises the
 * database's own refusal of a duplicate. No state is held between calls. The goods dialog asks
 * BarCodeTaken while validating and IsBarCodeRefusal once a write has failed, because another save
 * can take the code in between.
 */
#include "masterdata/goods/GoodsBarCode.h"

#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <QSqlQuery>

std::optional<GoodsBarCodeHit> FindGoodsByBarCode(const QSqlDatabase &db, const QString &code)
{
    if (code.trimmed().isEmpty())
        return std::nullopt;
    QSqlQuery q = sqlExec(db, QStringLiteral("select GoodsNo, UnitType from P_FindGoodsByBarCode(:code)"),
                          {{QStringLiteral("code"), code}});
    if (!q.next())
        return std::nullopt;
    // A null UnitType becomes 0 through toInt(), which is the basic unit.
    return GoodsBarCodeHit{q.value(0).toString(), q.value(1).toInt()};
}

bool BarCodeTaken(const QSqlDatabase &db, const QString &code, const QString &ownGoodsNo)
{
    if (code.trimmed().isEmpty())
        return false;
    // The code is compared as passed; the trim above serves the emptiness test alone, so callers
    // trim first. Extra codes count whichever goods owns them, `ownGoodsNo` included.
    return sqlScalar(db,
                     QStringLiteral("select exists (select 1 from JBGoods where BarCode = :code1 and BarCode <> ''"
                                    " and (:own1 = '' or GoodsNo <> :own2))"
                                    " or exists (select 1 from JBGoodsBarCode where BarCode = :code2)"),
                     {{QStringLiteral("code1"), code},
                      {QStringLiteral("own1"), ownGoodsNo},
                      {QStringLiteral("own2"), ownGoodsNo},
                      {QStringLiteral("code2"), code}})
        .toBool();
}

bool IsBarCodeRefusal(const DbError &error)
{
    // VB001 is raised by the bar-code triggers; 23505 on the bar-code unique
    // indexes is the same rule seen from one table.
    return error.sqlState() == QLatin1String("VB001")
           || (error.sqlState() == QLatin1String("23505")
               && (error.message().contains(QLatin1String("barcode"), Qt::CaseInsensitive)));
}
