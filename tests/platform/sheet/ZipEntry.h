#pragma once
// Reads one part of a zip package (an .xlsx workbook) for tests, with zlib
// alone. QuaZip cannot be used beside libxlsxwriter: it exports minizip's
// function names with other behaviour, and a program that links both crashes
// inside libxlsxwriter's zipOpen3.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <zlib.h>

namespace ziptest
{
inline quint32 u32(const QByteArray &b, qsizetype at)
{
    return at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : 0;
}
inline quint16 u16(const QByteArray &b, qsizetype at)
{
    return at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
}

// The uncompressed bytes of `entry`; empty when the package lacks it, is
// damaged, or its checksum does not match.
inline QByteArray zipEntry(const QString &file, const QString &entry)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray zip = f.readAll();
    // End of central directory record, searched from the end (a comment may follow it).
    qsizetype eocd = -1;
    for (qsizetype i = zip.size() - 22; i >= 0 && i >= zip.size() - 22 - 65535; --i)
        if (u32(zip, i) == 0x06054b50) {
            eocd = i;
            break;
        }
    if (eocd < 0)
        return {};
    const int count = u16(zip, eocd + 10);
    qsizetype at = u32(zip, eocd + 16);
    for (int n = 0; n < count; ++n) {
        if (u32(zip, at) != 0x02014b50)
            return {};
        const quint16 method = u16(zip, at + 10);
        const quint32 crc = u32(zip, at + 16);
        const quint32 packed = u32(zip, at + 20);
        const quint32 size = u32(zip, at + 24);
        const quint16 nameLength = u16(zip, at + 28);
        const qsizetype next = at + 46 + nameLength + u16(zip, at + 30) + u16(zip, at + 32);
        const QByteArray name = zip.mid(at + 46, nameLength);
        if (name == entry.toUtf8()) {
            const qsizetype local = u32(zip, at + 42);
            if (u32(zip, local) != 0x04034b50)
                return {};
            const qsizetype data = local + 30 + u16(zip, local + 26) + u16(zip, local + 28);
            if (data + packed > zip.size())
                return {};
            QByteArray out;
            if (method == 0) {
                out = zip.mid(data, packed);
            } else if (method == 8) {
                out.resize(size);
                z_stream s{};
                if (inflateInit2(&s, -MAX_WBITS) != Z_OK)
                    return {};
                s.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zip.constData() + data));
                s.avail_in = packed;
                s.next_out = reinterpret_cast<Bytef *>(out.data());
                s.avail_out = size;
                const int rc = inflate(&s, Z_FINISH);
                inflateEnd(&s);
                if (rc != Z_STREAM_END || s.total_out != size)
                    return {};
            } else {
                return {};
            }
            if (crc32(0, reinterpret_cast<const Bytef *>(out.constData()), uInt(out.size())) != crc)
                return {};
            return out;
        }
        at = next;
    }
    return {};
}
} // namespace ziptest
