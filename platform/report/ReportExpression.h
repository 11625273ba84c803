#pragma once
#include "platform/report/ReportTemplate.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// The report expression language. It is closed: it reads fields of the
// print's data sources, variables passed by the caller, literals, and calls a
// fixed list of functions plus the functions the program registers. It has no
// statements, no assignment, no SQL, no file, network or process access.
//
// Text objects hold literal text with expressions in square brackets:
//   "Bill No.: [OrderNo]   Total: [SUM([Amount])]   Page [PAGE] of [TOTALPAGES]"
// Inside the brackets:
//   names        Field, Source.Field, Variable, or any name in nested brackets
//                ([Tab title 1], [Lines.Goods name]); names ignore case
//   literals     12, 3.5, 'text' ('' is a quote inside the text)
//   operators    + - * / (unary -), = <> != < > <= >=, and or not, ( )
//                "+" adds numbers and joins texts (a text on either side joins)
//   functions    SUM(x) COUNT() COUNT(x) AVG(x) MIN(x) MAX(x)   aggregates over
//                         the rows of the band's scope (group, master, page)
//                IIF(condition, a, b)
//                FORMATFLOAT(pattern, x)      "#,##0.00", "0.###", "0.00;(0.00);'-'"
//                FORMATDATETIME(pattern, d)   "yyyy-mm-dd hh:nn:ss", "yyyy年m月d日"
//                UPPER(s) LOWER(s) TRIM(s) COPY(s, from1, count) LENGTH(s)
//                ROUND(x[, decimals]) ABS(x) STR(x)
//                DATE TIME NOW PAGE TOTALPAGES LINE (the parentheses may be
//                left out; PAGE#, LINE# are accepted for PAGE, LINE)
//                and every registered function (ReportFunctions), e.g. ChangeToCh.
// A bracket whose whole text is the name of a variable or field stands for it,
// even when the name holds blanks or operators ([Tab title 1], [Bill No.]).
//
// Names resolve in this order: a field of the band's own data source, a
// variable, a field of any other source (Source.Field names one source), a
// built-in without arguments. Variables are typed values handed over by the
// caller; their text is never read as an expression, so a variable holding
// O'Brien prints O'Brien.
//
// Null takes part as 0 in arithmetic and as '' when joined to text; a
// division by zero gives null (prints as nothing). Positions, counts and
// decimals far out of range saturate; adding more days to a date than the
// years 1 to 9999 span is an error.

// A refused or failed report operation; message() is meant for the user.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString &message);
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Functions the program adds to the language. Process-wide, main thread.
// The core registers "ChangeToCh" (amount in Chinese capital numerals,
// AmountInChinese) at start-up:
//   ReportFunctions::registerFunction("ChangeToCh",
//       [](const QVariantList &a) { return QVariant(AmountInChinese(a.value(0).toDouble())); }, 1, 1);
class ReportFunctions
{
public:
    using Function = std::function<QVariant(const QVariantList &args)>;

    // Adds or replaces `name` (letters, digits and _, starting with a letter or
    // _). Refused (false) for a malformed name or a built-in's name. Calls
    // with fewer than minArgs or more than maxArgs (-1: any) arguments are
    // refused when the expression is compiled.
    static bool registerFunction(const QString &name, Function function, int minArgs = 0, int maxArgs = -1);
    static bool unregisterFunction(const QString &name);
    static bool isRegistered(const QString &name);
    static QStringList registeredNames();
    // The built-in functions of the language, for a designer's function list.
    static QStringList builtinNames();

    struct Entry {
        QString name;
        Function function;
        int minArgs = 0;
        int maxArgs = -1;
    };
    static const Entry *find(const QString &name);
};

enum class ReportAggregate { Sum, Count, Avg, Min, Max };

// What an expression reads while it is evaluated. The report engine supplies
// one per band being printed; ReportMapContext below serves plain values.
class ReportEvalContext
{
public:
    virtual ~ReportEvalContext() = default;
    // A field (qualifier = source name, or empty) or a variable; std::nullopt
    // when there is no such name.
    virtual std::optional<QVariant> lookup(const QString &qualifier, const QString &name) = 0;
    // Calls perRow once for every row of the current aggregate scope, with
    // the context moved to that row, and returns how many rows there were.
    // The default has no rows.
    virtual int forEachScopeRow(const std::function<void()> &perRow);
    virtual int pageNumber() { return 1; }
    virtual int totalPages() { return 1; }
    virtual int lineNumber() { return 1; } // the row's number in its band, from 1
    virtual QDateTime now();               // the workstation clock (Clock::current())
};

// A compiled expression (the text between brackets). Immutable and cheap to
// copy.
class ReportExpression
{
public:
    struct Name {
        QString qualifier; // "Lines" of Lines.Amount; empty when unqualified
        QString name;
        QString fullText;  // "Lines.Amount"
    };

