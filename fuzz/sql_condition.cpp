// SqlCondition placeholders: finding them as the SQL driver reads them,
// renaming them, and combining two conditions with andWith/orWith. For two
// conditions whose texts close their quotes and whose values are exactly
// their placeholders, the combination keeps the left side as it was, renames
// only the right side's clashing names, and keeps every value on its
// placeholder: each placeholder of the result has exactly one value, the
// value its side gave it.
//
// Input: left text, 0x1f, right text, 0x1f, one byte choosing "and"/"or".
#include "FuzzSupport.h"

#include "platform/db/SqlCondition.h"

#include <QSet>

namespace
{

// True when a placeholder written after the text is still read as one, i.e.
// the text leaves no quote open.
bool closesItsQuotes(const QString &sql)
{
    return SqlCondition::placeholders(sql + QStringLiteral(" :zzProbe")).contains(QStringLiteral("zzProbe"));
}

// A condition binding each placeholder to a distinct value.
SqlCondition bound(const QString &sql, int firstValue, QHash<QString, int> *values)
{
    SqlParams params;
    int v = firstValue;
    for (const QString &name : SqlCondition::placeholders(sql)) {
        params.append({name, v});
        values->insert(name, v);
        ++v;
    }
    return SqlCondition(sql, params);
}

QString lower(const QString &s)
{
    return s.toLower();
}

} // namespace

FUZZ_QT_INIT(Core)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts = fuzz::splitInput(data, size, 3);
    const QString left = QString::fromUtf8(parts[0]);
    const QString right = QString::fromUtf8(parts[1]);
    const bool useOr = !parts[2].isEmpty() && (parts[2][0] & 1);

    // Renaming nothing changes nothing; renaming back restores the text.
    const QStringList rightNames = SqlCondition::placeholders(right);
    FUZZ_CHECK(SqlCondition::renamePlaceholders(right, {}) == right, QStringLiteral("empty rename changed the text"));
    for (const QString &n : rightNames)
        FUZZ_CHECK(!n.isEmpty(), QStringLiteral("an empty placeholder name"));

    QHash<QString, int> leftValues, rightValues;
    const SqlCondition a = bound(left, 0, &leftValues);
    const SqlCondition b = bound(right, 100000, &rightValues);
    const SqlCondition c = useOr ? a.orWith(b) : a.andWith(b);

    if (a.isEmpty() || b.isEmpty()) {
        if (!(a.isEmpty() && b.isEmpty()))
            FUZZ_CHECK(c.text() == (a.isEmpty() ? b.text() : a.text()),
                       QStringLiteral("an empty side changed the other"));
        return 0;
    }
    if (!closesItsQuotes(left) || !closesItsQuotes(right))
        return 0; // no text the program writes

    const QString prefix = QLatin1Char('(') + left + QLatin1Char(')') + (useOr ? QStringLiteral(" or ") : QStringLiteral(" and ")) +
                           QLatin1Char('(');
    FUZZ_CHECK(c.text().startsWith(prefix) && c.text().endsWith(QLatin1Char(')')),
               QStringLiteral("the left side changed: %1").arg(c.text()));
    const QString renamedRight = c.text().mid(prefix.size()).chopped(1);

    // The right side's placeholders map one to one, in order, onto the new ones.
    const QStringList newNames = SqlCondition::placeholders(renamedRight);
    FUZZ_CHECK(newNames.size() == rightNames.size(),
               QStringLiteral("placeholders %1 became %2").arg(rightNames.join(u','), newNames.join(u',')));
    QHash<QString, QString> back;
    QSet<QString> leftLower;
    for (const QString &n : leftValues.keys())
        leftLower.insert(lower(n));
    for (qsizetype i = 0; i < newNames.size(); ++i) {
        const QString &oldName = rightNames[i];
        const QString &newName = newNames[i];
        if (oldName != newName) {
            FUZZ_CHECK(leftLower.contains(lower(oldName)), QStringLiteral("renamed %1 without a clash").arg(oldName));
            back.insert(newName, oldName);
        }
        FUZZ_CHECK(!leftLower.contains(lower(newName)),
                   QStringLiteral("%1 still clashes with the left side").arg(newName));
    }
    FUZZ_CHECK(SqlCondition::renamePlaceholders(renamedRight, back) == right,
               QStringLiteral("renaming back does not restore the right side"));

    // Every placeholder of the result has exactly one value: its side's.
    QHash<QString, int> params;
    for (const auto &p : c.params()) {
        FUZZ_CHECK(!params.contains(p.first), QStringLiteral("the value of %1 is bound twice").arg(p.first));
        params.insert(p.first, p.second.toInt());
    }
    for (const QString &n : SqlCondition::placeholders(c.text()))
        FUZZ_CHECK(params.contains(n), QStringLiteral("placeholder %1 has no value").arg(n));
    for (auto it = leftValues.cbegin(); it != leftValues.cend(); ++it)
        FUZZ_CHECK(params.value(it.key(), -1) == it.value(), QStringLiteral("left %1 lost its value").arg(it.key()));
    for (qsizetype i = 0; i < newNames.size(); ++i)
        FUZZ_CHECK(params.value(newNames[i], -1) == rightValues.value(rightNames[i]),
                   QStringLiteral("right %1 (now %2) lost its value").arg(rightNames[i], newNames[i]));
    return 0;
}
