#pragma once
#include <QByteArray>
#include <QString>

namespace till {

// The customer pole display on a serial port (HardWareSet HaveScreen,
// ScreenType, ScreenPort of "SysFile/QTSet.ini").

// Display modes of ShowOnCustomerDisplay.
enum DisplayMode { DisplayTotal = 1, DisplayPaid = 2, DisplayChange = 3 };

// The speed a display model runs at: 9600 or 2400; 0 for a model the till
// does not open ("LCD-DSP430", unknown names).
int DisplaySpeed(const QString &screenType);
// The bytes that show `amount` in `mode` on the model `screenType`; empty for
// models that show nothing. `codePage` is the receipt code page, used for the
// Chinese caption of "MBI-1828".
QByteArray DisplayBytes(const QString &screenType, int mode, double amount,
                        const QString &codePage = QStringLiteral("GBK"));

// The settings file's code page for receipt and display texts
// (HardWareSet ReceiptCodePage, default "GBK").
QString ReceiptCodePage(const QString &iniFile);

// The routines below read the settings of PosContext.IniFileName each time
// and do nothing unless HaveScreen is "Y". They return false with `error`
// set when the port could not be opened or written; the sale ignores that
// (a missing display shows nothing), the settings dialog's test reports it.

// Opens the display's port at its model's speed.
bool InitCustomerDisplay(QString *error = nullptr);
// Shows one amount.
bool ShowOnCustomerDisplay(int mode, double amount, QString *error = nullptr);
// Sends the single byte 0C.
bool DisplayClear(QString *error = nullptr);
// Sends the single byte 18.
bool DisplayCancel(QString *error = nullptr);

} // namespace till
