/*
 * Turns money amounts into Chinese capital numerals, works out period bounds around a date, and
 * looks up prices, stock and flags of goods. An amount given as a double becomes decimal text
 * first, so both entry points share one path: rounding on the digits, then the whole part in
 * groups of four and blocks of eight, then 角 and 分. The integer conversion relies on ASCII digits
 * without leading zeros, which the text overload prepares. The goods lookups use the connection
 * passed in, while the cost format depends on the logged-in operator's rights.
 */
#include "core/routines/Prices.h"

#include "core/routines/Rights.h"
#include "platform/db/Sql.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace
{
const QString Digits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");

// Amounts have 14 integer digits; a text with more than 40 is no amount
// and gives an empty text.
constexpr qsizetype MaxIntegerDigits = 40;

// Needs a character from 0 to 9: digitValue gives -1 for a non-digit, which is no valid index for
// at().
QString digitWord(QChar d)
{
    return Digits.at(d.digitValue());
}

// The last digit stays even when it is 0, so "000" gives "0", the form convertInteger turns into
// 零.
QString stripLeadingZeros(const QString &digits)
{
    qsizetype i = 0;
    while (i + 1 < digits.size() && digits.at(i) == QLatin1Char('0'))
        ++i;
    return digits.mid(i);
}

int groupValue(QStringView digits)
{
    return digits.toInt();
}

// One to four digits.
QString convertSmall(const QString &digits)
{
    const QString d = digits.rightJustified(4, QLatin1Char('0'));
    const QChar d1 = d.at(0), d2 = d.at(1), d3 = d.at(2), d4 = d.at(3);
    const QChar zero = QLatin1Char('0');

    QString thousands = d1 == zero ? QString() : digitWord(d1) + QStringLiteral("仟");
    // A 零 marks a gap between digits: 1005 gets it here and 1205 from the tens. The tens add one
    // only after a non-zero d2, so 1005 reads 壹仟零伍 with a single 零.
    QString hundreds =
        d2 == zero ? (d1 != zero ? QStringLiteral("零") : QString()) : digitWord(d2) + QStringLiteral("佰");
    // A ten that leads the group drops its 壹: 12 is 拾贰, but 112 is 壹佰壹拾贰.
    QString tens;
    if (d3 == zero)
        tens = d2 != zero ? QStringLiteral("零") : QString();
    else if (d1 == zero && d2 == zero && d3 == QLatin1Char('1'))
        tens = QStringLiteral("拾");
    else
        tens = digitWord(d3) + QStringLiteral("拾");
    QString units = d4 == zero ? QString() : digitWord(d4);

    // A 零 must not end the text: without this test 1000 would read 壹仟零, and without the next one
    // 1200 would read 壹仟贰佰零.
    if (d.mid(1) == QLatin1String("000"))
        hundreds.clear(), tens.clear(), units.clear();
    if (d.mid(2) == QLatin1String("00"))
        tens.clear(), units.clear();
    return thousands + hundreds + tens + units;
}

// A group of four digits as it follows a higher group: nothing for 0,
// "零" before values below 1000.
QString lowGroup(QStringView digits)
{
    const int v = groupValue(digits);
    if (v == 0)
        return {};
    const QString text = convertSmall(QString::number(v));
    return v < 1000 ? QStringLiteral("零") + text : text;
}

// One to eight digits, the first not 0.
QString convertUpToEight(QStringView digits)
{
    const qsizetype n = digits.size();
    if (n > 4)
        return convertSmall(digits.left(n - 4).toString()) + QStringLiteral("万") + lowGroup(digits.right(4));
    return convertSmall(digits.toString());
}

// Eight digits as they follow a 亿: the 万 group, then the low group.
QString blockAfterYi(QStringView digits)
{
    const QStringView middle = digits.left(4);
    const QStringView low = digits.right(4);
    QString text;
    const int m = groupValue(middle);
    // With an empty 万 group, lowGroup supplies the 零 only for values below 1000, so larger ones
    // get it here: 100001000 gives 壹亿零壹仟, 100000005 gives 壹亿零伍.
    if (m == 0) {
        if (groupValue(low) >= 1000)
            text += QStringLiteral("零");
    } else if (m < 1000) {
        text += QStringLiteral("零") + convertSmall(QString::number(m)) + QStringLiteral("万");
    } else {
        text += convertSmall(middle.toString()) + QStringLiteral("万");
    }
    return text + lowGroup(low);
}

// A whole number given as digits without leading zeros. Every block of
// eight digits below the first digits follows a 亿 of its own (10^16 is
// 壹亿亿), so the digits are read from the top, one block at a time.
QString convertInteger(const QString &digits)
{
    if (digits == QLatin1String("0"))
        return QStringLiteral("零");
    const QStringView all(digits);
    // The head takes 1 to 8 digits so that the rest divides into full blocks: 9 digits give a head
    // of 1, 16 digits a head of 8 and one block.
    const qsizetype head = (all.size() - 1) % 8 + 1;
    QString text = convertUpToEight(all.left(head));
    for (qsizetype i = head; i < all.size(); i += 8)
        text += QStringLiteral("亿") + blockAfterYi(all.mid(i, 8));
    return text;
}

// Adds one to a string of decimal digits.
QString incremented(QString digits)
{
    // Carries from the right: 199 becomes 200. When every digit is 9 the loop runs out and a 1
    // goes in front, so 999 becomes 1000.
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits.at(i) != QLatin1Char('9')) {
            digits[i] = QChar(digits.at(i).unicode() + 1);
            return digits;
        }
        digits[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + digits;
}
} // namespace

