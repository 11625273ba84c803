/*
 * Reads a scanner's check file into entries: the bytes are read up to a size limit, decoded to
 * text, split into lines and parsed line by line. Problems with the file or a line come back in
 * the `error` field of the result, while an unknown code page surfaces as an exception from the
 * codec. Parsing stops at the first bad line and keeps what came before it.
 */
#include "platform/sheet/CheckFile.h"

#include "platform/sheet/LegacyCodec.h"
#include "platform/sheet/SheetError.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>

#include <cmath>

CheckLine ParseCheckLine(const QString &line, int lineNumber)
{
    CheckLine out;
    const QString trimmed = line.trimmed();
    const qsizetype comma = trimmed.indexOf(u',');
    const QString quantityText = comma < 0 ? QString() : trimmed.mid(comma + 1).trimmed();
    // Tested before the code is looked at, so "ABC," and even "," are skipped, whereas "ABC" and
    // ",5" go on to be errors.
    if (trimmed.isEmpty() || (comma >= 0 && quantityText.isEmpty()))
        return out;
    const QString where = lineNumber > 0 ? QStringLiteral("Line %1: ").arg(lineNumber) : QString();
    out.kind = CheckLine::Error;
    if (comma < 0) {
        out.error = where + QStringLiteral("\"%1\" has no comma between code and quantity.").arg(trimmed);
        return out;
    }
    const QString code = trimmed.left(comma).trimmed();
    if (code.isEmpty()) {
        out.error = where + QStringLiteral("the code before the comma is missing.");
        return out;
    }
    QLocale c = QLocale::c();
    // Without this option the C locale takes commas as thousands separators, and "X,1,234" would
    // yield a quantity of 1234. Now everything after the first comma must be one plain number.
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double quantity = c.toDouble(quantityText, &ok);
    // The conversion accepts "inf" and "nan" as numbers, hence the second test. Zero and negative
    // quantities pass.
    if (!ok || !std::isfinite(quantity)) {
        out.error = where + QStringLiteral("\"%1\" is not a valid number.").arg(quantityText);
        return out;
    }
    out.kind = CheckLine::Entry;
    out.entry = {code, quantity, lineNumber};
    return out;
}

QString DecodeCheckText(const QByteArray &bytes, const QString &legacyCodePage)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding happens on conversion to QString, so hasError() may be asked only after this.
    // Being stateless, the decoder counts a sequence cut off at the end as an error.
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text.startsWith(QChar(QChar::ByteOrderMark)) ? text.mid(1) : text;
    // The codec is built only for bytes that are not UTF-8, so an unknown code page name goes
    // unnoticed until then.
    return LegacyCodec(legacyCodePage).decode(bytes);
}

CheckFileContent ParseCheckText(const QString &text)
{
    CheckFileContent content;
    // A final line break leaves an empty last element, which is skipped. Skipped lines still count
    // in the line numbers.
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const CheckLine line = ParseCheckLine(lines.at(i), int(i + 1));
        if (line.kind == CheckLine::Error) {
            content.error = line.error;
            break;
        }
        if (line.kind == CheckLine::Entry)
            content.entries << line.entry;
    }
    return content;
}

CheckFileContent ReadCheckFile(const QString &path, const QString &legacyCodePage)
{
    CheckFileContent content;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        content.error = QStringLiteral("The file \"%1\" cannot be opened: %2")
                            .arg(QFileInfo(path).fileName(), file.errorString());
        return content;
    }
    // Reading one byte more than the limit tells an oversized file (also one
    // whose size the file system does not know) without reading it all.
    const QByteArray bytes = file.read(MaxCheckFileBytes + 1);
    if (bytes.size() > MaxCheckFileBytes) {
        content.error =
            QStringLiteral("The file is larger than %1 MB.").arg(MaxCheckFileBytes / (1024 * 1024));
        return content;
    }
    // A failed read can return fewer bytes and look like a short file; without this test its
    // entries would pass for the whole content.
    if (file.error() != QFileDevice::NoError) {
        content.error = QStringLiteral("The file \"%1\" cannot be read: %2")
                            .arg(QFileInfo(path).fileName(), file.errorString());
        return content;
    }
    return ParseCheckText(DecodeCheckText(bytes, legacyCodePage));
}
