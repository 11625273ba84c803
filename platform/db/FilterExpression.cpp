/*
 * Turns a filter text into a tree of comparisons once, then tests rows against that tree. The
 * Parser holds one token of lookahead and descends from or through and and not to single
 * comparisons, pulling tokens with advance(). Field names become indexes and literals become typed
 * values while parsing, so a mistake is thrown as DataSetError before the predicate exists. The
 * returned predicate owns the finished tree and runs evaluate() on it, which only reads. Because
 * the indexes are fixed at compile time, the predicate fits only rows laid out as the data set's
 * fields were then.
 */
#include "platform/db/FilterExpression.h"
#include "platform/db/ValueTypes.h"

#include <QDate>
#include <QDateTime>

#include <memory>
#include <vector>

namespace
{

// Keywords have no kind of their own: they arrive as Ident, and the parser decides by position
// whether the word is a keyword.
enum class Tok { End, Ident, Number, Text, LParen, RParen, Op };

struct Token {
    Tok kind = Tok::End;
    QString text; // identifier, text literal or operator
    double number = 0;
    int pos = 0; // 1-based position in the filter text
};

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

// How a comparison reads the field's values.
enum class Kind { Null, Number, Text, Date, DateTime, Bool };

struct Node;
using NodeBox = std::unique_ptr<const Node>;

// And and Or hold every operand of a chain side by side, and a run of Nots
// collapses to at most one, so that only brackets make the tree deeper; they
// are limited, which keeps evaluating and freeing a tree off a deep stack.
struct Node {
    // Compare uses the members from field downwards and leaves operands empty; the other types use
    // operands alone.
    enum Type { And, Or, Not, Compare } type = Compare;
    std::vector<NodeBox> operands; // And, Or: two or more; Not: one
    int field = -1;
    Op op = Op::Eq;
    // Selects which one of number, text, date, dateTime and flag holds the literal; for Null none
    // of them does.
    Kind kind = Kind::Null;
    double number = 0;
    QString text;
    QDate date;
    QDateTime dateTime;
    bool flag = false;
};

bool isKeyword(const QString &word, const char *keyword)
{
    return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

template <typename T> bool compareWith(Op op, const T &a, const T &b)
{
    switch (op) {
    case Op::Eq:
        return a == b;
    case Op::Ne:
        return a != b;
    case Op::Lt:
        return a < b;
    case Op::Gt:
        return a > b;
    case Op::Le:
        return a <= b;
    case Op::Ge:
        return a >= b;
    }
    return false;
}

// Applies op to a three-way result, negative, zero or positive: for c = -1, Lt, Le and Ne hold.
bool compareOrder(Op op, int c)
{
    return compareWith(op, c, 0);
}

// Tries each format on the whole trimmed text and returns an invalid value when none fits. A date
// alone, such as 2024-05-01, gives the start of that day.
QDateTime parseDateTime(const QString &s)
{
    static const char *formats[] = {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",
                                    "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd"};
    for (const char *f : formats) {
        const QDateTime dt = QDateTime::fromString(s.trimmed(), QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    return {};
}

class Parser
{
public:
    // Reads the first token at once, since the parse methods expect m_tok to hold the next unread
    // token.
    Parser(const QString &text, const DataSet &ds) : m_text(text), m_ds(ds) { advance(); }

    NodeBox parse()
    {
        NodeBox n = parseOr();
        // parseOr stops at the first token it cannot use, so "A = 1 B = 2" would otherwise pass
        // with its second half ignored.
        if (m_tok.kind != Tok::End)
            fail(QStringLiteral("unexpected \"%1\"").arg(m_tok.text));
        return n;
    }

private:
    // Without pos the error points at the current token. It never returns, so callers go on as if
    // their check had passed.
    [[noreturn]] void fail(const QString &what, int pos = -1) const
    {
        throw DataSetError(QStringLiteral("Invalid filter \"%1\": %2 at position %3.")
                               .arg(m_text, what, QString::number(pos < 0 ? m_tok.pos : pos)));
    }

    // Replaces m_tok with the next token and moves m_pos just past it.
    void advance()
    {
        const int n = int(m_text.size());
        while (m_pos < n && m_text.at(m_pos).isSpace())
            ++m_pos;
        // A fresh token has kind End, so running out of text needs no more than the return below.
        // The position is set first, so errors raised while reading already point at this token.
        m_tok = Token();
        m_tok.pos = m_pos + 1;
        if (m_pos >= n)
            return;
        const QChar c = m_text.at(m_pos);
        if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            m_tok.kind = c == QLatin1Char('(') ? Tok::LParen : Tok::RParen;
            m_tok.text = c;
            ++m_pos;
            return;
        }
        if (c == QLatin1Char('=') || c == QLatin1Char('<') || c == QLatin1Char('>') ||
            c == QLatin1Char('!')) {
            QString op = c;
            ++m_pos;
            if (m_pos < n) {
                const QChar d = m_text.at(m_pos);
                // Takes the longer operator when two characters form one: <>, <=, >= or !=.
                // Otherwise the second character starts the next token, so "==" gives two "="
                // tokens and fails where a value is expected.
                if ((c == QLatin1Char('<') && (d == QLatin1Char('>') || d == QLatin1Char('='))) ||
                    ((c == QLatin1Char('>') || c == QLatin1Char('!')) && d == QLatin1Char('='))) {
                    op += d;
                    ++m_pos;
                }
            }
            if (op == QLatin1String("!"))
                fail(QStringLiteral("unexpected \"!\""));
            m_tok.kind = Tok::Op;
            m_tok.text = op;
            return;
        }
        if (c == QLatin1Char('\'')) {
            QString s;
            int i = m_pos + 1;
            for (;;) {
                if (i >= n)
                    fail(QStringLiteral("unterminated text"), m_pos + 1);
                if (m_text.at(i) == QLatin1Char('\'')) {
                    // Two quotes in a row stand for one and do not end the text: 'O''Brien' is
                    // read as O'Brien.
                    if (i + 1 < n && m_text.at(i + 1) == QLatin1Char('\'')) {
                        s += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    break;
                }
                s += m_text.at(i++);
            }
            m_pos = i + 1;
            m_tok.kind = Tok::Text;
            m_tok.text = s;
            return;
        }
        if (c == QLatin1Char('[')) {
            // The name runs to the first closing bracket, so it cannot contain one itself. Blanks
            // at its ends are dropped: [ Goods Name ] gives Goods Name.
            const int close = m_text.indexOf(QLatin1Char(']'), m_pos + 1);
            if (close < 0)
                fail(QStringLiteral("unterminated field name"), m_pos + 1);
            m_tok.kind = Tok::Ident;
            m_tok.text = m_text.mid(m_pos + 1, close - m_pos - 1).trimmed();
            m_pos = close + 1;
            return;
        }
        // The grammar has no arithmetic, so a sign can only begin a number, as in Price>-5.
        const bool sign = (c == QLatin1Char('-') || c == QLatin1Char('+'));
        if (c.isDigit() || c == QLatin1Char('.') || sign) {
            int i = m_pos + (sign ? 1 : 0);
            const int start = i;
            bool dot = false;
            // Accepts one decimal point; in 1.2.3 the number ends at 1.2 and .3 becomes a token of
            // its own, which the parser then refuses.
            while (i < n && (m_text.at(i).isDigit() || (!dot && m_text.at(i) == QLatin1Char('.')))) {
                if (m_text.at(i) == QLatin1Char('.'))
                    dot = true;
                ++i;
            }
            bool ok = false;
            const double v = m_text.mid(m_pos, i - m_pos).toDouble(&ok);
            // Refuses a sign with nothing numeric after it, and a lone point, which passes the
            // loop but does not convert.
            if (i == start || !ok)
                fail(QStringLiteral("malformed number"), m_pos + 1);
            // A letter straight after the digits is an error rather than a new word, so 5abc and
            // also 1e5 are refused.
            if (i < n && (m_text.at(i).isLetter() || m_text.at(i) == QLatin1Char('_')))
                fail(QStringLiteral("malformed number"), m_pos + 1);
            m_tok.kind = Tok::Number;
            m_tok.number = v;
            m_tok.text = m_text.mid(m_pos, i - m_pos);
            m_pos = i;
            return;
        }
        if (c.isLetter() || c == QLatin1Char('_')) {
            int i = m_pos;
            while (i < n && (m_text.at(i).isLetterOrNumber() || m_text.at(i) == QLatin1Char('_')))
                ++i;
            m_tok.kind = Tok::Ident;
            m_tok.text = m_text.mid(m_pos, i - m_pos);
            m_pos = i;
            return;
        }
        fail(QStringLiteral("unexpected \"%1\"").arg(c));
    }

    bool atKeyword(const char *kw) const { return m_tok.kind == Tok::Ident && isKeyword(m_tok.text, kw); }

    // A chain of `keyword`-joined operands read by `operand`, as one node.
    template <typename Operand> NodeBox parseChain(const char *keyword, Node::Type type, Operand operand)
    {
        // A single operand is returned as it is, so an And or Or node always has at least two.
        NodeBox first = (this->*operand)();
        if (!atKeyword(keyword))
            return first;
        auto n = std::make_unique<Node>();
        n->type = type;
        n->operands.push_back(std::move(first));
        while (atKeyword(keyword)) {
            advance();
            n->operands.push_back((this->*operand)());
        }
        return n;
    }

    // Or calls And for its operands and so binds more loosely: "a = 1 or b = 2 and c = 3" groups
    // the last two comparisons.
    NodeBox parseOr() { return parseChain("or", Node::Or, &Parser::parseAnd); }

    NodeBox parseAnd() { return parseChain("and", Node::And, &Parser::parseNot); }

    NodeBox parseNot()
    {
        bool negate = false;
        // Counts the Nots in a loop instead of recursing, so a long run costs no stack. Three Nots
        // leave one Not node, two leave none.
        while (atKeyword("not")) {
            advance();
            negate = !negate;
        }
        NodeBox operand = parsePrimary();
        if (!negate)
            return operand;
        auto n = std::make_unique<Node>();
        n->type = Node::Not;
        n->operands.push_back(std::move(operand));
        return n;
    }

    NodeBox parsePrimary()
    {
        if (m_tok.kind == Tok::LParen) {
            // The counter drops again at the closing bracket, so only brackets open at the same
            // time count: 64 are accepted and the 65th is refused, while groups side by side do
            // not add up.
            if (m_nesting >= MaxNesting)
                fail(QStringLiteral("the filter is nested too deeply"));
            ++m_nesting;
            advance();
            NodeBox inner = parseOr();
            if (m_tok.kind != Tok::RParen)
                fail(m_tok.kind == Tok::End
                         ? QStringLiteral("missing \")\"")
                         : QStringLiteral("expected \")\" instead of \"%1\"").arg(m_tok.text));
            --m_nesting;
            advance();
            return inner;
        }
        // These four words cannot name a field, so "A = 1 and or" is reported as a missing field
        // name and not as an unknown field.
        if (m_tok.kind != Tok::Ident || atKeyword("and") || atKeyword("or") || atKeyword("not") ||
            atKeyword("null"))
            fail(m_tok.kind == Tok::End
                     ? QStringLiteral("expected a field name")
                     : QStringLiteral("expected a field name instead of \"%1\"").arg(m_tok.text));
        const int fieldPos = m_tok.pos;
        const QString fieldName = m_tok.text;
        const int field = m_ds.fieldIndex(fieldName);
        if (field < 0)
            fail(QStringLiteral("unknown field \"%1\"").arg(fieldName), fieldPos);
        advance();
        if (m_tok.kind != Tok::Op)
            fail(m_tok.kind == Tok::End
                     ? QStringLiteral("expected a comparison operator")
                     : QStringLiteral("expected a comparison operator instead of \"%1\"").arg(m_tok.text));
        auto n = std::make_unique<Node>();
        n->type = Node::Compare;
        n->field = field;
        const QString op = m_tok.text;
        n->op = op == QLatin1String("=")                                 ? Op::Eq
                : op == QLatin1String("<>") || op == QLatin1String("!=") ? Op::Ne
                : op == QLatin1String("<")                               ? Op::Lt
                : op == QLatin1String(">")                               ? Op::Gt
                : op == QLatin1String("<=")                              ? Op::Le
                                                                         : Op::Ge;
        advance();
        const Token lit = m_tok;
        // Null is handled before the field's type is looked at, so it can be tested on a field of
        // any type. It has no order, hence only = and <>.
        if (lit.kind == Tok::Ident && isKeyword(lit.text, "null")) {
            if (n->op != Op::Eq && n->op != Op::Ne)
                fail(QStringLiteral("Null can only be compared with = or <>"), lit.pos);
            n->kind = Kind::Null;
        } else if (lit.kind == Tok::Ident && (isKeyword(lit.text, "true") || isKeyword(lit.text, "false"))) {
            if (m_ds.field(field).type.id() != QMetaType::Bool)
                fail(QStringLiteral("%1 can only be compared with a boolean field").arg(lit.text), lit.pos);
            n->kind = Kind::Bool;
            n->flag = isKeyword(lit.text, "true");
        } else if (lit.kind == Tok::Number || lit.kind == Tok::Text) {
            typeLiteral(*n, lit, m_ds.field(field));
        } else {
            fail(lit.kind == Tok::End ? QStringLiteral("expected a value")
                                      : QStringLiteral("expected a value instead of \"%1\"").arg(lit.text));
        }
        advance();
        return n;
    }

    // Reads the literal as a value of the field's kind.
    void typeLiteral(Node &n, const Token &lit, const DataField &f) const
    {
        const int type = f.type.id();
        const QString shown =
            lit.kind == Tok::Text ? QLatin1Char('\'') + lit.text + QLatin1Char('\'') : lit.text;
        // Throws through fail(), so the branches below never go on with a literal that failed to
        // convert.
        auto mismatch = [&](const char *what) {
            fail(QStringLiteral("%1 is not %2 for field \"%3\"").arg(shown, QLatin1String(what), f.name),
                 lit.pos);
        };
        if (isNumericMetaType(type)) {
            n.kind = Kind::Number;
            bool ok = true;
            // ok stays true for a number token, which advance() has already converted; only a
            // quoted text such as '12.5' can fail here.
            n.number = lit.kind == Tok::Number ? lit.number : lit.text.trimmed().toDouble(&ok);
            if (!ok)
                mismatch("a number");
        } else if (type == QMetaType::Bool) {
            n.kind = Kind::Bool;
            const QString t = lit.text.trimmed().toLower();
            // Of the numbers only 0 and 1 are read as booleans; any other falls through to the
            // mismatch.
            if (lit.kind == Tok::Number && (lit.number == 0 || lit.number == 1))
                n.flag = lit.number == 1;
            else if (t == QLatin1String("true") || t == QLatin1String("false"))
                n.flag = t == QLatin1String("true");
            else
                mismatch("a boolean value");
        } else if (type == QMetaType::QDate) {
            n.kind = Kind::Date;
            // A time of day in the literal is accepted and dropped, so '2024-05-01 13:00' means
            // that date. An unquoted number gives an invalid date and is refused.
            n.date = lit.kind == Tok::Text ? parseDateTime(lit.text).date() : QDate();
            if (!n.date.isValid())
                mismatch("a date");
        } else if (type == QMetaType::QDateTime) {
            n.kind = Kind::DateTime;
            n.dateTime = lit.kind == Tok::Text ? parseDateTime(lit.text) : QDateTime();
            if (!n.dateTime.isValid())
                mismatch("a date");
        } else if (lit.kind == Tok::Number) {
            // A number compared with a text (or untyped) field: the field's
            // text is read as a number.
            n.kind = Kind::Number;
            n.number = lit.number;
        } else {
            // Quotes therefore decide how a text field is compared: for the value "10", Code < 9
            // is false by number, but Code < '9' is true by text.
            n.kind = Kind::Text;
            n.text = lit.text;
        }
    }

    // Brackets within brackets; deeper filters are refused.
    static constexpr int MaxNesting = 64;

    QString m_text;
    const DataSet &m_ds;
    int m_pos = 0;
    int m_nesting = 0;
    Token m_tok;
};

// And and Or stop at the first operand that settles the result. The recursion is only as deep as
// the brackets and Nots of the filter.
bool evaluate(const Node &n, const DataRow &row)
{
    switch (n.type) {
    case Node::And:
        for (const NodeBox &o : n.operands)
            if (!evaluate(*o, row))
                return false;
        return true;
    case Node::Or:
        for (const NodeBox &o : n.operands)
            if (evaluate(*o, row))
                return true;
        return false;
    case Node::Not:
        return !evaluate(*n.operands.front(), row);
    case Node::Compare:
        break;
    }
    const QVariant v = row.value(n.field);
    if (n.kind == Kind::Null)
        return n.op == Op::Eq ? v.isNull() : !v.isNull();
    // The comparison itself is false for NULL, but a Not around it turns that into true: "not
    // Price > 5" keeps rows without a price.
    if (v.isNull())
        return false;
    switch (n.kind) {
    case Kind::Number: {
        bool ok = false;
        const double d =
            v.typeId() == QMetaType::QString ? v.toString().trimmed().toDouble(&ok) : v.toDouble(&ok);
        // A text that is not a number fails every comparison, <> included: for the value "abc",
        // Code <> 5 is false.
        return ok && compareWith(n.op, d, n.number);
    }
    case Kind::Bool:
        // Compared as 0 and 1, so false sorts before true.
        return compareWith(n.op, int(v.toBool()), int(n.flag));
    case Kind::Date:
        return compareWith(n.op, v.toDate(), n.date);
    case Kind::DateTime:
        return compareWith(n.op, v.toDateTime(), n.dateTime);
    case Kind::Text:
        return compareOrder(n.op, v.toString().compare(n.text, Qt::CaseInsensitive));
    case Kind::Null:
        break;
    }
    return false;
}

} // namespace

DataSet::RowPredicate compileFilterExpression(const QString &text, const DataSet &ds)
{
    // Blanks alone count as no filter; the parser would refuse them for lack of a field name.
    if (text.trimmed().isEmpty())
        return {};
    // The nodes hold values and indexes, with no reference to the Parser or the data set, so the
    // tree outlives both. Shared ownership lets copies of the predicate use one tree.
    std::shared_ptr<const Node> root = Parser(text, ds).parse();
    return [root](const DataRow &row) { return evaluate(*root, row); };
}
