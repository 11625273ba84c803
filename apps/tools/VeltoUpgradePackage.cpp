// Writes "Upgrade.dat", the upgrade package of the account-set template, so
// that a set made from the shipped template compares as up to date:
//   VeltoUpgradePackage <template script> <output file> [<work folder>]
// A package is exported from a database, so the tool runs a PostgreSQL
// cluster of its own for the few seconds it needs: initdb into a temporary
// folder under the work folder (the output's folder when none is given), the
// server listening only on a unix socket in that folder, the template loaded
// into one database, the package written by the export routine the maker
// uses, then the server stopped and the folder deleted.
//
// The server's binaries are those of $VELTO_PG_BINDIR, else of the newest
// /usr/lib/postgresql/<major>/bin, else of `pg_config --bindir`. Run as
// root, the cluster runs as the user $VELTO_PG_USER (default "postgres"),
// since the server refuses root. Every child gets SIGQUIT when the tool dies,
// so a killed build leaves no server behind; a folder left by such a run is
// deleted by the next one.
#include "core/admin/Upgrade.h"
#include "platform/db/DbError.h"
#include "platform/db/Sql.h"
#include "platform/db/SqlScript.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QTemporaryDir>
#include <QThread>
#include <QVersionNumber>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace
{
const QString DirPrefix = QStringLiteral("upgrade-pg-");
const QString SuperUser = QStringLiteral("velto_build");
const QString Connection = QStringLiteral("upgrade_package_build");
constexpr int Port = 5432;

struct Failure {
    QString text;
};

// The folder holding initdb and postgres.
QString serverBinaries()
{
    const auto usable = [](const QString &dir) {
        return QFileInfo(dir + QStringLiteral("/initdb")).isExecutable()
               && QFileInfo(dir + QStringLiteral("/postgres")).isExecutable();
    };
    const QString given = qEnvironmentVariable("VELTO_PG_BINDIR");
    if (!given.isEmpty()) {
        if (!usable(given))
            throw Failure{QStringLiteral("VELTO_PG_BINDIR=%1 holds no initdb and postgres").arg(given)};
        return given;
    }
    QVersionNumber best;
    QString found;
    for (const QString &major : QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString dir = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(major);
        const QVersionNumber v = QVersionNumber::fromString(major);
        if (!v.isNull() && usable(dir) && v > best) {
            best = v;
            found = dir;
        }
    }
    if (!found.isEmpty())
        return found;
    QProcess config;
    config.start(QStringLiteral("pg_config"), {QStringLiteral("--bindir")});
    if (config.waitForFinished(10000) && config.exitCode() == 0) {
        const QString dir = QString::fromLocal8Bit(config.readAllStandardOutput()).trimmed();
        if (usable(dir))
            return dir;
    }
    throw Failure{QStringLiteral("no PostgreSQL server binaries (initdb, postgres) were found; install the "
                                 "package postgresql or set VELTO_PG_BINDIR")};
}

// Who runs the cluster: nobody else unless the tool runs as root.
struct RunAs {
    bool other = false;
    uid_t uid = 0;
    gid_t gid = 0;
    QString name;
};

RunAs clusterUser()
{
    RunAs as;
    if (::geteuid() != 0)
        return as;
    const QString name = qEnvironmentVariable("VELTO_PG_USER", QStringLiteral("postgres"));
    const passwd *pw = ::getpwnam(name.toLocal8Bit().constData());
    if (!pw || pw->pw_uid == 0)
        throw Failure{QStringLiteral("running as root, the cluster needs a user who is not root: the user '%1' "
                                     "does not exist (set VELTO_PG_USER)")
                          .arg(name)};
    as.other = true;
    as.uid = pw->pw_uid;
    as.gid = pw->pw_gid;
    as.name = name;
    return as;
}

// Prepares a child: the cluster's user, and SIGQUIT (the server's immediate
// shutdown) when this tool dies.
void prepareChild(QProcess &p, const RunAs &as)
{
    const pid_t parent = ::getpid();
    p.setChildProcessModifier([as, parent]() {
        if (as.other) {
            if (::setgroups(0, nullptr) != 0 || ::setgid(as.gid) != 0 || ::setuid(as.uid) != 0)
                ::_exit(126);
        }
        ::prctl(PR_SET_PDEATHSIG, SIGQUIT);
        if (::getppid() != parent)
            ::_exit(125);
    });
    p.setProcessChannelMode(QProcess::MergedChannels);
}

// Runs a program to its end; its output is part of a failure's text.
void run(const QString &program, const QStringList &args, const RunAs &as, int timeoutMs)
{
    QProcess p;
    prepareChild(p, as);
    p.start(program, args);
    if (!p.waitForStarted(10000))
        throw Failure{QStringLiteral("%1 does not start: %2").arg(program, p.errorString())};
    const bool finished = p.waitForFinished(timeoutMs);
    if (!finished) {
        p.kill();
        p.waitForFinished(5000);
    }
    if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw Failure{QStringLiteral("%1 failed:\n%2").arg(program, QString::fromLocal8Bit(p.readAll()))};
}

// Deletes the folders of earlier runs whose server no longer runs.
void removeStaleFolders(const QString &work)
{
    for (const QFileInfo &dir : QDir(work).entryInfoList({DirPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile pidFile(dir.filePath() + QStringLiteral("/data/postmaster.pid"));
        if (pidFile.open(QIODevice::ReadOnly)) {
            const pid_t pid = pid_t(pidFile.readLine().trimmed().toLongLong());
            if (pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM))
                continue; // its server still runs (another build)
        }
        QDir(dir.filePath()).removeRecursively();
    }
}

// The temporary folder of the cluster: data folder and socket.
std::unique_ptr<QTemporaryDir> clusterFolder(const QString &work, const RunAs &as)
{
    // The socket's path "<folder>/.s.PGSQL.5432" must stay within the 107
    // bytes a unix socket's name may have.
    const auto fits = [](const QString &dir) { return QFile::encodeName(dir).size() + 20 < 100; };
    for (const QString &base : {work, QDir::tempPath()}) {
        if (!fits(base + QStringLiteral("/") + DirPrefix + QStringLiteral("XXXXXX")))
            continue;
        auto dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/") + DirPrefix + QStringLiteral("XXXXXX"));
        if (!dir->isValid())
            continue;
        if (as.other) {
            if (::chown(QFile::encodeName(dir->path()).constData(), as.uid, as.gid) != 0)
                continue;
            // The cluster's user must reach the folder.
            QProcess probe;
            prepareChild(probe, as);
            probe.start(QStringLiteral("test"), {QStringLiteral("-w"), dir->path()});
            if (!probe.waitForFinished(10000) || probe.exitCode() != 0)
                continue;
        }
        return dir;
    }
    throw Failure{QStringLiteral("no folder for the temporary cluster could be made under %1 or %2")
                      .arg(work, QDir::tempPath())};
}

// The running server; stopped when the object goes.
class Server
{
public:
    Server(const QString &bin, const QString &folder, const RunAs &as) : m_log(folder + QStringLiteral("/server.log"))
    {
        prepareChild(m_process, as);
        // Into a file: a pipe nobody reads would stop the server once full.
        m_process.setStandardOutputFile(m_log);
        m_process.start(bin + QStringLiteral("/postgres"),
                        {QStringLiteral("-D"), folder + QStringLiteral("/data"), QStringLiteral("-k"), folder,
                         QStringLiteral("-p"), QString::number(Port), QStringLiteral("-c"),
                         QStringLiteral("listen_addresses="), QStringLiteral("-c"), QStringLiteral("fsync=off"),
                         QStringLiteral("-c"), QStringLiteral("full_page_writes=off"), QStringLiteral("-c"),
                         QStringLiteral("synchronous_commit=off"), QStringLiteral("-c"),
                         QStringLiteral("max_connections=10")});
        if (!m_process.waitForStarted(10000))
            throw Failure{QStringLiteral("the server does not start: %1").arg(m_process.errorString())};
    }
    ~Server()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_process.processId()), SIGINT); // fast shutdown
        if (!m_process.waitForFinished(30000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    bool running() const { return m_process.state() == QProcess::Running; }
    QString output() const
    {
        QFile f(m_log);
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    }

private:
    QString m_log;
    QProcess m_process;
};

QSqlDatabase connectTo(Server &server, const QString &folder, const QString &database)
{
    QSqlDatabase db = QSqlDatabase::contains(Connection) ? QSqlDatabase::database(Connection, false)
                                                         : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), Connection);
    db.close();
    db.setHostName(folder);
    db.setPort(Port);
    db.setDatabaseName(database);
    db.setUserName(SuperUser);
    db.setPassword(QString());
    for (int attempt = 0; attempt < 600; ++attempt) {
        if (db.open())
            return db;
        if (!server.running())
            throw Failure{QStringLiteral("the server has stopped:\n%1").arg(server.output())};
        QThread::msleep(100);
    }
    throw Failure{QStringLiteral("the server does not answer: %1\n%2").arg(db.lastError().text(), server.output())};
}