QString AmountInChinese(double value)
{
    if (!std::isfinite(value))
        return {};
    // The shortest decimal text that reads back as the same double, never
    // with an exponent.
    return AmountInChinese(QString::number(value, 'f', QLocale::FloatingPointShortest));
}

QString AmountInChinese(const QString &decimalText)
{
    // Either side of the point may be missing, so ".5" and "5." pass; the test below turns away a
    // lone sign or point.
    static const QRegularExpression number(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const QRegularExpressionMatch m = number.match(decimalText.trimmed());
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return {};
    const bool negative = m.captured(1) == QLatin1String("-");
    QString whole = m.captured(2).isEmpty() ? QStringLiteral("0") : m.captured(2);
    QString fraction = m.captured(3);

    // Round half up to two decimals on the digits themselves.
    if (fraction.size() > 2) {
        // The third decimal alone decides, and the sign is kept apart, so -2.345 becomes -2.35. A
        // carry may reach the whole part: 0.995 gives cents "099", then "100", hence whole "1" and
        // fraction "00".
        const bool up = fraction.at(2) >= QLatin1Char('5');
        QString cents = whole + fraction.left(2);
        if (up)
            cents = incremented(cents);
        whole = cents.left(cents.size() - 2);
        fraction = cents.right(2);
    }
    whole = stripLeadingZeros(whole.isEmpty() ? QStringLiteral("0") : whole);
    // Tested after rounding because a carry can lengthen the number: 40 nines followed by .995
    // become 41 digits.
    if (whole.size() > MaxIntegerDigits)
        return {};
    // An empty fraction then means neither 角 nor 分, which selects 元整 below; 1.50 keeps "5" and is
    // padded to two digits again further down.
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);

    const QString sign =
        negative && (whole != QLatin1String("0") || !fraction.isEmpty()) ? QStringLiteral("负") : QString();
    const QString wholeText = convertInteger(whole);
    if (fraction.isEmpty())
        return sign + wholeText + QStringLiteral("元整");

    const QString f = fraction.leftJustified(2, QLatin1Char('0'));
    QString fractionText;
    // The 零 bridges 元 and 分, as in 12.05; without a whole part there is nothing to bridge, and
    // 0.05 is just 伍分.
    if (f.at(0) == QLatin1Char('0')) {
        if (wholeText != QStringLiteral("零"))
            fractionText += QStringLiteral("零");
    } else {
        fractionText += digitWord(f.at(0)) + QStringLiteral("角");
    }
    if (f.at(1) != QLatin1Char('0'))
        fractionText += digitWord(f.at(1)) + QStringLiteral("分");

    if (wholeText == QStringLiteral("零"))
        return sign + fractionText;
    return sign + wholeText + QStringLiteral("元") + fractionText;
}

