/*
 * Lists print queues and submits PDF jobs through libcups when VELTO_HAVE_CUPS is defined; without
 * it the list is empty and each submission fails with a message. The lookups by name and by
 * default flag go through the virtual queues(), so an installed replacement answers them as well.
 * Callers reach the service through current(), which prefers the installed pointer over the
 * built-in CUPS object.
 */
#include "platform/report/PrintQueues.h"

#ifdef VELTO_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace
{

// The system's print service through libcups: the destinations the
// scheduler lists, and jobs sent with cupsPrintFile2, whose job number (0
// when refused) is checked.
class CupsQueues : public PrintQueueService
{
public:
    QList<PrintQueueInfo> queues() const override
    {
        QList<PrintQueueInfo> out;
#ifdef VELTO_HAVE_CUPS
        cups_dest_t *dests = nullptr;
        const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
        for (int i = 0; i < count; ++i) {
            const cups_dest_t &d = dests[i];
            PrintQueueInfo q;
            q.name = QString::fromLocal8Bit(d.name);
            // An instance becomes part of the name, as in "office/draft", so find() needs that
            // full form; submitPdf() cuts it off again.
            if (d.instance)
                q.name += QLatin1Char('/') + QString::fromLocal8Bit(d.instance);
            q.isDefault = d.is_default != 0;
            const char *accepting = cupsGetOption("printer-is-accepting-jobs", d.num_options, d.options);
            // A destination without this option counts as accepting; only an explicit "false", in
            // any letter case, clears the flag.
            q.acceptingJobs = !accepting || QByteArray(accepting).compare("false", Qt::CaseInsensitive) != 0;
            q.makeAndModel =
                QString::fromUtf8(cupsGetOption("printer-make-and-model", d.num_options, d.options));
            // A queue set up without a driver ("raw") is listed by the
            // scheduler under this model.
            q.rawOnly = q.makeAndModel.startsWith(QLatin1String("Local Raw"), Qt::CaseInsensitive);
            out << q;
        }
        // The strings in the list are converted copies, so they outlive the array freed here.
        cupsFreeDests(count, dests);
#endif
        return out;
    }

    bool submitPdf(const QString &queue, const QString &pdfFile, const QString &title,
                   const JobOptions &options, QString *error) override
    {
#ifdef VELTO_HAVE_CUPS
        cups_option_t *opts = nullptr;
        int count = 0;
        // Adding an option can move the array and gives back the new count, so both are carried
        // from one call to the next.
        for (const auto &[name, value] : options)
            count = cupsAddOption(name.constData(), value.constData(), count, &opts);
        // The scheduler knows the queue by its name without the instance.
        const QByteArray printer = queue.section(QLatin1Char('/'), 0, 0).toLocal8Bit();
        const QByteArray file = pdfFile.toLocal8Bit();
        const QByteArray jobTitle = title.toUtf8();
        const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, printer.constData(), file.constData(),
                                       jobTitle.constData(), count, opts);
        cupsFreeOptions(count, opts);
        if (job <= 0) {
            if (error)
                *error = QString::fromUtf8(cupsLastErrorString());
            return false;
        }
        return true;
#else
        Q_UNUSED(queue);
        Q_UNUSED(pdfFile);
        Q_UNUSED(title);
        Q_UNUSED(options);
        if (error)
            *error = QStringLiteral("This program was built without the print service (CUPS).");
        return false;
#endif
    }
};

PrintQueueService *g_installed = nullptr;

} // namespace

std::optional<PrintQueueInfo> PrintQueueService::find(const QString &name) const
{
    // Each lookup asks the service for a new list, so the result is a copy of the state at that
    // moment.
    for (const PrintQueueInfo &q : queues())
        if (q.name == name)
            return q;
    return std::nullopt;
}

std::optional<PrintQueueInfo> PrintQueueService::defaultQueue() const
{
    for (const PrintQueueInfo &q : queues())
        if (q.isDefault)
            return q;
    return std::nullopt;
}

PrintQueueService &PrintQueueService::current()
{
    static CupsQueues system;
    return g_installed ? *g_installed : system;
}

PrintQueueService *PrintQueueService::install(PrintQueueService *service)
{
    // The pointer is not owned: the caller keeps the service alive while it is installed. Handing
    // back the previous one lets nested installs be undone in reverse order.
    PrintQueueService *previous = g_installed;
    g_installed = service;
    return previous;
}
