/*
 * Fills kit lines from chosen goods. KitGoodsChosen handles one reported goods per call and leaves
 * the filling to its callback, for which FillKitLine has the matching result; the caller keeps
 * lastFilledRow between calls.
 */
#include "masterdata/goods/KitLines.h"

#include "core/routines/DmQel.h"
#include "common/Messages.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"

#include <QSqlQuery>

namespace
{
bool editing(const DataSet &ds)
{
    return ds.state() == DataSet::State::Edit || ds.state() == DataSet::State::Insert;
}
} // namespace

bool FillKitLine(DataSet &kit, const QString &goodsNo, const std::function<QString(const QString &)> &duplicateText)
{
    QSqlQuery q = sqlExec(DMFM.PADOConnetion1(),
                          QStringLiteral("select GoodsNo, GoodsCode, GoodsName, Model, BaseUnit from JBGoods"
                                         " where GoodsNo = :key"),
                          {{QStringLiteral("key"), goodsNo}});
    // An unknown goods leaves here before the kit is touched, so no line is added or changed.
    if (!q.next())
        return false;
    if (kit.recNo() < 0)
        kit.append();
    else if (!editing(kit))
        kit.edit();
    kit.setValue(QStringLiteral("CGoodsNo"), q.value(0));
    kit.setValue(QStringLiteral("GoodsCode"), q.value(1));
    kit.setValue(QStringLiteral("GoodsName"), q.value(2));
    kit.setValue(QStringLiteral("Model"), q.value(3));
    kit.setValue(QStringLiteral("BaseUnit"), q.value(4));
    kit.setValue(QStringLiteral("Quantity"), 1);
    const int row = kit.recNo();
    // The check runs after the line is filled, skipping that line itself. Deleting it on a
    // duplicate therefore also discards whatever the line held before.
    for (int r = 0; r < kit.recordCount(); ++r) {
        if (r != row
            && kit.valueAt(r, QStringLiteral("CGoodsNo")).toString().compare(goodsNo, Qt::CaseInsensitive) == 0) {
            ShowHint(duplicateText(q.value(2).toString()));
            kit.deleteRow();
            return false;
        }
    }
    kit.post();
    return true;
}

void KitGoodsChosen(DataSet &kit, const QString &goodsNo, bool last, int &lastFilledRow,
                    const std::function<bool(const QString &)> &fill)
{
    if (!kit.isEmpty() && editing(kit))
        kit.post();
    const bool filled = fill(goodsNo);
    auto lastRowEmpty = [&kit] {
        return kit.recordCount() > 0
               && kit.valueAt(kit.recordCount() - 1, QStringLiteral("CGoodsNo")).toString().isEmpty();
    };
    if (filled)
        lastFilledRow = kit.recNo();
    // With three lines, filling row 0 moves to row 1, while filling row 2 appends row 3.
    if (!last) {
        // The next goods goes into the next line, or a new one past the end;
        // after a refused goods into a fresh line at the end.
        if (filled && kit.recNo() < kit.recordCount() - 1) {
            kit.moveBy(1);
        } else if (lastRowEmpty()) {
            kit.moveTo(kit.recordCount() - 1);
        } else {
            kit.append();
        }
        return;
    }
    // Picking A and B into a kit with one empty line fills rows 0 and 1, adds an empty row 2 and
    // returns to row 1.
    if (!lastRowEmpty())
        kit.append();
    if (editing(kit))
        kit.post();
    if (lastFilledRow >= 0 && lastFilledRow < kit.recordCount())
        kit.moveTo(lastFilledRow);
    // Reset so that the next pick cannot return to a row of this one.
    lastFilledRow = -1;
    kit.edit();
}
