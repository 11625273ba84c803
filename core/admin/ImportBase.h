#pragma once
#include <QList>
#include <QSqlField>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

// The base-data import without its window: the eight targets, the outside
// sources (workbooks, SQLite files, PostgreSQL databases) and the row import.

// A name column of a target that is turned into a key of another table.
struct ImportResolve {
    const char *nameField;  // the target's choice ("GoodsTypeName")
    const char *idField;    // the target's column given the key ("GoodsTypeNo")
    const char *table;      // the table looked in ("JBGoodsType")
    const char *tableKey;   // its key
    const char *tableCode;  // its code column (a created row's code is its key)
    const char *tableName;  // its name column
    bool create;            // a name not found is created (brands are not)
};

struct ImportTarget {
    const char *caption;   // "Goods"
    const char *dataNo;    // dictionary key of the offered columns
    const char *table;
    const char *keyField;
    int keyWidth;
    const char *nameField; // the row's name in the result lines
    const char *nameLabel; // named when the name column is not mapped
    const char *codeField;
    const char *codeLabel;
    QList<ImportResolve> resolves;
    bool isTypeTree;       // a top-level node: ParentNo "0", AutoCode = key
};

// The targets in the order the window offers them.
const QList<ImportTarget> &ImportTargets();

// One destination the mapping offers: the column and its caption.
struct ImportChoice {
    QString field;
    QString caption;
};
// The destinations of a target: the dictionary columns shown to users (in
// their order) and the target's code, name and resolved name columns when
// the dictionary lacks them.
QList<ImportChoice> ImportChoices(const ImportTarget &target);

// An outside source could not be opened or read; the text says why.
class ImportError : public std::runtime_error
{
public:
    explicit ImportError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// An outside table source. Table names are only ever those tables() lists;
// they reach a statement quoted.
class ImportSource
{
public:
    virtual ~ImportSource() = default;
    virtual QStringList tables() = 0;
    // The columns of a listed table, in order.
    virtual QStringList columns(const QString &table) = 0;
    // Every row of a listed table, its values as texts in the order of
    // columns(). `progress`, when given, is told how many rows are read (of
    // how many, 0 when not known); false stops the reading (ImportError
    // with WorkbookReadCancelled). A table beyond a workbook's limits (rows,
    // columns, cells, the characters of a value and of all values) is
    // refused with an ImportError saying which.
    virtual QList<QStringList> rows(const QString &table,
                                    const std::function<bool(qint64, qint64)> &progress = {}) = 0;
};

// The limits an outside workbook is read with: at most 16 MB and 20000 rows.
// Formulas are never evaluated (their saved values are read).
constexpr qint64 ImportMaxWorkbookBytes = 16 * 1024 * 1024;
constexpr int ImportMaxWorkbookRows = 20000;

// The first worksheet of an .xlsx or .xls workbook: one table named as the
// sheet, its first row the column names.
// `progress` is told how far the reading is (WorkbookLimits::progress);
// false stops it (ImportError with WorkbookReadCancelled).
std::unique_ptr<ImportSource> OpenWorkbookSource(const QString &path,
                                                 const std::function<bool(qint64, qint64)> &progress = {});
// A SQLite file, opened read-only, of at most ImportMaxWorkbookBytes; no
// value beyond 16 MB is made while it is read.
std::unique_ptr<ImportSource> OpenSqliteSource(const QString &path);
// A PostgreSQL database (its tables of the schema "public"). `server` is a
// host name, optionally followed by "," or ":" and a port. The password is
// handed to the driver only and kept nowhere.
std::unique_ptr<ImportSource> OpenPgSource(const QString &server, const QString &user, const QString &password,
                                           const QString &database);

// The value of an outside cell's text for a target column `field`, by the
// column's type: numbers (an empty text is 0 for a fraction column, NULL
// for an integer one), integers (whole numbers only), booleans ("1",
// "true", "0", "false"), dates and date-times ("yyyy-MM-dd", with
// " HH:mm:ss", ISO 8601, or a workbook's serial date number); any other
// column takes the text as it stands. Throws ImportError for a text that is
// no value of the type.
QVariant ImportValue(const QString &text, const QSqlField &field);

struct ImportPair {
    QString source; // outside column
    QString target; // target column
};

// The texts of the result memo and the counts.
struct ImportReport {
    QStringList lines;
    int imported = 0;
    int failed = 0;
    bool refused = false; // a required column is not mapped, or no organisation code: nothing imported
    QString refusal;      // then: what the operator is told
    bool cancelled = false; // the operator stopped it: the rows before stay imported
};

// What the import and the other master-data windows say when the account
// set has no organisation code (LoginContext.OrgDptNo), which every new
// key starts with.
inline const QString ImportNoOrgCodeText = QString::fromUtf8("请在本单位信息中设置机构标志");

// A server's error text as a failed row shows it: the message without the
// server's CONTEXT lines (where in a function it arose), which go to the
// program's log.
QString ImportErrorText(const QString &serverText);

// Imports `rows` (values in the order of `columns`) into `target` on `db`.
// Refused as a whole without an organisation code. `progress`, when given,
// is told before each row how many are done of how many; false stops the
// import there (`cancelled`). Each row is its own transaction: its key, the types and departments it
// creates and its DownLogNo commit or roll back together, so a refused row
// leaves nothing. Values are converted by the column's type; a value that
// does not convert fails its row. Only target columns that the target table
// has are written; their names come from the program's definitions.
ImportReport ImportRows(const QSqlDatabase &db, const ImportTarget &target, const QStringList &columns,
                        const QList<QStringList> &rows, const QList<ImportPair> &pairs,
                        const std::function<bool(int, int)> &progress = {});
