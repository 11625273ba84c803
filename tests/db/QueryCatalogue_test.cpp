// The query catalogue lint: every row of QueryCatalogue() on a fresh template
// database. Its key and field rows exist; its SQL runs with the default
// condition and with the condition of every quick-search field, and a
// summary's conditions and drill keys also run on its list's SQL (the drill
// hands them on); every column the window reads is returned; footer columns
// are field rows; named parameters bind, Null or typed; a window that takes a
// condition has the advanced search's condition rows, which run on its SQL.
// It prints how many drill targets open a window.
#include "PgTest.h"
#include "apps/backoffice/windows/BackOfficeWindows.h"
#include "core/framework/FilterWhere.h"
#include "core/routines/DmQel.h"
#include "core/routines/SqlDictionary.h"
#include "core/windows/MainMenuTable.h"
#include "core/windows/WindowRegistry.h"
#include "documents/engine/BillCatalogue.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlCondition.h"
#include "queries/base/QueryCatalogue.h"
#include "queries/base/QuickSearch.h"

#include <QRegularExpression>
#include <QSet>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>
#include <functional>
#include <stdexcept>

namespace
{

// What one trial run left behind. An empty error means the statement ran; after a failure the
// column list and the record stay empty, so callers look at the error before they check columns.
struct Result {
    QStringList columns; // lower case
    // Kept beside the plain names because lintDrill needs each column's type, which it takes from
    // here to bind drill keys.
    QSqlRecord record;
    QString error;
};

Result run(const QSqlDatabase &db, const QString &sql, const SqlParams &params)
{
    Result r;
    // A statement that throws is turned into text here, so one broken query becomes one named
    // fault and the lint goes on with the next check instead of ending the test.
    try {
        QSqlQuery q = sqlExec(db, sql, params);
        // The record describes the result's columns even when no row comes back, so the columns
        // can be checked on tables that hold no data.
        r.record = q.record();
        for (int i = 0; i < r.record.count(); ++i)
            r.columns << r.record.fieldName(i).toLower();
    } catch (const std::exception &e) {
        r.error = QString::fromUtf8(e.what());
    }
    return r;
}

// A value of the type of a result column, not NULL, so that a key bound with
// it meets the list's expression with the summary's type.
QVariant sampleOf(const QMetaType &type)
{
    // The number types share the value 0, and a type not listed here falls to the text "x". The
    // value itself is of no interest, since only whether the comparison is valid SQL matters, not
    // which rows it finds.
    switch (type.id()) {
    case QMetaType::QDate:
        return QDate(2000, 1, 1);
    case QMetaType::QDateTime:
        return QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    case QMetaType::QTime:
        return QTime(0, 0);
    case QMetaType::Bool:
        return false;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return 0;
    default:
        return QStringLiteral("x");
    }
}

// The condition one quick-search field writes with a sample value of its
// operator (a date field as a whole range on its column); a reason in
// `error` when it writes none.
SqlCondition fieldCondition(const TQueryField &f, QString &error)
{
    QList<TQuickControl> controls;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (f.Operator == qsoDateBegin || f.Operator == qsoDateEnd) {
        // Both ends are written whichever end the field stands for, so a begin field and an end
        // field of the same column give the same condition: from today to today.
        controls << TQuickControl{f.Column, f.Caption, qsoDateBegin, today, true}
                 << TQuickControl{f.Column, f.Caption, qsoDateEnd, today, true};
    } else {
        QString value = QStringLiteral("x");
        // This range test leans on the order of the operator constants: what lies between
        // qsoNumberEqual and qsoLessEqual is given a number. A text operator added between the two
        // would be tried with "1" instead of "x", and a number operator added outside them with
        // "x".
        if (f.Operator >= qsoNumberEqual && f.Operator <= qsoLessEqual)
            value = QStringLiteral("1");
        else if (f.Operator == qsoCategory)
            value = QStringLiteral("01");
        controls << TQuickControl{f.Column, f.Caption, f.Operator, value, true};
    }
    const QList<TFilterConditionRow> rows = QuickFilterRows(controls);
    // No rows means that the operator is unknown to the quick search or drops the sample value.
    // Without this test the empty condition would run as if the field had been checked; operator
    // 99 in the test below ends here.
    if (rows.isEmpty()) {
        error = QStringLiteral("operator %1 writes no condition").arg(f.Operator);
        return {};
    }
    try {
        return BuildFilterWhere(rows);
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        return {};
    }
}

// The named placeholders of a text (":Name", not the "::" of a cast).
QSet<QString> placeholders(const QString &sql)
{
    // The character before the colon decides. In "x::date" the second colon follows a colon and
    // the first is not followed by a letter, so neither matches; in 'HH24:MI' the colon follows a
    // digit, so MI is not taken for a parameter. ":BeginDate" after a blank gives "begindate".
    static const QRegularExpression re(QStringLiteral("(?<![:\\w]):([A-Za-z_]\\w*)"));
    QSet<QString> names;
    for (auto it = re.globalMatch(sql); it.hasNext();)
        names.insert(it.next().captured(1).toLower());
    return names;
}

// Returns what is missing, not whether it is there: an empty string when the column is in the
// list, else the column's name as the caller spelled it. Only the name asked for is lowered, so
// the list must already be lower case, as run() leaves it. An empty name gives an empty string
// either way and is never reported.
QString contains(const QStringList &columns, const QString &column)
{
    return columns.contains(column.toLower()) ? QString() : column;
}

// Checks a set of catalogue rows against one database and gathers the faults as text. The rows are
// copied in, so a test can pass doctored ones, and drill targets are looked up among these rows
// and not in the global catalogue.
class Lint
{
public:
    Lint(const QSqlDatabase &db, const QList<TQueryRow> &rows) : m_db(db), m_rows(rows) {}

