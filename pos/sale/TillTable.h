#pragma once
#include <QString>
#include <QStringList>

class QSqlQuery;
class QTableWidget;
class QWidget;

namespace till
{

// A read-only table of whole rows with these column titles.
QTableWidget *MakeTillTable(QWidget *parent, const QString &name, const QStringList &titles);
// Marks the columns of `table` that hold money: FillTillTable shows them as
// the sale screen and the receipts do (TillMoneyText).
void SetTillMoneyColumns(QTableWidget *table, const QList<int> &columns);
// Money as the till shows it: two decimals always, more only where the value
// has them (at most the four a till stores).
QString TillMoneyText(double value);
// Fills `table` with the rows of `query` (one column per title, in the
// query's order; money columns by TillMoneyText, other numbers without
// trailing zeros), after its rows when `append`. Each cell keeps the value
// it shows under Qt::UserRole (typed, for the export).
void FillTillTable(QTableWidget *table, QSqlQuery &query, bool append = false);
// The hint of an export without rows.
inline constexpr const char *TillNoDataText = "No data can be export!";
// "Export": the visible columns of `table` (titles, widths) and its rows as
// typed values into the workbook `fileName` through the worksheet
// writer (written under a temporary name, so a failure leaves nothing).
// Without rows the hint TillNoDataText and false; a failure is shown.
bool ExportTillTable(QTableWidget *table, const QString &fileName);
// `text` as a bound LIKE pattern "contains": %, _ and \ taken literally
// (the statement says escape '\').
QString ContainsPattern(const QString &text);

} // namespace till
