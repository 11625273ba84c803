/*
 * Turns a label list, whose rows carry a quantity, into rows that stand for one label each. Both
 * expanders rebuild the output's fields through defineFields and then let appendCopies fill them;
 * they differ in the field set, the bar code fallback and the sorting. The output is emptied
 * before the list is read, so the two must be different data sets.
 */
#include "masterdata/labels/LabelRows.h"

#include "platform/db/DataSet.h"

#include <algorithm>
#include <numeric>

namespace {

const QString BarCode = QStringLiteral("BarCode");
const QString GoodsCode = QStringLiteral("GoodsCode");

QMetaType typeOf(const QString &field)
{
    if (field == QLatin1String("BRefPrice") || field == QLatin1String("SRefPrice"))
        return QMetaType(QMetaType::Double);
    if (field == QLatin1String("num") || field == QLatin1String("i"))
        return QMetaType(QMetaType::Int);
    return QMetaType(QMetaType::QString);
}

void defineFields(DataSet &out, const QStringList &fields)
{
    out.close();
    out.clearFields();
    for (const QString &field : fields)
        out.addField(field, typeOf(field));
    out.createDataSet();
}

void appendCopies(const DataSet &list, DataSet &out, bool forPrint)
{
    for (int row = 0; row < list.recordCount(); ++row) {
        const int copies = LabelCopies(list, row);
        // Only the print rows fall back to the goods code; the sheet rows keep a blank bar code as
        // it is stored.
        QString code = list.valueAt(row, BarCode).toString();
        if (forPrint && code.trimmed().isEmpty())
            code = list.valueAt(row, GoodsCode).toString();
        // A num of 3 appends three rows; 0 or -2 appends none, because LabelCopies raises it to 0.
        for (int copy = 0; copy < copies; ++copy) {
            out.append();
            // The output's fields drive the copy, so the sheet, which has no num, never reaches
            // that branch.
            for (const DataField &field : out.fields()) {
                if (field.name == BarCode)
                    out.setValue(BarCode, code);
                else if (field.name == QLatin1String("num"))
                    out.setValue(field.name, 1);
                else
                    out.setValue(field.name, list.valueAt(row, field.name));
            }
            out.post();
        }
    }
}

} // namespace

QStringList LabelListFields()
{
    return {QStringLiteral("GoodsNo"),  QStringLiteral("GoodsCode"), QStringLiteral("GoodsName"),
            QStringLiteral("Model"),    QStringLiteral("BaseUnit"),  QStringLiteral("BRefPrice"),
            QStringLiteral("SRefPrice"), BarCode,                    QStringLiteral("num"),
            QStringLiteral("i")};
}

void CreateLabelList(DataSet &list)
{
    defineFields(list, LabelListFields());
}

int LabelCopies(const DataSet &list, int row)
{
    // A num that does not convert to an integer counts as 0 and gives no label.
    return std::max(0, list.valueAt(row, QStringLiteral("num")).toInt());
}

void ExpandLabelPrintRows(const DataSet &list, DataSet &out)
{
    defineFields(out, LabelListFields());
    out.disableControls();
    appendCopies(list, out, true);
    out.enableControls();
    // Copies of one row share both sort keys, since i is copied unchanged from the list.
    out.sortBy(QStringLiteral("BarCode, i"));
    out.first();
}

void ExpandLabelSheetRows(const DataSet &list, DataSet &out)
{
    defineFields(out, {BarCode, GoodsCode, QStringLiteral("Model"), QStringLiteral("BaseUnit"),
                       QStringLiteral("GoodsName"), QStringLiteral("BRefPrice"), QStringLiteral("SRefPrice")});
    out.disableControls();
    appendCopies(list, out, false);
    out.enableControls();
    out.first();
}
