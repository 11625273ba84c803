/*
 * Turns the text of a report object into printed text. ReportText::parse cuts a text into literal
 * pieces and bracketed ones, and hands each bracket to a recursive-descent parser that builds a
 * tree of nodes, noting the names and flags it met on the way. When a page is printed, eval walks
 * that tree and asks a ReportEvalContext for fields, variables, page numbers and the rows of an
 * aggregate; reportValueText then turns the result into characters. Syntax errors come back from
 * parse as a message, while value errors are thrown as ReportError during evaluation. Function
 * names live in a process-wide registry that the parser reads, so a function has to be registered
 * before a text that calls it is parsed.
 */
#include "platform/report/ReportExpression.h"
#include "platform/db/ValueTypes.h"

#include "platform/sys/Clock.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <vector>

// Keeps the QString next to the UTF-8 copy in the base class, so the message can be read back
// without a conversion while what() still works for plain C++ handlers.
ReportError::ReportError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}

// ================================================================ built-ins

namespace
{

// These ids are separate from the spelled names, so two spellings can share one id: PAGE and PAGE#
// both lead to Page.
enum class Builtin {
    Sum,
    Count,
    Avg,
    Min,
    Max,
    Iif,
    FormatFloat,
    FormatDateTime,
    Upper,
    Lower,
    Trim,
    Copy,
    Length,
    Round,
    Abs,
    Str,
    Date,
    Time,
    Now,
    Page,
    TotalPages,
    Line,
};

// Argument limits are inclusive. A maxArgs of 0 has a second meaning for the parser: only such a
// built-in may be written without parentheses, so a bare COUNT is read as a field name but a bare
// DATE can be the built-in.
struct BuiltinInfo {
    const char *name;
    Builtin id;
    int minArgs;
    int maxArgs;
};

// Names are compared without regard to case. An entry added here also needs a case in callBuiltin,
// or in aggregate and isAggregate; without one it parses and then yields null. Its name also
// becomes unavailable to registerFunction.
const BuiltinInfo Builtins[] = {
    {"SUM", Builtin::Sum, 1, 1},
    {"COUNT", Builtin::Count, 0, 1},
    {"AVG", Builtin::Avg, 1, 1},
    {"MIN", Builtin::Min, 1, 1},
    {"MAX", Builtin::Max, 1, 1},
    {"IIF", Builtin::Iif, 3, 3},
    {"FORMATFLOAT", Builtin::FormatFloat, 2, 2},
    {"FORMATDATETIME", Builtin::FormatDateTime, 2, 2},
    {"UPPER", Builtin::Upper, 1, 1},
    {"LOWER", Builtin::Lower, 1, 1},
    {"TRIM", Builtin::Trim, 1, 1},
    {"COPY", Builtin::Copy, 3, 3},
    {"LENGTH", Builtin::Length, 1, 1},
    {"ROUND", Builtin::Round, 1, 2},
    {"ABS", Builtin::Abs, 1, 1},
    {"STR", Builtin::Str, 1, 1},
    {"DATE", Builtin::Date, 0, 0},
    {"TIME", Builtin::Time, 0, 0},
    {"NOW", Builtin::Now, 0, 0},
    {"PAGE", Builtin::Page, 0, 0},
    {"PAGE#", Builtin::Page, 0, 0},
    {"TOTALPAGES", Builtin::TotalPages, 0, 0},
    {"LINE", Builtin::Line, 0, 0},
    {"LINE#", Builtin::Line, 0, 0},
};

// The returned pointer leads into the static table, which is why nodes can keep it for as long as
// they live.
const BuiltinInfo *findBuiltin(QStringView name)
{
    for (const BuiltinInfo &b : Builtins)
        if (name.compare(QLatin1String(b.name), Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

// Decides three things at once: evaluation over the scope's rows, the ban on nesting, and the
// HasAggregate flag.
bool isAggregate(Builtin b)
{
    return b == Builtin::Sum || b == Builtin::Count || b == Builtin::Avg || b == Builtin::Min || b == Builtin::Max;
}

// A function-local static is built on first use, so a registration made from another static
// initialiser finds it ready. Keys are case-folded names; the spelling given by the caller is kept
// in Entry::name. No lock is taken here.
QHash<QString, ReportFunctions::Entry> &registry()
{
    static QHash<QString, ReportFunctions::Entry> r;
    return r;
}

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// The dot and the '#' let Orders.Price and PAGE# each arrive as one token, so the parser needs no
// rule for joining them. Neither can start a name.
bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('#') || c == QLatin1Char('.');
}

} // namespace

// Returns false and leaves the registry untouched when the name or the limits are unusable. A
// negative maxArgs means no upper limit. Registering a name again, in whatever case, replaces the
// earlier function.
bool ReportFunctions::registerFunction(const QString &name, Function function, int minArgs, int maxArgs)
{
    if (name.isEmpty() || !isIdentStart(name[0]) || !function || minArgs < 0 || (maxArgs >= 0 && maxArgs < minArgs))
        return false;
    // Narrower than isIdentChar: a dot would look like source.field, and '#' is left to the
    // built-in spellings.
    for (QChar c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            return false;
    // The parser looks among built-ins first and refuses the three keywords as names, so a
    // function under such a name could never be called.
    if (findBuiltin(name) || name.compare(QLatin1String("and"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("or"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("not"), Qt::CaseInsensitive) == 0)
        return false;
    registry().insert(name.toCaseFolded(), Entry{name, std::move(function), minArgs, maxArgs});
    return true;
}

// Expressions that are already parsed keep working, because each call node holds its own copy of
// the entry.
bool ReportFunctions::unregisterFunction(const QString &name)
{
    return registry().remove(name.toCaseFolded()) > 0;
}

bool ReportFunctions::isRegistered(const QString &name)
{
    return registry().contains(name.toCaseFolded());
}

QStringList ReportFunctions::registeredNames()
{
    QStringList names;
    // std::as_const keeps the loop on const iterators, so the shared hash is not detached by
    // reading it.
    for (const Entry &e : std::as_const(registry()))
        names << e.name;
    names.sort(Qt::CaseInsensitive);
    return names;
}

QStringList ReportFunctions::builtinNames()
{
    QStringList names;
    for (const BuiltinInfo &b : Builtins)
        names << QLatin1String(b.name);
    return names;
}

// The pointer leads into the registry's hash and may dangle after the next registration or
// removal; copy the entry, as the parser does, rather than keep the pointer.
const ReportFunctions::Entry *ReportFunctions::find(const QString &name)
{
    auto it = registry().constFind(name.toCaseFolded());
    return it == registry().constEnd() ? nullptr : &*it;
}

// ================================================================ values

namespace
{

bool isDateType(int t)
{
    return t == QMetaType::QDate || t == QMetaType::QDateTime;
}

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

bool isText(const QVariant &v)
{
    return v.metaType().id() == QMetaType::QString;
}

// Null and blank text count as 0, so empty columns can be added up. Text must be a number in full,
// with a '.' as decimal point: ' 12.5 ' gives 12.5, '12 pcs' throws. Dates and other types throw
// as well.
double toNumber(const QVariant &v)
{
    if (isNull(v))
        return 0.0;
    const int t = v.metaType().id();
    if (isNumericMetaType(t) || t == QMetaType::Bool)
        return v.toDouble();
    if (t == QMetaType::QString || t == QMetaType::QByteArray) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return 0.0;
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (ok)
            return d;
        throw ReportError(QStringLiteral("'%1' is not a number").arg(v.toString()));
    }
    throw ReportError(QStringLiteral("'%1' is not a number").arg(reportValueText(v)));
}

// A position, count or number of decimals: the whole part of the number,
// saturated at ±2^53 so that converting it is defined however large it is.
qint64 toWhole(const QVariant &v)
{
    const double d = toNumber(v);
    if (std::isnan(d))
        throw ReportError(QStringLiteral("'%1' is not a number").arg(reportValueText(v)));
    constexpr double limit = 9007199254740992.0; // 2^53
    return qint64(std::clamp(std::trunc(d), -limit, limit));
}

// The days added to or taken from a date: refused when the result could
// not be a date of the years 1 to 9999.
double toDays(const QVariant &v)
{
    constexpr double maxDays = 3652059; // 0001-01-01 to 9999-12-31
    const double days = toNumber(v);
    // Written as a negated <= so that NaN, which fails every comparison, is refused too. Checking
    // here also keeps the later conversion to milliseconds within 64 bits.
    if (!(std::fabs(days) <= maxDays))
        throw ReportError(QStringLiteral("%1 days is beyond the range of dates").arg(QString::number(days)));
    return days;
}

// Null, zero, blank text, '0' and 'false' are false. Other text is true, even '0.0', since text is
// not converted to a number here; a date is true as well.
bool toBool(const QVariant &v)
{
    if (isNull(v))
        return false;
    const int t = v.metaType().id();
    if (t == QMetaType::Bool)
        return v.toBool();
    if (isNumericMetaType(t))
        return v.toDouble() != 0.0;
    if (t == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return !(s.isEmpty() || s == QLatin1String("0") || s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
    }
    return true;
}

// Gives dates, times and text one common type, so that subtraction, comparison and formatting need
// one path only. Throws for whatever cannot be read as a date.
QDateTime toDateTime(const QVariant &v)
{
    const int t = v.metaType().id();
    if (t == QMetaType::QDateTime)
        return v.toDateTime();
    if (t == QMetaType::QDate)
        return v.toDate().startOfDay();
    // A time alone needs some day to become a QDateTime; formatting a time picks out the hours and
    // minutes and normally never shows this one.
    if (t == QMetaType::QTime)
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    if (t == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        // The formats are tried in turn, from full stamps to a date alone, which becomes the start
        // of that day. Whatever passes none of them drops through to the throw at the end.
        QDateTime d = QDateTime::fromString(s, Qt::ISODateWithMs);
        if (!d.isValid())
            d = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!d.isValid()) {
            const QDate date = QDate::fromString(s, Qt::ISODate);
            if (date.isValid())
                d = date.startOfDay();
        }
        if (d.isValid())
            return d;
    }
    throw ReportError(QStringLiteral("'%1' is not a date").arg(reportValueText(v)));
}

// -1, 0, 1. Numbers (null as 0) against numbers, dates against dates,
// everything else as text (null as '').
int compare(const QVariant &a, const QVariant &b)
{
    // Two nulls are equal whatever their types. One null takes the side of its partner: against a
    // number it is 0, and against a date or text it is the empty text, which sorts first.
    const bool an = isNull(a);
    const bool bn = isNull(b);
    if (an && bn)
        return 0;
    const int ta = a.metaType().id();
    const int tb = b.metaType().id();
    auto num = [](int t) { return isNumericMetaType(t) || t == QMetaType::Bool; };
    // A number against text is not handled here but falls to the text comparison below, so 10 =
    // '10' holds, while 9 < '10' does not, because "9" sorts after "10".
    if ((num(ta) || an) && (num(tb) || bn)) {
        const double x = toNumber(a);
        const double y = toNumber(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isDateType(ta) && isDateType(tb)) {
        const QDateTime x = toDateTime(a);
        const QDateTime y = toDateTime(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    // Case matters in this comparison, unlike in names and keywords. Times without a date are also
    // compared here, which works because HH:mm:ss sorts in time order as text.
    const int c = QString::compare(reportValueText(a), reportValueText(b), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The shortest decimal text of a finite double, without exponent.
QString decimalText(double v)
{
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

// Rounds the decimal text of |v| half away from zero to `decimals` places.
// Works on the shortest decimal text, so 2.675 rounds to 2.68 whatever its
// binary value is. Returns integer digits and exactly `decimals` fraction digits.
void roundDecimal(double v, int decimals, QString *intPart, QString *fracPart)
{
    QString s = decimalText(std::fabs(v));
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    QString ip = dot < 0 ? s : s.left(dot);
    QString fp = dot < 0 ? QString() : s.mid(dot + 1);
    // Rounding is needed only when there are more digits than asked for; a shorter fraction is
    // padded with zeros further down.
    if (fp.size() > decimals) {
        // The first dropped digit alone decides, as in rounding by hand. With 2.675 and 2 places,
        // '5' is dropped with a carry, and "267" becomes "268".
        const bool up = fp[decimals] >= QLatin1Char('5');
        fp.truncate(decimals);
        if (up) {
            // Integer and fraction digits are joined so that the carry can run across the point.
            QString digits = ip + fp;
            int i = int(digits.size()) - 1;
            while (i >= 0) {
                if (digits[i] == QLatin1Char('9')) {
                    digits[i] = QLatin1Char('0');
                    --i;
                } else {
                    digits[i] = QChar(digits[i].unicode() + 1);
                    break;
                }
            }
            // All digits were nines and the number grows by one digit: 9.995 to 2 places gives
            // "999", then "000", then "1000", which the split below turns into "10" and "00".
            if (i < 0)
                digits.prepend(QLatin1Char('1'));
            // Splitting from the right keeps the fraction at exactly `decimals` digits even when
            // the carry has lengthened the number.
            ip = digits.left(digits.size() - decimals);
            fp = digits.right(decimals);
        }
    }
    while (fp.size() < decimals)
        fp.append(QLatin1Char('0'));
    if (ip.isEmpty())
        ip = QStringLiteral("0");
    *intPart = ip;
    *fracPart = fp;
}

// Goes through decimal text and back, so ROUND and printing agree on every half. Infinity and NaN
// are returned as they are, since they have no digits to round.
double roundTo(double v, int decimals)
{
    if (!std::isfinite(v))
        return v;
    QString ip, fp;
    // The sign is left out here and put back below, which makes -2.5 round to -3, away from zero
    // like 2.5.
    roundDecimal(v, qBound(0, decimals, 15), &ip, &fp);
    const double r = (fp.isEmpty() ? ip : ip + QLatin1Char('.') + fp).toDouble();
    return v < 0 ? -r : r;
}

// The text of a number without a pattern: no thousands separators, no exponent, and nothing at all
// for infinity or NaN.
QString plainNumber(double d)
{
    if (!std::isfinite(d))
        return QString();
    // Ten decimals hide the noise of binary sums: 0.1 + 0.2 prints as 0.3, not
    // 0.30000000000000004. From 1e15 on, a double has no digits that far behind the point, so
    // rounding would do nothing useful.
    if (std::fabs(d) < 1e15)
        d = roundTo(d, 10);
    // Negative zero compares equal to zero, so this assignment drops its sign; -0.00000000001
    // rounded to ten places would otherwise print "-0".
    if (d == 0.0)
        d = 0.0; // no "-0"
    return decimalText(d);
}

} // namespace

// The one way from a value to characters, also used for joining and comparing as text. A format
// applies only when the value suits its kind; otherwise the value prints in its default form. Null
// gives an empty text.
QString reportValueText(const QVariant &value, const ReportValueFormat &format)
{
    if (isNull(value))
        return QString();
    const int t = value.metaType().id();
    if (format.kind == ReportValueFormat::Kind::Number) {
        if (isNumericMetaType(t))
            return reportFormatFloat(format.pattern, value.toDouble());
        if (t == QMetaType::QString) {
            // Exact numeric columns arrive as decimal text.
            bool ok = false;
            // Text that is not a number goes on to the switch and prints unchanged, so a number
            // format on a mixed column does not stop the report.
            const double d = value.toString().trimmed().toDouble(&ok);
            if (ok)
                return reportFormatFloat(format.pattern, d);
        }
    }
    // Text that merely looks like a date is not converted here; use FORMATDATETIME for that, which
    // goes through toDateTime.
    if (format.kind == ReportValueFormat::Kind::DateTime &&
        (isDateType(t) || t == QMetaType::QTime))
        return reportFormatDateTime(format.pattern, toDateTime(value));
    switch (t) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        return plainNumber(value.toDouble());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        // Printed to the second: a stored stamp's milliseconds mean nothing on paper.
        return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Binary data has no readable text, so it prints as nothing.
    case QMetaType::QByteArray:
        return QString();
    default:
        return value.toString();
    }
}

// ---------------------------------------------------------------- FORMATFLOAT

namespace
{

// Splits at ';' outside quotes.
QStringList splitSections(const QString &pattern)
{
    // The quotes stay in the sections because formatSection needs them to tell literals from
    // digits: 'a;b';0 gives the two sections 'a;b' and 0. There is at least one section, even for
    // an empty pattern, so callers may use index 0 unchecked.
    QStringList out;
    QString cur;
    QChar quote;
    for (QChar c : pattern) {
        if (!quote.isNull()) {
            cur += c;
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            cur += c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    out << cur;
    return out;
}

// Reads the pattern once to collect its prefix, suffix and digit counts, and only then formats the
// number. It expects the absolute value; the sign is the caller's business. Example: #,##0.00 with
// 1234.5 collects one integer zero, two decimals and grouping, and gives "1,234.50".
QString formatSection(const QString &section, double absValue)
{
    QString prefix, suffix;
    int intZeros = 0;
    int minDec = 0;
    int maxDec = 0;
    bool thousands = false;
    bool seenDigit = false;
    bool seenPoint = false;
    bool afterDigits = false; // literals after the number go to the suffix
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = int(section.indexOf(c, i + 1));
            // Without a closing quote the rest of the section is taken as literal text.
            const QString lit = end < 0 ? section.mid(i + 1) : section.mid(i + 1, end - i - 1);
            (seenDigit ? suffix : prefix) += lit;
            if (seenDigit)
                afterDigits = true;
            i = end < 0 ? int(section.size()) : end;
            continue;
        }
        // Once a literal has followed the number, further digits are literals too: in "0 m2" the
        // '2' belongs to the suffix, and so would a '0' in its place.
        if ((c == QLatin1Char('0') || c == QLatin1Char('#')) && !afterDigits) {
            seenDigit = true;
            if (seenPoint) {
                ++maxDec;
                // Decimals up to the last '0' always show, and those behind it only when they are
                // not zero. With 0.0# the value 2 prints "2.0" and 1.25 prints "1.25".
                if (c == QLatin1Char('0'))
                    minDec = maxDec;
            } else if (c == QLatin1Char('0')) {
                ++intZeros;
            }
            continue;
        }
        if (c == QLatin1Char('.') && !seenPoint && !afterDigits) {
            seenPoint = true;
            seenDigit = true;
            continue;
        }
        // A comma anywhere before the point only switches grouping on; where it stands does not
        // matter. To print a comma in front of the number it must be quoted.
        if (c == QLatin1Char(',') && !seenPoint && !afterDigits) {
            thousands = true;
            continue;
        }
        if (seenDigit) {
            suffix += c;
            afterDigits = true;
        } else {
            prefix += c;
        }
    }
    if (!seenDigit)
        return prefix + suffix; // a section of literals only
    QString ip, fp;
    roundDecimal(absValue, maxDec, &ip, &fp);
    // Trims the optional decimals. When none are left, the point goes as well, since it is added
    // below only for a non-empty fraction.
    while (fp.size() > minDec && fp.endsWith(QLatin1Char('0')))
        fp.chop(1);
    // Leading zeros of the integer part: as many as the pattern's '0's ask.
    while (ip.size() > 1 && ip.startsWith(QLatin1Char('0')))
        ip.remove(0, 1);
    // A pattern without an integer '0' hides a lone zero: #.## prints 0.5 as ".5".
    if (ip == QLatin1String("0") && intZeros == 0)
        ip.clear();
    // Padding comes before grouping so that the added zeros are grouped as well: 0,000 prints 12
    // as "0,012".
    while (ip.size() < intZeros)
        ip.prepend(QLatin1Char('0'));
    if (thousands && ip.size() > 3) {
        QString grouped;
        const int n = int(ip.size());
        for (int i = 0; i < n; ++i) {
            // Counts the digits still to come, which puts the separators in threes from the right:
            // for "1234" the comma lands before the second digit, where three remain.
            if (i > 0 && (n - i) % 3 == 0)
                grouped += QLatin1Char(',');
            grouped += ip[i];
        }
        ip = grouped;
    }
    QString number = ip;
    if (!fp.isEmpty())
        number += QLatin1Char('.') + fp;
    return prefix + number + suffix;
}

} // namespace

// A pattern holds up to three sections: positive, negative, zero. An empty or absent section falls
// back to the first one, so 0.00;;'-' prints zero as "-" and still prints -5 as "-5.00".
QString reportFormatFloat(const QString &pattern, double value)
{
    if (!std::isfinite(value))
        return QString();
    if (pattern.isEmpty())
        return plainNumber(value);
    const QStringList sections = splitSections(pattern);
    const double a = std::fabs(value);
    if (value == 0.0 && sections.size() >= 3 && !sections[2].isEmpty())
        return formatSection(sections[2], 0.0);
    // The negative section receives the absolute value and must show the sign itself: 0.00;(0.00)
    // prints -5 as "(5.00)".
    if (value < 0 && sections.size() >= 2 && !sections[1].isEmpty())
        return formatSection(sections[1], a);
    const QString text = formatSection(sections[0], a);
    if (value < 0) {
        // No minus sign when the value rounds to zero digits.
        bool anyDigit = false;
        for (QChar c : text)
            if (c.isDigit() && c != QLatin1Char('0'))
                anyDigit = true;
        if (anyDigit)
            return QLatin1Char('-') + text;
    }
    return text;
}

// ---------------------------------------------------------------- FORMATDATETIME

QString reportFormatDateTime(const QString &pattern, const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    if (pattern.isEmpty())
        return reportValueText(value);
    const QDate d = value.date();
    const QTime t = value.time();
    const QLocale locale;
    QString out;
    // Tells the two meanings of 'm' apart. Separators and quoted text leave it set, so the mm in
    // hh:mm is still minutes although a colon lies between.
    bool lastWasHour = false;
    const int n = int(pattern.size());
    // Length of the run of the letter c from i on, ignoring case. It decides between the short,
    // padded and named forms, and the loop moves on by the same amount.
    auto run = [&](int i, QChar c) {
        int k = i;
        while (k < n && pattern[k].toLower() == c)
            ++k;
        return k - i;
    };
    auto pad2 = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    for (int i = 0; i < n;) {
        const QChar c = pattern[i];
        const QChar lc = c.toLower();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int end = int(pattern.indexOf(c, i + 1));
            out += end < 0 ? pattern.mid(i + 1) : pattern.mid(i + 1, end - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        // Has to come before the letter rules, or the 'm' in it would be read as a month or minute
        // and the '/' as the date separator.
        if (pattern.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += t.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += 5;
            continue;
        }
        const int len = run(i, lc);
        if (lc == QLatin1Char('y')) {
            out += len <= 2 ? pad2(d.year() % 100) : QString::number(d.year());
            lastWasHour = false;
        } else if (lc == QLatin1Char('m')) {
            // Only one or two letters can mean minutes; a longer run is a month name even right
            // after the hour. Use n for minutes that do not follow an hour.
            if (lastWasHour && len <= 2) {
                out += len == 2 ? pad2(t.minute()) : QString::number(t.minute());
            } else if (len == 1) {
                out += QString::number(d.month());
            } else if (len == 2) {
                out += pad2(d.month());
            } else {
                // Month and day names come from the default QLocale, so the printed language
                // follows the program's locale settings.
                out += locale.monthName(d.month(), len == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            }
            lastWasHour = false;
        } else if (lc == QLatin1Char('d')) {
            if (len == 1)
                out += QString::number(d.day());
            else if (len == 2)
                out += pad2(d.day());
            else
                out += locale.dayName(d.dayOfWeek(), len == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            lastWasHour = false;
        } else if (lc == QLatin1Char('h')) {
            out += len >= 2 ? pad2(t.hour()) : QString::number(t.hour());
            lastWasHour = true;
        } else if (lc == QLatin1Char('n')) {
            out += len >= 2 ? pad2(t.minute()) : QString::number(t.minute());
            lastWasHour = false;
        } else if (lc == QLatin1Char('s')) {
            out += len >= 2 ? pad2(t.second()) : QString::number(t.second());
            lastWasHour = false;
        } else if (lc == QLatin1Char('z')) {
            // Three letters pad with zeros, so 7 ms print as "007"; fewer print the bare number.
            out += len >= 3 ? QStringLiteral("%1").arg(t.msec(), 3, 10, QLatin1Char('0')) : QString::number(t.msec());
        } else if (c == QLatin1Char('/')) {
            out += QLatin1Char('-'); // the programs' date separator
        } else {
            out += QString(len, c);
        }
        i += len;
    }
    return out;
}

// ================================================================ syntax tree

struct ReportExpression::Node {
    // And and Or are kinds of their own, not Binary, because they may skip their right side while
    // Binary evaluates both sides first.
    enum class Kind { Literal, Name, Unary, Binary, And, Or, Not, Builtin, Registered };
    Kind kind = Kind::Literal;
    QVariant literal;
    ReportExpression::Name name;
    const BuiltinInfo *fallback = nullptr; // a name that may also be a built-in without arguments
    QChar op;                              // Unary: '-'; Binary: + - * / = # (<>) < > l (<=) g (>=)
    const BuiltinInfo *builtin = nullptr;
    // A copy of the entry, not a pointer, so that the node stays valid when the registry changes
    // after parsing.
    ReportFunctions::Entry registered;
    // Children are const and shared, so a finished tree can be shared between copies of an
    // expression without one copy changing another.
    std::vector<std::shared_ptr<const Node>> args;
    // Leaves keep the 1; a node with children gets its depth from setDepth, which also enforces
    // the limit.
    int depth = 1; // of the tree below and including this node
};

using Node = ReportExpression::Node;
using NodePtr = std::shared_ptr<const Node>;

namespace
{

// Declared ahead because the helpers below evaluate their arguments through it, and it calls them
// in turn.
QVariant eval(const Node &n, ReportEvalContext &ctx);

// Tries source and field first, then the full text as one name, so a field whose own name holds a
// dot is still found. The built-in comes last: a field named Date hides a bare DATE, while DATE()
// with parentheses skips this lookup.
QVariant lookupName(const Node &n, ReportEvalContext &ctx)
{
    if (!n.name.qualifier.isEmpty()) {
        if (auto v = ctx.lookup(n.name.qualifier, n.name.name))
            return *v;
    }
    if (auto v = ctx.lookup(QString(), n.name.fullText))
        return *v;
    if (n.fallback) {
        // Builds a temporary call without arguments, so a bare PAGE and PAGE() run through the
        // same code.
        Node call;
        call.kind = Node::Kind::Builtin;
        call.builtin = n.fallback;
        return eval(call, ctx);
    }
    throw ReportError(QStringLiteral("Unknown name \"%1\"").arg(n.name.fullText));
}

// Null rules for all four operators: two nulls give null, except in a '+' that involves text,
// while one null counts as 0 or as empty text. A missing amount therefore does not blank a sum.
QVariant arithmetic(QChar op, const QVariant &a, const QVariant &b)
{
    if (op == QLatin1Char('+')) {
        // One text operand is enough to join instead of add: '2' + 3 gives "23", while '2' * 3
        // gives 6. The other operators always convert to numbers.
        if (isText(a) || isText(b))
            return reportValueText(a) + reportValueText(b);
        if (isNull(a) && isNull(b))
            return QVariant();
        const int ta = a.metaType().id();
        const int tb = b.metaType().id();
        // Only date + number works; number + date and date + date reach toNumber below, which
        // throws for a date.
        if (isDateType(ta) && !isDateType(tb)) {
            const double days = toDays(b);
            // A plain date has no time of day, so part of a day is rounded down: adding 1.5 moves
            // it by 1 day. A date with time takes the fraction in full, to the millisecond.
            if (ta == QMetaType::QDate)
                return a.toDate().addDays(qint64(std::floor(days)));
            return a.toDateTime().addMSecs(qint64(std::llround(days * 86400000.0)));
        }
        return toNumber(a) + toNumber(b);
    }
    if (isNull(a) && isNull(b))
        return QVariant();
    if (op == QLatin1Char('-')) {
        const int ta = a.metaType().id();
        const int tb = b.metaType().id();
        // The difference is in days with a fraction: two stamps 36 hours apart give 1.5.
        if (isDateType(ta) && isDateType(tb))
            return double(toDateTime(b).msecsTo(toDateTime(a))) / 86400000.0;
        if (isDateType(ta)) {
            const double days = toDays(b);
            // ceil before negating equals floor after it, so d - 0.5 and d + -0.5 land on the same
            // day, the one before.
            if (ta == QMetaType::QDate)
                return a.toDate().addDays(-qint64(std::ceil(days)));
            return a.toDateTime().addMSecs(-qint64(std::llround(days * 86400000.0)));
        }
        return toNumber(a) - toNumber(b);
    }
    if (op == QLatin1Char('*'))
        return toNumber(a) * toNumber(b);
    // '/'
    const double d = toNumber(b);
    // Dividing by zero, or by a null that counts as 0, gives null, which prints as empty text
    // instead of stopping the layout.
    if (d == 0.0)
        return QVariant();
    return toNumber(a) / d;
}

// The context moves from row to row and the argument is evaluated again on each, with names
// resolved against the current row. What counts as a row in scope is entirely up to the context.
QVariant aggregate(const Node &n, ReportEvalContext &ctx)
{
    const Node *arg = n.args.empty() ? nullptr : n.args[0].get();
    switch (n.builtin->id) {
    case Builtin::Count: {
        // COUNT without an argument takes the number of rows reported by the context; with one, it
        // counts only the rows where the argument is not null.
        if (!arg)
            return ctx.forEachScopeRow([] {});
        int count = 0;
        ctx.forEachScopeRow([&] {
            if (!isNull(eval(*arg, ctx)))
                ++count;
        });
        return count;
    }
    case Builtin::Sum: {
        double sum = 0;
        // Null rows add 0, and a scope without rows gives 0 rather than null.
        ctx.forEachScopeRow([&] { sum += toNumber(eval(*arg, ctx)); });
        return sum;
    }
    case Builtin::Avg: {
        double sum = 0;
        int count = 0;
        ctx.forEachScopeRow([&] {
            const QVariant v = eval(*arg, ctx);
            if (!isNull(v)) {
                sum += toNumber(v);
                ++count;
            }
        });
        // Null rows are left out of both the sum and the count, so 10, null, 20 average to 15.
        // Without a single value the result is null, which also avoids a division by zero.
        return count ? QVariant(sum / count) : QVariant();
    }
    case Builtin::Min:
    case Builtin::Max: {
        QVariant best;
        const bool wantMax = n.builtin->id == Builtin::Max;
        ctx.forEachScopeRow([&] {
            const QVariant v = eval(*arg, ctx);
            if (isNull(v))
                return;
            // The first non-null value is taken without comparing, since compare would treat the
            // empty start value as 0 and MIN over positive numbers would never move. Going through
            // compare makes dates and text work as well.
            if (isNull(best) || (wantMax ? compare(v, best) > 0 : compare(v, best) < 0))
                best = v;
        });
        return best;
    }
    default:
        return QVariant();
    }
}

QVariant callBuiltin(const Node &n, ReportEvalContext &ctx)
{
    if (isAggregate(n.builtin->id))
        return aggregate(n, ctx);
    // Arguments are evaluated when asked for, not beforehand, and again on each call of the
    // lambda; hence values needed twice are stored first.
    auto arg = [&](int i) { return eval(*n.args[i], ctx); };
    switch (n.builtin->id) {
    case Builtin::Iif:
        // Only the chosen branch is evaluated, so a value error in the other one never shows.
        return toBool(arg(0)) ? arg(1) : arg(2);
    case Builtin::FormatFloat: {
        // The value is checked before the pattern is read: a null gives empty text, not a
        // formatted 0.
        const QVariant v = arg(1);
        if (isNull(v))
            return QString();
        return reportFormatFloat(reportValueText(arg(0)), toNumber(v));
    }
    case Builtin::FormatDateTime: {
        const QVariant v = arg(1);
        if (isNull(v))
            return QString();
        return reportFormatDateTime(reportValueText(arg(0)), toDateTime(v));
    }
    case Builtin::Upper:
        return reportValueText(arg(0)).toUpper();
    case Builtin::Lower:
        return reportValueText(arg(0)).toLower();
    case Builtin::Trim:
        return reportValueText(arg(0)).trimmed();
    case Builtin::Copy: {
        const QString s = reportValueText(arg(0));
        qint64 from = toWhole(arg(1));
        const qint64 count = toWhole(arg(2));
        // Positions start at 1, and a lower start is moved to 1 without shortening the count:
        // COPY('Report', 2, 3) gives "epo", COPY('Report', 0, 2) gives "Re". A count past the end
        // yields what is left.
        if (from < 1)
            from = 1;
        if (count <= 0 || from > s.size())
            return QString();
        return s.mid(from - 1, count);
    }
    case Builtin::Length:
        return int(reportValueText(arg(0)).size());
    case Builtin::Round: {
        const QVariant v = arg(0);
        if (isNull(v))
            return QVariant();
        const qint64 decimals = n.args.size() > 1 ? toWhole(arg(1)) : 0;
        // Clamped while still 64 bits wide, because toWhole can return up to 2^53 and narrowing
        // that to int first would give an arbitrary number of places. Negative places act as 0.
        return roundTo(toNumber(v), int(std::clamp<qint64>(decimals, 0, 15)));
    }
    case Builtin::Abs: {
        const QVariant v = arg(0);
        return isNull(v) ? QVariant() : QVariant(std::fabs(toNumber(v)));
    }
    case Builtin::Str:
        return reportValueText(arg(0));
    case Builtin::Date:
        // The time comes from the context rather than the system, so a context can hold it fixed.
        return ctx.now().date();
    case Builtin::Time:
        return ctx.now().time();
    case Builtin::Now:
        return ctx.now();
    case Builtin::Page:
        return ctx.pageNumber();
    case Builtin::TotalPages:
        return ctx.totalPages();
    case Builtin::Line:
        return ctx.lineNumber();
    default:
        return QVariant();
    }
}

// One recursive step per node; the parser's limit on tree depth bounds the recursion. Errors leave
// as ReportError, through however many levels there are.
QVariant eval(const Node &n, ReportEvalContext &ctx)
{
    switch (n.kind) {
    case Node::Kind::Literal:
        return n.literal;
    case Node::Kind::Name:
        return lookupName(n, ctx);
    case Node::Kind::Unary: {
        const QVariant v = eval(*n.args[0], ctx);
        if (isNull(v))
            return QVariant();
        // A unary plus is not a no-op: it turns text into a number, so +'5' is 5. Null stays null
        // with either sign.
        return n.op == QLatin1Char('-') ? QVariant(-toNumber(v)) : QVariant(toNumber(v));
    }
    case Node::Kind::Not:
        return !toBool(eval(*n.args[0], ctx));
    case Node::Kind::And:
        // The right side is not evaluated when the left one settles the result, so a test on the
        // left can guard a value error on the right. The same holds for Or.
        return toBool(eval(*n.args[0], ctx)) && toBool(eval(*n.args[1], ctx));
    case Node::Kind::Or:
        return toBool(eval(*n.args[0], ctx)) || toBool(eval(*n.args[1], ctx));
    case Node::Kind::Binary: {
        const QVariant a = eval(*n.args[0], ctx);
        const QVariant b = eval(*n.args[1], ctx);
        switch (n.op.unicode()) {
        case '+':
        case '-':
        case '*':
        case '/':
            return arithmetic(n.op, a, b);
        case '=':
            return compare(a, b) == 0;
        case '#':
            return compare(a, b) != 0;
        case '<':
            return compare(a, b) < 0;
        case '>':
            return compare(a, b) > 0;
        case 'l':
            return compare(a, b) <= 0;
        case 'g':
            return compare(a, b) >= 0;
        }
        return QVariant();
    }
    case Node::Kind::Builtin:
        return callBuiltin(n, ctx);
    case Node::Kind::Registered: {
        QVariantList values;
        values.reserve(int(n.args.size()));
        // Arguments are evaluated outside the try block, so a failure in one of them is not blamed
        // on this function.
        for (const NodePtr &a : n.args)
            values << eval(*a, ctx);
        try {
            return n.registered.function(values);
        } catch (const ReportError &) {
            // ReportError is a std::exception too, so this handler must come first; otherwise its
            // message would be wrapped again at every enclosing call.
            throw;
        } catch (const std::exception &e) {
            throw ReportError(QStringLiteral("%1: %2").arg(n.registered.name, QString::fromUtf8(e.what())));
        }
    }
    }
    return QVariant();
}

} // namespace

// ================================================================ parser

class ReportExpressionParser
{
public:
    // Holds references to the text and the result, both of which must outlive the parser. Names
    // and flags are written into the result while the tree is still being built.
    ReportExpressionParser(const QString &text, ReportExpression &out) : s(text), x(out) {}

    // Reads the first token, then one whole expression, and insists that nothing follows. Without
    // the last check "1 2" would quietly evaluate to 1.
    void parse()
    {
        next();
        if (tok.type == Tok::End)
            fail(QStringLiteral("the expression is empty"));
        x.m_root = orExpr();
        if (tok.type != Tok::End)
            fail(QStringLiteral("unexpected \"%1\"").arg(tok.text));
    }

    // Thrown by fail and caught in ReportExpression::parse; a type of its own keeps syntax errors
    // apart from the ReportError of an evaluation.
    struct Failure {
        QString message;
    };

private:
    enum class Tok { End, Number, String, Ident, Bracket, LParen, RParen, Comma, Op };
    struct Token {
        Tok type = Tok::End;
        QString text;
        int pos = 0;
    };

    // Positions are counted from 0 inside and shown from 1. Without an explicit pos the current
    // token is blamed; calls that have already read on pass the earlier position.
    [[noreturn]] void fail(const QString &what, int pos = -1)
    {
        throw Failure{QStringLiteral("%1 at position %2").arg(what).arg((pos < 0 ? tok.pos : pos) + 1)};
    }

    // Loads the next token into tok. The parse methods share one convention: on entry tok is the
    // first token they have not consumed, and on return it is the first one after their part.
    void next()
    {
        const int n = int(s.size());
        while (i < n && s[i].isSpace())
            ++i;
        // The fresh token is of type End, so running out of text needs nothing beyond the early
        // return.
        tok = Token{};
        tok.pos = i;
        if (i >= n)
            return;
        const QChar c = s[i];
        if (c.isDigit()) {
            int k = i;
            while (k < n && s[k].isDigit())
                ++k;
            // A point belongs to the number only when a digit follows it. There is no exponent
            // form: 1e5 is refused just below as a number running into a name.
            if (k < n && s[k] == QLatin1Char('.') && k + 1 < n && s[k + 1].isDigit()) {
                ++k;
                while (k < n && s[k].isDigit())
                    ++k;
            }
            if (k < n && isIdentStart(s[k]))
                fail(QStringLiteral("a number runs into a name"), k);
            tok.type = Tok::Number;
            tok.text = s.mid(i, k - i);
            i = k;
            return;
        }
        if (c == QLatin1Char('\'')) {
            QString v;
            int k = i + 1;
            for (;;) {
                if (k >= n)
                    fail(QStringLiteral("a text in quotes is not closed"));
                if (s[k] == QLatin1Char('\'')) {
                    // A doubled quote stands for one quote inside the text: 'it''s' yields it's.
                    if (k + 1 < n && s[k + 1] == QLatin1Char('\'')) {
                        v += QLatin1Char('\'');
                        k += 2;
                        continue;
                    }
                    break;
                }
                v += s[k++];
            }
            tok.type = Tok::String;
            tok.text = v;
            i = k + 1;
            return;
        }
        if (c == QLatin1Char('[')) {
            // Finds the matching bracket by counting depth and ignoring brackets inside quotes.
            // The content is kept as a name and not parsed, so [Unit Price] works inside an
            // expression.
            int depth = 0;
            int k = i;
            QChar quote;
            for (; k < n; ++k) {
                const QChar ch = s[k];
                if (!quote.isNull()) {
                    if (ch == quote)
                        quote = QChar();
                } else if (ch == QLatin1Char('\'')) {
                    quote = ch;
                } else if (ch == QLatin1Char('[')) {
                    ++depth;
                } else if (ch == QLatin1Char(']')) {
                    if (--depth == 0)
                        break;
                }
            }
            if (k >= n)
                fail(QStringLiteral("a bracket is not closed"));
            tok.type = Tok::Bracket;
            tok.text = s.mid(i + 1, k - i - 1).trimmed();
            i = k + 1;
            return;
        }
        if (isIdentStart(c)) {
            int k = i + 1;
            while (k < n && isIdentChar(s[k]))
                ++k;
            tok.type = Tok::Ident;
            tok.text = s.mid(i, k - i);
            i = k;
            return;
        }
        static const QString twoChar[] = {QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("<="),
                                          QStringLiteral(">=")};
        // The two-character operators are tried first, or "<=" would be split into "<" and "=".
        for (const QString &op : twoChar) {
            if (QStringView(s).mid(i, 2) == op) {
                tok.type = Tok::Op;
                tok.text = op;
                i += 2;
                return;
            }
        }
        switch (c.unicode()) {
        case '(':
            tok.type = Tok::LParen;
            break;
        case ')':
            tok.type = Tok::RParen;
            break;
        case ',':
            tok.type = Tok::Comma;
            break;
        case '+':
        case '-':
        case '*':
        case '/':
        case '=':
        case '<':
        case '>':
            tok.type = Tok::Op;
            break;
        default:
            fail(QStringLiteral("unexpected character \"%1\"").arg(c));
        }
        tok.text = QString(c);
        ++i;
    }

    // Keywords are plain Ident tokens that are recognised only here, in any case. A field with
    // such a name can still be reached in brackets, since that gives a Bracket token.
    bool isKeyword(const char *kw) const
    {
        return tok.type == Tok::Ident && tok.text.compare(QLatin1String(kw), Qt::CaseInsensitive) == 0;
    }
    bool isOp(const char *op) const { return tok.type == Tok::Op && tok.text == QLatin1String(op); }

    // Trees and nesting are kept shallow, so that neither parsing nor
    // evaluating a hostile template can exhaust the stack.
    static constexpr int MaxTreeDepth = 256;
    // Counts guarded calls, not parentheses: each level of parentheses passes orExpr, notExpr and
    // unary and so uses three. Twenty nested levels still parse; the twenty-first fails.
    static constexpr int MaxNesting = 64;

    // Sits in the three methods through which the grammar can re-enter itself: orExpr for
    // parentheses and arguments, notExpr for repeated not, unary for repeated signs. The
    // destructor gives the level back on return.
    struct Nesting {
        ReportExpressionParser *p;
        explicit Nesting(ReportExpressionParser *parser) : p(parser)
        {
            if (++p->nesting > MaxNesting)
                p->fail(QStringLiteral("the expression is nested too deeply"));
        }
        ~Nesting() { --p->nesting; }
    };

    // The nesting count alone is not enough: a long chain such as 1+1+1... is parsed in a loop
    // without nesting, yet gives a tree one level deeper per term. The 257th term of such a chain
    // is refused.
    void setDepth(Node &n)
    {
        int d = 0;
        for (const NodePtr &a : n.args)
            d = qMax(d, a->depth);
        n.depth = d + 1;
        if (n.depth > MaxTreeDepth)
            fail(QStringLiteral("the expression is too long"));
    }

    NodePtr make(Node::Kind kind, std::vector<NodePtr> args, QChar op = QChar())
    {
        auto n = std::make_shared<Node>();
        n->kind = kind;
        n->args = std::move(args);
        n->op = op;
        setDepth(*n);
        return n;
    }

    // Lowest precedence, and the entry point for parentheses and arguments. The levels below it
    // bind ever tighter, down to primary; or and and chains group from the left.
    NodePtr orExpr()
    {
        const Nesting guard(this);
        NodePtr l = andExpr();
        while (isKeyword("or")) {
            next();
            l = make(Node::Kind::Or, {l, andExpr()});
        }
        return l;
    }

    NodePtr andExpr()
    {
        NodePtr l = notExpr();
        while (isKeyword("and")) {
            next();
            l = make(Node::Kind::And, {l, notExpr()});
        }
        return l;
    }

    // Stands above comparison, so not a = b means not (a = b). For the same reason a = not b is a
    // syntax error and needs parentheses.
    NodePtr notExpr()
    {
        const Nesting guard(this);
        if (isKeyword("not")) {
            next();
            return make(Node::Kind::Not, {notExpr()});
        }
        return comparison();
    }

    // Takes at most one operator, so a = b = c stops at the second '=' and is reported as
    // unexpected.
    NodePtr comparison()
    {
        NodePtr l = additive();
        if (tok.type == Tok::Op) {
            QChar op;
            if (isOp("="))
                op = QLatin1Char('=');
            else if (isOp("<>") || isOp("!="))
                op = QLatin1Char('#');
            else if (isOp("<"))
                op = QLatin1Char('<');
            else if (isOp(">"))
                op = QLatin1Char('>');
            else if (isOp("<="))
                op = QLatin1Char('l');
            else if (isOp(">="))
                op = QLatin1Char('g');
            if (!op.isNull()) {
                next();
                l = make(Node::Kind::Binary, {l, additive()}, op);
            }
        }
        return l;
    }

    // The loop groups from the left: 10 - 4 - 3 is (10 - 4) - 3 = 3. A right-recursive version
    // would give 9.
    NodePtr additive()
    {
        NodePtr l = multiplicative();
        while (isOp("+") || isOp("-")) {
            const QChar op = tok.text[0];
            next();
            l = make(Node::Kind::Binary, {l, multiplicative()}, op);
        }
        return l;
    }

    NodePtr multiplicative()
    {
        NodePtr l = unary();
        while (isOp("*") || isOp("/")) {
            const QChar op = tok.text[0];
            next();
            l = make(Node::Kind::Binary, {l, unary()}, op);
        }
        return l;
    }

    // Binds tighter than * and /, and calls itself so that - -2 is accepted.
    NodePtr unary()
    {
        const Nesting guard(this);
        if (isOp("-") || isOp("+")) {
            const QChar op = tok.text[0];
            next();
            return make(Node::Kind::Unary, {unary()}, op);
        }
        return primary();
    }

    // Splits at the first dot only: Orders.Lines.Qty becomes the qualifier Orders and the name
    // Lines.Qty. A dot at either end does not split, and fullText is kept for the second lookup.
    NodePtr nameNode(const QString &full, const BuiltinInfo *fallback)
    {
        auto n = std::make_shared<Node>();
        n->kind = Node::Kind::Name;
        n->name.fullText = full;
        const qsizetype dot = full.indexOf(QLatin1Char('.'));
        if (dot > 0 && dot < full.size() - 1) {
            n->name.qualifier = full.left(dot);
            n->name.name = full.mid(dot + 1);
        } else {
            n->name.name = full;
        }
        n->fallback = fallback;
        // m_names gets only names that must come from the data; one with a built-in to fall back
        // on cannot be called unknown. The page flags are set even though a field of that name may
        // win later, so a needed second pass is not missed.
        if (!fallback)
            x.m_names.append(n->name);
        else if (fallback->id == Builtin::TotalPages)
            x.m_flags |= ReportExpression::UsesTotalPages;
        else if (fallback->id == Builtin::Page)
            x.m_flags |= ReportExpression::UsesPage;
        return n;
    }

    NodePtr primary()
    {
        // A copy, because next() overwrites tok while the old token is still needed for its text
        // and position.
        const Token t = tok;
        switch (t.type) {
        case Tok::Number: {
            next();
            auto n = std::make_shared<Node>();
            n->kind = Node::Kind::Literal;
            bool ok = false;
            // Whole numbers stay integers; one too long for 64 bits makes toLongLong fail and
            // becomes a double instead.
            if (!t.text.contains(QLatin1Char('.'))) {
                const qlonglong v = t.text.toLongLong(&ok);
                if (ok)
                    n->literal = v;
            }
            if (!ok)
                n->literal = t.text.toDouble();
            return n;
        }
        case Tok::String: {
            next();
            auto n = std::make_shared<Node>();
            n->kind = Node::Kind::Literal;
            n->literal = t.text;
            return n;
        }
        case Tok::Bracket:
            next();
            if (t.text.isEmpty())
                fail(QStringLiteral("empty brackets"), t.pos);
            // Passing no fallback means that [PAGE] within an expression is always a field. A text
            // of "[PAGE]" still prints the page number, because ReportText strips that outer
            // bracket first.
            return nameNode(t.text, nullptr);
        case Tok::LParen: {
            next();
            NodePtr inner = orExpr();
            if (tok.type != Tok::RParen)
                fail(QStringLiteral("\")\" expected"));
            next();
            return inner;
        }
        case Tok::Ident: {
            if (isKeyword("and") || isKeyword("or") || isKeyword("not"))
                fail(QStringLiteral("unexpected \"%1\"").arg(t.text));
            next();
            if (tok.type == Tok::LParen)
                return call(t);
            const BuiltinInfo *b = findBuiltin(t.text);
            // Only built-ins that take no arguments qualify as a fallback; a bare SUM remains an
            // ordinary name.
            return nameNode(t.text, b && b->maxArgs == 0 ? b : nullptr);
        }
        case Tok::End:
            fail(QStringLiteral("the expression ends too early"));
        default:
            fail(QStringLiteral("unexpected \"%1\"").arg(t.text));
        }
    }

    // Entered with tok on the opening parenthesis. Arguments are parsed before the function is
    // checked, so an error inside them is reported ahead of an unknown function or a wrong count.
    NodePtr call(const Token &name)
    {
        next(); // '('
        std::vector<NodePtr> args;
        const BuiltinInfo *b = findBuiltin(name.text);
        const bool aggregate = b && isAggregate(b->id);
        if (aggregate) {
            // Two aggregates may stand side by side, as in SUM(a) / SUM(b), but not one within the
            // other, even with another function between them. The flag is therefore cleared only
            // after the closing parenthesis.
            if (inAggregate)
                fail(QStringLiteral("%1 inside another sum or count").arg(name.text.toUpper()), name.pos);
            inAggregate = true;
        }
        if (tok.type != Tok::RParen) {
            for (;;) {
                args.push_back(orExpr());
                if (tok.type == Tok::Comma) {
                    next();
                    continue;
                }
                break;
            }
        }
        if (tok.type != Tok::RParen)
            fail(QStringLiteral("\")\" or \",\" expected"));
        next();
        if (aggregate)
            inAggregate = false;

        auto n = std::make_shared<Node>();
        n->args = std::move(args);
        // This node is not built by make(), so the depth has to be set by hand, or long nested
        // calls would escape the limit.
        setDepth(*n);
        const int count = int(n->args.size());
        if (b) {
            if (count < b->minArgs || count > b->maxArgs)
                fail(QStringLiteral("%1 takes %2 argument(s), not %3")
                         .arg(QLatin1String(b->name))
                         .arg(b->minArgs == b->maxArgs ? QString::number(b->minArgs)
                                                       : QStringLiteral("%1 to %2").arg(b->minArgs).arg(b->maxArgs))
                         .arg(count),
                     name.pos);
            n->kind = Node::Kind::Builtin;
            n->builtin = b;
            if (aggregate)
                x.m_flags |= ReportExpression::HasAggregate;
            if (b->id == Builtin::TotalPages)
                x.m_flags |= ReportExpression::UsesTotalPages;
            if (b->id == Builtin::Page)
                x.m_flags |= ReportExpression::UsesPage;
            return n;
        }
        const ReportFunctions::Entry *e = ReportFunctions::find(name.text);
        if (!e)
            fail(QStringLiteral("unknown function \"%1\"").arg(name.text), name.pos);
        if (count < e->minArgs || (e->maxArgs >= 0 && count > e->maxArgs))
            fail(QStringLiteral("%1 does not take %2 argument(s)").arg(e->name).arg(count), name.pos);
        n->kind = Node::Kind::Registered;
        n->registered = *e;
        return n;
    }

    const QString &s;
    ReportExpression &x;
    int i = 0;
    Token tok;
    bool inAggregate = false;
    int nesting = 0;
};

ReportExpression::ReportExpression() = default;

// On failure the half-built expression is dropped and the message goes to error, which may be
// null. Check the returned optional, not the message.
std::optional<ReportExpression> ReportExpression::parse(const QString &text, QString *error)
{
    ReportExpression x;
    x.m_text = text;
    try {
        ReportExpressionParser(text, x).parse();
    } catch (const ReportExpressionParser::Failure &f) {
        if (error)
            *error = QStringLiteral("Expression \"%1\": %2").arg(text, f.message);
        return std::nullopt;
    }
    return x;
}

// An expression that was never parsed evaluates to null instead of failing. A ReportError from
// inside passes on to the caller.
QVariant ReportExpression::evaluate(ReportEvalContext &context) const
{
    if (!m_root)
        return QVariant();
    return eval(*m_root, context);
}

// ================================================================ text with brackets

namespace
{

// A bracket's text that may be a name holding blanks or operators.
bool mayBeWholeName(const QString &inner)
{
    // Quotes, brackets, parentheses and commas mark a real expression. Blanks and operators do
    // not, so "Net-Total" is accepted as a possible column name.
    for (QChar c : inner)
        if (c == QLatin1Char('\'') || c == QLatin1Char('[') || c == QLatin1Char(']') || c == QLatin1Char('(') ||
            c == QLatin1Char(')') || c == QLatin1Char(','))
            return false;
    return true;
}

bool isPlainIdentifier(const QString &inner)
{
    if (inner.isEmpty() || !isIdentStart(inner[0]))
        return false;
    for (QChar c : inner)
        if (!isIdentChar(c))
            return false;
    return true;
}

// The full text goes first and the split at the first dot second, the other way round from
// lookupName, since here the text as a whole is presumed to be one name.
std::optional<QVariant> lookupWholeName(const QString &whole, ReportEvalContext &ctx)
{
    if (auto v = ctx.lookup(QString(), whole))
        return v;
    const qsizetype dot = whole.indexOf(QLatin1Char('.'));
    if (dot > 0 && dot < whole.size() - 1)
        return ctx.lookup(whole.left(dot), whole.mid(dot + 1));
    return std::nullopt;
}

// A known name wins over the expression: [Net-Total] prints the column of that name if there is
// one, and the difference of Net and Total otherwise. The choice is made at each evaluation, as
// only the context knows the names.
QVariant pieceValue(const ReportText::Piece &p, ReportEvalContext &ctx)
{
    if (!p.wholeName.isEmpty()) {
        if (auto v = lookupWholeName(p.wholeName, ctx))
            return *v;
        // With no expression to fall back on, the syntax error kept from parsing is thrown now,
        // since it explains more than an unknown name.
        if (!p.expression.isValid())
            throw ReportError(p.syntaxError.isEmpty() ? QStringLiteral("Unknown name \"%1\"").arg(p.wholeName)
                                                      : p.syntaxError);
    }
    return p.expression.evaluate(ctx);
}

} // namespace

// Splits at the outermost brackets only. "Total: [SUM([Price])]" gives the literal "Total: " and
// the expression SUM([Price]). A ']' outside brackets is ordinary text, while a '[' without its
// partner is an error.
std::optional<ReportText> ReportText::parse(const QString &text, QString *error)
{
    ReportText out;
    QString literal;
    const int n = int(text.size());
    for (int i = 0; i < n;) {
        const QChar c = text[i];
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        int depth = 0;
        int k = i;
        QChar quote;
        for (; k < n; ++k) {
            const QChar ch = text[k];
            if (!quote.isNull()) {
                if (ch == quote)
                    quote = QChar();
            } else if (ch == QLatin1Char('\'') && depth > 0) {
                quote = ch;
            } else if (ch == QLatin1Char('[')) {
                ++depth;
            } else if (ch == QLatin1Char(']')) {
                if (--depth == 0)
                    break;
            }
        }
        if (k >= n) {
            if (error)
                *error = QStringLiteral("Text \"%1\": the bracket at position %2 is not closed.")
                             .arg(text, QString::number(i + 1));
            return std::nullopt;
        }
        const QString inner = text.mid(i + 1, k - i - 1).trimmed();
        if (!literal.isEmpty()) {
            out.m_pieces.append(Piece{literal, {}, {}, {}});
            literal.clear();
        }
        Piece p;
        QString exprError;
        // The error is kept aside at first, because a bracket such as [Unit Price] fails as an
        // expression and is still a valid name.
        auto expr = inner.isEmpty() ? std::nullopt : ReportExpression::parse(inner, &exprError);
        if (expr) {
            p.expression = *expr;
            // For a plain identifier the expression performs the same lookup itself, including the
            // fallback to a built-in, so no whole name is needed.
            if (!isPlainIdentifier(inner) && mayBeWholeName(inner))
                p.wholeName = inner;
        } else if (!inner.isEmpty() && mayBeWholeName(inner)) {
            // Parsing succeeds here even though the name may not exist; that shows only in
            // pieceValue, once a context is there to ask.
            p.wholeName = inner;
            p.syntaxError = exprError;
        } else {
            if (error)
                *error = inner.isEmpty() ? QStringLiteral("Text \"%1\": empty brackets at position %2.")
                                               .arg(text, QString::number(i + 1))
                                         : exprError;
            return std::nullopt;
        }
        out.m_pieces.append(p);
        i = k + 1;
    }
    if (!literal.isEmpty())
        out.m_pieces.append(Piece{literal, {}, {}, {}});
    return out;
}

// The format applies to the bracket values only; literal text between them is copied as it stands.
QString ReportText::evaluate(ReportEvalContext &context, const ReportValueFormat &format) const
{
    QString out;
    for (const Piece &p : m_pieces) {
        if (!p.expression.isValid() && p.wholeName.isEmpty())
            out += p.literal;
        else
            out += reportValueText(pieceValue(p, context), format);
    }
    return out;
}

// A text made of one bracket and nothing else keeps its type, so a number stays a number. With
// anything around the bracket, even a blank, the result is text; an empty text gives null.
QVariant ReportText::evaluateValue(ReportEvalContext &context) const
{
    if (m_pieces.size() == 1 && (m_pieces[0].expression.isValid() || !m_pieces[0].wholeName.isEmpty()))
        return pieceValue(m_pieces[0], context);
    if (m_pieces.isEmpty())
        return QVariant();
    return evaluate(context);
}

// A text without pieces is constant as well. A bracket that is only a whole name has no valid
// expression, hence the second test.
bool ReportText::isConstant() const
{
    for (const Piece &p : m_pieces)
        if (p.expression.isValid() || !p.wholeName.isEmpty())
            return false;
    return true;
}

bool ReportText::usesTotalPages() const
{
    for (const Piece &p : m_pieces)
        if (p.expression.usesTotalPages())
            return true;
    return false;
}

bool ReportText::usesPage() const
{
    for (const Piece &p : m_pieces)
        if (p.expression.usesPage())
            return true;
    return false;
}

bool ReportText::hasAggregate() const
{
    for (const Piece &p : m_pieces)
        if (p.expression.hasAggregate())
            return true;
    return false;
}

// ================================================================ contexts

int ReportEvalContext::forEachScopeRow(const std::function<void()> &)
{
    // A context without rows of its own: COUNT and SUM give 0, and AVG, MIN and MAX give null.
    return 0;
}

QDateTime ReportEvalContext::now()
{
    // Goes through Clock rather than QDateTime directly, so that whichever clock is current also
    // decides the printed time.
    return Clock::current().now();
}

// Keys are case-folded here and again in lookup; a key stored any other way would not be found.
void ReportMapContext::setVariable(const QString &name, const QVariant &value)
{
    m_variables.insert(name.toCaseFolded(), value);
}

void ReportMapContext::setField(const QString &name, const QVariant &value, const QString &source)
{
    // A field with a source is stored twice, as source.name and as the bare name. When two sources
    // share a field name, the bare name gives the one set last, while the qualified names stay
    // apart.
    if (!source.isEmpty())
        m_fields.insert((source + QLatin1Char('.') + name).toCaseFolded(), value);
    m_fields.insert(name.toCaseFolded(), value);
}

// Replaces all rows. It must not be called from within forEachScopeRow, where m_rowInScope points
// into this list.
void ReportMapContext::setRows(const QList<QHash<QString, QVariant>> &rows)
{
    m_rows.clear();
    for (const auto &row : rows) {
        QHash<QString, QVariant> folded;
        for (auto it = row.begin(); it != row.end(); ++it)
            folded.insert(it.key().toCaseFolded(), it.value());
        m_rows.append(folded);
    }
}

// An empty optional means the name is unknown, which is different from a known name whose value is
// null; lookupName relies on this to go on to its next step. The order is current row, fields,
// variables.
std::optional<QVariant> ReportMapContext::lookup(const QString &qualifier, const QString &name)
{
    const QString key = qualifier.isEmpty() ? name.toCaseFolded()
                                            : (qualifier + QLatin1Char('.') + name).toCaseFolded();
    if (m_rowInScope) {
        // Rows hold bare names only, so a qualifier is dropped here: inside an aggregate,
        // Orders.Price finds the row's Price whatever the source is called.
        auto it = m_rowInScope->constFind(qualifier.isEmpty() ? key : name.toCaseFolded());
        if (it != m_rowInScope->constEnd())
            return *it;
    }
    if (auto it = m_fields.constFind(key); it != m_fields.constEnd())
        return *it;
    // Variables belong to no source, so a qualified name never reaches them.
    if (qualifier.isEmpty())
        if (auto it = m_variables.constFind(key); it != m_variables.constEnd())
            return *it;
    return std::nullopt;
}

int ReportMapContext::forEachScopeRow(const std::function<void()> &perRow)
{
    // The earlier row and line are put back afterwards, also when perRow throws. Otherwise names
    // evaluated after an aggregate would still read its last row.
    const auto *saved = m_rowInScope;
    const int savedLine = m_line;
    try {
        int line = 0;
        // Iterating over the const list avoids a detach, so the address taken of each row stays
        // that of the stored one.
        for (const auto &row : std::as_const(m_rows)) {
            m_rowInScope = &row;
            m_line = ++line;
            perRow();
        }
    } catch (...) {
        m_rowInScope = saved;
        m_line = savedLine;
        throw;
    }
    m_rowInScope = saved;
    m_line = savedLine;
    return int(m_rows.size());
}

QDateTime ReportMapContext::now()
{
    // A valid m_now takes the place of the clock, which makes DATE, TIME and NOW repeatable.
    return m_now.isValid() ? m_now : ReportEvalContext::now();
}
