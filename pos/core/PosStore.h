#pragma once
#include "platform/db/Sql.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <stdexcept>

class DataSet;

namespace till {

// One of the till's two databases: the POS account set on the server
// (`conServer`, PostgreSQL) or the local store "SysFile/Velto.mdb"
// (`conClient`, SQLite). Every routine that the Parts run "on the server or
// on the local store" is a member here, so callers pass a store and never
// choose SQL by the work mode; where the dialects differ, the two forms sit
// side by side in ServerStore and LocalStore.
//
// Table and column names are names written in the program (checked, quoted);
// every value is bound.
class PosStore {
public:
    virtual ~PosStore() = default;
    PosStore(const PosStore &) = delete;
    PosStore &operator=(const PosStore &) = delete;

    // True for the server's account set (conServer).
    virtual bool onServer() const = 0;
    QSqlDatabase db() const;
    const QString &connectionName() const { return m_connection; }
    bool isOpen() const;

    // Bound statements (DbError on failure).
    QSqlQuery exec(const QString &sql, const SqlParams &params = {}) const;
    QVariant scalar(const QString &sql, const SqlParams &params = {}) const;
    int command(const QString &sql, const SqlParams &params = {}) const;

    // A table or column name written by the program, quoted for this store.
    virtual QString name(const QString &identifier) const = 0;

    // One unit of work on this store: begun when constructed (on the local
    // store BEGIN IMMEDIATE, so the write lock is taken at once and two
    // writers never deadlock), rolled back when destroyed without commit().
    // Nested transactions on one store are refused.
    class Transaction {
    public:
        explicit Transaction(const PosStore &store);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;
        void commit();
        void rollback();

    private:
        const PosStore &m_store;
        bool m_active = false;
    };
    bool inTransaction() const { return m_inTransaction; }

    // The next number of the QTBill row `BillName`: PreNo + the shop code
    // (PosContext.ShopCode) + the row's day as YYYYMMDD + its serial, at
    // least 5 digits. A row whose BillDate is empty or before today (the
    // workstation clock) starts today at serial 1. One UPDATE … RETURNING in
    // the caller's transaction or in an immediate one of its own, so two
    // callers never take the same serial. Empty when the row is missing.
    QString NextPosBillNumber(const QString &BillName) const;

    // The server clock online, the workstation clock on the local store.
    virtual QDateTime GetServerTime() const = 0;

    // The next numeric code of `Field`: "0001" when the table holds no
    // all-digit value, else the largest all-digit value + 1 without leading
    // zeros (64-bit). A width of 7 or more: ShowError "表序号超过6位" and an
    // empty code. On the server the table's maximum lock is taken first
    // (inside the caller's transaction it is held until that ends).
    QString NextTableCode(const QString &Field, const QString &Table, int Width) const;
    // The largest value of `Field` as an integer, 0 for an empty table; on
    // the server under the table's maximum lock.
    qint64 MaxFieldValue(const QString &Field, const QString &Table) const;

    // `Field` of the first row of `Table` whose `KeyField` equals `Value`;
    // empty when there is none.
    QString LookupValue(const QString &Table, const QString &KeyField, const QVariant &Value,
                        const QString &Field) const;
    bool RecordExists(const QString &Field, const QString &Table, const QVariant &Value) const;
    // Deletes the rows whose `Field` equals `Value`; returns how many.
    int DeleteRows(const QString &Field, const QString &Table, const QVariant &Value) const;

    // The insert statement for `Table` over the columns that the table and
    // `Source` both have, in the table's order. Empty (sql and columns) when
    // they share none.
    struct InsertTemplate {
        QString table;
        QString sql;
        QStringList columns; // the table's names of the inserted columns
        bool isEmpty() const { return columns.isEmpty(); }
    };
    InsertTemplate BuildInsertTemplate(const QString &Table, const DataSet &Source) const;
    // Inserts the rows of `Source` by the template, from the first row to the
    // last, each column taking the value of the source field of its name (on
    // the server many rows in one statement, locally one row at a time).
    // Errors reach the caller, whose transaction decides.
    void ExecRowsAsInserts(const InsertTemplate &Template, const DataSet &Source) const;

