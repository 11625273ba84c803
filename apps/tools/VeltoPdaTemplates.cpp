// Writes the three templates of the handheld print service:
//   VeltoPdaTemplates <folder>
// makes <folder>/PDAPrint/CKXSCheck.frf, CKMove.frf and CKCheck.frf, each a
// document template over the bill's header ("dtsMain") and lines
// ("frDBDataSet1"). Operators may change them in the designer.
#include "platform/report/ReportDefaults.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace
{
// Builds a column from literals. The optional arguments are positional, so a column with a format
// must also give its width and numeric flag. Captions are read as UTF-8, field names and formats
// as Latin-1, so those two should stay plain ASCII.
ReportColumn col(const char *field, const char *caption, int width = 90, bool numeric = false,
                 const char *format = "")
{
    return ReportColumn{QString::fromLatin1(field), QString::fromUtf8(caption), width, true, numeric,
                        QString::fromLatin1(format)};
}

// A numeric column without a total: a sum of prices means nothing.
ReportColumn unsummed(ReportColumn column)
{
    // The column came in by value, so only this copy changes.
    column.summed = false;
    return column;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: VeltoPdaTemplates <folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/PDAPrint"));
    // Creates the folder itself with any missing parents, and also succeeds when it already
    // exists.
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "VeltoPdaTemplates: cannot create %s\n", qPrintable(folder.path()));
        return 1;
    }
    // The columns that open the lines of all three bills, 440 wide together. The + below builds a
    // new list each time, so this one stays unchanged; the sales bill's lines come to 440 + 80 +
    // 80 + 100 = 700.
    const QList<ReportColumn> goods = {col("SerialNo", "Line", 50), col("GoodsCode", "Goods Code", 110),
                                       col("GoodsName", "Goods Name", 220), col("Unit", "Unit", 60)};
    // One output file: header columns for the bill, line columns for its goods. amountField names
    // the line field holding the amount and is empty for the two bills that have no such column.
    struct Template {
        const char *file;
        const char *title;
        QList<ReportColumn> header;
        QList<ReportColumn> lines;
        const char *amountField;
    };
    const QList<Template> templates = {
        {"CKXSCheck.frf", "Sales Bill",
         {col("OrderNo", "Bill No."), col("OrderDate", "Bill Date"), col("ClientName", "Client"),
          col("StoreName", "Warehouse"), col("EmployeeName", "Salesman")},
         goods + QList<ReportColumn>{col("Quantity", "Quantity", 80, true, "0.##"),
                                     unsummed(col("Price", "Price", 80, true, "0.00")),
                                     col("Amount", "Amount", 100, true, "#,##0.00")},
         "Amount"},
        {"CKMove.frf", "Warehouse allocation bill",
         {col("OrderNo", "Bill No."), col("OrderDate", "Bill Date"), col("OutStoreName", "Out warehouse"),
          col("InStoreName", "In warehouse"), col("EmployeeName", "Handler")},
         goods + QList<ReportColumn>{col("Quantity", "Quantity", 80, true, "0.##")},
         ""},
        {"CKCheck.frf", "Stock-taking",
         {col("OrderNo", "Bill No."), col("OrderDate", "Bill Date"), col("StoreName", "Warehouse"),
          col("EmployeeName", "Handler")},
         goods + QList<ReportColumn>{col("AccountQuantity", "Book quantity", 100, true, "0.##"),
                                     col("RealQuantity", "Counted quantity", 110, true, "0.##"),
                                     col("Quantity", "Difference", 90, true, "0.##")},
         ""},
    };
    // The first template that cannot be saved ends the run with exit code 1; those written before
    // it stay in the folder.
    for (const Template &t : templates) {
        // The two data set names are the ones the print service's bill data goes by, header first,
        // then lines, so they must match on both sides.
        const ReportTemplate report =
            makeDocumentReportTemplate(QString::fromUtf8(t.title), t.header, t.lines, QString::fromLatin1(t.amountField),
                                       QStringLiteral("dtsMain"), QStringLiteral("frDBDataSet1"));
        QString error;
        if (!report.saveToFile(folder.filePath(QString::fromLatin1(t.file)), &error)) {
            std::fprintf(stderr, "VeltoPdaTemplates: %s\n", qPrintable(error));
            return 1;
        }
    }
    return 0;
}
