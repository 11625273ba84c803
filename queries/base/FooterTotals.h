#pragma once
#include "platform/db/Sql.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <memory>

class QThread;

// Runs one aggregate statement (the count and footer sums of a query
// window) on a connection of its own in a worker thread, so the window stays
// usable while the server adds up a large result.
//
// start() cancels the statement still running (the server is asked to stop
// it) and forgets it: only the result of the last start() is ever delivered,
// through `finished` on the main thread. cancel() and the destructor do the
// same without starting another; the destructor waits for the workers.
class TFooterTotals : public QObject
{
    Q_OBJECT
public:
    explicit TFooterTotals(QObject *parent = nullptr);
    ~TFooterTotals() override;

    // `connectionName` names the shared connection to copy the settings of.
    void start(const QString &connectionName, const QString &sql, const SqlParams &params);
    void cancel();
    // cancel(), then waits until every worker has ended (its connection
    // closed), so nothing outlives the window that asked.
    void stop();
    bool isRunning() const { return bool(m_job); }
    // Waits up to `ms` for the current statement's result to be delivered
    // (events are processed meanwhile); true when nothing is pending.
    bool waitForDone(int ms);

signals:
    // The values of the result's one row in column order, or the server's text.
    void finished(const QVariantList &values, const QString &error);

private:
    struct Job;
    std::shared_ptr<Job> m_job;
    QList<QThread *> m_threads;
};
