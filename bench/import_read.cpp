// Reading the workbooks of the two imports before any line or row is
// written, in the shapes where one long shared text is named from every
// cell: the bill line import's 65,535 rows whose number cells name 99,999
// blanks followed by "1" (the longest such text a cell may hold), and the base-data import's 20,000 rows of
// 99 cells naming 99,999 blanks. Each is timed against the same sheet with plain values; the reading of the
// cells, not the size of the text, should set the time (goal: a few seconds at most). No database is needed.
#include "core/admin/ImportBase.h"
#include "documents/engine/LineImport.h"
#include "platform/sheet/WorkbookReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <minizip/zip.h>

#include <cstdio>

namespace
{
QTemporaryDir *g_dir = nullptr;

void writeStored(const QString &path, const QByteArray &sheetRows, const QByteArray &sharedText)
{
    const QByteArray ns = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const QList<QPair<QByteArray, QByteArray>> parts{
        {"[Content_Types].xml",
         R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)"},
        {"_rels/.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/workbook.xml",
         "<workbook xmlns=\"" + ns +
             R"(" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets><sheet name="Lines" sheetId="1" r:id="rId1"/></sheets></workbook>)"},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/></Relationships>)"},
        {"xl/sharedStrings.xml",
         "<sst xmlns=\"" + ns + "\"><si><t xml:space=\"preserve\">" + sharedText + "</t></si></sst>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet xmlns=\"" + ns + "\"><sheetData>" + sheetRows + "</sheetData></worksheet>"},
    };
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    for (const auto &[name, bytes] : parts) {
        zip_fileinfo info{};
        zipOpenNewFileInZip64(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6,
                              1);
        zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size()));
        zipCloseFileInZip(zip);
    }
    zipClose(zip, nullptr);
}

// The line import's sheet: Code, Quantity, Price; the number cells name the
// shared text, or hold plain numbers.
QString lineBook(bool shared)
{
    const QString path = g_dir->filePath(shared ? "lines-shared.xlsx" : "lines-plain.xlsx");
    if (QFile::exists(path))
        return path;
    QByteArray rows =
        R"(<row><c t="inlineStr"><is><t>Code</t></is></c><c t="inlineStr"><is><t>Quantity</t></is></c>)"
        R"(<c t="inlineStr"><is><t>Price</t></is></c></row>)";
    const QByteArray number = shared ? R"(<c t="s"><v>0</v></c>)" : "<c><v>1</v></c>";
    for (int r = 0; r < 65534; ++r)
        rows += "<row><c t=\"inlineStr\"><is><t>G" + QByteArray::number(r) + "</t></is></c>" + number +
                number + "</row>";
    writeStored(path, rows, QByteArray(99999, ' ') + '1');
    return path;
}

// The base-data import's sheet: 99 columns, every cell naming the blank
// text, or holding a plain text.
QString baseBook(bool shared)
{
    const QString path = g_dir->filePath(shared ? "base-shared.xlsx" : "base-plain.xlsx");
    if (QFile::exists(path))
        return path;
    QByteArray head = "<row>";
    for (int c = 0; c < 99; ++c)
        head += "<c t=\"inlineStr\"><is><t>C" + QByteArray::number(c) + "</t></is></c>";
    QByteArray row = "<row>";
    for (int c = 0; c < 99; ++c)
        row += shared ? R"(<c t="s"><v>0</v></c>)" : "<c><v>7</v></c>";
    row += "</row>";
    QByteArray rows = head + "</row>";
    for (int r = 0; r < 20000; ++r)
        rows += row;
    writeStored(path, rows, QByteArray(99999, ' '));
    return path;
}

void BM_LineImportRead(benchmark::State &state)
{
    const QString path = lineBook(state.range(0) != 0);
    for (auto _ : state) {
        const LineImport::ImportRows rows = LineImport::ReadImportRows(ReadWorkbook(path), false);
        benchmark::DoNotOptimize(rows.rows.size());
    }
}

void BM_BaseImportRead(benchmark::State &state)
{
    const QString path = baseBook(state.range(0) != 0);
    for (auto _ : state) {
        const std::unique_ptr<ImportSource> source = OpenWorkbookSource(path);
        const QList<QStringList> rows = source->rows(source->tables().first());
        benchmark::DoNotOptimize(rows.size());
    }
}
} // namespace

// Argument 1: one shared text named from every cell; 0: plain values.
BENCHMARK(BM_LineImportRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BaseImportRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "No scratch folder.\n");
        return 1;
    }
    g_dir = &dir;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
