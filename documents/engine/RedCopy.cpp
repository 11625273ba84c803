/*
 * Copies a stored bill under a new number as its reversal, with chosen columns negated or zeroed.
 * BuildRedCopy looks up the bill's tables in the catalogue, collects replacement expressions per
 * column and lets copyStatement turn them into insert … select statements. Both statements are
 * built before a number is drawn, so a missing column stops the work early. The header row is then
 * written, followed by the lines if the bill type has a lines table. The caller owns the
 * transaction and gets the new number back.
 */
#include "documents/engine/RedCopy.h"

#include "core/routines/Numbering.h"
#include "documents/engine/BillCatalogue.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlCatalog.h"

#include <QHash>

namespace
{
// Ignores letter case but hands back the catalogue row, so the SQL uses the catalogue's table
// names rather than the caller's text.
const TBillCatalogueRow &catalogueRowOfTable(const QString &headerTable)
{
    for (const TBillCatalogueRow &row : BillCatalogue())
        if (row.HeaderTable.compare(headerTable, Qt::CaseInsensitive) == 0)
            return row;
    throw DbError(QStringLiteral("Reversal copy: \"%1\" is not the header table of a bill.").arg(headerTable));
}

// The insert … select that copies the rows of one bill of `table`, every
// writable column taken from the stored row unless `replaced` (lower-case
// column → SQL expression) names it. A column `replaced` names that the
// table lacks is refused.
QString copyStatement(const SqlTableInfo &table, const QHash<QString, QString> &replaced, const QString &filter)
{
    // Without this check a misspelled column would be passed over silently and its value copied
    // with the old sign.
    for (auto it = replaced.cbegin(); it != replaced.cend(); ++it)
        if (table.columnIndex(it.key()) < 0)
            throw DbError(QStringLiteral("Reversal copy: the table %1 has no column %2.").arg(table.name, it.key()));
    QStringList targets, sources;
    for (const SqlTableInfo::Column &c : table.columns) {
        // Generated columns cannot be written; numbered ones get new numbers.
        if (!c.writable || c.autoNumbered)
            continue;
        const QString quoted = sqlIdent(c.name);
        targets << quoted;
        // Keys of `replaced` must be lower case, or this lookup misses them. With qty negated, the
        // pair becomes target qty and source -qty.
        sources << replaced.value(c.name.toLower(), quoted);
    }
    // The filter is joined directly to :old, so a filter that is not empty must begin with a
    // space.
    return QStringLiteral("insert into %1 (%2) select %3 from %1 where orderno = :old%4")
        .arg(table.quotedName(), targets.join(QStringLiteral(", ")), sources.join(QStringLiteral(", ")), filter);
}

// Names are checked because they become SQL text and cannot be bound. A column in both lists ends
// up zeroed, since the second loop overwrites the first. Negating a NULL leaves it NULL.
void addSigned(QHash<QString, QString> &replaced, const QStringList &negated, const QStringList &zeroed)
{
    for (const QString &column : negated) {
        if (!isSqlName(column))
            throw DbError(QStringLiteral("Reversal copy: \"%1\" is not a column name.").arg(column));
        replaced.insert(column.toLower(), QStringLiteral("-") + sqlIdent(column.toLower()));
    }
    for (const QString &column : zeroed) {
        if (!isSqlName(column))
            throw DbError(QStringLiteral("Reversal copy: \"%1\" is not a column name.").arg(column));
        replaced.insert(column.toLower(), QStringLiteral("0"));
    }
}
} // namespace

QString BuildRedCopy(const QSqlDatabase &db, const QString &HeaderTable, const QString &OrderNo,
                     const QString &RedMan, const TRedCopyColumns &Columns)
{
    // Header and lines must stand or fall together: an error after the header insert leaves a half
    // copy that only the caller's rollback removes.
    if (!sqlInTransaction(db))
        throw DbError(QStringLiteral("Reversal copies are made only inside an open transaction."));
    const TBillCatalogueRow &row = catalogueRowOfTable(HeaderTable);
    const SqlTableInfo header = sqlTableInfo(db, row.HeaderTable);

    QHash<QString, QString> headerValues;
    addSigned(headerValues, Columns.NegatedHeader, Columns.ZeroedHeader);
    // These come after addSigned so that they win over a caller's entry for the same column. The
    // header table must have all five, else copyStatement throws.
    headerValues.insert(QStringLiteral("orderno"), QStringLiteral(":new"));
    headerValues.insert(QStringLiteral("redflag"), QStringLiteral("1"));
    headerValues.insert(QStringLiteral("redman"), QStringLiteral(":man"));
    headerValues.insert(QStringLiteral("reddate"), QStringLiteral("current_date"));
    headerValues.insert(QStringLiteral("memo"), QStringLiteral(":memo"));
    const QString headerCopy = copyStatement(header, headerValues, QString());

    QString linesCopy;
    if (!row.LinesTable.isEmpty()) {
        const SqlTableInfo lines = sqlTableInfo(db, row.LinesTable);
        QHash<QString, QString> lineValues;
        addSigned(lineValues, Columns.NegatedLines, Columns.ZeroedLines);
        lineValues.insert(QStringLiteral("orderno"), QStringLiteral(":new"));
        // Where the lines table has a goodsno column, rows without goods are left out of the copy.
        const QString goodsOnly =
            lines.columnIndex(QStringLiteral("goodsno")) >= 0 ? QStringLiteral(" and goodsno is not null") : QString();
        linesCopy = copyStatement(lines, lineValues, goodsOnly);
    }

    const QString number = NextBillNumber(row.BillType, 1, db);
    if (number.isEmpty())
        throw DbError(QStringLiteral("Fetch bill number failed!"));
    // Only the closing bracket is added here, so the prefix has to bring the opening one: "Copy of
    // [" and A1 give "Copy of [A1]".
    const QString memo = Columns.MemoPrefix + OrderNo + QStringLiteral("]");
    // The header first: the lines refer to it.
    if (sqlCommand(db, headerCopy,
                   {{QStringLiteral("new"), number},
                    {QStringLiteral("old"), OrderNo},
                    {QStringLiteral("man"), RedMan},
                    {QStringLiteral("memo"), memo}}) != 1)
        throw DbError(QStringLiteral("The bill does not exist!"));
    // The row count is not checked, so a bill without lines still gets its header copy.
    if (!linesCopy.isEmpty())
        sqlCommand(db, linesCopy, {{QStringLiteral("new"), number}, {QStringLiteral("old"), OrderNo}});
    return number;
}