    // Faults are added to the member list, which is not cleared first, so a second call on the
    // same object would name each of them twice. The tests build a new Lint for every set of rows.
    QStringList faults()
    {
        for (const TQueryRow &row : m_rows)
            lintRow(row);
        return m_faults;
    }

    // Every window a row opens (list, document), each named once.
    QStringList targets() const
    {
        QStringList names;
        const auto add = [&names](const QString &n) {
            if (!n.isEmpty() && !names.contains(n))
                names << n;
        };
        for (const TQueryRow &row : m_rows) {
            add(row.Drill.Target);
            // The single routing target is read only for these two ways of routing. The prefix
            // target and the table below are taken whatever the way, since add() drops empty names
            // and an empty table adds nothing.
            if (row.Routing.How == TQueryRouting::Fixed || row.Routing.How == TQueryRouting::NumberContains)
                add(row.Routing.Target);
            add(row.Routing.PrefixTarget);
            for (const auto &p : row.Routing.Table)
                add(p.second);
            // Routing by type name lists no windows in the row itself: the bill catalogue decides
            // at run time. So the form of each bill that has type names counts as a possible
            // target.
            if (row.Routing.How == TQueryRouting::TypeName)
                for (const TBillCatalogueRow &bill : BillCatalogue())
                    if (!bill.BillTypeNames.isEmpty())
                        add(bill.FormName);
        }
        return names;
    }

private:
    // What the dictionary holds under one number: the SQL text and its field rows. The two flags
    // keep apart a text that does not exist, a text without field rows, and field rows of which
    // none is the key, because each is a fault of its own.
    struct Key {
        QString sql;
        QStringList fields;
        bool found = false;
        bool keyed = false;
    };

    Key keyOf(const QString &dataNo) const
    {
        Key k;
        const QVariant text = sqlScalar(m_db, "select DataSql from XTSqlData where DataNo = :no", {{"no", dataNo}});
        // An invalid value means there is no text under this number. The key is returned with
        // found still false, and the field rows are not read.
        if (!text.isValid())
            return k;
        k.found = true;
        k.sql = text.toString();
        QSqlQuery f = sqlExec(m_db, "select SqFieldName, coalesce(KeyFlag, false) from XTSqlField where DataNo = :no",
                              {{"no", dataNo}});
        // One marked row is enough to set keyed, and a Null KeyFlag counts as not marked through
        // the coalesce in the query.
        while (f.next()) {
            k.fields << f.value(0).toString();
            k.keyed = k.keyed || f.value(1).toBool();
        }
        return k;
    }

    // The pointer leads into m_rows, which is not changed after construction, so it holds as long
    // as the Lint does. A null result means that the name is empty or belongs to a window outside
    // the rows being checked.
    const TQueryRow *rowOf(const QString &module) const
    {
        for (const TQueryRow &r : m_rows)
            if (r.ModuleName.compare(module, Qt::CaseInsensitive) == 0)
                return &r;
        return nullptr;
    }

    void fault(const TQueryRow &row, const QString &what) { m_faults << row.ModuleName + QStringLiteral(": ") + what; }

