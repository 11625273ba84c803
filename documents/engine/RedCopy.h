#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// What a reversal copy changes beyond its number and reversal marks: the
// columns it stores negated and the columns it stores as 0, in the header
// and in the lines. The defaults are those of the stock bills; a document
// whose bill carries other amounts passes its own lists.
struct TRedCopyColumns {
    QStringList NegatedHeader{QStringLiteral("CKAmount")};
    QStringList NegatedLines{QStringLiteral("Quantity"), QStringLiteral("CKAmount")};
    QStringList ZeroedHeader;
    QStringList ZeroedLines;
    // The memo of the copy is this text, the reversed number and "]".
    QString MemoPrefix = QStringLiteral("冲红单据[");
};

// Stores the reversal copy of the stored bill `OrderNo` of header table
// `HeaderTable` and returns the copy's number. The header table must be one
// of the bill catalogue; its lines table and numbering type come from the
// catalogue row. The copy is made in SQL over the tables' real columns (read
// from the catalog, quoted): every column keeps the reversed bill's value,
// the audit stamp included, except OrderNo (a new definitive number of the
// bill type, taken on `db`), RedFlag 1, RedMan `RedMan`, RedDate the server's
// date, Memo and the columns `Columns` negates or zeroes. Lines without a
// goods are not copied (where the lines have a GoodsNo).
//
// Runs only inside an open transaction on `db` and never commits, so a
// failure of the caller gives the number and the rows back. Throws DbError
// outside a transaction, for a table outside the catalogue, for a column the
// table lacks, when the bill is not stored, when no number could be taken
// ("Fetch bill number failed!") and for any database error.
QString BuildRedCopy(const QSqlDatabase &db, const QString &HeaderTable, const QString &OrderNo,
                     const QString &RedMan, const TRedCopyColumns &Columns = {});
