#pragma once
// .xlsx packages written part by part in a test, with minizip's zip API:
// whatever a reader must refuse or read can be built from a few XML texts.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <vector>

#include <gtest/gtest.h>
#include <minizip/zip.h>

// Writes a zip package part by part with minizip's zip API; a part may be
// written in pieces (`repeat` times its bytes) and with a password.
struct Part {
    QString name;
    QByteArray bytes;
    int repeat = 1;
    const char *password = nullptr;
};

inline void writePackage(const QString &path, const std::vector<Part> &parts)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const Part &p : parts) {
        zip_fileinfo info{};
        const QByteArray name = p.name.toUtf8();
        unsigned long crc = 0;
        for (int i = 0; i < p.repeat; ++i)
            crc = crc32(crc, reinterpret_cast<const Bytef *>(p.bytes.constData()), uInt(p.bytes.size()));
        ASSERT_EQ(zipOpenNewFileInZip3_64(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                          Z_DEFLATED, Z_BEST_SPEED, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                          Z_DEFAULT_STRATEGY, p.password, crc, 1),
                  ZIP_OK);
        for (int i = 0; i < p.repeat; ++i)
            ASSERT_EQ(zipWriteInFileInZip(zip, p.bytes.constData(), unsigned(p.bytes.size())), ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

inline const char *const ContentTypes =
    R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)";
inline const char *const RootRels =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)";
inline const char *const OneSheetWorkbook =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Only" sheetId="1" r:id="rId1"/></sheets></workbook>)";
inline const char *const OneSheetRels =
    R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>
</Relationships>)";
inline const char *const EmptySst =
    R"(<?xml version="1.0" encoding="UTF-8"?><sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"/>)";

inline QByteArray sheetXml(const QByteArray &rows)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
           rows + "</sheetData></worksheet>";
}

// A one-sheet package; `sheet` and `sst` replace the worksheet's cells and
// the string table.
inline std::vector<Part> oneSheetPackage(const QByteArray &sheetRows, const QByteArray &sst = EmptySst)
{
    return {{"[Content_Types].xml", ContentTypes}, {"_rels/.rels", RootRels},
            {"xl/workbook.xml", OneSheetWorkbook}, {"xl/_rels/workbook.xml.rels", OneSheetRels},
            {"xl/sharedStrings.xml", sst},         {"xl/worksheets/sheet1.xml", sheetXml(sheetRows)}};
}

