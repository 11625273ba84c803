#pragma once
// A small .xls workbook built in a test: one worksheet in BIFF8 records,
// inside a compound file as spreadsheet programs save it, with number
// formats so that dates can be written as a spreadsheet program writes
// them (a number whose cell style names a date format).
#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtEndian>

#include <bit>

class XlsBook
{
public:
    explicit XlsBook(QString sheetName = QStringLiteral("Sheet1")) : m_sheetName(std::move(sheetName)) {}

    // A cell style showing numbers with a format code of the workbook's own
    // ("yyyy-mm-dd hh:mm"); the result is the style's index for number().
    int customFormat(const QString &code)
    {
        const int id = 164 + int(m_formats.size());
        m_formats << qMakePair(id, code);
        return builtInFormat(id);
    }
    // A cell style with a built-in format (14: a date, 22: a date and time).
    int builtInFormat(int id)
    {
        m_styles << id;
        return int(m_styles.size()); // style 0 is General
    }
    void text(int row, int column, const QString &value)
    {
        QByteArray b = cell(row, column, 0);
        add16(b, quint16(value.size()));
        b += char(1) + utf16(value);
        m_cells += record(0x0204, b);
    }
    void number(int row, int column, double value, int style = 0)
    {
        QByteArray b = cell(row, column, style);
        add64(b, std::bit_cast<quint64>(value));
        m_cells += record(0x0203, b);
    }

    // The workbook stream wrapped in a compound file.
    QByteArray bytes() const { return compoundFile(workbookStream()); }
    bool save(const QString &path) const
    {
        QFile f(path);
        const QByteArray b = bytes();
        return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(b) == b.size();
    }

private:
    static void add16(QByteArray &b, quint16 v)
    {
        char le[2];
        qToLittleEndian(v, le);
        b.append(le, 2);
    }
    static void add32(QByteArray &b, quint32 v)
    {
        char le[4];
        qToLittleEndian(v, le);
        b.append(le, 4);
    }
    static void add64(QByteArray &b, quint64 v)
    {
        char le[8];
        qToLittleEndian(v, le);
        b.append(le, 8);
    }
    static QByteArray utf16(const QString &s)
    {
        QByteArray b;
        for (QChar c : s)
            add16(b, c.unicode());
        return b;
    }
    static QByteArray record(quint16 type, const QByteArray &data)
    {
        QByteArray b;
        add16(b, type);
        add16(b, quint16(data.size()));
        return b + data;
    }
    QByteArray cell(int row, int column, int style)
    {
        m_rows = qMax(m_rows, row + 1);
        m_columns = qMax(m_columns, column + 1);
        QByteArray b;
        add16(b, quint16(row));
        add16(b, quint16(column));
        add16(b, quint16(style));
        return b;
    }
    static QByteArray bof(quint16 kind)
    {
        QByteArray b;
        add16(b, 0x0600); // BIFF8
        add16(b, kind);
        add16(b, 0x0DBB);
        add16(b, 0x07CC);
        add32(b, 0);
        add32(b, 0x06);
        return record(0x0809, b);
    }

    QByteArray workbookStream() const
    {
        QByteArray globals = bof(0x0005);
        QByteArray v;
        add16(v, 1200); // the texts are UTF-16
        globals += record(0x0042, v);
        v.clear();
        add16(v, 0); // the 1900 date system
        globals += record(0x0022, v);
        for (const auto &[id, code] : m_formats) {
            QByteArray f;
            add16(f, quint16(id));
            add16(f, quint16(code.size()));
            f += char(1) + utf16(code);
            globals += record(0x041E, f);
        }
        for (int format : QList<int>{0} + m_styles) {
            QByteArray xf;
            add16(xf, 0);
            add16(xf, quint16(format));
            xf += QByteArray(16, '\0');
            globals += record(0x00E0, xf);
        }
        // Enough bytes for the stream to lie in ordinary sectors (a stream
        // under 4096 bytes would belong in the mini stream).
        globals += record(0x00E1, QByteArray(4096, '\0'));
        QByteArray sheetEntry;
        add32(sheetEntry, 0); // the sheet's offset, set below
        sheetEntry += char(0);
        sheetEntry += char(0);
        sheetEntry += char(m_sheetName.size());
        sheetEntry += char(1);
        sheetEntry += utf16(m_sheetName);
        const qsizetype offsetAt = globals.size() + 4;
        globals += record(0x0085, sheetEntry);
        globals += record(0x000A, {});
        qToLittleEndian(quint32(globals.size()), globals.data() + offsetAt);

        QByteArray sheet = bof(0x0010);
        QByteArray dim;
        add32(dim, 0);
        add32(dim, quint32(m_rows));
        add16(dim, 0);
        add16(dim, quint16(m_columns));
        add16(dim, 0);
        sheet += record(0x0200, dim) + m_cells + record(0x000A, {});
        return globals + sheet;
    }

    // A compound file of 512-byte sectors holding one stream "Workbook":
    // the stream's sectors, then the directory, then the allocation table.
    static QByteArray compoundFile(QByteArray stream)
    {
        const quint32 EndOfChain = 0xFFFFFFFE, Free = 0xFFFFFFFF, FatSector = 0xFFFFFFFD;
        const quint32 streamSize = quint32(stream.size());
        stream.resize((stream.size() + 511) / 512 * 512, '\0');
        const quint32 streamSectors = quint32(stream.size() / 512);
        const quint32 dirSector = streamSectors, fatSector = streamSectors + 1;

        QByteArray header("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        header += QByteArray(16, '\0');
        add16(header, 0x003E);
        add16(header, 0x0003);
        add16(header, 0xFFFE);
        add16(header, 9); // 512-byte sectors
        add16(header, 6); // 64-byte mini sectors
        header += QByteArray(6, '\0');
        add32(header, 0); // directory sectors (version 3: 0)
        add32(header, 1); // allocation table sectors
        add32(header, dirSector);
        add32(header, 0);
        add32(header, 4096);
        add32(header, EndOfChain); // no mini allocation table
        add32(header, 0);
        add32(header, EndOfChain); // no further table of table sectors
        add32(header, 0);
        add32(header, fatSector);
        for (int i = 1; i < 109; ++i)
            add32(header, Free);

        const auto entry = [](const QString &name, quint8 type, quint32 child, quint32 start, quint32 size) {
            QByteArray e = utf16(name);
            e.resize(64, '\0');
            add16(e, quint16(name.isEmpty() ? 0 : (name.size() + 1) * 2));
            e += char(type);
            e += char(1); // black
            add32(e, 0xFFFFFFFF);
            add32(e, 0xFFFFFFFF);
            add32(e, child);
            e += QByteArray(16 + 4 + 16, '\0');
            add32(e, start);
            add32(e, size);
            add32(e, 0);
            return e;
        };
        QByteArray dir = entry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0) +
                         entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 0, streamSize) +
                         entry(QString(), 0, 0xFFFFFFFF, 0, 0) + entry(QString(), 0, 0xFFFFFFFF, 0, 0);

        QByteArray fat;
        for (quint32 i = 0; i < streamSectors; ++i)
            add32(fat, i + 1 == streamSectors ? EndOfChain : i + 1);
        add32(fat, EndOfChain); // the directory
        add32(fat, FatSector);
        while (fat.size() < 512)
            add32(fat, Free);
        return header + stream + dir + fat;
    }

    QString m_sheetName;
    QList<QPair<int, QString>> m_formats;
    QList<int> m_styles;
    QByteArray m_cells;
    int m_rows = 0;
    int m_columns = 0;
};
