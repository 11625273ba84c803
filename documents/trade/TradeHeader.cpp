#include "documents/trade/TradeHeader.h"

#include "core/framework/DataBinding.h"
#include "core/routines/SqlDictionary.h"
#include "documents/engine/BillPosting.h"
#include "documents/engine/RootOrder.h"
#include "platform/db/DataSet.h"
#include "platform/ui/MessageService.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace TradeHeader
{
const QStringList CopiedLineColumns{
    QStringLiteral("GoodsNo"),     QStringLiteral("GoodsCode"),    QStringLiteral("GoodsName"),
    QStringLiteral("BarCode"),     QStringLiteral("Model"),        QStringLiteral("BaseUnit"),
    QStringLiteral("SmallUnit"),   QStringLiteral("BigUnit"),      QStringLiteral("BigUnitQty"),
    QStringLiteral("SmallUnitQty"), QStringLiteral("ProduceArea"), QStringLiteral("ProduceName"),
    QStringLiteral("OrigPrice"),   QStringLiteral("Price"),        QStringLiteral("DisCount"),
    QStringLiteral("TaxRate"),     QStringLiteral("Unit"),         QStringLiteral("MixUnit"),
    QStringLiteral("UnitRate"),    QStringLiteral("UnitPrice")};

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

QString RunPosting(const std::function<QString(const BillPosting &)> &operation)
{
    try {
        const QString refusal = operation(BillPosting::forLogin());
        return refusal.isEmpty() ? refusal : Refuse(refusal);
    } catch (const std::exception &e) {
        return TfrmRootOrder::ShowSaveError(e);
    }
}

bool EmptyValue(const QVariant &v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

void SetHeader(DataSet &header, const QString &field, const QVariant &value)
{
    if (!header.hasField(field))
        return;
    if (header.state() == DataSet::State::Browse)
        header.edit();
    header.setValue(field, value);
}

QSqlQuery ReadSource(const QSqlDatabase &db, const QString &key, const QString &orderNo, const QString &condition)
{
    const TModuleSql sql = GetModuleSql(key, SqlCondition::always());
    return sqlExec(db, QStringLiteral("select * from (") + sql.Sql + QStringLiteral(") a where a.OrderNo = :source") +
                           condition,
                   SqlParams(sql.Params) << qMakePair(QStringLiteral("source"), QVariant(orderNo)));
}
} // namespace TradeHeader
