#pragma once
#include "core/routines/Prices.h"
#include "platform/report/ReportExpression.h"

namespace fuzz
{

// The amount-in-words function document templates call, registered as the
// programs register it at start-up (core/reporting's RegisterReportFunctions,
// which the fuzz build does not compile: its library holds windows).
inline void registerChangeToCh()
{
    ReportFunctions::registerFunction(
        QStringLiteral("ChangeToCh"),
        [](const QVariantList &args) {
            const QVariant amount = args.value(0);
            if (amount.typeId() == QMetaType::QString)
                return QVariant(AmountInChinese(amount.toString().trimmed()));
            return QVariant(AmountInChinese(amount.toDouble()));
        },
        1, 1);
}

} // namespace fuzz
