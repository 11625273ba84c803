#pragma once
#include <QString>

#include <functional>

class DataSet;

// The component lines of a bill of materials in a grid's data set (fields
// CGoodsNo, GoodsCode, GoodsName, Model, BaseUnit, Quantity), filled from the
// goods picker: the goods dialog's kit page and the bill-of-materials
// maintenance dialog share them.

// Fills the current line (a new one when there is none) from goods `goodsNo`
// with Quantity 1 and posts it. A goods already on another line is refused:
// the text `duplicateText(goods name)` is shown as a hint and the line just
// filled is deleted. False when refused or when the goods does not exist.
bool FillKitLine(DataSet &kit, const QString &goodsNo, const std::function<QString(const QString &)> &duplicateText);

// One goods the picker reported (`last` false while more follow): the line
// being edited is posted and the current line filled by `fill`; while more
// follow the cursor moves to the next line, a new one past the end; after the
// last one an empty line waits at the end and the cursor returns to the last
// line filled, in edit state. `lastFilledRow` carries that line between the
// calls of one pick (-1 before the first).
void KitGoodsChosen(DataSet &kit, const QString &goodsNo, bool last, int &lastFilledRow,
                    const std::function<bool(const QString &)> &fill);
