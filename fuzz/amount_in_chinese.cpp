// Amounts in Chinese capital numerals (AmountInChinese), from decimal text as
// numeric columns deliver it and from doubles. Text that is no decimal number
// (ASCII digits) gives an empty text, and so does an amount of more than 40
// integer digits; anything else is written only with the numerals and units
// of the system and ends with 整, 角 or 分, and the double form equals the
// text form of its shortest decimal text.
//
// Input: a first byte choosing the form (even: the rest is decimal text; odd:
// the next 8 bytes are a double).
#include "FuzzSupport.h"

#include "core/routines/Prices.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace
{

// Integer digits of a decimal text, leading zeros aside.
qsizetype integerDigits(const QString &decimal)
{
    QString whole = decimal.trimmed();
    if (whole.startsWith(QLatin1Char('+')) || whole.startsWith(QLatin1Char('-')))
        whole.remove(0, 1);
    whole = whole.left(whole.indexOf(QLatin1Char('.')) < 0 ? whole.size() : whole.indexOf(QLatin1Char('.')));
    qsizetype i = 0;
    while (i < whole.size() && whole.at(i) == QLatin1Char('0'))
        ++i;
    return whole.size() - i;
}

// The words of a decimal amount: none only when it is too long (rounding may
// carry into a 41st digit).
void checkWords(const QString &words, const QString &input)
{
    if (integerDigits(input) > 40)
        FUZZ_CHECK(words.isEmpty(), QStringLiteral("\"%1\" has more than 40 integer digits").arg(input));
    if (words.isEmpty()) {
        FUZZ_CHECK(integerDigits(input) >= 40, QStringLiteral("\"%1\" gives no words").arg(input));
        return;
    }
    static const QString allowed = QStringLiteral("零壹贰叁肆伍陆柒捌玖拾佰仟万亿元角分整负");
    for (QChar c : words)
        FUZZ_CHECK(allowed.contains(c), QStringLiteral("\"%1\" gives \"%2\"").arg(input, words));
    FUZZ_CHECK(words.endsWith(QStringLiteral("整")) || words.endsWith(QStringLiteral("角")) ||
                   words.endsWith(QStringLiteral("分")),
               QStringLiteral("\"%1\" gives \"%2\"").arg(input, words));
}

} // namespace

FUZZ_QT_INIT(Core)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const bool asDouble = in.byte() & 1;
    if (asDouble) {
        const double value = in.float64();
        const QString words = AmountInChinese(value);
        if (!std::isfinite(value)) {
            FUZZ_CHECK(words.isEmpty(), QStringLiteral("a non-finite value gives \"%1\"").arg(words));
            return 0;
        }
        const QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
        checkWords(words, text);
        FUZZ_CHECK(words == AmountInChinese(text), QStringLiteral("%1 as double and as text differ").arg(text));
        return 0;
    }

    const QString text = QString::fromUtf8(in.rest());
    const QString words = AmountInChinese(text);
    static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    if (decimal.match(text.trimmed()).hasMatch())
        checkWords(words, text);
    else
        FUZZ_CHECK(words.isEmpty(), QStringLiteral("\"%1\" is no decimal number but gives \"%2\"").arg(text, words));
    return 0;
}
