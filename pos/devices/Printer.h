#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

namespace till {

// Prefix of a printer port that names a CUPS queue ("USB|" + queue name).
inline const QString PrinterQueuePrefix = QStringLiteral("USB|");

// Sends `bytes` as one raw job titled `title` to the CUPS queue `queue`.
// False with `error` set when the job could not be sent.
using RawPrintJob = std::function<bool(const QString &queue, const QString &title, const QByteArray &bytes,
                                       QString *error)>;
// Installs the job sender (tests) and returns the previous one; an empty one
// puts back the CUPS sender.
RawPrintJob SetRawPrintJob(RawPrintJob job);

// WriteRawToPrinter: one raw job named "开钱箱" to the queue `printerName`.
// A failure shows "打开钱箱错误 " with the reason and returns false.
bool WriteRawToPrinter(const QString &printerName, const QByteArray &bytes);

// Writes `bytes` to a printer port of the settings: "USB|" + queue (one raw
// job titled `title`), "LPT1"…"LPT3" (their device paths) or "Com1"…"Com4"
// (the shared serial port at HardWareSet PrintPortBaud, default 9600).
// False with `error` set when the port is unknown or the writing failed.
bool WriteToPrinterPort(const QString &iniFile, const QString &port, const QByteArray &bytes,
                        const QString &title, QString *error);

// The speed of a receipt printer on a serial port (HardWareSet PrintPortBaud).
int PrinterPortSpeed(const QString &iniFile);

} // namespace till
