#pragma once
#include "queries/base/QueryCatalogue.h"
#include "queries/base/QuickSearch.h"

#include <initializer_list>
#include <utility>

// Short forms the catalogue's rows are written with (the texts are UTF-8
// program text).
namespace QueryRows
{
// A row on this month of OrderDate when `explain` is given (the window's own
// explanation text), else with no default condition; the module name is the
// class name without its "T".
TQueryRow row(const char *windowClass, const char *caption, const char *dataNo, const char *explain,
              int viewFormType);
// A begin (31) or end (32) date edit on OrderDate.
TQueryField date(const char *name, const char *caption, int op);
TQueryField edit(const char *name, const char *caption, const char *column, int op, int picker = lkNone);
QStringList names(std::initializer_list<const char *> list);
QList<QPair<QString, QString>> pairs(std::initializer_list<std::pair<const char *, const char *>> list);
// A list opening the bill of its OrderNo in one document window.
TQueryRouting fixed(const char *target);
TQueryParam param(const char *name, const char *source, TQueryParam::Type type, bool trim = false,
                  bool nullWhenEmpty = false);

void appendTradeRows(QList<TQueryRow> &rows);
void appendFinanceRows(QList<TQueryRow> &rows);
void appendOtherRows(QList<TQueryRow> &rows);
void appendCrmRows(QList<TQueryRow> &rows);
void appendStockRows(QList<TQueryRow> &rows);
void appendStockPositionRows(QList<TQueryRow> &rows);
void appendStockInOutRows(QList<TQueryRow> &rows);
void appendStockInOutAnalysisRows(QList<TQueryRow> &rows);
void appendProductionRows(QList<TQueryRow> &rows);
void appendTillRows(QList<TQueryRow> &rows);
void appendManufactureRows(QList<TQueryRow> &rows);
} // namespace QueryRows
