#pragma once
// The workbook a workbook harness reads, from the fuzzer's bytes. The first
// byte chooses how:
//   even  the rest is the file itself (an .xlsx package or anything else);
//   odd   the rest is a small seed from which an .xlsx package is built:
//         a string table of a few texts, each up to a few hundred thousand
//         characters (one pattern repeated, then a few bytes of its own, as
//         blanks before a number; half the seeds keep them short, some make
//         them just around the reader's bound of 100,000), cell styles with
//         number formats (dates, times, numbers, codes of the seed's own),
//         and up to 8,192 rows of up to 100 cells that name the long texts,
//         hold numbers, styled numbers, numbers padded with blanks or inline
//         texts, as a column pattern the seed gives. So a file of a few bytes
//         reaches the shapes that only large workbooks have (one long text
//         named from every cell of many rows), while each input stays quick
//         to read (at most 20,000 cells and 16 MB of sheet).
// The parts are stored uncompressed, which the reader accepts and which
// keeps each run quick.
#include "FuzzSupport.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <minizip/zip.h>

namespace fuzz
{

inline QByteArray xmlEscaped(const QByteArray &text)
{
    QByteArray out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default:
            // Characters XML does not allow become blanks.
            out += (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') ? ' ' : c;
        }
    }
    return out;
}

