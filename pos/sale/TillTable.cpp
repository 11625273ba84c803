#include "pos/sale/TillTable.h"

#include "pos/sale/Pricing.h"

#include <QDateTime>
#include <QHeaderView>
#include <QSqlQuery>
#include <QTableWidget>

namespace till
{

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

void FillTillTable(QTableWidget *table, QSqlQuery &query)
{
    table->setRowCount(0);
    while (query.next()) {
        const int row = table->rowCount();
        table->insertRow(row);
        for (int c = 0; c < table->columnCount(); ++c) {
            const QVariant v = query.value(c);
            QString text;
            switch (v.metaType().id()) {
            case QMetaType::Double:
                text = QString::number(RoundAmount(v.toDouble(), 4), 'g', 15);
                break;
            case QMetaType::QDateTime:
                text = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
                break;
            default:
                text = v.toString();
            }
            table->setItem(row, c, new QTableWidgetItem(text));
        }
    }
    table->resizeColumnsToContents();
}

QString ContainsPattern(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

} // namespace till