    SqlCondition defaultCondition(const TQueryRow &row) const
    {
        // As an operator who is no administrator sees the window.
        SqlCondition c = FixedConditionOf(row, QStringLiteral("x"), false);
        // The period runs from today to today. As the lint only asks whether the SQL runs, a day
        // without bills serves as well as a full one. A row without a period column keeps its
        // fixed condition alone, which may be empty.
        if (!row.PeriodColumn.isEmpty()) {
            const QDate today = QDate::currentDate();
            c = c.andWith(PeriodCondition(row.PeriodColumn, today, today));
        }
        return c;
    }

    // Runs `key` of `row` under `where`; the result, faults named with `what`.
    Result runWhere(const TQueryRow &row, const Key &key, const SqlCondition &where, const QString &what)
    {
        // The condition takes the place of the %s in the text. An empty one would leave a "where"
        // with nothing after it, so 1=1 stands in. The key need not be the row's own: lintDrill
        // passes the list's key with the summary's row, so that the fault carries the summary's
        // name.
        const TModuleSql sql = FormatModuleSql(key.sql, where.isEmpty() ? SqlCondition(QStringLiteral("1=1")) : where);
        Result r = run(m_db, sql.Sql, sql.Params);
        if (!r.error.isEmpty())
            fault(row, QStringLiteral("%1 fails: %2").arg(what, r.error));
        return r;
    }

    // The columns the window reads, each checked against one result.
    void checkColumns(const TQueryRow &row, const Key &key, const QStringList &columns)
    {
        // Gathers every column name the row mentions, from whatever part of it, and compares them
        // with the result in one go. A column needed for two purposes is then reported once.
        QStringList reads = key.fields + row.SumFields + row.PageOrder + row.Options.ChartColumns;
        if (row.Routing.How != TQueryRouting::None)
            reads << row.Routing.KeyColumn;
        if (row.Routing.How == TQueryRouting::TypeTable || row.Routing.How == TQueryRouting::TypeName)
            reads << row.Routing.TypeColumn;
        for (const TQueryDrillKey &k : row.Drill.Keys)
            reads << k.RowColumn;
        for (const auto &f : row.Drill.FilledEdits)
            reads << f.second;
        for (const QString &c : row.Options.CostColumns)
            if (!c.isEmpty())
                reads << c;
        if (!row.Balance.isEmpty())
            reads << row.Balance.Key << row.Balance.Order << row.Balance.Column;
        QStringList missing;
        for (const QString &c : std::as_const(reads)) {
            const QString m = contains(columns, c);
            if (!m.isEmpty() && !missing.contains(m))
                missing << m;
        }
        for (const QString &m : std::as_const(missing))
            fault(row, QStringLiteral("no column %1").arg(m));
        // A footer column has to pass twice: it must be returned by the SQL, checked above, and be
        // a field row of the dictionary, checked here. CheckFlag in the test below is returned but
        // has no field row, so it gives this fault alone.
        for (const QString &s : row.SumFields)
            if (!key.fields.contains(s, Qt::CaseInsensitive))
                fault(row, QStringLiteral("footer column %1 is no field row").arg(s));
    }

    // Compares the row's parameters with the placeholders of the SQL in both directions, then runs
    // the text as it stands. Names are compared in lower case, which is why a fault about :Stray
    // reads ":stray".
    void lintParameters(const TQueryRow &row, const Key &key)
    {
        const QSet<QString> used = placeholders(key.sql);
        QSet<QString> named;
        for (const TQueryParam &p : row.Params) {
            named.insert(p.Name.toLower());
            if (!used.contains(p.Name.toLower()))
                fault(row, QStringLiteral("parameter %1 is not in the SQL").arg(p.Name));
            // An empty source binds an always empty text.
            bool source = p.Source.isEmpty();
            // A parameter takes its value from a quick-search field or a check box of the same
            // window. The control's name must match exactly, case included.
            for (const TQueryField &f : row.Fields)
                source = source || f.ObjectName == p.Source;
            for (const auto &box : row.Options.CheckBoxes)
                source = source || box.first == p.Source;
            if (!source)
                fault(row, QStringLiteral("parameter %1 reads %2, no control of the panel").arg(p.Name, p.Source));
        }
        for (const QString &u : used)
            if (!named.contains(u))
                fault(row, QStringLiteral("the SQL's :%1 is no parameter of the row").arg(u));
        // No condition is formatted into a text with named parameters, so a %s left in it would
        // reach the database as it is.
        if (key.sql.contains(QStringLiteral("%s")))
            fault(row, QStringLiteral("the SQL of named parameters holds a %s"));
        // Unbound (before the first Search) and with a typed value each.
        SqlParams nulls, typed;
        for (const TQueryParam &p : row.Params) {
            nulls.append({p.Name, QVariant(QMetaType(QMetaType::QString))});
            QVariant v = QStringLiteral("x");
            if (p.ValueType == TQueryParam::Date)
                v = QDateTime(QDate::currentDate(), QTime(0, 0));
            else if (p.ValueType == TQueryParam::Number)
                v = 1.5;
            typed.append({p.Name, v});
        }
        // Each successful run has its columns checked, so a column missing from such a row is
        // reported twice, once for the Null run and once for the typed one.
        for (const auto &[what, params] : {std::pair{QStringLiteral("with Null parameters"), nulls},
                                           std::pair{QStringLiteral("with typed parameters"), typed}}) {
            const Result r = run(m_db, key.sql, params);
            if (!r.error.isEmpty())
                fault(row, QStringLiteral("%1 fails: %2").arg(what, r.error));
            else
                checkColumns(row, key, r.columns);
        }
    }