inline bool writeStoredZip(const QString &path, const QList<QPair<QByteArray, QByteArray>> &parts)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const auto &[name, bytes] : parts) {
        zip_fileinfo info{};
        ok = ok && zipOpenNewFileInZip64(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 1) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, bytes.constData(), unsigned(bytes.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Builds the package of an odd first byte's seed.
inline QList<QPair<QByteArray, QByteArray>> workbookFromSeed(Input &in)
{
    // Half the seeds make a few rows, the others up to 8,192, so that runs
    // stay quick while large sheets are still reached often.
    const quint32 rowSeed = in.uint32();
    const int columns = 1 + in.byte() % 100;
    const int rows = qMin(int(rowSeed & 0x80000000u ? rowSeed % 8193 : rowSeed % 256), 20000 / columns);
    const bool date1904 = in.byte() & 1;

    // Texts: a pattern of up to 8 bytes repeated to a length of up to
    // 300,000 characters (the reader refuses more than 100,000).
    QList<QByteArray> texts;
    const int textCount = 1 + in.byte() % 4;
    for (int t = 0; t < textCount; ++t) {
        const quint32 lengthSeed = in.uint32();
        const quint32 length = !(lengthSeed & 0x80000000u) ? lengthSeed % 1000
                               : lengthSeed & 0x40000000u  ? 99990 + lengthSeed % 20
                                                           : lengthSeed % 300001;
        QByteArray pattern;
        const int patternLength = 1 + in.byte() % 8;
        for (int i = 0; i < patternLength; ++i)
            pattern += char(in.byte());
        pattern = xmlEscaped(pattern);
        QByteArray text;
        if (!pattern.isEmpty()) {
            text.reserve(qsizetype(length) + pattern.size());
            while (quint32(text.size()) < length)
                text += pattern;
            text.truncate(qsizetype(length));
        }
        // A few bytes after the pattern: the "1" after the blanks.
        const int suffixLength = in.byte() % 4;
        QByteArray suffix;
        for (int i = 0; i < suffixLength; ++i)
            suffix += char(in.byte());
        texts << text + xmlEscaped(suffix);
    }
    // Number formats: built-in ones and codes of the seed's own.
    static const char *const codes[] = {"yyyy-mm-dd hh:mm", "h:mm:ss", "0.00", "@", "[h]:mm", "d/m/yyyy",
                                        "\"day\" 0", "[Red]0.00;[Blue]-0.00", "mmm yyyy", "General"};
    QByteArray numFmts, cellXfs = "<xf numFmtId=\"0\"/>";
    const int styleCount = in.byte() % 6;
    for (int s = 0; s < styleCount; ++s) {
        const quint8 pick = in.byte();
        if (pick & 1) {
            cellXfs += "<xf numFmtId=\"" + QByteArray::number(pick >> 1) + "\"/>";
        } else {
            const int id = 164 + s;
            numFmts += "<numFmt numFmtId=\"" + QByteArray::number(id) + "\" formatCode=\"" +
                       xmlEscaped(codes[(pick >> 1) % (sizeof codes / sizeof *codes)]) + "\"/>";
            cellXfs += "<xf numFmtId=\"" + QByteArray::number(id) + "\"/>";
        }
    }
    // One kind per column: a text of the table, a number, a styled number,
    // an inline text, a number padded with blanks or nothing.
    struct Column {
        quint8 kind;
        quint8 arg;
        double number;
    };
    QList<Column> pattern;
    for (int c = 0; c < columns; ++c)
        pattern << Column{quint8(in.byte() % 6), in.byte(), in.float64()};
    const QByteArray inlineText = xmlEscaped(in.rest().left(200));

    QByteArray sst = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    for (const QByteArray &t : texts)
        sst += "<si><t>" + t + "</t></si>";
    sst += "</sst>";
    // Characters XML keeps as they are: the blanks of a text stay.
    sst.replace("<t>", "<t xml:space=\"preserve\">");
    QByteArray sheet =
        R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)";
    // The first row: captions of the line import, so that rows get past
    // the check of the first row.
    static const char *const captions[] = {"Code", "Quantity", "Memo", "Price", "Check Quantity", "Name",
                                           "Tax Rate", "Discount"};
    sheet += "<row r=\"1\">";
    for (int c = 0; c < columns; ++c)
        sheet += "<c t=\"inlineStr\"><is><t>" + QByteArray(captions[c % 8]) + "</t></is></c>";
    sheet += "</row>";
    for (int r = 0; r < rows && sheet.size() < (16 << 20); ++r) {
        sheet += "<row r=\"" + QByteArray::number(r + 2) + "\">";
        for (const Column &c : pattern) {
            switch (c.kind) {
            case 0:
                sheet += "<c t=\"s\"><v>" + QByteArray::number(c.arg % texts.size()) + "</v></c>";
                break;
            case 1:
                sheet += "<c><v>" + QByteArray::number(c.number + r, 'g', 17) + "</v></c>";
                break;
            case 2:
                sheet += "<c s=\"" + QByteArray::number(c.arg % (styleCount + 2)) + "\"><v>" +
                         QByteArray::number(c.number, 'g', 17) + "</v></c>";
                break;
            case 3:
                sheet += "<c t=\"inlineStr\"><is><t>" + inlineText + "</t></is></c>";
                break;
            case 4:
                sheet += "<c><v>" + QByteArray(c.arg * 16, ' ') + QByteArray::number(c.number, 'g', 17) +
                         QByteArray(c.arg % 16, ' ') + "</v></c>";
                break;
            default:
                sheet += "<c/>";
            }
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";

    const QByteArray workbook =
        R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">)" +
        QByteArray(date1904 ? "<workbookPr date1904=\"1\"/>" : "") +
        R"(<sheets><sheet name="Lines" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    const QByteArray rels =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
        R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
        R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
        R"(</Relationships>)";
    const QByteArray rootRels =
        R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
        R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
        R"(</Relationships>)";
    const QByteArray styles = R"(<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)" +
                              (numFmts.isEmpty() ? QByteArray() : "<numFmts>" + numFmts + "</numFmts>") +
                              "<cellXfs>" + cellXfs + "</cellXfs></styleSheet>";
    return {{"[Content_Types].xml", R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)"},
            {"_rels/.rels", rootRels},
            {"xl/workbook.xml", workbook},
            {"xl/_rels/workbook.xml.rels", rels},
            {"xl/styles.xml", styles},
            {"xl/sharedStrings.xml", sst},
            {"xl/worksheets/sheet1.xml", sheet}};
}

// Writes the workbook of the input to a scratch file and gives its path.
inline QString workbookOfInput(const uint8_t *data, size_t size, const QString &name)
{
    const QString path = scratchPath(name);
    QFile::remove(path);
    Input in(data, size);
    const quint8 mode = in.byte();
    if (mode & 1) {
        if (!writeStoredZip(path, workbookFromSeed(in)))
            fail("cannot write the workbook");
        return path;
    }
    QFile f(path);
    const QByteArray rest = in.rest();
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(rest) != rest.size())
        fail("cannot write the workbook");
    return path;
}

} // namespace fuzz