    ReportExpression();
    // Refused with a message (and position) for a syntax error, an unknown
    // function or a wrong number of arguments.
    static std::optional<ReportExpression> parse(const QString &text, QString *error);
    // Throws ReportError for a name that does not resolve or a value a
    // function cannot take.
    QVariant evaluate(ReportEvalContext &context) const;

    const QString &text() const { return m_text; }
    bool isValid() const { return bool(m_root); }
    bool usesTotalPages() const { return m_flags & UsesTotalPages; }
    bool usesPage() const { return m_flags & UsesPage; }
    bool hasAggregate() const { return m_flags & HasAggregate; }
    // Every name read (fields and variables), for checking a template.
    const QList<Name> &names() const { return m_names; }

    struct Node;

private:
    enum Flag { UsesTotalPages = 1, UsesPage = 2, HasAggregate = 4 };
    QString m_text;
    std::shared_ptr<const Node> m_root;
    int m_flags = 0;
    QList<Name> m_names;
    friend class ReportExpressionParser;
};

// The text of a text object: literal pieces and [expressions].
class ReportText
{
public:
    struct Piece {
        QString literal;              // when expression is not valid
        ReportExpression expression;
        QString wholeName;            // the bracket's text when it may be a name with blanks
        QString syntaxError;          // why the bracket is no expression, when it can only be a name
    };

    ReportText() = default;
    // Brackets nest ([IIF([A] > 0, 'yes', 'no')]); quotes inside brackets
    // hide brackets. An unclosed bracket or an expression error refuses the
    // text with a message.
    static std::optional<ReportText> parse(const QString &text, QString *error);
    // Each expression's value written with `format` (see reportValueText).
    QString evaluate(ReportEvalContext &context, const ReportValueFormat &format = {}) const;
    // The value of a text that is exactly one bracket (barcode, picture,
    // group expression); otherwise the evaluated text.
    QVariant evaluateValue(ReportEvalContext &context) const;

    const QList<Piece> &pieces() const { return m_pieces; }
    bool isConstant() const;
    bool usesTotalPages() const;
    bool usesPage() const;
    bool hasAggregate() const;

private:
    QList<Piece> m_pieces;
};

// A value as text. With a Number format numbers (and texts holding a decimal
// number, as exact numeric columns deliver them) use reportFormatFloat, with
// a DateTime format dates use reportFormatDateTime; every other value is
// written plainly: null "", numbers in their shortest form (rounded to 10
// decimals), dates "yyyy-MM-dd", date-times "yyyy-MM-dd HH:mm:ss", times
// "HH:mm:ss", booleans "True"/"False", bytes "".
QString reportValueText(const QVariant &value, const ReportValueFormat &format = {});
// Number patterns: '0' a digit always written, '#' a digit written when
// needed, ',' in the integer part groups thousands, '.' the decimal point,
// 'text' or "text" literal, other characters literal; up to three sections
// separated by ';' for positive, negative (written without a minus sign) and
// zero values. Rounds half away from zero.
QString reportFormatFloat(const QString &pattern, double value);
// Date patterns: yyyy yy m mm mmm(m) d dd ddd(d) h hh n nn s ss z zzz am/pm,
// 'text' and "text" literal; "m" after "h" means minutes.
QString reportFormatDateTime(const QString &pattern, const QDateTime &value);

// A context over plain values: variables and one row of fields, with an
// optional table of rows for aggregates. For tests and simple callers.
class ReportMapContext : public ReportEvalContext
{
public:
    void setVariable(const QString &name, const QVariant &value);
    // Fields of the current row (names ignore case), optionally qualified by a source name.
    void setField(const QString &name, const QVariant &value, const QString &source = {});
    // Rows for aggregates: each row a map of field name to value.
    void setRows(const QList<QHash<QString, QVariant>> &rows);
    void setPage(int page, int total)
    {
        m_page = page;
        m_total = total;
    }
    void setNow(const QDateTime &now) { m_now = now; }

    std::optional<QVariant> lookup(const QString &qualifier, const QString &name) override;
    int forEachScopeRow(const std::function<void()> &perRow) override;
    int pageNumber() override { return m_page; }
    int totalPages() override { return m_total; }
    int lineNumber() override { return m_line; }
    QDateTime now() override;

private:
    QHash<QString, QVariant> m_variables;             // case-folded name
    QHash<QString, QVariant> m_fields;                // case-folded "source.name" and "name"
    QList<QHash<QString, QVariant>> m_rows;           // case-folded names
    const QHash<QString, QVariant> *m_rowInScope = nullptr;
    int m_page = 1;
    int m_total = 1;
    int m_line = 1;
    QDateTime m_now;
};
