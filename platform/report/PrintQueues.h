#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// What the system's print service (CUPS) tells of one of its queues.
struct PrintQueueInfo {
    QString name;
    bool isDefault = false;    // the system's default printer
    bool acceptingJobs = true; // false: the service refuses every new job
    bool rawOnly = false;      // a queue without a driver: it passes bytes to the printer
                               // unchanged, so a rendered page would print as garbage
    QString makeAndModel;
};

// The system's print service: its queues, and one rendered document (a PDF
// file) sent to a queue as one job whose acceptance is checked. printReport
// prints through it; tests install their own (no running service needed).
class PrintQueueService
{
public:
    using JobOptions = QList<std::pair<QByteArray, QByteArray>>;

    virtual ~PrintQueueService() = default;
    virtual QList<PrintQueueInfo> queues() const = 0;
    // Sends `pdfFile` to `queue` as one job titled `title`. False with
    // `error` set (the service's own reason) when the job was not taken.
    virtual bool submitPdf(const QString &queue, const QString &pdfFile, const QString &title,
                           const JobOptions &options, QString *error) = 0;

    // The queue of that name, or the default one; nothing when there is none.
    std::optional<PrintQueueInfo> find(const QString &name) const;
    std::optional<PrintQueueInfo> defaultQueue() const;

    // The installed service (the system's CUPS unless replaced).
    static PrintQueueService &current();
    // Installs `service` (nullptr: the system's again); returns the previous one.
    static PrintQueueService *install(PrintQueueService *service);
};

// Installs a service for the lifetime of the object.
class ScopedPrintQueueService
{
public:
    explicit ScopedPrintQueueService(PrintQueueService *service) : m_prev(PrintQueueService::install(service))
    {
    }
    ~ScopedPrintQueueService() { PrintQueueService::install(m_prev); }
    ScopedPrintQueueService(const ScopedPrintQueueService &) = delete;
    ScopedPrintQueueService &operator=(const ScopedPrintQueueService &) = delete;

private:
    PrintQueueService *m_prev;
};