void makePackage(const QString &templateFile, const QString &output, const QString &work)
{
    QFile script(templateFile);
    if (!script.open(QIODevice::ReadOnly))
        throw Failure{QStringLiteral("cannot read %1").arg(templateFile)};
    const QStringList batches = splitSqlBatches(QString::fromUtf8(script.readAll()));

    const QString bin = serverBinaries();
    const RunAs as = clusterUser();
    if (!QDir().mkpath(work))
        throw Failure{QStringLiteral("cannot make %1").arg(work)};
    removeStaleFolders(work);
    const auto folder = clusterFolder(work, as);
    const QString path = folder->path();
    run(bin + QStringLiteral("/initdb"),
        {QStringLiteral("-D"), path + QStringLiteral("/data"), QStringLiteral("-U"), SuperUser,
         QStringLiteral("--auth=trust"), QStringLiteral("--encoding=UTF8"), QStringLiteral("--locale=C"),
         QStringLiteral("--no-sync")},
        as, 120000);
    {
        Server server(bin, path, as);
        try {
            {
                QSqlDatabase admin = connectTo(server, path, QStringLiteral("postgres"));
                sqlExec(admin, QStringLiteral("create database velto_package"));
                QSqlDatabase set = connectTo(server, path, QStringLiteral("velto_package"));
                for (const QString &batch : batches)
                    execSqlBatch(set, batch);
                ExportUpgradePackage(set, output);
            }
            pgClose(Connection);
        } catch (...) {
            pgClose(Connection);
            throw;
        }
    }
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 && args.size() != 4) {
        std::fprintf(stderr, "usage: VeltoUpgradePackage <template script> <output file> [<work folder>]\n");
        return 2;
    }
    // Settings of the caller's environment that would change the connection.
    for (const char *name : {"PGSERVICE", "PGSERVICEFILE", "PGOPTIONS", "PGSSLMODE", "PGREQUIRESSL",
                             "PGTARGETSESSIONATTRS", "PGPASSFILE"})
        qunsetenv(name);
    const QString output = QFileInfo(args[2]).absoluteFilePath();
    const QString work = args.size() == 4 ? QFileInfo(args[3]).absoluteFilePath() : QFileInfo(output).absolutePath();
    try {
        makePackage(args[1], output, work);
    } catch (const Failure &e) {
        std::fprintf(stderr, "VeltoUpgradePackage: %s\n", qPrintable(e.text));
        return 1;
    } catch (const UpgradeError &e) {
        std::fprintf(stderr, "VeltoUpgradePackage: %s\n", qPrintable(e.text()));
        return 1;
    } catch (const DbError &e) {
        std::fprintf(stderr, "VeltoUpgradePackage: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
