#pragma once
// A print service for tests, installed while the object lives: the queues
// the test names, each job kept (queue, title, options and the PDF's bytes),
// and the refusals the test asks for. No running CUPS is needed.
#include "platform/report/PrintQueues.h"

#include <QFile>
#include <QHash>

class FakePrintQueues : public PrintQueueService
{
public:
    struct Job {
        QString queue, title;
        JobOptions options;
        QByteArray pdf;
    };

    explicit FakePrintQueues(QList<PrintQueueInfo> queues) : m_queues(std::move(queues)), m_scope(this) {}

    QList<PrintQueueInfo> queues() const override { return m_queues; }
    bool submitPdf(const QString &queue, const QString &pdfFile, const QString &title,
                   const JobOptions &options, QString *error) override
    {
        if (m_refusals.contains(queue)) {
            if (error)
                *error = m_refusals.value(queue);
            return false;
        }
        QFile f(pdfFile);
        f.open(QIODevice::ReadOnly);
        jobs.append({queue, title, options, f.readAll()});
        return true;
    }
    // Every later job to `queue` is refused with `reason`.
    void refuse(const QString &queue, const QString &reason) { m_refusals.insert(queue, reason); }

    QList<Job> jobs;

private:
    QList<PrintQueueInfo> m_queues;
    QHash<QString, QString> m_refusals;
    ScopedPrintQueueService m_scope;
};

// A queue as the service lists it.
inline PrintQueueInfo PrintQueue(const QString &name, bool isDefault = false, bool rawOnly = false,
                                 bool acceptingJobs = true)
{
    PrintQueueInfo q;
    q.name = name;
    q.isDefault = isDefault;
    q.rawOnly = rawOnly;
    q.acceptingJobs = acceptingJobs;
    q.makeAndModel = rawOnly ? QStringLiteral("Local Raw Printer") : QStringLiteral("Generic PDF Printer");
    return q;
}
