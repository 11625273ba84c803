/*
 * Prints receipts and other slips from report template files, opens those files in the designer,
 * and chooses between the text and the template receipt. Saved rows become ReceiptHeader and
 * ReceiptLine values, which ReceiptReportData turns into the table a template reads.
 * PrintTemplateFile then loads the template, sets the receipt variables, picks a printer and
 * prints. PrintReceipt is the entry that reads the printer settings and reports failures to the
 * user. Settings, shop and cashier come from the shared PosContext, which must be filled
 * beforehand.
 */
#include "pos/devices/ReceiptTemplate.h"

#include "common/IniFile.h"
#include "common/Messages.h"
#include "platform/db/DataSet.h"
#include "platform/report/PrintQueues.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportDocument.h"
#include "platform/report/ReportOutput.h"
#include "pos/core/Cashier.h"
#include "pos/core/PosContext.h"
#include "pos/devices/CashDrawer.h"
#include "pos/devices/Printer.h"

#include <QDir>

namespace till {

QList<std::pair<QString, QVariant>> ReceiptVariables(const ReceiptOptions &options, const ReceiptPeople &people)
{
    // Templates refer to these values by name, so a changed name breaks the template files that
    // use it. The cashier is taken from PosContext here, whereas the text receipt prints the name
    // in `people`.
    return {
        {QStringLiteral("Tab title 1"), options.Header},
        {QStringLiteral("Tab title 2"), options.HeaderExplain},
        {QStringLiteral("Tab footnote 1"), options.Footer},
        {QStringLiteral("Tab footnote 2"), options.FooterExplain},
        {QStringLiteral("Shop Code"), PosContext.ShopCode},
        {QStringLiteral("Shop Name"), PosContext.ShopName},
        {QStringLiteral("Warehouse name"), PosContext.StoreName},
        {QStringLiteral("Cashier code"), PosContext.CashierCode},
        {QStringLiteral("Cashier name"), PosContext.CashierName},
        {QStringLiteral("Guide code"), people.GuideCode},
        {QStringLiteral("Guide name"), people.GuideName},
        {QStringLiteral("Cardholder name"), people.HolderName},
        {QStringLiteral("Consumption marks"), people.CardPoints},
        {QStringLiteral("Card Amount"), people.CardBalance},
    };
}

void SetReceiptVariables(ReportDocument &document, const ReceiptOptions &options, const ReceiptPeople &people)
{
    for (const auto &[name, value] : ReceiptVariables(options, people))
        document.setVariable(name, value);
}

ReportData ReceiptReportData(const ReceiptHeader &header, const QList<ReceiptLine> &lines)
{
    QList<QVariantList> rows;
    // Values are matched to the column names below by position, so both lists must change
    // together. Number and date are bill data repeated in each row, which puts them within reach
    // of a template bound to this table; a bill without lines yields columns but no rows.
    for (const ReceiptLine &l : lines)
        rows << QVariantList{header.OrderNo, l.GoodsCode, l.GoodsName, l.BarCode, l.Quantity,
                             l.Price,        l.Discount,  l.Amount,    l.Mark,    header.OrderDate};
    ReportData data;
    data.addTable(QStringLiteral("Lines"),
                  {QStringLiteral("OrderNo"), QStringLiteral("GoodsCode"), QStringLiteral("GoodsName"),
                   QStringLiteral("BarCode"), QStringLiteral("Quantity"), QStringLiteral("Price"),
                   QStringLiteral("Discount"), QStringLiteral("Amount"), QStringLiteral("Mark"),
                   QStringLiteral("OrderDate")},
                  rows);
    return data;
}

QString ReceiptTemplateFile()
{
    // Worked out on each call, so it follows a change of PosContext.IniFileName.
    return QDir(ProgramFolderOf(PosContext.IniFileName)).filePath(QStringLiteral("SysFile/QTPrint.frf"));
}

QString OverTemplateFile()
{
    return QDir(ProgramFolderOf(PosContext.IniFileName)).filePath(QStringLiteral("SysFile/QTOver.frf"));
}

QString SaleReprintTemplateFile()
{
    return QDir(ProgramFolderOf(PosContext.IniFileName)).filePath(QStringLiteral("SysFile/QTSalePrint.frf"));
}

bool TemplatePrinter(const QString &port, QString &printerName, QString *error)
{
    // Cleared first, so each path that does not pick a queue leaves the empty name that stands for
    // the default printer.
    printerName.clear();
    // Serial, parallel and empty ports end here with success, without a check that a default
    // printer exists.
    if (!port.startsWith(PrinterQueuePrefix, Qt::CaseInsensitive))
        return true;
    // The prefix is matched in any case and removed by length: "usb|Front" gives the queue
    // "Front".
    const QString queue = port.mid(PrinterQueuePrefix.size());
    PrintQueueService &service = PrintQueueService::current();
    const std::optional<PrintQueueInfo> info = service.find(queue);
    if (info && !info->rawOnly) {
        printerName = queue;
        return true;
    }
    // A raw queue passes the page's PDF to the printer unchanged, which a
    // receipt printer prints as garbage: the page goes to the default printer.
    if (!service.defaultQueue()) {
        // The message tells a raw queue from one that is not installed. Both texts go into one
        // arg() call, so a "%2" inside a queue name is not replaced by mistake.
        if (error)
            *error = QStringLiteral("The receipt printer \"%1\" %2, and no default printer is set up:"
                                    " the template was not printed.")
                         .arg(queue, info ? QStringLiteral("takes only raw text (a raw queue)")
                                          : QStringLiteral("is not installed"));
        return false;
    }
    return true;
}

bool PrintTemplateFile(const QString &templateFile, const ReportData &data, const ReceiptPeople &people,
                       const QString &documentName, QString *error, const QString &outputFile)
{
    // Collected locally because `error` may be null.
    QString problem;
    const std::optional<ReportTemplate> t = ReportTemplate::fromFile(templateFile, &problem);
    if (!t) {
        if (error)
            *error = problem;
        return false;
    }
    ReportDocument document(*t, data);
    // The options are read again for each print, so changed header or footer texts apply to the
    // next receipt. The variables have to be set before printReport uses the document.
    SetReceiptVariables(document, ReceiptOptions::read(PosContext.IniFileName), people);
    ReportPrintOptions options;
    options.outputFile = outputFile;
    options.documentName = documentName;
    // With an output file the port setting is not looked at, so writing a PDF works without a
    // receipt printer. When printing, an empty port leads to the default printer, unlike the text
    // receipt, which stops with a hint.
    if (outputFile.isEmpty()) {
        const QString port =
            ReadIniString(PosContext.IniFileName, IniSection::HardWareSet, QStringLiteral("PrintPort"))
                .trimmed();
        if (!TemplatePrinter(port, options.printerName, error))
            return false;
    }
    return printReport(document, options, error);
}

void DesignTemplateFile(const QString &templateFile, const ReportData &data, QWidget *parent)
{
    // Checked before the designer is created, so a refused cashier never sees it.
    if (!CashierMayShowingErrors(6))
        return;
    ReportDesigner designer(parent);
    designer.setData(data);
    QStringList names;
    // Only the names are needed, so empty options and people are enough to build the list. This
    // keeps the designer's choice in step with what PrintTemplateFile sets.
    for (const auto &variable : ReceiptVariables({}, {}))
        names << variable.first;
    designer.setPrintVariables(names);
    // If the file cannot be opened the dialog is not shown.
    if (designer.openFile(templateFile))
        designer.exec();
}

bool PrintReceiptTemplate(const QString &templateFile, const ReceiptHeader &header, const QList<ReceiptLine> &lines,
                          const ReceiptPeople &people, QString *error, const QString &outputFile)
{
    // The bill number doubles as the document name of the print.
    return PrintTemplateFile(templateFile, ReceiptReportData(header, lines), people, header.OrderNo, error,
                             outputFile);
}

void DesignReceiptTemplate(const QString &templateFile, const ReceiptHeader &header, const QList<ReceiptLine> &lines,
                           QWidget *parent)
{
    DesignTemplateFile(templateFile, ReceiptReportData(header, lines), parent);
}

ReceiptHeader ReceiptHeaderOf(const DataSet &Header)
{
    ReceiptHeader h;
    // Without a row the defaults are returned: empty texts, zero amounts and an invalid date.
    // Further rows are ignored.
    if (Header.recordCount() == 0)
        return h;
    // A column missing from the query gives a null value, which converts to an empty text or 0, so
    // queries with fewer columns still work.
    const auto v = [&](const char *field) {
        return Header.hasField(QLatin1String(field)) ? Header.valueAt(0, QLatin1String(field)) : QVariant();
    };
    h.OrderNo = v("OrderNo").toString();
    h.OrderDate = v("OrderDate").toDateTime();
    h.RealAmount = v("RealAmount").toDouble();
    h.BackAmount = v("BackAmount").toDouble();
    h.CardCode = v("CardCode").toString();
    h.CashAmount = v("CashAmount").toDouble();
    h.CardAmount = v("CardAmount").toDouble();
    return h;
}

QList<ReceiptLine> ReceiptLinesOf(const DataSet &Lines)
{
    QList<ReceiptLine> out;
    for (int row = 0; row < Lines.recordCount(); ++row) {
        const auto v = [&](const char *field) {
            return Lines.hasField(QLatin1String(field)) ? Lines.valueAt(row, QLatin1String(field)) : QVariant();
        };
        ReceiptLine l;
        l.GoodsCode = v("GoodsCode").toString();
        l.GoodsName = v("GoodsName").toString();
        l.BarCode = v("BarCode").toString();
        l.Quantity = v("Quantity").toDouble();
        l.Price = v("Price").toDouble();
        // A missing or null discount has to become 100, full price. Plain conversion would give 0,
        // which the text receipt would print as a discount instead of leaving the column blank.
        l.Discount = v("Discount").isNull() ? 100 : v("Discount").toDouble();
        l.Amount = v("Amount").toDouble();
        // Must follow the assignment of GoodsName, because the call removes the mark from that
        // name in place.
        l.Mark = TakeLineMark(l.GoodsName, v("Memo").toString());
        out << l;
    }
    return out;
}

void PrintReceipt(const ReceiptHeader &header, const QList<ReceiptLine> &lines, const ReceiptPeople &people)
{
    const QString &ini = PosContext.IniFileName;
    if (ReadIniString(ini, IniSection::HardWareSet, QStringLiteral("HavePrinter")).trimmed() != QLatin1String("Y"))
        return;
    const QString model = ReadIniString(ini, IniSection::HardWareSet, QStringLiteral("PrintModel")).trimmed();
    QString error;
    // Stays true for an unknown model, so the hint below is the only message in that case.
    bool ok = true;
    if (model == QLatin1String("0"))
        ok = PrintReceiptToPort(header, lines, people, &error);
    else if (model == QLatin1String("1"))
        ok = PrintReceiptTemplate(ReceiptTemplateFile(), header, lines, people, &error);
    else
        ShowHint(QStringLiteral("Unkonw print type,unable to print!"));
    // A failure without a text has already been shown, as with the hint for an unset port, and is
    // not reported twice.
    if (!ok && !error.isEmpty())
        ShowError(error);
}

} // namespace till
