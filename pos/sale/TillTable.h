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
// Fills `table` with the rows of `query` (one column per title, in the
// query's order; numbers without trailing zeros).
void FillTillTable(QTableWidget *table, QSqlQuery &query);
// `text` as a bound LIKE pattern "contains": %, _ and \ taken literally
// (the statement says escape '\').
QString ContainsPattern(const QString &text);

} // namespace till
