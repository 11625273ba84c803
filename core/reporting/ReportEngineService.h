#pragma once
#include "core/windows/ReportPrintService.h"
#include "platform/report/ReportOutput.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class ReportData;
class ReportDocument;

// The report engine behind the windows' print menus (ReportPrintService):
// the stored template is read and checked by the engine, the window's data
// sets become the print's data sources (masked fields print as "******"),
// the window's variables are handed over as typed values, and the report is
// shown in the preview window or printed at once on the default printer
// (all pages, one copy).
//
// A template row that was added but never designed (empty bytes) prints one
// blank page. A template the engine refuses (malformed, too large, a newer
// format, an expression that does not compile against the data) is not
// printed; the operator sees the engine's message in the "Error!" box.
//
// When the template (or the window) has a non-empty variable "StortStr"
// ("Amount DESC, GoodsCode"), every data source holding those fields prints
// in that order; the window's own data sets keep their order.
class ReportEngineService : public ReportPrintService
{
public:
    // Shows a prepared print; the default is the engine's modal preview window.
    using PreviewHandler =
        std::function<void(std::shared_ptr<ReportDocument> document, const QString &title)>;

    bool print(const QByteArray &templateBytes, const QString &title, const TReportVariables &variables,
               const QList<TReportDataSource> &dataSources, bool preview) override;

    // Where a direct print goes: printerName (empty: the default printer) or
    // outputFile (a PDF file instead of a printer, for tests and print-to-file
    // set-ups). The page range and copies are always all pages, one copy.
    void setDirectPrintOptions(const ReportPrintOptions &options) { m_direct = options; }
    const ReportPrintOptions &directPrintOptions() const { return m_direct; }

    // An empty handler restores the preview window.
    void setPreviewHandler(PreviewHandler handler) { m_preview = std::move(handler); }

    // A print of the template with the data and variables, compiled and ready
    // to lay out; nullptr with the reason in `error` when the template cannot
    // be read or cannot print with this data.
    static std::shared_ptr<ReportDocument> makeDocument(const QByteArray &templateBytes,
                                                        const TReportVariables &variables,
                                                        const QList<TReportDataSource> &dataSources,
                                                        QString *error);

private:
    ReportPrintOptions m_direct;
    PreviewHandler m_preview;
};

// The windows' data sets as the print's data sources, under their names;
// sources whose data set is gone are left out, masked fields read "******".
ReportData MakeReportData(const QList<TReportDataSource> &dataSources);

// Registers the program's own report functions with the engine:
// ChangeToCh(amount) writes the amount in Chinese capital numerals
// (AmountInChinese; decimal text from exact numeric columns is converted
// exactly). Returns true when registered.
bool RegisterReportFunctions();

// What the back office and the till call once at start-up, after the
// QApplication exists: registers the report functions, installs one
// process-wide ReportEngineService as ReportPrintService::current(), and
// registers the template manager TfrmReportDesign with the window registry
// so that the print menus' "Designer" item opens it. Calling it again
// changes nothing. Returns the installed service.
ReportEngineService *InstallReportEngine();
