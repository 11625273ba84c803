/*
 * Turns worksheet cells into BIFF records and sends them to an output device. The constructor
 * settles the code page before anything is written; after that the caller writes the opening
 * records, the cells and the end record in that order, which nothing here enforces. Each cell
 * method checks the position, builds its record in memory and hands it to put() in one piece, so a
 * refused cell leaves no partial record behind. The number methods choose the record type by value
 * and fall back to a label where a number would lose something.
 */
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

// Starts a record with its four header bytes. `length` counts only the data after them, and
// nothing checks it against what is appended, so each caller must add exactly that many bytes: a
// NUMBER announces 14, six from addCell() and eight for the double.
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

BiffWriter::BiffWriter(QIODevice &out, const QString &codePage) : m_out(out), m_codec(codePage)
{
    // m_codec is already built here, so a name iconv does not know has thrown before this look-up.
    const std::optional<quint16> number = windowsCodePage(codePage);
    if (!number)
        throw SheetError(
            QStringLiteral("The code page \"%1\" cannot be named in an .xls file.").arg(codePage.trimmed()));
    m_windowsCodePage = *number;
}

std::optional<quint16> BiffWriter::windowsCodePage(const QString &codePage)
{
    struct Entry {
        const char *name; // upper case, without "-" and "_"
        quint16 number;
    };
    static const Entry entries[] = {
        {"GBK", 936},         {"CP936", 936},   {"MS936", 936},    {"WINDOWS936", 936}, {"GB2312", 936},
        {"EUCCN", 936},       {"GB18030", 54936}, {"BIG5", 950},   {"CP950", 950},      {"UTF8", 65001},
        {"SHIFTJIS", 932},    {"SJIS", 932},    {"CP932", 932},    {"MS932", 932},      {"WINDOWS31J", 932},
        {"EUCKR", 949},       {"CP949", 949},   {"UHC", 949},      {"CP874", 874},      {"WINDOWS874", 874},
        {"ASCII", 367},       {"USASCII", 367},
    };
    // Spelling variants collapse to one key before the table is searched: " euc-cn " becomes
    // "EUCCN" and gives 936.
    QString key = codePage.trimmed().toUpper();
    key.remove(QLatin1Char('-'));
    key.remove(QLatin1Char('_'));
    for (const Entry &e : entries)
        if (key == QLatin1String(e.name))
            return e.number;
    // CP1250 … CP1258, also written WINDOWS1250 … WINDOWS1258.
    for (const char *prefix : {"CP", "WINDOWS"}) {
        if (key.startsWith(QLatin1String(prefix))) {
            bool ok = false;
            const int n = QStringView(key).mid(qstrlen(prefix)).toInt(&ok);
            // The length test demands exactly four characters after the prefix. Without it
            // "CP01252" would pass, since toInt() reads "01252" as 1252.
            if (ok && n >= 1250 && n <= 1258 && key.size() == qsizetype(qstrlen(prefix)) + 4)
                return quint16(n);
        }
    }
    return std::nullopt;
}

void BiffWriter::put(const QByteArray &bytes)
{
    // A short write counts as a failure too. Bytes the device has already taken are not withdrawn.
    if (m_out.write(bytes) != bytes.size())
        throw SheetError(QStringLiteral("The worksheet could not be written: %1").arg(m_out.errorString()));
}

void BiffWriter::checkCell(int row, int column) const
{
    // Must run before addCell() narrows the numbers to 16 bits: row 65536 would otherwise wrap to
    // 0 and land on the first row. The messages count from 1, as users see rows and columns.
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
    // The code page of the labels, which the file has no other way to name.
    b += record(0x0042, 2);
    add16(b, m_windowsCodePage);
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
    // The 8 covers row, column, format index and text length at two bytes each. Two ASCII letters
    // in GBK give a record length of 10 and a text length of 2; with text capped at 255 bytes the
    // sum stays within 16 bits.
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
    // The double's bit pattern goes through an integer so that add64() can put it in little-endian
    // order on any host.
    add64(b, std::bit_cast<quint64>(value));
    put(b);
}

void BiffWriter::writeRk(int row, int column, qint32 value)
{
    // Also keeps the arithmetic below inside 32 bits: RkMax, 536870911, becomes 2147483646.
    if (!fitsRk(value))
        throw SheetError(QStringLiteral("The integer %1 does not fit an RK cell.").arg(value));
    checkCell(row, column);
    QByteArray b = record(0x027E, 10);
    addCell(b, row, column);
    // The two low bits of an RK value are flags, and the 2 marks an integer. So 5 is stored as 22,
    // and -1 as -2, that is 0xFFFFFFFE.
    add32(b, quint32(value * 4 + 2));
    put(b);
}

void BiffWriter::writeInteger(int row, int column, qint64 value)
{
    // The order matters: the cast to qint32 is lossless only once fitsRk() has passed. 536870911
    // is written as RK, 536870912 as NUMBER, and 9007199254740993 (2^53 + 1) as text.
    if (fitsRk(value))
        writeRk(row, column, qint32(value));
    else if (value >= -MaxExactInteger && value <= MaxExactInteger)
        writeNumber(row, column, double(value));
    else
        writeLabel(row, column, QString::number(value));
}
