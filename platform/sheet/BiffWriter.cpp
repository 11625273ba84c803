#include "platform/sheet/BiffWriter.h"

#include "platform/sheet/SheetError.h"

#include <QIODevice>
#include <QtEndian>

#include <bit>
#include <cmath>

namespace
{
void add16(QByteArray &b, quint16 v)
{
    char le[2];
    qToLittleEndian(v, le);
    b.append(le, 2);
}

void add32(QByteArray &b, quint32 v)
{
    char le[4];
    qToLittleEndian(v, le);
    b.append(le, 4);
}

void add64(QByteArray &b, quint64 v)
{
    char le[8];
    qToLittleEndian(v, le);
    b.append(le, 8);
}

QByteArray record(quint16 type, quint16 length)
{
    QByteArray b;
    b.reserve(4 + length);
    add16(b, type);
    add16(b, length);
    return b;
}

// Row, column and format index 0: the start of every cell record.
void addCell(QByteArray &b, int row, int column)
{
    add16(b, quint16(row));
    add16(b, quint16(column));
    add16(b, 0);
}
} // namespace

BiffWriter::BiffWriter(QIODevice &out, const QString &codePage) : m_out(out), m_codec(codePage) {}

void BiffWriter::put(const QByteArray &bytes)
{
    if (m_out.write(bytes) != bytes.size())
        throw SheetError(QStringLiteral("The worksheet could not be written: %1").arg(m_out.errorString()));
}

void BiffWriter::checkCell(int row, int column) const
{
    if (row < 0 || row >= MaxRows)
        throw SheetError(QStringLiteral("Row %1 is beyond the %2 rows an .xls worksheet holds.")
                             .arg(row + 1)
                             .arg(MaxRows));
    if (column < 0 || column >= MaxColumns)
        throw SheetError(QStringLiteral("Column %1 is beyond the %2 columns an .xls worksheet holds.")
                             .arg(column + 1)
                             .arg(MaxColumns));
}

void BiffWriter::writeBof()
{
    QByteArray b = record(0x0809, 8);
    add16(b, 0x0000); // version
    add16(b, 0x0010); // worksheet
    add32(b, 0);
    put(b);
}

void BiffWriter::writeEof()
{
    put(record(0x000A, 0));
}

void BiffWriter::writeLabel(int row, int column, const QString &text)
{
    checkCell(row, column);
    const QByteArray bytes = labelBytes(text);
    QByteArray b = record(0x0204, quint16(bytes.size() + 8));
    addCell(b, row, column);
    add16(b, quint16(bytes.size()));
    b += bytes;
    put(b);
}

void BiffWriter::writeNumber(int row, int column, double value)
{
    if (std::isnan(value)) {
        writeLabel(row, column, QStringLiteral("NaN"));
        return;
    }
    if (std::isinf(value)) {
        writeLabel(row, column, value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF"));
        return;
    }
    checkCell(row, column);
    QByteArray b = record(0x0203, 14);
    addCell(b, row, column);
    add64(b, std::bit_cast<quint64>(value));
    put(b);
}

void BiffWriter::writeRk(int row, int column, qint32 value)
{
    if (!fitsRk(value))
        throw SheetError(QStringLiteral("The integer %1 does not fit an RK cell.").arg(value));
    checkCell(row, column);
    QByteArray b = record(0x027E, 10);
    addCell(b, row, column);
    add32(b, quint32(value * 4 + 2));
    put(b);
}

void BiffWriter::writeInteger(int row, int column, qint64 value)
{
    if (fitsRk(value))
        writeRk(row, column, qint32(value));
    else if (value >= -MaxExactInteger && value <= MaxExactInteger)
        writeNumber(row, column, double(value));
    else
        writeLabel(row, column, QString::number(value));
}
