// Writes "Data/Vlto.MDB", the default rows a cleared account set gets back:
//   VeltoDefaults <template script> <output file>
// The rows are those the account-set template inserts into the base tables
// that come filled (accounts, account subjects, expense types and the CRM
// code lists). Each becomes a SQLite table of the same name whose columns
// are the insert's columns, every value a text or NULL. A value that is no
// plain literal stops the tool, so the file never holds a guessed row.
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QTextStream>

#include <cstdio>

namespace
{
// The output tables take the spelling of this list, whatever letter case the script uses.
const QStringList DefaultTables = {
    "JBAccountObj",   "JBAccountDetail", "JBExpenseType",    "JBClientLevel", "KHBChanceLevel",
    "KHBClientKind",  "KHBCreditLevel",  "KHBIndustry",      "KHBInterviewType", "KHBSourece",
    "KHBStatus",      "KHContactKind",   "KHContactMeans",
};

// Ends the process at once, without unwinding main, so an unfinished ".tmp" file may stay behind;
// the next run removes it before it starts. The output file itself is only touched after
// everything has been committed.
[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "VeltoDefaults: %s\n", qPrintable(why));
    std::exit(1);
}

// A cursor over the script: s refers to the caller's string, which must outlive the parser, and i
// is the next character to read.
struct Parser {
    const QString &s;
    int i = 0;
    void blanks()
    {
        while (i < s.size()) {
            if (s[i].isSpace()) {
                ++i;
            } else if (s.mid(i, 2) == QLatin1String("--")) {
                // Stops on the line break itself, which the next round skips as a space. Only "--"
                // comments are skipped, not block comments.
                while (i < s.size() && s[i] != QLatin1Char('\n'))
                    ++i;
            } else {
                break;
            }
        }
    }
    // Skips blanks, then consumes c if it comes next. On false the character found stays unread,
    // so the caller can test for another one.
    bool take(QChar c)
    {
        blanks();
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    // One literal: 'text' ('' inside), a number, null, true or false.
    QVariant literal()
    {
        blanks();
        // Blanks are skipped before the opening quote only. From there characters are copied one
        // by one, so spaces and "--" inside a text are kept.
        if (take(QLatin1Char('\''))) {
            QString text;
            while (true) {
                if (i >= s.size())
                    fail(QStringLiteral("unterminated text"));
                if (s[i] == QLatin1Char('\'')) {
                    // A doubled quote stands for one quote and does not end the text: 'it''s'
                    // gives it's. The bound check comes first because the quote may be the
                    // script's last character.
                    if (i + 1 < s.size() && s[i + 1] == QLatin1Char('\'')) {
                        text += QLatin1Char('\'');
                        i += 2;
                        continue;
                    }
                    ++i;
                    return text;
                }
                text += s[i++];
            }
        }
        // The closing word boundary refuses half-read words: 12 is accepted, but 12abc and
        // nullable are not.
        static const QRegularExpression word(QStringLiteral("\\G(-?[0-9]+(\\.[0-9]+)?|null|true|false)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
        // The match must begin exactly at i, so a function call or expression there fails instead
        // of a literal further on being picked up.
        const QRegularExpressionMatch m = word.match(s, i, QRegularExpression::NormalMatch,
                                                     QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch())
            fail(QStringLiteral("no plain literal at: %1").arg(s.mid(i, 40)));
        i = m.capturedEnd();
        const QString w = m.captured(1).toLower();
        // An invalid QVariant is bound as SQL NULL, which keeps null apart from the empty text ''.
        if (w == QLatin1String("null"))
            return QVariant();
        if (w == QLatin1String("true"))
            return QStringLiteral("1");
        if (w == QLatin1String("false"))
            return QStringLiteral("0");
        // The number is returned as it was written, so 0.50 stays "0.50" and is not rounded
        // through a double.
        return m.captured(1);
    }
};
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        fail(QStringLiteral("usage: VeltoDefaults <template script> <output file>"));
    QFile in(args[1]);
    if (!in.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read %1").arg(args[1]));
    const QString script = QString::fromUtf8(in.readAll());

    const QString out = args[2];
    // The rows go to a neighbour of the output file, which takes its place only when complete. A
    // leftover from an earlier run must go first, or "create table" would meet tables that already
    // exist.
    const QString temp = out + QStringLiteral(".tmp");
    QFile::remove(temp);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("defaults"));
        db.setDatabaseName(temp);
        if (!db.open())
            fail(db.lastError().text());
        QSqlQuery q(db);
        const auto exec = [&q](const QString &sql) {
            if (!q.exec(sql))
                fail(q.lastError().text() + QStringLiteral(" in ") + sql);
        };
        exec(QStringLiteral("begin"));
        QStringList made;
        // Finds only inserts that begin a line and name their columns. The match ends right after
        // "values", which is where the parser takes over.
        static const QRegularExpression insert(
            QStringLiteral("^insert into ([A-Za-z_][A-Za-z0-9_]*)\\s*\\(([^)]*)\\)\\s*values"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
        for (auto it = insert.globalMatch(script); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString table = m.captured(1);
            const auto known = std::find_if(DefaultTables.begin(), DefaultTables.end(), [&](const QString &t) {
                return t.compare(table, Qt::CaseInsensitive) == 0;
            });
            if (known == DefaultTables.end())
                continue;
            QStringList columns;
            for (const QString &c : m.captured(2).split(QLatin1Char(',')))
                columns << c.trimmed();
            // The first insert into a table fixes its columns. A later one may leave some out,
            // which become NULL, but a column the table lacks makes its insert fail.
            if (!made.contains(*known)) {
                QStringList defs;
                for (const QString &c : columns)
                    defs << QStringLiteral("\"%1\" text").arg(c);
                exec(QStringLiteral("create table \"%1\" (%2)").arg(*known, defs.join(QStringLiteral(", "))));
                made << *known;
            }
            // One placeholder per column: for columns a and b the statement ends in ("a", "b")
            // values (?, ?).
            QStringList marks;
            for (int k = 0; k < columns.size(); ++k)
                marks << QStringLiteral("?");
            QStringList quotedColumns;
            for (const QString &c : columns)
                quotedColumns << QLatin1Char('"') + c + QLatin1Char('"');
            const QString sql = QStringLiteral("insert into \"%1\" (%2) values (%3)")
                                    .arg(*known, quotedColumns.join(QStringLiteral(", ")),
                                         marks.join(QStringLiteral(", ")));
            Parser p{script, int(m.capturedEnd())};
            // One pass per row; a comma after the closing bracket announces another. For two
            // columns, (1, 'x'), (2, null); gives two rows, while (1) stops at the missing comma
            // and (1, 2, 3) at the missing bracket.
            do {
                if (!p.take(QLatin1Char('(')))
                    fail(QStringLiteral("a row of %1 is no list of values").arg(table));
                QSqlQuery row(db);
                row.prepare(sql);
                for (int k = 0; k < columns.size(); ++k) {
                    if (k > 0 && !p.take(QLatin1Char(',')))
                        fail(QStringLiteral("a row of %1 has too few values").arg(table));
                    row.addBindValue(p.literal());
                }
                if (!p.take(QLatin1Char(')')))
                    fail(QStringLiteral("a row of %1 has too many values").arg(table));
                if (!row.exec())
                    fail(row.lastError().text());
            } while (p.take(QLatin1Char(',')));
            // Anything but a semicolon here, such as an "on conflict" clause, would change what
            // the insert means, so it stops the tool.
            if (!p.take(QLatin1Char(';')))
                fail(QStringLiteral("the insert into %1 goes on after its rows").arg(table));
        }
        exec(QStringLiteral("commit"));
        db.close();
    }
    // Qt wants no QSqlDatabase or QSqlQuery of the connection alive at this point, which is why
    // they live in the block above.
    QSqlDatabase::removeDatabase(QStringLiteral("defaults"));
    // QFile::rename does not overwrite an existing file, so the old output has to go first.
    QFile::remove(out);
    if (!QFile::rename(temp, out))
        fail(QStringLiteral("cannot write %1").arg(out));
    return 0;
}
