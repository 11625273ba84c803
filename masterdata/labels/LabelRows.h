#pragma once
#include <QString>
#include <QStringList>

class DataSet;

// The fields of the label list, in the list's order.
QStringList LabelListFields();
// Makes `list` an empty label list (the fields above; prices as numbers,
// num and i as integers).
void CreateLabelList(DataSet &list);

// The label print rows of a list: each row repeated `num` times (a
// quantity below 1 gives no label), each copy with num 1 and BarCode the
// row's bar code, or its goods code when the bar code is empty or blank;
// sorted by BarCode, the order of addition keeping ties in place. `out`
// gets the list's fields and is replaced.
void ExpandLabelPrintRows(const DataSet &list, DataSet &out);

// The worksheet rows of a list: BarCode (as stored), GoodsCode, Model,
// BaseUnit, GoodsName, BRefPrice, SRefPrice, each list row `num` times, in
// list order. `out` is replaced.
void ExpandLabelSheetRows(const DataSet &list, DataSet &out);

// The number of labels a list row stands for (its num, 0 when below 1).
int LabelCopies(const DataSet &list, int row);
