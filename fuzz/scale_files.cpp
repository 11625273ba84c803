// The price files for electronic scales: rows the check lets through are
// written by ScaleFileBytes and read back by a reader of bytes, as a scale
// reads them. Every record ends in CR CR LF and holds no other CR or LF; its
// fields, split at the make's separator byte, are as many as the layout has;
// the code, the name (in the code page, missing characters as "?") and the
// price fields come back as written, the price within half a cent (of the
// price taken at the four decimals money is stored with) and as plain digits.
//
// Input: a byte choosing the make, a byte choosing the code page, then per
// row: a byte of flags (a code of five digits or of any five characters; a
// price in cents or any double), the code or the digits, the price, a byte
// of name length and the name as UTF-16 code units.
#include "FuzzSupport.h"

#include "masterdata/labels/ScaleFiles.h"
#include "LegacyCodecs.h"

#include <QRegularExpression>

#include <cmath>

namespace
{

const char *const codePages[] = {"GBK", "GB18030", "BIG5", "SHIFT_JIS", "CP1252", "UTF-8"};

// The layout of a make as a reader sees it: the separator, the number of
// fields, where the name stands, and the fields that must read back as
// given (index, text).
struct Layout {
    char separator;
    int fields;
    int name;
};

Layout layoutOf(ScaleMake make)
{
    switch (make) {
    case ScaleMake::DigiSm80:
        return {'@', 3, 0};
    case ScaleMake::Dingjian:
        return {',', 19, 1};
    case ScaleMake::Shitian:
        return {',', 8, 7};
    case ScaleMake::Taihang:
        return {',', 16, 2};
    default:
        return {',', 15, 13};
    }
}

// Digits with at most one point inside: what a scale reads as a price.
bool plainDecimal(const QByteArray &text)
{
    static const QRegularExpression plain(QStringLiteral("^[0-9]+(\\.[0-9]+)?$"));
    return plain.match(QString::fromLatin1(text)).hasMatch();
}

} // namespace

FUZZ_QT_INIT(Core)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const ScaleMake make = ScaleMake(in.byte() % 6);
    const char *page = codePages[in.byte() % std::size(codePages)];
    const LegacyCodec &c = fuzz::legacyCodec(page);
    QList<ScaleRow> rows;
    while (!in.empty() && rows.size() < 16) {
        const uint8_t flags = in.byte();
        ScaleRow row;
        if (flags & 1) {
            for (int i = 0; i < 5; ++i)
                row.code += QChar(char16_t(in.byte() | in.byte() << 8));
        } else {
            row.code = QStringLiteral("%1").arg(in.uint32() % 100000, 5, 10, QLatin1Char('0'));
        }
        row.price = (flags & 2) ? in.float64() : double(in.uint32() % 12000000) / 100;
        const int length = in.byte() % 24;
        for (int i = 0; i < length; ++i)
            row.name += QChar(char16_t(in.byte() | in.byte() << 8));
        rows << row;
    }
    const QString refusal = CheckScaleRows(make, rows, c);
    if (!refusal.isEmpty())
        return 0;
    FUZZ_CHECK(make != ScaleMake::Dahua, QStringLiteral("a make without layout passed"));

    const QByteArray bytes = ScaleFileBytes(make, rows, c);
    const Layout layout = layoutOf(make);
    QList<QByteArray> records = bytes.split('\n');
    FUZZ_CHECK(records.takeLast().isEmpty(), QStringLiteral("the file does not end in a line break"));
    FUZZ_CHECK(records.size() == rows.size(), QStringLiteral("%1 records for %2 rows").arg(records.size()).arg(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const ScaleRow &row = rows[r];
        QByteArray record = records[r];
        FUZZ_CHECK(record.endsWith("\r\r"), QStringLiteral("record %1 does not end in CR CR LF").arg(r));
        record.chop(2);
        FUZZ_CHECK(!record.contains('\r'), QStringLiteral("a CR inside record %1").arg(r));
        const QList<QByteArray> fields = record.split(layout.separator);
        FUZZ_CHECK(fields.size() == layout.fields,
                   QStringLiteral("%1: record %2 has %3 fields: %4")
                       .arg(ScaleMakeName(make)).arg(r).arg(fields.size()).arg(QString::fromLatin1(record.toHex(' '))));
        const QString expectedName = c.decode(c.encode(row.name));
        QByteArray nameField = fields[layout.name];
        QByteArray code;
        double price = -1;
        switch (make) {
        case ScaleMake::DigiSm80: {
            // "0", code, Price7, "01", "39", code, Int5, "0", "000", then the name.
            FUZZ_CHECK(fields[1] == " " && fields[2].isEmpty(), QStringLiteral("the DIGI ending"));
            const QByteArray head = nameField.left(31);
            nameField = nameField.mid(31);
            code = head.mid(1, 5);
            FUZZ_CHECK(head.mid(13, 9) == "0139" + code && head.mid(27) == "0000",
                       QString::fromLatin1(head));
            price = head.mid(6, 7).toLongLong() / 100.0;
            FUZZ_CHECK(head.mid(22, 5).toLongLong() == head.mid(6, 5).toLongLong(), QString::fromLatin1(head));
            break;
        }
        case ScaleMake::Dingjian:
            FUZZ_CHECK(fields[0] == QByteArray::number(r + 1), QString::fromLatin1(fields[0]));
            code = fields[3];
            price = fields[5].toLongLong() / 100.0;
            break;
        case ScaleMake::Shitian:
            code = fields[0];
            FUZZ_CHECK(fields[5] == code, QString::fromLatin1(record));
            price = fields[3].toLongLong() / 100.0;
            break;
        case ScaleMake::Taihang:
            code = fields[0];
            FUZZ_CHECK(plainDecimal(fields[3]), QString::fromLatin1(record));
            FUZZ_CHECK(fields[1] == "39" + code, QString::fromLatin1(record));
            price = fields[3].toDouble();
            break;
        default:
            code = fields[0];
            FUZZ_CHECK(plainDecimal(fields[3]), QString::fromLatin1(record));
            FUZZ_CHECK(fields[1] == code && fields[14].isEmpty(), QString::fromLatin1(record));
            price = fields[3].toDouble();
            break;
        }
        FUZZ_CHECK(code == row.code.toLatin1(), QString::fromLatin1(code) + QStringLiteral(" for ") + row.code);
        FUZZ_CHECK(c.decode(nameField) == expectedName, QStringLiteral("the name of record %1").arg(r));
        FUZZ_CHECK(price >= 0 && price <= 99999.99 && std::fabs(price - row.price) <= 0.00505 + 1e-9,
                   QStringLiteral("price %1 read as %2").arg(row.price, 0, 'g', 17).arg(price, 0, 'g', 17));
    }
    return 0;
}
