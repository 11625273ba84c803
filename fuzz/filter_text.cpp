// A data-set filter text as an operator types it: DataSet::setFilterText
// either refuses it with DataSetError and keeps the filter it had, or
// filters; and a filter and its negation "NOT (text)" split the rows
// between them.
#include "FuzzSupport.h"

#include "platform/db/DataSet.h"

#include <QDateTime>

namespace
{

// Appends one record and posts it. Values go in by position, so each list must follow the order in
// which sampleRows() adds its fields; an empty QVariant stands for NULL.
void addRow(DataSet &ds, const QVariantList &values)
{
    ds.append();
    for (qsizetype i = 0; i < values.size(); ++i)
        ds.setValue(int(i), values[i]);
    ds.post();
}

// Rows of every field type, with NULLs, as the filter tests use them.
std::unique_ptr<DataSet> sampleRows()
{
    auto ds = std::make_unique<DataSet>();
    ds->addField(QStringLiteral("GoodsCode"), QMetaType::fromType<QString>());
    ds->addField(QStringLiteral("GoodsNo"), QMetaType::fromType<int>());
    ds->addField(QStringLiteral("Quantity"), QMetaType::fromType<double>());
    ds->addField(QStringLiteral("OrderDate"), QMetaType::fromType<QDateTime>());
    ds->addField(QStringLiteral("Flag"), QMetaType::fromType<bool>());
    ds->addField(QStringLiteral("Goods Name"), QMetaType::fromType<QString>());
    ds->addField(QStringLiteral("BillDate"), QMetaType::fromType<QDate>());
    ds->addField(QStringLiteral("Serial"), QMetaType::fromType<qlonglong>());
    ds->createDataSet();
    // The shifted Serial is 1099511627776, too large for a 32-bit integer.
    addRow(*ds, {QStringLiteral("A01"), 1, 5.0, QDateTime(QDate(2024, 1, 5), QTime(0, 0)), true,
                 QStringLiteral("绿茶"), QDate(2024, 1, 5), qlonglong(1) << 40});
    addRow(*ds, {QStringLiteral("b02"), QVariant(), 0.0, QDateTime(QDate(2024, 2, 1), QTime(0, 0)), false,
                 QStringLiteral("O'Brien"), QVariant(), qlonglong(-7)});
    addRow(*ds, {QVariant(), 3, -2.5, QVariant(), true, QVariant(), QDate(1999, 12, 31), QVariant()});
    addRow(*ds, {QStringLiteral("a03"), 4, 12.5, QDateTime(QDate(2024, 3, 1), QTime(10, 0)), false,
                 QStringLiteral(""), QDate(2024, 3, 1), qlonglong(0)});
    ds->first();
    return ds;
}

// The rows shown, or -1 when the filter is refused.
int shownRows(const QString &filter, QString *error = nullptr)
{
    // A fresh set for each call, so the filter and its negation are counted over the same four
    // rows and neither sees the other's state.
    auto ds = sampleRows();
    // Gives the refusal check a known state to compare with: two of the four rows, the first and
    // the third, have Flag true.
    ds->setFilterText(QStringLiteral("Flag = 1"));
    try {
        ds->setFilterText(filter);
    } catch (const DataSetError &e) {
        FUZZ_CHECK(ds->filterText() == QStringLiteral("Flag = 1") && ds->recordCount() == 2,
                   QStringLiteral("a refused filter changed the filter in place"));
        if (error)
            *error = e.message();
        return -1;
    } catch (const FieldNotFoundError &e) {
        if (error)
            *error = e.message();
        return -1;
    }
    // Reads the first column of each row still shown, so that row access under the filter is
    // exercised too; the values are dropped.
    for (int r = 0; r < ds->recordCount(); ++r)
        ds->valueAt(r, 0);
    return ds->recordCount();
}

} // namespace

FUZZ_QT_INIT(Core)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString filter = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const int shown = shownRows(filter, &error);
    // Only a negative count means refusal; 0 is a valid result for a filter that matches nothing.
    if (shown < 0) {
        FUZZ_CHECK(!error.isEmpty(), QStringLiteral("refused without a message"));
        return 0;
    }
    FUZZ_CHECK(shown <= 4, QStringLiteral("more rows than there are"));
    // A blank text has no condition to negate.
    if (filter.trimmed().isEmpty())
        return 0;
    // The parentheses make NOT apply to the whole text, not just to the first term of something
    // like "Flag = 1 OR GoodsNo = 4".
    const int negated = shownRows(QStringLiteral("NOT (") + filter + QLatin1Char(')'));
    // A refused negation (-1) is not compared. Otherwise each row must fall on exactly one side,
    // rows with NULL included: "Flag = 1" shows 2 and its negation must show 2. For "GoodsNo = 1"
    // the row whose GoodsNo is NULL has to be counted once as well, unlike SQL's three-valued
    // logic, where it would drop out of both.
    if (negated >= 0)
        FUZZ_CHECK(shown + negated == 4,
                   QStringLiteral("\"%1\" shows %2 rows, its negation %3 of 4").arg(filter).arg(shown).arg(negated));
    return 0;
}
