/*
 * Joins SQL conditions together with their bound values, keeping placeholder names distinct so
 * that a value of one side cannot land in the other side's text. One scanner finds the
 * placeholders, and both the listing and the renaming of names run on it, so they agree on what a
 * placeholder is. andWith and orWith differ only in the operators they hand to combine, which
 * leaves both operands untouched and returns a new condition.
 */
#include "platform/db/SqlCondition.h"

#include <QHash>
#include <QSet>

namespace
{
QString bareName(const QString &name)
{
    return name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
}

// Characters of a placeholder name, as the SQL driver reads them.
bool isNameChar(QChar ch)
{
    const char16_t u = ch.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
}

// Walks `sql` and calls `onPlaceholder(start, length)` for every placeholder
// (start at its ':', length including it).
template <typename F> void scanPlaceholders(const QString &sql, F onPlaceholder)
{
    const qsizetype n = sql.size();
    // Null outside quotes, else the character that ends the quoted part. A doubled quote closes
    // the literal and at once reopens it, so 'it''s :x' hides :x.
    QChar closingQuote;
    qsizetype i = 0;
    while (i < n) {
        const QChar ch = sql.at(i);
        if (!closingQuote.isNull()) {
            if (ch == closingQuote)
                closingQuote = QChar();
            ++i;
            continue;
        }
        // In a::text the first colon has no name character after it and the second has a colon
        // before it, so neither starts a placeholder.
        if (ch == QLatin1Char(':') && (i == 0 || sql.at(i - 1) != QLatin1Char(':')) && i + 1 < n &&
            isNameChar(sql.at(i + 1))) {
            qsizetype end = i + 2;
            while (end < n && isNameChar(sql.at(end)))
                ++end;
            onPlaceholder(i, end - i);
            i = end;
            continue;
        }
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"') || ch == QLatin1Char('`'))
            closingQuote = ch;
        ++i;
    }
}

QString joinExplain(const QString &a, const QString &b, const QString &op)
{
    if (a.trimmed().isEmpty())
        return b;
    if (b.trimmed().isEmpty())
        return a;
    return a + op + b;
}
} // namespace

SqlCondition::SqlCondition(const QString &text, const SqlParams &params, const QString &explain)
    : m_text(text), m_explain(explain)
{
    m_params.reserve(params.size());
    // Names are stored bare to match what placeholders() returns, since combine compares the two
    // directly.
    for (const auto &p : params)
        m_params.append({bareName(p.first), p.second});
}

SqlCondition SqlCondition::always()
{
    return SqlCondition(QStringLiteral("1=1"));
}

bool SqlCondition::isEmpty() const
{
    return m_text.trimmed().isEmpty();
}

QString SqlCondition::textOrTrue() const
{
    return isEmpty() ? QStringLiteral("1=1") : m_text;
}

SqlCondition SqlCondition::andWith(const SqlCondition &other) const
{
    return combine(other, QStringLiteral(" and "), QStringLiteral(" And "));
}

SqlCondition SqlCondition::orWith(const SqlCondition &other) const
{
    return combine(other, QStringLiteral(" or "), QStringLiteral(" Or "));
}

QStringList SqlCondition::placeholders(const QString &sql)
{
    QStringList names;
    scanPlaceholders(sql, [&](qsizetype start, qsizetype len) {
        const QString name = sql.mid(start + 1, len - 1);
        if (!names.contains(name))
            names.append(name);
    });
    return names;
}

QString SqlCondition::renamePlaceholders(const QString &sql, const QHash<QString, QString> &renames)
{
    if (renames.isEmpty())
        return sql;
    QString out;
    out.reserve(sql.size() + 16);
    // End of the source text already written out. A placeholder that keeps its name does not move
    // it and is copied later with the text around it: renaming x to x_2 turns "a=:x and b=:y" into
    // "a=:x_2 and b=:y".
    qsizetype copied = 0;
    scanPlaceholders(sql, [&](qsizetype start, qsizetype len) {
        const auto it = renames.constFind(sql.mid(start + 1, len - 1));
        if (it == renames.constEnd())
            return;
        out += QStringView(sql).mid(copied, start - copied);
        out += QLatin1Char(':') + it.value();
        copied = start + len;
    });
    out += QStringView(sql).mid(copied);
    return out;
}

SqlCondition SqlCondition::combine(const SqlCondition &other, const QString &sqlOp,
                                   const QString &explainOp) const
{
    // An empty side is dropped whole, its values and explanation included.
    if (other.isEmpty())
        return *this;
    if (isEmpty())
        return other;

    // Names in use on either side, letter case ignored.
    QSet<QString> leftNames;
    for (const auto &p : m_params)
        leftNames.insert(p.first.toLower());
    for (const QString &n : placeholders(m_text))
        leftNames.insert(n.toLower());

    // Text and values are both searched, as a name may occur in only one of them and still clash.
    QStringList rightNames = placeholders(other.m_text);
    for (const auto &p : other.m_params)
        if (!rightNames.contains(p.first))
            rightNames.append(p.first);

    // Holds the right side's names too, so a new name cannot hit one of them: with id on the left
    // and id and id_2 on the right, id becomes id_3.
    QSet<QString> taken = leftNames;
    for (const QString &n : rightNames)
        taken.insert(n.toLower());

    QHash<QString, QString> renames;
    for (const QString &n : rightNames) {
        if (!leftNames.contains(n.toLower()))
            continue;
        for (int k = 2;; ++k) {
            const QString candidate = n + QLatin1Char('_') + QString::number(k);
            if (!taken.contains(candidate.toLower())) {
                // Reserved at once, since right names that differ only in case are renamed
                // separately: a and A become a_2 and A_3.
                taken.insert(candidate.toLower());
                renames.insert(n, candidate);
                break;
            }
        }
    }

    SqlCondition result;
    // Without the parentheses, "a=1 or b=2" joined by "and" with "c=3" would group as b=2 and c=3
    // first.
    result.m_text = QLatin1Char('(') + m_text + QLatin1Char(')') + sqlOp + QLatin1Char('(') +
                    renamePlaceholders(other.m_text, renames) + QLatin1Char(')');
    result.m_params = m_params;
    for (const auto &p : other.m_params)
        result.m_params.append({renames.value(p.first, p.first), p.second});
    result.m_explain = joinExplain(m_explain, other.m_explain, explainOp);
    return result;
}