    // Takes one row through all its checks. A missing text, a wrong number of %s and a failing
    // default condition each end the row at once, because the later checks would only repeat that
    // fault under other names. Missing field rows or a missing key mark are noted and the row goes
    // on.
    void lintRow(const TQueryRow &row)
    {
        const Key key = keyOf(row.DataNo);
        if (!key.found) {
            fault(row, QStringLiteral("no dictionary text %1").arg(row.DataNo));
            return;
        }
        if (key.fields.isEmpty())
            fault(row, QStringLiteral("no field rows of %1").arg(row.DataNo));
        else if (!key.keyed)
            fault(row, QStringLiteral("no field row of %1 is marked as the key").arg(row.DataNo));
        // Built before the two kinds of row part, so a field whose operator writes nothing is also
        // named for a row with named parameters, though only a row that takes a condition runs
        // them.
        QList<std::pair<QString, SqlCondition>> fieldConditions;
        for (const TQueryField &f : row.Fields) {
            QString error;
            const SqlCondition c = fieldCondition(f, error);
            if (!error.isEmpty())
                fault(row, QStringLiteral("field %1: %2").arg(f.ObjectName, error));
            else
                fieldConditions.append({QStringLiteral("field %1").arg(f.ObjectName), c});
        }
        if (!row.Params.isEmpty()) {
            lintParameters(row, key);
        } else {
            if (key.sql.count(QStringLiteral("%s")) != 1) {
                fault(row, QStringLiteral("the SQL must hold exactly one %s"));
                return;
            }
            const SqlCondition base = defaultCondition(row);
            const Result r = runWhere(row, key, base, QStringLiteral("the default condition"));
            if (!r.error.isEmpty())
                return;
            checkColumns(row, key, r.columns);
            // Each field's condition runs alone, without the default one, so a failure points at
            // that field's column.
            for (const auto &[what, c] : fieldConditions)
                runWhere(row, key, c, what);
            lintDrill(row, base, fieldConditions, r.record);
            if (!row.Options.HiddenActions.contains(QStringLiteral("btnQuery")))
                lintConditions(row, key, base);
        }
        // Looks at the quick-search fields only, by exact name; a check box does not count as a
        // control here.
        const auto hasControl = [](const TQueryRow &r, const QString &name) {
            for (const TQueryField &f : r.Fields)
                if (f.ObjectName == name)
                    return true;
            return false;
        };
        // These checks need no SQL, so they also run for a row with named parameters. A filled
        // edit must exist in the list only, as its value comes from a column of the summary;
        // copied and renamed edits are needed at both ends. Without a list among the checked rows
        // there is nothing to compare.
        if (const TQueryRow *list = rowOf(row.Drill.Target)) {
            for (const auto &f : row.Drill.FilledEdits)
                if (!hasControl(*list, f.first))
                    fault(row, QStringLiteral("fills %1, no control of %2").arg(f.first, list->ModuleName));
            for (const QString &c : row.Drill.CopiedEdits)
                if (!hasControl(row, c) || !hasControl(*list, c))
                    fault(row, QStringLiteral("copies %1, no control of both windows").arg(c));
            for (const auto &[from, to] : row.Drill.RenamedEdits)
                if (!hasControl(row, from) || !hasControl(*list, to))
                    fault(row, QStringLiteral("copies %1 into %2, no control of both windows").arg(from, to));
        }
    }

