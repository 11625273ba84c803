#pragma once
// The main of a benchmark that runs on a throwaway database of the test
// server (PGHOST, PGPORT, PGUSER, PGPASSWORD), and the pieces of it that
// benchmarks with more databases share.
#include <QStringList> // PgTest.h needs it

#include "BenchSupport.h"
#include "PgTest.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <initializer_list>

// Thrown by a preparation that has already said why the benchmark cannot run
// (the two ways it compares do not do the same, say).
struct BenchRefused {
};

// Whether the test server can be used; says why not on stderr.
inline bool benchServerReady(PgTestServer &server)
{
    if (server.available())
        return true;
    std::fprintf(stderr, "%s\n", qPrintable(server.whyUnavailable()));
    return false;
}

// Says on stderr why preparing failed (`what`: "Cannot prepare the benchmark
// database" or the like, `why`: the error), drops the databases made (an
// empty name is one not made yet) and returns main's status for it.
inline int preparationFailed(PgTestServer &server, const char *what, const QString &why,
                             std::initializer_list<QString> made)
{
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(why));
    for (const QString &name : made)
        if (!name.isEmpty())
            server.dropDatabase(name);
    return 1;
}

// Runs the benchmarks the command line picks (all by default).
inline void runBenchmarks(int &argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}

// Clones the template `templ` gives, opens the clone as `connection`, has
// `prepare` fill it, runs the benchmarks and has `report` print the summary;
// then closes the connection and drops the clone. Messages go to stderr all
// along (a box would wait for a click no one gives). Returns main's status:
// 1 when there is no server or the preparation fails, else 0.
inline int runOnClone(int &argc, char **argv, QString (PgTestServer::*templ)(), const char *connection,
                      const QString &nameHint, const std::function<void(const QSqlDatabase &)> &prepare,
                      const std::function<void()> &report)
{
    PrintedMessages printed;
    ScopedMessageService messages(&printed);
    PgTestServer &server = PgTestServer::instance();
    if (!benchServerReady(server))
        return 1;
    const QString connectionName = QString::fromLatin1(connection);
    QString name;
    try {
        name = server.createDatabase((server.*templ)(), nameHint);
        prepare(server.connect(connectionName, name));
    } catch (const DbError &e) {
        return preparationFailed(server, "Cannot prepare the benchmark database", e.message(), {name});
    } catch (const BenchRefused &) {
        server.dropDatabase(name);
        return 1;
    }

    runBenchmarks(argc, argv);
    report();

    pgClose(connectionName);
    server.dropDatabase(name);
    return 0;
}

// runOnClone on a clone of the account template (an empty account set).
inline int runOnAccountClone(int &argc, char **argv, const char *connection, const QString &nameHint,
                             const std::function<void(const QSqlDatabase &)> &prepare,
                             const std::function<void()> &report)
{
    return runOnClone(argc, argv, &PgTestServer::accountTemplate, connection, nameHint, prepare, report);
}

// runOnClone on a clone of the demo template (the account set with demo rows).
inline int runOnDemoClone(int &argc, char **argv, const char *connection, const QString &nameHint,
                          const std::function<void(const QSqlDatabase &)> &prepare,
                          const std::function<void()> &report)
{
    return runOnClone(argc, argv, &PgTestServer::demoTemplate, connection, nameHint, prepare, report);
}
