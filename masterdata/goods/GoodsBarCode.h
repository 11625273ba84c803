#pragma once
#include <QSqlDatabase>
#include <QString>

#include <optional>

class DbError;

// The goods a bar code belongs to and the unit a scan of it counts in
// (0 basic unit, 1 small unit, 2 packing unit). A main code counts in the
// basic unit; an extra code in the unit of its row.
struct GoodsBarCodeHit {
    QString goodsNo;
    int unitType = 0;
};

// Finds the goods of a main or extra bar code (the database routine
// P_FindGoodsByBarCode, which reads both tables by their bar-code indexes).
// Nothing for an empty or unknown code. Throws DbError.
std::optional<GoodsBarCodeHit> FindGoodsByBarCode(const QSqlDatabase &db, const QString &code);

// True when `code` is the main code of a goods other than `ownGoodsNo`
// (any goods when it is empty) or any extra code. Only a pre-check for the
// operator's message: the database refuses a taken code on its own.
bool BarCodeTaken(const QSqlDatabase &db, const QString &code, const QString &ownGoodsNo);

// True when the database refused a write because the bar code belongs to
// another goods or extra-code row already.
bool IsBarCodeRefusal(const DbError &error);