    // The advanced search of a window that takes a condition: the module has
    // condition rows, a date range on the default period's column (the date
    // presets of the advanced mode restrict it), one on the column of every
    // quick-search field, and each runs on the window's SQL with a value of
    // its kind.
    void lintConditions(const TQueryRow &row, const Key &key, const SqlCondition &base)
    {
        QList<TFilterConditionRow> conditions;
        QSqlQuery q = sqlExec(m_db,
                              "select FieldsName, CFieldName, DataType, TypeValue from XTFCondition"
                              " where ModuleNo = :m order by FConditionID",
                              {{"m", row.ModuleName}});
        while (q.next()) {
            TFilterConditionRow c;
            c.FieldsName = q.value(0).toString();
            c.CFieldName = q.value(1).toString();
            c.DataType = q.value(2).toInt();
            c.TypeValue = q.value(3).toInt();
            conditions << c;
        }
        if (conditions.isEmpty()) {
            fault(row, QStringLiteral("no condition rows for the advanced search"));
            return;
        }
        // Tells whether a condition row exists for a column, blanks at the ends and letter case
        // aside. For a date it must also be a date range with type value 2; a plain condition on
        // the same column does not count.
        const auto has = [&](const QString &column, bool dateRange) {
            for (const TFilterConditionRow &c : std::as_const(conditions))
                if (c.FieldsName.trimmed().compare(column.trimmed(), Qt::CaseInsensitive) == 0
                    && (!dateRange || (c.DataType == fdtDateRange && c.TypeValue == 2)))
                    return true;
            return false;
        };
        if (!row.PeriodColumn.isEmpty() && !has(row.PeriodColumn, true))
            fault(row, QStringLiteral("no date range condition on %1").arg(row.PeriodColumn));
        // The period and each field are checked separately. With the OrderDate row deleted, the
        // purchase summary gives three faults: one for its period, one for dtBeginDate and one for
        // dtEndDate. A field without a column is passed over.
        for (const TQueryField &f : row.Fields)
            if (!f.Column.isEmpty() && !has(f.Column, f.Operator == qsoDateBegin || f.Operator == qsoDateEnd))
                fault(row, QStringLiteral("no condition row on %1 (field %2)").arg(f.Column, f.ObjectName));
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        // The row is taken by value, because the operator and the sample values are written into
        // it while the list itself stays as it was read.
        for (TFilterConditionRow c : std::as_const(conditions)) {
            int chosen = 0;
            const QList<TFilterComparison> comparisons = FilterComparisons(c.DataType, &chosen);
            // An unknown kind has no comparisons, and the lookup by index just below would then
            // reach into an empty list. The other conditions are still tried.
            if (comparisons.isEmpty()) {
                fault(row, QStringLiteral("condition %1 has the unknown kind %2").arg(c.FieldsName).arg(c.DataType));
                continue;
            }
            c.Operator = comparisons[chosen].Operator;
            c.OperatorC = comparisons[chosen].OperatorC;
            // The sample has to suit the kind, as a number or date that cannot be read would fail
            // for the wrong reason. The second value is always today, which closes a date range
            // that begins today.
            c.CValue1 = c.DataType == fdtNumber || c.DataType == fdtNumberCode ? QStringLiteral("1")
                        : c.DataType == fdtDateRange                           ? today
                                                                               : QStringLiteral("01");
            c.CValue2 = today;
            c.CValue = c.CValue1;
            // run() already catches what the database refuses; this catch is for a condition that
            // cannot be built at all, so that it too becomes a fault and the loop goes on.
            try {
                runWhere(row, key, base.andWith(BuildFilterWhere({c})),
                         QStringLiteral("condition %1").arg(c.FieldsName));
            } catch (const std::exception &e) {
                fault(row, QStringLiteral("condition %1: %2").arg(c.FieldsName, QString::fromUtf8(e.what())));
            }
        }
    }