    // The balance (`Amount`, NULL as 0) of the member card `CardsCode`; 0
    // when there is no such card.
    double ReadCardBalance(const QString &CardsCode) const;

    // The column names of `Table` in its order (as the store spells them).
    QStringList columns(const QString &Table) const;

protected:
    explicit PosStore(QString connectionName);
    virtual void beginTransaction() const = 0;
    // The dialect's pieces.
    virtual QString billNumberSql() const = 0;
    virtual QString maxNumericSql(const QString &field, const QString &table) const = 0;
    virtual void lockTableMaximum(const QString &table) const = 0;

private:
    QString m_connection;
    mutable bool m_inTransaction = false;
};

// The account set on the server: connection "conServer", PostgreSQL.
class ServerStore final : public PosStore {
public:
    static constexpr const char *ConnectionName = "conServer";
    // Seconds: connecting and running one statement.
    static constexpr int ConnectTimeout = 50;
    static constexpr int StatementTimeout = 80;

    // A store over the connection `connectionName`, which may be opened later.
    explicit ServerStore(const QString &connectionName = QString::fromLatin1(ConnectionName));
    // (Re)opens the connection on `database`; DbError when that fails.
    void open(const QString &serverName, const QString &database, const QString &user,
              const QString &password);
    void close();

    bool onServer() const override { return true; }
    QString name(const QString &identifier) const override;
    QDateTime GetServerTime() const override;

protected:
    void beginTransaction() const override;
    QString billNumberSql() const override;
    QString maxNumericSql(const QString &field, const QString &table) const override;
    void lockTableMaximum(const QString &table) const override;
};

// Why the local store could not be opened.
class LocalStoreError : public std::runtime_error {
public:
    enum Kind {
        Missing,   // no such file
        NotAStore, // not an SQLite file or not the till's store
    };
    LocalStoreError(Kind kind, const QString &detail);
    Kind kind() const { return m_kind; }
    const QString &detail() const { return m_detail; }

private:
    Kind m_kind;
    QString m_detail;
};

// The till's own SQLite file: connection "conClient".
class LocalStore final : public PosStore {
public:
    static constexpr const char *ConnectionName = "conClient";
    // The mark stored in the file's header ("VTLS").
    static constexpr int ApplicationId = 0x56544C53;

    explicit LocalStore(const QString &connectionName = QString::fromLatin1(ConnectionName));
    ~LocalStore() override;
    // Opens an existing store (never creates one): LocalStoreError when the
    // file is missing or is not the till's store. Sets write-ahead logging
    // with synchronous = FULL and owner-only permissions, and adds the
    // tables and columns a store of an earlier build lacks.
    void open(const QString &fileName);
    void close();
    const QString &fileName() const { return m_fileName; }

    bool onServer() const override { return false; }
    QString name(const QString &identifier) const override;
    QDateTime GetServerTime() const override;

protected:
    void beginTransaction() const override;
    QString billNumberSql() const override;
    QString maxNumericSql(const QString &field, const QString &table) const override;
    void lockTableMaximum(const QString &) const override {}

private:
    // Adds what a store laid out by an earlier build lacks (the bills'
    // TillBillId, the pending shift amounts); nothing when it is all there.
    void bringLayoutUpToDate() const;

    QString m_fileName;
    bool m_opened = false;
};

// Makes `storeFile` from the template `templateFile` when it does not exist;
// an existing store is never touched. The copy is owner-only. False (with
// `error`) when the template is missing or the copy failed.
bool LayOutLocalStore(const QString &templateFile, const QString &storeFile, QString *error = nullptr);

} // namespace till
