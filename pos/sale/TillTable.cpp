/*
 * Builds the till's read-only grids, fills them from queries and writes them to workbooks. While
 * filling, each value becomes a display text and is also kept in typed form on its cell; the
 * export reads that typed form, so rounding done for display does not reach the workbook. Money
 * columns have to be marked before the fill, which reads the marks from a property on the table
 * itself. ContainsPattern stands apart and only prepares search text for a LIKE condition.
 */
#include "pos/sale/TillTable.h"

#include "common/Messages.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/XlsxWriter.h"
#include "pos/sale/Pricing.h"

#include <QDateTime>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableWidget>

namespace till
{

namespace
{

// The local store keeps dates and times as ISO texts ("2026-12-17T17:40:09.335");
// they are shown and exported as the server's timestamps are.
QVariant localDateTime(const QVariant &v)
{
    if (v.metaType().id() != QMetaType::QString)
        return v;
    const QString text = v.toString();
    static const QRegularExpression iso(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}[T ]\\d{2}:\\d{2}:\\d{2}(\\.\\d{1,3})?$"));
    // The pattern is anchored at both ends, so a text that merely starts with a date, or holds a
    // date without a time, stays text.
    if (!iso.match(text).hasMatch())
        return v;
    QString normal = text;
    normal[10] = QLatin1Char('T');
    // A text up to the seconds has 19 characters; a longer one, such as the 23 of
    // "2026-12-17T17:40:09.335", carries a fraction and needs the format with milliseconds.
    const QDateTime t = QDateTime::fromString(normal, text.size() > 19 ? Qt::ISODateWithMs : Qt::ISODate);
    // The pattern checks digits only: "2026-02-30 10:00:00" matches it but is no valid date, so
    // the original text is returned.
    return t.isValid() ? QVariant(t) : v;
}

// The table's property that lists its money columns.
const char *const MoneyColumnsProperty = "tillMoneyColumns";

} // namespace

QTableWidget *MakeTillTable(QWidget *parent, const QString &name, const QStringList &titles)
{
    auto *g = new QTableWidget(0, int(titles.size()), parent);
    g->setObjectName(name);
    g->setHorizontalHeaderLabels(titles);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->horizontalHeader()->setStretchLastSection(true);
    g->resizeColumnsToContents(); // the titles show whole before any row
    return g;
}

void SetTillMoneyColumns(QTableWidget *table, const QList<int> &columns)
{
    table->setProperty(MoneyColumnsProperty, QVariant::fromValue(columns));
}

QString TillMoneyText(double value)
{
    QString text = QString::number(RoundAmount(value, 4), 'f', 4);
    // Zeros go until two decimals are left: "12.5000" becomes "12.50", while "1.2345" keeps all
    // four.
    while (text.endsWith(QLatin1Char('0')) && text.indexOf(QLatin1Char('.')) < text.size() - 3)
        text.chop(1);
    // A tiny negative amount can round to minus zero, which must not show with a sign.
    return text == QLatin1String("-0.00") ? QStringLiteral("0.00") : text;
}

void FillTillTable(QTableWidget *table, QSqlQuery &query, bool append)
{
    if (!append)
        table->setRowCount(0);
    // A table without marks yields an empty list here, so none of its columns is treated as money.
    const QList<int> money = table->property(MoneyColumnsProperty).value<QList<int>>();
    while (query.next()) {
        const int row = table->rowCount();
        table->insertRow(row);
        for (int c = 0; c < table->columnCount(); ++c) {
            const QVariant v = localDateTime(query.value(c));
            QString text;
            bool isMoney = false;
            double amount = 0;
            // Null stays an empty cell instead of turning into "0.00". A value that does not
            // convert to a number leaves isMoney false and is shown by its type below.
            if (money.contains(c) && !v.isNull() && v.metaType().id() != QMetaType::QDateTime)
                amount = v.toDouble(&isMoney);
            if (isMoney)
                text = TillMoneyText(amount);
            else
                switch (v.metaType().id()) {
                case QMetaType::Double:
                    // Fifteen significant digits hide binary noise, and the 'g' format drops
                    // trailing zeros, so 2.5 shows as "2.5".
                    text = QString::number(RoundAmount(v.toDouble(), 4), 'g', 15);
                    break;
                case QMetaType::QDateTime:
                    text = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
                    break;
                default:
                    text = v.toString();
                }
            auto *item = new QTableWidgetItem(text);
            // This is the value after date conversion but before rounding; ExportTillTable depends
            // on finding it under this role.
            item->setData(Qt::UserRole, v);
            table->setItem(row, c, item);
        }
    }
    table->resizeColumnsToContents();
}

bool ExportTillTable(QTableWidget *table, const QString &fileName)
{
    // Tested before the writer exists, so an empty table does not touch the chosen file.
    if (table->rowCount() == 0) {
        ShowHint(QString::fromLatin1(TillNoDataText));
        return false;
    }
    QList<int> columns;
    QList<XlsxColumn> titles;
    for (int c = 0; c < table->columnCount(); ++c) {
        if (table->isColumnHidden(c))
            continue;
        // Keeps the table index of each visible column, so that titles and row values skip the
        // same hidden columns and stay aligned.
        columns << c;
        const QTableWidgetItem *title = table->horizontalHeaderItem(c);
        titles << XlsxColumn{title ? title->text() : QString(), table->columnWidth(c)};
    }
    try {
        XlsxWriter w(fileName);
        w.setColumns(titles, true);
        QVariantList values;
        for (int row = 0; row < table->rowCount(); ++row) {
            values.clear();
            for (int c : columns) {
                const QTableWidgetItem *item = table->item(row, c);
                // A missing cell still adds an empty value; leaving it out would shift the rest of
                // the row to the left.
                values << (item ? item->data(Qt::UserRole) : QVariant());
            }
            w.addRow(values);
        }
        w.commit();
    } catch (const SheetError &e) {
        ShowError(e.message());
        return false;
    }
    return true;
}

QString ContainsPattern(const QString &text)
{
    QString escaped = text;
    // The backslash must be escaped first, or those added for % and _ would be doubled. "50%_a"
    // becomes "%50\%\_a%", and an empty text becomes "%%".
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace till