    // A summary's hand-over runs on its list: the summary's conditions, each
    // with the keys bound to values of the summary's column types.
    void lintDrill(const TQueryRow &row, const SqlCondition &base,
                   const QList<std::pair<QString, SqlCondition>> &fieldConditions, const QSqlRecord &record)
    {
        // A row that drills nowhere has no hand-over to test.
        if (row.Drill.Target.isEmpty())
            return;
        const TQueryRow *list = rowOf(row.Drill.Target);
        if (!list) {
            // A list of another family of query windows (the stock bill
            // lists) is named by the main menu.
            bool known = false;
            // The menu names window classes, which carry a T before the window's name: a target
            // frmX is known if the menu holds TfrmX, in any letter case. An unknown target is a
            // fault only when the drill has keys to hand over.
            for (const TMainMenuEntry &e : MainMenuEntries())
                known = known || e.WindowClass.compare(QLatin1Char('T') + row.Drill.Target, Qt::CaseInsensitive) == 0;
            if (!row.Drill.Keys.isEmpty() && !known)
                fault(row, QStringLiteral("drills to %1, no row of the catalogue").arg(row.Drill.Target));
            return;
        }
        if (!list->Params.isEmpty())
            return; // the list binds the copied edits; no condition is handed on
        const Key listKey = keyOf(list->DataNo);
        if (!listKey.found || listKey.sql.count(QStringLiteral("%s")) != 1)
            return; // named with the list's own row
        SqlCondition keys;
        for (const TQueryDrillKey &k : row.Drill.Keys) {
            // A key column the summary does not return has already been named by checkColumns. The
            // text "x" stands in for its value, so the rest of the hand-over is still tried.
            const int i = record.indexOf(k.RowColumn);
            const QVariant value = i < 0 ? QVariant(QStringLiteral("x")) : sampleOf(record.field(i).metaType());
            keys = keys.andWith(SqlCondition(k.Expression + QStringLiteral(" = :dk"), {{QStringLiteral("dk"), value}}));
        }
        // This is the list's own fixed condition, joined to the summary's default condition and
        // the keys, since the list applies its own limits to whatever it is handed.
        const SqlCondition fixed = FixedConditionOf(*list, QStringLiteral("x"), false);
        runWhere(row, listKey, fixed.andWith(base.andWith(keys)),
                 QStringLiteral("drill into %1 with its keys").arg(list->ModuleName));
        // The keys go along with every field, so one bad key shows up once for the default
        // condition and once more for each field. The purchase summary has four fields, which
        // makes the five faults the test below expects.
        for (const auto &[what, c] : fieldConditions)
            runWhere(row, listKey, fixed.andWith(c.andWith(keys)),
                     QStringLiteral("drill into %1 after %2").arg(list->ModuleName, what));
    }

    QSqlDatabase m_db;
    QList<TQueryRow> m_rows;
    QStringList m_faults;
};

class QueryCatalogueLint : public PgTest
{
protected:
    void SetUp() override
    {
        PgTest::SetUp();
        // The lint reads the dictionary through the program's connection.
        shared = openSecond(QString::fromLatin1(TDMFM::ConnectionName));
    }
    void TearDown() override
    {
        // The handle is given up before the base class tears down, because Qt wants no live copy
        // of a connection left when that connection is removed.
        shared = QSqlDatabase();
        PgTest::TearDown();
    }
    QSqlDatabase shared;
};

// Both helpers dereference the lookup directly, so the two names must stay in the catalogue. They
// return the catalogue's own rows; a test that alters one has to copy it first.
const TQueryRow &purchaseSummary() { return *QueryCatalogueRow(QStringLiteral("frmQryJHOrderTotal")); }
const TQueryRow &purchaseList() { return *QueryCatalogueRow(QStringLiteral("frmQryJHOrderDetail")); }

} // namespace

TEST_F(QueryCatalogueLint, EveryRowRunsAndReturnsWhatItsWindowReads)
{
    // Has to come before the registry is asked below, or the windows it registers would be missing
    // from the count and from the checks on drill lists.
    RegisterBackOfficeWindows();
    Lint lint(db(), QueryCatalogue());
    const QStringList faults = lint.faults();
    EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();

    const QStringList targets = lint.targets();
    int open = 0;
    for (const QString &t : targets)
        open += WindowRegistry::instance().contains(t) ? 1 : 0;
    // The count is printed for information and not asserted: a target without a window does not
    // fail the test. Only the targets that are catalogue rows themselves are required to open, in
    // the loop that follows.
    std::printf("drill targets: %d of %d open a window\n", open, int(targets.size()));
    // A list a summary drills into is a catalogue row, so it always opens.
    for (const TQueryRow &row : QueryCatalogue())
        if (QueryCatalogueRow(row.Drill.Target))
            EXPECT_TRUE(WindowRegistry::instance().contains(row.Drill.Target)) << row.Drill.Target.toStdString();
}

