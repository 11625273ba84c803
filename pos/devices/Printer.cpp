/*
 * Sends raw bytes to a printer, either as a job on a CUPS queue or directly to a port's device,
 * with the port name deciding the route. Both public write functions prefer an installed
 * RawPrintJob over CUPS, so replacing it redirects every queue job. They differ in reporting:
 * WriteRawToPrinter shows a message itself, WriteToPrinterPort only fills `error`.
 */
#include "pos/devices/Printer.h"

#include "common/IniFile.h"
#include "platform/ui/MessageService.h"
#include "pos/core/PosContext.h"
#include "pos/devices/DevicePorts.h"

#include <QCoreApplication>

#ifdef VELTO_HAVE_CUPS
#include <cups/cups.h>
#endif

namespace till {

namespace {

bool cupsRawJob(const QString &queue, const QString &title, const QByteArray &bytes, QString *error)
{
#ifdef VELTO_HAVE_CUPS
    const QByteArray name = queue.toUtf8();
    const QByteArray jobTitle = title.toUtf8();
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), jobTitle.constData(), 0, nullptr);
    if (job <= 0) {
        if (error)
            *error = QString::fromUtf8(cupsLastErrorString());
        return false;
    }
    // The raw format makes CUPS pass the bytes on unfiltered, which control sequences need. The
    // final 1 marks this as the job's last document.
    bool ok = cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), job, jobTitle.constData(), CUPS_FORMAT_RAW, 1)
              == HTTP_STATUS_CONTINUE;
    ok = ok && cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.constData(), size_t(bytes.size())) == HTTP_STATUS_CONTINUE;
    // Called even after a failed write, since a job counts as sent only when start, write and
    // finish all succeed.
    const bool finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData()) == IPP_STATUS_OK;
    if (!ok || !finished) {
        // The error text is fetched before cancelling, because the cancel request would replace
        // CUPS's last error.
        if (error)
            *error = QString::fromUtf8(cupsLastErrorString());
        cupsCancelJob(name.constData(), job);
        return false;
    }
    return true;
#else
    Q_UNUSED(queue);
    Q_UNUSED(title);
    Q_UNUSED(bytes);
    if (error)
        *error = QStringLiteral("This till was built without CUPS.");
    return false;
#endif
}

RawPrintJob &installedJob()
{
    // An empty function means that CUPS is used.
    static RawPrintJob job;
    return job;
}

} // namespace

// Passing an empty job restores CUPS; passing back the returned one restores the earlier state.
RawPrintJob SetRawPrintJob(RawPrintJob job)
{
    RawPrintJob previous = std::move(installedJob());
    installedJob() = std::move(job);
    return previous;
}

bool WriteRawToPrinter(const QString &printerName, const QByteArray &bytes)
{
    const RawPrintJob &job = installedJob();
    QString error;
    const bool ok = job ? job(printerName, QStringLiteral("开钱箱"), bytes, &error)
                        : cupsRawJob(printerName, QStringLiteral("开钱箱"), bytes, &error);
    if (!ok)
        MessageService::current().show(QCoreApplication::applicationName(), QStringLiteral("打开钱箱错误 ") + error,
                                       MsgIcon::Error, MsgButtons::Ok);
    return ok;
}

// Missing, non-numeric, zero and negative values all give 9600, so "abc" and "-1" do, while
// "19200" is used as it is.
int PrinterPortSpeed(const QString &iniFile)
{
    bool ok = false;
    const int speed = ReadIniString(iniFile, IniSection::HardWareSet, QStringLiteral("PrintPortBaud")).trimmed().toInt(&ok);
    return ok && speed > 0 ? speed : 9600;
}

bool WriteToPrinterPort(const QString &iniFile, const QString &port, const QByteArray &bytes, const QString &title,
                        QString *error)
{
    const QString name = port.trimmed();
    // Tested before the device lookup, since what follows the prefix is a queue name and not a
    // port.
    if (name.startsWith(PrinterQueuePrefix, Qt::CaseInsensitive)) {
        const QString queue = name.mid(PrinterQueuePrefix.size());
        const RawPrintJob &job = installedJob();
        return job ? job(queue, title, bytes, error) : cupsRawJob(queue, title, bytes, error);
    }
    const QString path = PortDevicePath(iniFile, name);
    if (path.isEmpty()) {
        if (error)
            *error = QStringLiteral("Unknown printer port: %1").arg(name);
        return false;
    }
    // Only Com ports take the configured speed; other ports are written as plain devices.
    if (name.startsWith(QLatin1String("Com"), Qt::CaseInsensitive))
        return WriteSerial(path, PrinterPortSpeed(iniFile), bytes, error);
    return WriteToDevice(path, bytes, error);
}

} // namespace till
