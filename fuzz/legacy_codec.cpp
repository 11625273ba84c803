// Text converted to legacy code pages (LegacyCodec) for old file formats.
// Any text converts (missing characters and lone surrogates become "?"), each
// character gives at least one byte, and a cut to maxBytes is the prefix of
// the whole conversion up to the last whole character that fits.
//
// Input: a byte choosing the code page, two bytes of maxBytes, then the text
// as UTF-16 code units (unpaired surrogates included).
#include "FuzzSupport.h"

#include "LegacyCodecs.h"
#include "platform/sheet/SheetError.h"


namespace
{

const char *const codePages[] = {"GBK", "GB18030", "BIG5", "CP936", "CP950", "CP1252",
                                 "CP1251", "SHIFT_JIS", "EUC-KR", "ISO-8859-1", "UTF-8", "ASCII"};

// The text cut into its characters (a surrogate pair is one).
QStringList characters(const QString &text)
{
    QStringList out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        out << text.mid(i, pair ? 2 : 1);
        if (pair)
            ++i;
    }
    return out;
}

} // namespace

FUZZ_QT_INIT(Core)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const char *name = codePages[in.byte() % std::size(codePages)];
    const int maxBytes = int(in.byte()) << 8 | in.byte();
    const QString text = in.restUtf16();

    const LegacyCodec &c = fuzz::legacyCodec(name);
    const QString page = QString::fromLatin1(name);
    const QByteArray whole = c.encode(text);
    const QByteArray cut = c.encode(text, maxBytes);
    FUZZ_CHECK(whole.startsWith(cut), QStringLiteral("%1: the cut is no prefix").arg(page));

    // Where the characters end in the whole conversion; the cut ends at the
    // last of these ends that fits.
    qsizetype end = 0, fitting = 0;
    for (const QString &ch : characters(text)) {
        const qsizetype bytes = c.encode(ch).size();
        FUZZ_CHECK(bytes >= 1, QStringLiteral("%1: U+%2 gives no byte").arg(page).arg(ch.at(0).unicode(), 4, 16));
        end += bytes;
        if (end <= maxBytes)
            fitting = end;
    }
    FUZZ_CHECK(end == whole.size(), QStringLiteral("%1: the characters one by one differ from the whole").arg(page));
    FUZZ_CHECK(cut.size() == fitting,
               QStringLiteral("%1: cut to %2 bytes of %3, the last whole character ends at %4")
                   .arg(page).arg(cut.size()).arg(maxBytes).arg(fitting));

    // A code page name from outside: known or refused with SheetError.
    if (text.size() <= 40) {
        try {
            LegacyCodec other(text);
            other.encode(QStringLiteral("abc 汉字 ") + text.left(8), maxBytes % 64);
        } catch (const SheetError &) {
        }
    }
    return 0;
}
