#pragma once
#include "platform/db/Sql.h"

#include <QHash>
#include <QString>
#include <QStringList>

// A where condition as it travels between windows: SQL text with named
// placeholders (":name"), the values bound to them, and a readable
// explanation for the operator. The text only ever holds column names and
// placeholders written by the program; every value typed or picked by a user
// is one of the bound values.
//
// Conditions combine with andWith/orWith: both sides are parenthesised, an
// empty side yields the other side unchanged, and placeholder names stay
// unique: a name of the right side that the left side already uses (letter
// case ignored) is renamed, in the right side's text and values alike, to
// "<name>_<n>" with the smallest n from 2 that is still free.
class SqlCondition
{
public:
    // The empty condition: no restriction, nothing to bind.
    SqlCondition() = default;
    // Parameter names may be given with or without their leading ':'.
    explicit SqlCondition(const QString &text, const SqlParams &params = {}, const QString &explain = {});

    // The condition that holds for every row ("1=1"), for places that need a
    // text where there is no restriction.
    static SqlCondition always();

    const QString &text() const { return m_text; }
    // Parameter names without their leading ':'.
    const SqlParams &params() const { return m_params; }
    const QString &explain() const { return m_explain; }
    // True when the text is empty or only blanks.
    bool isEmpty() const;
    // The text, or "1=1" for the empty condition (to fill a "where %s").
    QString textOrTrue() const;

    void setExplain(const QString &explain) { m_explain = explain; }

    // (this) and (other); the explanations are joined with " And ".
    SqlCondition andWith(const SqlCondition &other) const;
    // (this) or (other); the explanations are joined with " Or ".
    SqlCondition orWith(const SqlCondition &other) const;

    // The placeholder names of an SQL text in order of first appearance, read
    // the way the SQL driver reads them: ':' followed by letters, digits and
    // '_', not inside '…' or "…" and not part of a '::' cast.
    static QStringList placeholders(const QString &sql);
    // `sql` with every placeholder named in `renames` (old name → new name,
    // exact spelling) written with its new name; everything else unchanged.
    static QString renamePlaceholders(const QString &sql, const QHash<QString, QString> &renames);

private:
    SqlCondition combine(const SqlCondition &other, const QString &sqlOp, const QString &explainOp) const;

    QString m_text;
    SqlParams m_params;
    QString m_explain;
};