QDate MonthStart(int months, const QDate &date)
{
    const QDate first(date.year(), date.month(), 1);
    return first.addMonths(months);
}

QDate MonthEnd(int months, const QDate &date)
{
    const QDate first = MonthStart(months, date);
    // Uses the length of the target month, leap years included: months -1 from 15 March 2024 gives
    // 1 February plus 28 days, the 29th.
    return first.addDays(first.daysInMonth() - 1);
}

QDate WeekStart(int weeks, const QDate &date)
{
    // dayOfWeek: Monday 1 … Sunday 7; days since the last Sunday.
    const int sinceSunday = date.dayOfWeek() % 7;
    // A Wednesday with weeks -1 goes back 3 + 7 = 10 days; a Sunday counts as 0 and so starts its
    // own week.
    return date.addDays(-sinceSunday + 7LL * weeks);
}

QDate WeekEnd(int weeks, const QDate &date)
{
    return WeekStart(weeks, date).addDays(6);
}

QDate YearStart(int years, const QDate &date)
{
    return QDate(date.year() + years, 1, 1);
}

QDate YearEnd(int years, const QDate &date)
{
    return QDate(date.year() + years, 12, 31);
}

QString CostPriceDisplayFormat()
{
    return HasModuleRight(QString::fromLatin1(CostPriceViewModule)) ? QStringLiteral("0.###")
                                                                    : QStringLiteral("******");
}

double GetGoodsPrice(const QString &partnerNo, const QString &goodsNo, int kind, const QSqlDatabase &db)
{
    Q_UNUSED(partnerNo);
    // A column name cannot be bound like a value, so it goes into the SQL text; the switch admits
    // two fixed names and returns before any query for other kinds.
    QString column;
    switch (kind) {
    case 1:
        column = QStringLiteral("CostPrice");
        break;
    case 8:
        column = QStringLiteral("MaxBPrice");
        break;
    default:
        return 0;
    }
    return sqlScalar(db, QStringLiteral("select %1 from JBGoods where GoodsNo = :goods").arg(sqlName(column)),
                     {{QStringLiteral("goods"), goodsNo}})
        .toDouble();
}

// Each test repeats its placeholder, and coalesce makes a key that arrives as SQL NULL count as
// empty. The outer coalesce turns the NULL that sum gives over no rows into 0.
double GetStockQty(const QString &storeNo, const QString &goodsNo, const QSqlDatabase &db)
{
    // An empty key leaves its column out of the condition.
    return sqlScalar(db,
                     QStringLiteral("select coalesce(sum(Quantity), 0) from CKCurrStore"
                                    " where (coalesce(:store, '') = '' or StoreNo = :store)"
                                    " and (coalesce(:goods, '') = '' or GoodsNo = :goods)"),
                     {{QStringLiteral("store"), storeNo}, {QStringLiteral("goods"), goodsNo}})
        .toDouble();
}

bool GetGoodsFlag(const QString &goodsNo, int kind, const QSqlDatabase &db)
{
    // Other kinds are answered without a query.
    if (kind != 2)
        return false;
    return sqlScalar(db, QStringLiteral("select DiscountFlag from JBGoods where GoodsNo = :goods"),
                     {{QStringLiteral("goods"), goodsNo}})
               .toInt()
           == 1;
}
