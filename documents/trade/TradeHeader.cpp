/*
 * Holds the helpers shared by the trade document windows. RunPosting wraps a posting operation and
 * turns its refusal or exception into a shown message and a returned text, with an empty text
 * meaning success. SetHeader and StoreCostTotal write header columns without posting the header,
 * which is left to the caller. ReadSource and the two column lists serve the filling of one bill
 * from another.
 */
#include "documents/trade/TradeHeader.h"

#include "core/framework/DataBinding.h"
#include "core/routines/SqlDictionary.h"
#include "documents/engine/BillPosting.h"
#include "documents/engine/RootOrder.h"
#include "documents/engine/RootOrderBill.h"
#include "platform/db/DataSet.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace TradeHeader
{
// Quantity and the amounts are absent because a filled line takes just the open remainder and has
// them calculated anew. The moved quantity is not copied either.
const QStringList CopiedLineColumns{
    QStringLiteral("GoodsNo"),     QStringLiteral("GoodsCode"),    QStringLiteral("GoodsName"),
    QStringLiteral("BarCode"),     QStringLiteral("Model"),        QStringLiteral("BaseUnit"),
    QStringLiteral("SmallUnit"),   QStringLiteral("BigUnit"),      QStringLiteral("BigUnitQty"),
    QStringLiteral("SmallUnitQty"), QStringLiteral("ProduceArea"), QStringLiteral("ProduceName"),
    QStringLiteral("OrigPrice"),   QStringLiteral("Price"),        QStringLiteral("DisCount"),
    QStringLiteral("TaxRate"),     QStringLiteral("Unit"),         QStringLiteral("MixUnit"),
    QStringLiteral("UnitRate"),    QStringLiteral("UnitPrice")};

// Holds both supplier and client columns so that one list serves both sides; FillFromSource skips
// those the source lacks, and SetHeader those the header lacks.
const QStringList HeaderNameColumns{QStringLiteral("SupplierNo"),   QStringLiteral("SupplierName"),
                                    QStringLiteral("ClientNo"),     QStringLiteral("ClientName"),
                                    QStringLiteral("StoreNo"),      QStringLiteral("StoreName"),
                                    QStringLiteral("DepartmentNo"), QStringLiteral("DepartmentName"),
                                    QStringLiteral("EmployeeNo"),   QStringLiteral("EmployeeName")};

QString Refuse(const QString &text)
{
    MessageService::current().show(QString(), text, MsgIcon::Information, MsgButtons::Ok);
    return text;
}

// forLogin is called inside the try block, so a failure to obtain the posting routines is reported
// like a failure of the operation itself.
QString RunPosting(const std::function<QString(const BillPosting &)> &operation)
{
    try {
        const QString refusal = operation(BillPosting::forLogin());
        return refusal.isEmpty() ? refusal : Refuse(refusal);
    } catch (const std::exception &e) {
        return TfrmRootOrder::ShowSaveError(e);
    }
}

// Text of blanks alone counts as empty, but a number 0 does not, since it converts to "0".
bool EmptyValue(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// A missing column is passed over silently, which lets callers serve tables with different
// columns. A row already being added or edited stays in that state.
void SetHeader(DataSet &header, const QString &field, const QVariant &value)
{
    if (!header.hasField(field))
        return;
    if (header.state() == DataSet::State::Browse)
        header.edit();
    header.setValue(field, value);
}

// The dictionary text becomes a subquery with alias a, so its own where clause cannot clash with
// the added one. The order number is bound next to the text's own parameters, while `condition` is
// joined in as raw SQL and must not carry user input.
QSqlQuery ReadSource(const QSqlDatabase &db, const QString &key, const QString &orderNo, const QString &condition)
{
    const TModuleSql sql = GetModuleSql(key, SqlCondition::always());
    return sqlExec(db, QStringLiteral("select * from (") + sql.Sql + QStringLiteral(") a where a.OrderNo = :source") +
                           condition,
                   SqlParams(sql.Params) << qMakePair(QStringLiteral("source"), QVariant(orderNo)));
}
// Creates the labels with fixed object names, by which they can be found later, in one box
// spanning the grid's columns.
void AddCreditLabels(TfrmRootOrderBill &window, QGridLayout *grid, int row)
{
    const struct {
        const char *caption, *name, *initial;
    } labels[] = {{"Client Debt:", "lblNeedRecive", "00.00"},
                  {"Credit Days:", "lblMaxDay", "0"},
                  {"Credit Amount:", "lblMaxAmount", "00.00"}};
    auto *box = new QWidget(grid->parentWidget());
    box->setObjectName(QStringLiteral("pnlClientCredit"));
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const auto &l : labels) {
        layout->addWidget(new QLabel(QString::fromUtf8(l.caption), box));
        auto *value = new QLabel(QString::fromLatin1(l.initial), box);
        value->setObjectName(QString::fromLatin1(l.name));
        value->setMinimumWidth(80);
        layout->addWidget(value);
    }
    layout->addStretch(1);
    grid->addWidget(box, row, 0, 1, grid->columnCount() > 0 ? grid->columnCount() : 6);
    // The window is the connection's context object, so the connection ends with the window and
    // the captured pointer is not used after it.
    QObject::connect(window.bCheck, &QAction::triggered, &window,
                     [w = &window] { w->ShowClientCredit(true); });
}

// Leaves the header's total alone when either side lacks the column or the lines are closed,
// rather than writing 0.
void StoreCostTotal(DataSet &header, DataSet &lines)
{
    const QString cost = QStringLiteral("CKAmount");
    if (header.isEmpty() || !header.hasField(cost) || !lines.isActive() || !lines.hasField(cost))
        return;
    // A line still being edited is posted first so that the sum includes it: posted costs of 18
    // and a pending 12 store 30.
    if (lines.state() != DataSet::State::Browse)
        lines.post();
    SetHeader(header, cost, lines.sum(cost));
}

} // namespace TradeHeader
