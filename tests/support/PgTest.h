#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <mutex>

#include "QtPrint.h"

// The throwaway PostgreSQL server of a test run. scripts/test.sh starts one
// with pg_virtualenv, which exports PGHOST, PGPORT, PGUSER and PGPASSWORD for
// a superuser. Tests connect as the programs do, with a login role that may
// create databases and end sessions but is not a superuser.
class PgTestServer {
public:
    static PgTestServer &instance();

    bool available() const { return m_available; }
    const QString &whyUnavailable() const { return m_why; }

    QString serverName() const;          // "host,port" as the programs write it
    const QString &appUser() const { return m_appUser; }
    const QString &appPassword() const { return m_appPassword; }
    const QString &superUser() const { return m_superUser; }
    const QString &superPassword() const { return m_superPassword; }

    // A connection to the maintenance database as the superuser.
    QSqlDatabase admin();
    // The account-set template database built from Data/Vlto.dat, created once
    // per server (under an advisory lock, so parallel test programs agree).
    QString accountTemplate();
    // The demo template built from Data/yszt.dat (the empty set and the demo
    // rows), created once per server like the account template.
    QString demoTemplate();
    // A database holding only the extensions every account set has (citext),
    // for tests that make their own tables.
    QString baseTemplate();
    // A new database, owned by the program role, cloned from `templ` (an
    // empty database when `templ` is empty).
    QString createDatabase(const QString &templ, const QString &hint);
    void dropDatabase(const QString &name);
    // Opens a connection as the program role.
    QSqlDatabase connect(const QString &connectionName, const QString &database);

private:
    PgTestServer();
    bool m_available = false;
    QString m_why;
    QString m_host;
    int m_port = 5432;
    QString m_superUser, m_superPassword;
    QString m_appUser = QStringLiteral("velto_test");
    QString m_appPassword = QStringLiteral("velto_test_pw");
    QString templateFromScript(const QString &path, const QString &prefix);
    QString m_template;
    QString m_baseTemplate;
    QString m_demoTemplate;
};

// Base for tests that write: each test gets its own account database cloned
// from the template, opened as db(); dropped afterwards.
class PgTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Name of the template to clone; empty for the account template.
    virtual QString templateName() { return {}; }

    QSqlDatabase db() const;
    const QString &dbName() const { return m_dbName; }
    // Another connection to the test database (a second workstation).
    QSqlDatabase openSecond(const QString &connectionName);
    // Another connection as the program role, closed at the end.
    QSqlDatabase connectTo(const QString &connectionName, const QString &database);
    // A further database of this test, cloned from `templ` (this test's
    // template when empty); dropped at the end.
    QString newDatabase(const QString &hint, const QString &templ = {});
    // A fresh database name "t_<hint>_<random>" for the test to create (or
    // expect); dropped at the end when it exists.
    QString newDbName(const QString &hint);
    // Drops `name` at the end (when it exists); returns it.
    QString dropAtEnd(const QString &name);
    // The databases dropped at the end.
    const QStringList &extraDatabases() const { return m_extraDbs; }

    PgTestServer &server() { return PgTestServer::instance(); }

    // Two workstations at once: `theirs` runs on another workstation's
    // connection in a transaction that stays open until `mine`, run on this
    // thread meanwhile, waits for one of its locks; then it commits. Returns
    // whether `mine` waited (false when it never needed their locks).
    bool whileAnotherHoldsLocks(const std::function<void(const QSqlDatabase &)> &theirs,
                                const std::function<void()> &mine);

private:
    QString m_dbName;
    QString m_conn;
    // Tests open connections from their own threads (two workstations at
    // once), so the list of connections to close is guarded.
    std::mutex m_extraConnsMutex;
    QStringList m_extraConns;
    QStringList m_extraDbs;
};

// Fails the current test with a clear message when no server is reachable.
#define REQUIRE_PG()                                                                       \
    do {                                                                                   \
        if (!PgTestServer::instance().available())                                         \
            FAIL() << PgTestServer::instance().whyUnavailable().toStdString();             \
    } while (0)

