#pragma once
#include "platform/sheet/LegacyCodec.h"

#include <QString>
#include <QtGlobal>

#include <optional>

class QIODevice;

// The code page of the text in .xls files unless a setting names another.
inline constexpr const char *DefaultBiffCodePage = "GBK";

// Writes a minimal worksheet in the BIFF record format (.xls) that
// spreadsheet programs open: a BOF record, a CODEPAGE record naming the code
// page of the labels, one record per cell, an EOF record; no formatting.
// Every record is a 16-bit type, the 16-bit length of the data that follows
// and the data, all numbers little-endian:
//
//   BOF      09 08, 08 00, 00 00 10 00 00 00 00 00
//   CODEPAGE 42 00, 02 00, Windows code page number (GBK 936: A8 03)
//   LABEL   04 02, n + 8, row, column, 00 00, n, n bytes of text
//   NUMBER  03 02, 0E 00, row, column, 00 00, 8-byte IEEE double
//   RK      7E 02, 0A 00, row, column, 00 00, 32-bit value * 4 + 2
//   EOF     0A 00, 00 00
//
// Rows and columns count from 0 and are 16-bit; the format holds rows 0 to
// 65,535 and columns 0 to 255, and a cell beyond them is refused (SheetError)
// rather than written into a file that spreadsheet programs reject. A LABEL
// holds at most 255 bytes of text in the legacy code page: longer text is cut
// after the last whole character that fits (a double-byte character is never
// split), and a character the code page lacks is written as "?".
//
// Write errors of the device are thrown as SheetError.
class BiffWriter
{
public:
    static constexpr int MaxRows = 65536;
    static constexpr int MaxColumns = 256;
    static constexpr int MaxLabelBytes = 255;
    static constexpr qint32 RkMin = -(1 << 29);
    static constexpr qint32 RkMax = (1 << 29) - 1;
    // Integers up to this magnitude are exact in a double.
    static constexpr qint64 MaxExactInteger = qint64(1) << 53;

    // Throws SheetError when iconv does not know the code page or it has no
    // Windows code page number (windowsCodePage).
    explicit BiffWriter(QIODevice &out, const QString &codePage = QString::fromLatin1(DefaultBiffCodePage));

    // The number a CODEPAGE record gives for an iconv code page name (letter
    // case, "-" and "_" aside): GBK, CP936, GB2312, EUC-CN 936; GB18030
    // 54936; BIG5, CP950 950; UTF-8 65001; Shift_JIS, SJIS, CP932 932;
    // EUC-KR, CP949, UHC 949; CP874 and CP1250 to CP1258 (also as
    // WINDOWS-…) their own number; ASCII 367. std::nullopt for others.
    static std::optional<quint16> windowsCodePage(const QString &codePage);

    // The BOF record followed by the CODEPAGE record.
    void writeBof();
    void writeEof();
    void writeLabel(int row, int column, const QString &text);
    // A NaN or infinite value, which a NUMBER cannot show, is written as a
    // LABEL "NaN", "INF" or "-INF".
    void writeNumber(int row, int column, double value);
    // An RK integer; throws SheetError for a value outside RkMin … RkMax.
    void writeRk(int row, int column, qint32 value);
    // An integer of any size: RK when it fits, NUMBER up to ±2^53 (exact in
    // a double), beyond that a LABEL with its decimal digits, so that no
    // digit is lost.
    void writeInteger(int row, int column, qint64 value);

    static bool fitsRk(qint64 value) { return value >= RkMin && value <= RkMax; }
    // The bytes a LABEL holds for `text`.
    QByteArray labelBytes(const QString &text) const { return m_codec.encode(text, MaxLabelBytes); }

private:
    void checkCell(int row, int column) const;
    void put(const QByteArray &bytes);

    QIODevice &m_out;
    LegacyCodec m_codec;
    quint16 m_windowsCodePage = 0;
};
