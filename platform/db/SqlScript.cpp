#include "platform/db/SqlScript.h"

#include "platform/db/DbError.h"
#include "platform/db/PgHandle.h"
#include "platform/db/SqlSession.h"

#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>

#include <optional>

QStringList splitSqlBatches(const QString &script)
{
    QStringList batches;
    QString batch;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.toUpper() == QLatin1String("GO")) {
            if (!batch.trimmed().isEmpty())
                batches << batch;
            batch.clear();
            continue;
        }
        // The split leaves one empty piece after a final line break.
        if (i == lines.size() - 1 && line.isEmpty())
            break;
        batch += line + QLatin1String("\r\n");
    }
    if (!batch.trimmed().isEmpty())
        batches << batch;
    return batches;
}

void execSqlBatch(const QSqlDatabase &db, const QString &batch)
{
    PGconn *conn = pgHandle(db);
    if (!conn) {
        // Not a PostgreSQL connection (the SQLite stores): one statement at a time.
        QSqlQuery q(db);
        if (!q.exec(batch))
            throw DbError::from(q.lastError(), db);
        return;
    }
    // A script changes tables: statements prepared before are read again.
    sqlForgetPrepared(db);
    const QByteArray sql = batch.toUtf8();
    if (!PQsendQuery(conn, sql.constData()))
        throw DbError(QString::fromUtf8(PQerrorMessage(conn)).trimmed(), {}, PQstatus(conn) != CONNECTION_OK);
    // Each statement of the text yields one result; read them all so the
    // connection is left idle, and keep the first error.
    std::optional<DbError> failure;
    while (PGresult *res = PQgetResult(conn)) {
        const ExecStatusType st = PQresultStatus(res);
        if (!failure && st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK && st != PGRES_EMPTY_QUERY)
            failure = pgResultError(conn, res);
        PQclear(res);
    }
    if (failure)
        throw *failure;
}

void execSqlScriptFile(const QSqlDatabase &db, const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()));
    const QString text = QString::fromUtf8(f.readAll());
    for (const QString &b : splitSqlBatches(text))
        execSqlBatch(db, b);
}
