/*
 * Runs an SQL statement in a worker thread on a cloned connection and hands its first row, or the
 * error text, back through a queued call. The object, the worker and that call share a Job: its
 * lock guards the cancel handle, and its identity tells whether the result is still wanted. A
 * replaced worker is not waited for by start(); a later start() or stop() deletes it.
 */
#include "queries/base/FooterTotals.h"

#include "platform/db/DbError.h"
#include "platform/db/PgHandle.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>

#include <atomic>
#include <mutex>

#include <libpq-fe.h>

struct TFooterTotals::Job {
    std::mutex lock;
    PGcancel *cancelHandle = nullptr;
    bool cancelled = false;

    void cancel()
    {
        // Held during PQcancel too, so the worker cannot free the handle while it is in use. A
        // cancel that comes before the worker takes its handle leaves the flag, and the statement
        // is skipped.
        std::lock_guard<std::mutex> g(lock);
        cancelled = true;
        if (cancelHandle) {
            char buffer[256];
            PQcancel(cancelHandle, buffer, sizeof buffer);
        }
    }
};

namespace
{
std::atomic<quint64> nextConnection{0};
}

TFooterTotals::TFooterTotals(QObject *parent) : QObject(parent) {}

TFooterTotals::~TFooterTotals()
{
    stop();
}

void TFooterTotals::stop()
{
    cancel();
    for (QThread *t : std::as_const(m_threads)) {
        t->wait();
        delete t;
    }
    m_threads.clear();
}

void TFooterTotals::cancel()
{
    if (m_job)
        m_job->cancel();
    m_job.reset();
}

void TFooterTotals::start(const QString &connectionName, const QString &sql, const SqlParams &params)
{
    cancel();
    auto job = std::make_shared<Job>();
    m_job = job;
    const QString name = QStringLiteral("velto_totals_%1").arg(++nextConnection);
    QThread *thread = QThread::create([this, job, connectionName, name, sql, params]() {
        QVariantList values;
        QString error;
        {
            QSqlDatabase db = QSqlDatabase::cloneDatabase(connectionName, name);
            if (!db.open()) {
                error = db.lastError().text();
            } else {
                {
                    std::lock_guard<std::mutex> g(job->lock);
                    if (pg_conn *conn = pgHandle(db); conn && !job->cancelled)
                        job->cancelHandle = PQgetCancel(conn);
                }
                try {
                    if (!job->cancelled) {
                        QSqlQuery q = sqlExec(db, sql, params, true);
                        if (q.next())
                            for (int i = 0; i < q.record().count(); ++i)
                                values.append(q.value(i));
                    }
                } catch (const DbError &e) {
                    error = e.message();
                }
                std::lock_guard<std::mutex> g(job->lock);
                if (job->cancelHandle)
                    PQfreeCancel(job->cancelHandle);
                job->cancelHandle = nullptr;
            }
            db.close();
        }
        // Qt wants no QSqlDatabase or QSqlQuery of a connection left when it is removed, hence the
        // inner block that ends before this.
        QSqlDatabase::removeDatabase(name);
        // Delivered on the main thread, and only while this is still the
        // statement asked for last.
        QMetaObject::invokeMethod(
            this,
            [this, job, values, error]() {
                if (m_job != job)
                    return;
                // Cleared before the signal, so a slot sees isRunning() false and may call start()
                // without its new job being wiped afterwards.
                m_job.reset();
                emit finished(values, error);
            },
            Qt::QueuedConnection);
    });
    // The sweep below begins at size - 2 and so leaves out the thread just added: with three
    // threads it looks at 1, then 0. Going down keeps the remaining indexes right after takeAt.
    m_threads.append(thread);
    thread->start();
    // Threads that are done are released as new ones start.
    for (int i = int(m_threads.size()) - 2; i >= 0; --i)
        if (m_threads[i]->isFinished())
            delete m_threads.takeAt(i);
}

bool TFooterTotals::waitForDone(int ms)
{
    QDeadlineTimer deadline(ms);
    while (m_job && !deadline.hasExpired()) {
        // The result arrives as a queued call on this thread, so a wait without processing events
        // would not see it.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return !m_job;
}
