#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class LegacyCodec;

// Price files for electronic scales: one record per goods, in the layout of
// the scale's make. Everything here is a pure function of its arguments, so
// the layouts are tested byte for byte.

// The makes in the order the export-type dialog offers them.
enum class ScaleMake {
    Tuoliduo,  // "托利多"
    Dingjian,  // "顶尖"
    DigiSm80,  // "DIGI SM-80"
    Taihang,   // "太航"
    Shitian,   // "石田"
    Dahua,     // "大华" (offered, without a file layout)
};

// The captions of the makes, in ScaleMake order.
QStringList ScaleMakeNames();
// The make of a caption; Tuoliduo (the first) for an unknown caption.
ScaleMake ScaleMakeOf(const QString &caption);
QString ScaleMakeName(ScaleMake make);

// The save dialog's filter and default suffix (without the dot) of a make.
struct ScaleFileKind {
    QString filter;
    QString suffix;
};
ScaleFileKind ScaleFileKindOf(ScaleMake make);

// One goods of the list: its five-digit code, name and selling price.
struct ScaleRow {
    QString code;
    QString name;
    double price = 0;
};

// The hints of the check made before the make is chosen: the first code that
// is not five characters long (code + " 长度不为5位，不能导出！"), then the first
// one that is not five ASCII digits ("电子称导出必须为数字！"). Empty when all
// codes are fine.
QString CheckScaleCodes(const QList<ScaleRow> &rows);

// What stops the file of one make: a make without layout, a code check
// above, a price outside 0 … 99999.99 or a name whose bytes in the codec's
// code page hold the make's field separator or a line break (both naming
// the goods). Empty when the rows can be written.
QString CheckScaleRows(ScaleMake make, const QList<ScaleRow> &rows, const LegacyCodec &codec);

// The file of a make: one record per row in list order, each record ended by
// CR and then CR LF; numbers in the C locale; text in the codec's code page.
// The rows must pass CheckScaleRows (the result is then exact).
QByteArray ScaleFileBytes(ScaleMake make, const QList<ScaleRow> &rows, const LegacyCodec &codec);

// The price fields of the layouts.
// "00000.00" without the point: 12.5 gives "0001250".
QString ScalePrice7(double price);
// The first five characters of "00000.00": 12.5 gives "00012".
QString ScaleInt5(double price);
// The shortest plain decimal text at four decimals at most: 12.5 gives
// "12.5", 3 gives "3", 0.00001 gives "0".
QString ScalePriceText(double price);
// Whole cents: 12.5 gives "1250".
QString ScaleCents(double price);

// The code page device files are written in: key "DeviceCodePage" of section
// "SysSet" of the program's settings file, "GBK" when it is not set.
QString DeviceFileCodePage();
