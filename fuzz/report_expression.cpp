// The text of a report text object with its [expressions], as a template
// from outside holds it, parsed and evaluated against fields, variables,
// rows for aggregates and a fixed clock; then written with a number or date
// pattern from the input. Errors are ReportError with a message; nothing may
// crash.
//
// Input: the text, then optionally 0x1f, a format kind letter (N number,
// D date-time) and the format pattern.
#include "FuzzSupport.h"

#include "ReportFunctionsSupport.h"
#include "platform/report/ReportExpression.h"

#include <limits>

namespace
{

// Fields, variables and rows as the expression tests use them.
ReportMapContext sampleContext()
{
    ReportMapContext c;
    c.setField(QStringLiteral("GoodsName"), QStringLiteral("  Green tea  "));
    c.setField(QStringLiteral("Qty"), 3);
    c.setField(QStringLiteral("Price"), 2.5);
    c.setField(QStringLiteral("Empty"), QVariant());
    c.setField(QStringLiteral("OrderDate"), QDate(2024, 3, 9));
    c.setField(QStringLiteral("Stamp"), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58, 7)));
    c.setField(QStringLiteral("Big"), 1e300);
    c.setField(QStringLiteral("Cents"), QStringLiteral("1234567.125"));
    c.setField(QStringLiteral("Amount"), 1234.5, QStringLiteral("Header"));
    c.setVariable(QStringLiteral("操作员"), QStringLiteral("O'Brien"));
    c.setVariable(QStringLiteral("Tab title 1"), QStringLiteral("Shop [A]"));
    c.setVariable(QStringLiteral("Card Amount"), 12.5);
    c.setVariable(QStringLiteral("Count"), qlonglong(std::numeric_limits<int>::max()));
    c.setRows({
        {{QStringLiteral("Amount"), 10.0}, {QStringLiteral("Kind"), QStringLiteral("b")}},
        {{QStringLiteral("Amount"), QVariant()}, {QStringLiteral("Kind"), QStringLiteral("a")}},
        {{QStringLiteral("Amount"), 2.5}, {QStringLiteral("Kind"), QStringLiteral("c")}},
    });
    c.setPage(2, 7);
    c.setNow(QDateTime(QDate(2024, 5, 6), QTime(8, 9, 10)));
    return c;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzz::startQt(fuzz::AppKind::Core);
    fuzz::registerChangeToCh();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts = fuzz::splitInput(data, size, 2);
    const QString text = QString::fromUtf8(parts[0]);
    const QByteArray formatPart = parts[1];

    ReportValueFormat format;
    if (formatPart.startsWith('N'))
        format.kind = ReportValueFormat::Kind::Number;
    else if (formatPart.startsWith('D'))
        format.kind = ReportValueFormat::Kind::DateTime;
    format.pattern = QString::fromUtf8(formatPart.mid(1));

    QString error;
    const std::optional<ReportText> parsed = ReportText::parse(text, &error);
    if (!parsed) {
        FUZZ_CHECK(!error.isEmpty(), QStringLiteral("refused without a message"));
    } else {
        ReportMapContext context = sampleContext();
        try {
            parsed->evaluate(context, format);
        } catch (const ReportError &e) {
            FUZZ_CHECK(!e.message().isEmpty(), QStringLiteral("ReportError without a message"));
        }
        try {
            parsed->evaluateValue(context);
        } catch (const ReportError &) {
        }
        parsed->isConstant();
        parsed->usesTotalPages();
    }

    // The same text as one bare expression (a group expression).
    if (const std::optional<ReportExpression> e = ReportExpression::parse(text, nullptr)) {
        ReportMapContext context = sampleContext();
        try {
            reportValueText(e->evaluate(context), format);
        } catch (const ReportError &) {
        }
    }

    // The pattern alone, on the values a report prints most.
    if (!formatPart.isEmpty()) {
        for (double v : {0.0, -0.5, 1234.5678, -1e15, 1e300, std::numeric_limits<double>::quiet_NaN()})
            reportFormatFloat(format.pattern, v);
        reportFormatDateTime(format.pattern, QDateTime(QDate(2024, 2, 29), QTime(13, 5, 9, 7)));
        reportFormatDateTime(format.pattern, QDateTime());
    }
    return 0;
}