// The lint itself: each kind of fault in a doctored copy of the purchase rows
// (and the dictionary) is named.
TEST_F(QueryCatalogueLint, NamesEveryKindOfFault)
{
    // TstParams uses :Stray, which no row declares, and its field rows below carry no key mark.
    // TstNoFields has a proper %s but gets no field rows. Each text is otherwise sound, so only
    // the intended faults appear.
    sqlExec(db(), "insert into XTSqlData (DataNo, Name, DataType, DataSql) values"
                  " ('TstParams', 'x', 'Report', 'select OrderNo, OrderDate, Amount from JHOrder"
                  " where OrderDate >= :BeginDate and OrderNo like :Stray'),"
                  " ('TstNoFields', 'x', 'Report', 'select OrderNo from JHOrder where %s')");
    sqlExec(db(), "insert into XTSqlField (DataNo, SerialNo, SqFieldName, KeyFlag) values"
                  " ('TstParams', 1, 'OrderNo', false), ('TstParams', 2, 'Amount', false)");
    struct Case {
        const char *what;
        std::function<void(TQueryRow &summary, TQueryRow &list)> doctor;
        // Pieces of text to be found in the joined faults. Those ending in "fails:" stop where the
        // database's own message begins, so its wording does not matter.
        QStringList faults;
    } const cases[] = {
        {"as catalogued", [](TQueryRow &, TQueryRow &) {}, {}},
        {"no dictionary text", [](TQueryRow &s, TQueryRow &) { s.DataNo = "TstMissing"; },
         {"frmQryJHOrderTotal: no dictionary text TstMissing"}},
        {"no field rows", [](TQueryRow &s, TQueryRow &) {
             s.DataNo = "TstNoFields";
             // The text returns nothing but OrderNo, so the footer columns and fields would add
             // faults of their own. The copied edits go too, because they need the fields just
             // cleared. The conditions on StoreName and SupplierName still fail, as condition rows
             // hang on the module's name and not on the dictionary number.
             s.SumFields.clear();
             s.Fields.clear();
             s.Drill.CopiedEdits.clear();
         },
         {"frmQryJHOrderTotal: no field rows of TstNoFields", "frmQryJHOrderTotal: condition StoreName fails:",
          "frmQryJHOrderTotal: condition SupplierName fails:"}},
        {"a column a field filters is missing",
         [](TQueryRow &s, TQueryRow &) { s.Fields.append({"suiEdtX", "X", "", "NoSuchColumn", qsoTextEqual, 0}); },
         {"frmQryJHOrderTotal: field suiEdtX fails:",
          "frmQryJHOrderTotal: drill into frmQryJHOrderDetail after field suiEdtX fails:",
          "frmQryJHOrderTotal: no condition row on NoSuchColumn (field suiEdtX)"}},
        {"an operator that writes nothing",
         [](TQueryRow &s, TQueryRow &) { s.Fields.append({"suiEdtX", "X", "", "OrderNo", 99, 0}); },
         {"frmQryJHOrderTotal: field suiEdtX: operator 99 writes no condition",
          "frmQryJHOrderTotal: no condition row on OrderNo (field suiEdtX)"}},
        {"a column read but not returned",
         [](TQueryRow &s, TQueryRow &l) {
             s.Options.CostColumns = {"CKAmount"};
             // The type column is read only under routing by type, so the way of routing is
             // changed along with it. Summary and list are doctored together here: one fault comes
             // from the first and four from the second.
             l.Routing.How = TQueryRouting::TypeTable;
             l.Routing.TypeColumn = "Type";
             l.Balance = {"PartnerNo", "LineNo", "EnAmount"};
         },
         {"frmQryJHOrderTotal: no column CKAmount", "frmQryJHOrderDetail: no column Type",
          "frmQryJHOrderDetail: no column PartnerNo", "frmQryJHOrderDetail: no column LineNo",
          "frmQryJHOrderDetail: no column EnAmount"}},
        {"a footer column that is no field row", [](TQueryRow &s, TQueryRow &) { s.SumFields << "CheckFlag"; },
         {"frmQryJHOrderTotal: footer column CheckFlag is no field row"}},
        {"a drill key the list cannot compare",
         [](TQueryRow &s, TQueryRow &) { s.Drill.Keys = {{"SerialNo", "OrderDate"}}; },
         {"frmQryJHOrderTotal: drill into frmQryJHOrderDetail with its keys fails:",
          "frmQryJHOrderTotal: drill into frmQryJHOrderDetail after field dtBeginDate fails:",
          "frmQryJHOrderTotal: drill into frmQryJHOrderDetail after field dtEndDate fails:",
          "frmQryJHOrderTotal: drill into frmQryJHOrderDetail after field suiEdtSupplier fails:",
          "frmQryJHOrderTotal: drill into frmQryJHOrderDetail after field suiEdtStore fails:"}},
        {"a summary field the list lacks",
         [](TQueryRow &s, TQueryRow &) { s.Fields.append({"suiEdtX", "X", "", "Memo", qsoTextEqual, 0}); },
         {"frmQryJHOrderTotal: drill into frmQryJHOrderDetail after field suiEdtX fails:",
          "frmQryJHOrderTotal: no condition row on Memo (field suiEdtX)"}},
        {"a filled edit the list has not",
         [](TQueryRow &s, TQueryRow &) { s.Drill.FilledEdits = {{"suiEdtNone", "SupplierName"}}; },
         {"frmQryJHOrderTotal: fills suiEdtNone, no control of frmQryJHOrderDetail"}},
        {"a copied edit one of the windows has not",
         [](TQueryRow &s, TQueryRow &) {
             s.Drill.CopiedEdits << "suiEdtOrderNo";
             s.Drill.RenamedEdits = {{"suiEdtStore", "suiEdtNone"}};
         },
         {"frmQryJHOrderTotal: copies suiEdtOrderNo, no control of both windows",
          "frmQryJHOrderTotal: copies suiEdtStore into suiEdtNone, no control of both windows"}},
        {"named parameters",
         [](TQueryRow &, TQueryRow &l) {
             l.DataNo = "TstParams";
             // Footer and page order are cut down to columns that TstParams returns; others would
             // add faults for missing columns to the four expected.
             l.SumFields = {"OrderNo", "Amount"};
             l.PageOrder = {"OrderNo"};
             l.Params = {{"BeginDate", "dtBeginDate", TQueryParam::Date}, {"Store", "suiEdtNone", TQueryParam::Text}};
         },
         {"frmQryJHOrderDetail: no field row of TstParams is marked as the key",
          "frmQryJHOrderDetail: parameter Store is not in the SQL",
          "frmQryJHOrderDetail: parameter Store reads suiEdtNone, no control of the panel",
          "frmQryJHOrderDetail: the SQL's :stray is no parameter of the row"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh copies for each case, so no change reaches the catalogue or the next case.
        TQueryRow summary = purchaseSummary(), list = purchaseList();
        c.doctor(summary, list);
        const QStringList faults = Lint(db(), {summary, list}).faults();
        const QString all = faults.join('\n');
        if (c.faults.isEmpty())
            EXPECT_TRUE(faults.isEmpty()) << all.toStdString();
        for (const QString &f : c.faults)
            EXPECT_TRUE(all.contains(f)) << f.toStdString() << "\nin\n" << all.toStdString();
        // The loop above proves that each expected fault is there; the equal count proves that
        // there is no other.
        EXPECT_EQ(faults.size(), c.faults.size()) << all.toStdString();
    }

    // The advanced search's condition rows: none at all, none on the period
    // column, and one on a column the window's SQL lacks. A window whose
    // advanced search is hidden needs none.
    struct ConditionCase {
        const char *what, *change;
        QStringList faults;
        bool hidden;
    } const conditionCases[] = {
        {"none", "delete from XTFCondition where ModuleNo = 'frmQryJHOrderTotal'",
         {"frmQryJHOrderTotal: no condition rows for the advanced search"}, false},
        {"none, advanced search hidden", "delete from XTFCondition where ModuleNo = 'frmQryJHOrderTotal'", {}, true},
        {"no date range on the period",
         "delete from XTFCondition where ModuleNo = 'frmQryJHOrderTotal' and FieldsName = 'OrderDate'",
         {"frmQryJHOrderTotal: no date range condition on OrderDate",
          "frmQryJHOrderTotal: no condition row on OrderDate (field dtBeginDate)",
          "frmQryJHOrderTotal: no condition row on OrderDate (field dtEndDate)"},
         false},
        {"a column the SQL lacks",
         // (the last row, so that the failure ends the test's transaction last)
         "insert into XTFCondition (ModuleNo, FieldsName, CFieldName, DataType, TypeValue)"
         " values ('frmQryJHOrderTotal', 'NoSuchColumn', 'X', 1, 1)",
         {"frmQryJHOrderTotal: condition NoSuchColumn fails:"}, false},
    };
    for (const ConditionCase &c : conditionCases) {
        SCOPED_TRACE(c.what);
        // Each case needs the condition rows as they were at the start: the third deletes only the
        // OrderDate row and expects the others to be present. The change is made on db(), the
        // connection the Lint reads these rows through as well.
        Transaction tx(db());
        sqlExec(db(), QString::fromLatin1(c.change));
        TQueryRow summary = purchaseSummary();
        if (c.hidden)
            summary.Options.HiddenActions << QStringLiteral("btnQuery");
        // Only the summary is passed, so its list is not among the checked rows and no drill SQL
        // runs. The column the SQL lacks therefore gives one fault and not a series of them.
        const QStringList faults = Lint(db(), {summary}).faults();
        const QString all = faults.join('\n');
        for (const QString &f : c.faults)
            EXPECT_TRUE(all.contains(f)) << f.toStdString() << "\nin\n" << all.toStdString();
        EXPECT_EQ(faults.size(), c.faults.size()) << all.toStdString();
    }
}
