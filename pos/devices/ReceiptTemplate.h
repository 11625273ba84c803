#pragma once
#include "pos/devices/Receipt.h"

#include <QVariant>

class DataSet;
class ReportData;
class ReportDocument;
class QWidget;

namespace till {

// The template receipt: "SysFile/QTPrint.frf" (and the bill list's reprint
// "SysFile/QTSalePrint.frf") printed through the report engine with the
// bill's lines as data source "Lines" and the receipt variables.

// The 14 receipt variables as typed values, in their order: the four texts
// of `options`, shop, warehouse and cashier of PosContext, guide and card of
// `people` (marks and balance as numbers).
QList<std::pair<QString, QVariant>> ReceiptVariables(const ReceiptOptions &options, const ReceiptPeople &people);
// SetReceiptVariables: sets them on `document`.
void SetReceiptVariables(ReportDocument &document, const ReceiptOptions &options, const ReceiptPeople &people);
// The data source "Lines": the bill's lines with its number and date.
ReportData ReceiptReportData(const ReceiptHeader &header, const QList<ReceiptLine> &lines);

// The template files below the program folder of PosContext.IniFileName.
QString ReceiptTemplateFile();     // "SysFile/QTPrint.frf"
QString SaleReprintTemplateFile(); // "SysFile/QTSalePrint.frf"
QString OverTemplateFile();        // "SysFile/QTOver.frf" (the shift hand-over)

// The printer of a template print for the receipt printer port `port`: the
// queue of a "USB|" port when that queue has a driver (it takes rendered
// pages), otherwise the default printer (empty name): a raw queue would get
// the page's PDF as bytes. False with `error` set when the port's queue
// cannot take the page and there is no default printer.
bool TemplatePrinter(const QString &port, QString &printerName, QString *error);

// Prints a template file once, without preview, with `data` and the receipt
// variables, on the printer TemplatePrinter chooses for PrintPort, or into
// the PDF `outputFile` when given. False with `error` set.
bool PrintTemplateFile(const QString &templateFile, const ReportData &data, const ReceiptPeople &people,
                       const QString &documentName, QString *error, const QString &outputFile = QString());
// Opens a template file in the report designer with `data` and the receipt
// variables; a cashier without right 6 gets the refusal.
void DesignTemplateFile(const QString &templateFile, const ReportData &data, QWidget *parent = nullptr);

// PrintReceiptTemplate: PrintTemplateFile with the bill's lines.
bool PrintReceiptTemplate(const QString &templateFile, const ReceiptHeader &header, const QList<ReceiptLine> &lines,
                          const ReceiptPeople &people, QString *error, const QString &outputFile = QString());
// DesignReceiptTemplate: opens the template in the report designer with the
// bill's lines and the variables; a cashier without right 6 gets the refusal.
void DesignReceiptTemplate(const QString &templateFile, const ReceiptHeader &header, const QList<ReceiptLine> &lines,
                           QWidget *parent = nullptr);

// PrintReceipt: nothing unless HavePrinter is "Y"; PrintModel "0" the text
// receipt, "1" the template receipt, another value the hint "Unkonw print
// type,unable to print!". A failing printer shows its reason.
void PrintReceipt(const ReceiptHeader &header, const QList<ReceiptLine> &lines, const ReceiptPeople &people);
// The receipt data of a saved bill: its header row (QTSaleOrder columns) and
// its lines (QTSaleOrderDetail columns).
ReceiptHeader ReceiptHeaderOf(const DataSet &Header);
QList<ReceiptLine> ReceiptLinesOf(const DataSet &Lines);

} // namespace till
