/*
 * Converts text to and from a legacy code page with two iconv descriptors, one per direction,
 * using UTF-32LE as the form between. Encoding goes code point by code point, so that it can
 * replace a character or stop at a byte limit; decoding runs in blocks. The const methods still
 * change the state of the shared descriptors, so calls on one object must not overlap.
 */
#include "platform/sheet/LegacyCodec.h"

#include "platform/sheet/SheetError.h"

#include <QtEndian>

#include <cerrno>
#include <iconv.h>

namespace
{
iconv_t handle(void *cd)
{
    return static_cast<iconv_t>(cd);
}
} // namespace

LegacyCodec::LegacyCodec(const QString &codePage) : m_codePage(codePage.trimmed())
{
    const QByteArray name = m_codePage.toLatin1();
    // iconv_open takes the target first, then the source. An empty name is refused here because
    // iconv may take it for the locale's own encoding.
    iconv_t cd = m_codePage.isEmpty() ? iconv_t(-1) : ::iconv_open(name.constData(), "UTF-32LE");
    if (cd == iconv_t(-1))
        throw SheetError(QStringLiteral("The code page \"%1\" is not known to this system.").arg(codePage));
    iconv_t decoder = ::iconv_open("UTF-32LE", name.constData());
    // A constructor that throws gets no destructor call, so the first descriptor has to be closed
    // by hand.
    if (decoder == iconv_t(-1)) {
        ::iconv_close(cd);
        throw SheetError(QStringLiteral("The code page \"%1\" is not known to this system.").arg(codePage));
    }
    m_cd = cd;
    m_decoder = decoder;
    // Needs m_cd in place, as encodeCodePoint() uses it.
    m_replacement = encodeCodePoint(U'?');
    if (m_replacement.isEmpty())
        m_replacement = QByteArrayLiteral("?");
    // Most code pages keep ASCII as it is; their ASCII text needs no iconv call.
    m_asciiKept = true;
    // Stops at the first difference. UTF-16, for instance, gives two bytes per character and so
    // fails the comparison.
    for (char32_t cp = 0; cp < 0x80 && m_asciiKept; ++cp)
        m_asciiKept = encodeCodePoint(cp) == QByteArray(1, char(cp));
}

LegacyCodec::~LegacyCodec()
{
    ::iconv_close(handle(m_cd));
    ::iconv_close(handle(m_decoder));
}

// Encodes one code point from the initial state, so the result does not depend on earlier calls,
// failed ones included. An empty result means it could not be converted.
QByteArray LegacyCodec::encodeCodePoint(char32_t cp) const
{
    char in[4];
    qToLittleEndian(quint32(cp), in);
    char out[16];
    char *inPtr = in;
    size_t inLeft = sizeof in;
    char *outPtr = out;
    size_t outLeft = sizeof out;
    ::iconv(handle(m_cd), nullptr, nullptr, nullptr, nullptr); // initial state
    const size_t r = ::iconv(handle(m_cd), &inPtr, &inLeft, &outPtr, &outLeft);
    if (r == size_t(-1) || inLeft != 0)
        return {};
    return QByteArray(out, int(outPtr - out));
}

QByteArray LegacyCodec::encode(const QString &text, int maxBytes) const
{
    QByteArray result;
    result.reserve(maxBytes >= 0 ? qMin(maxBytes, int(text.size()) * 2) : int(text.size()) * 2);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        char32_t cp = c.unicode();
        bool valid = true;
        // A surrogate pair is one character: both halves are consumed together and cost at most
        // one replacement. A lone half has no code point to encode and is replaced.
        if (c.isHighSurrogate() && i + 1 < n && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(c, text.at(i + 1));
            ++i;
        } else if (c.isSurrogate()) {
            valid = false;
        }
        QByteArray bytes;
        if (valid && cp < 0x80 && m_asciiKept) {
            bytes = QByteArray(1, char(cp));
        } else if (valid) {
            bytes = encodeCodePoint(cp);
        }
        if (bytes.isEmpty())
            bytes = m_replacement;
        // Tested before appending, so a character is kept whole or left out. In GBK, "A" and two
        // Chinese characters with a limit of 4 give 3 bytes. A negative limit means none.
        if (maxBytes >= 0 && result.size() + bytes.size() > maxBytes)
            break;
        result += bytes;
    }
    return result;
}

QString LegacyCodec::decode(const QByteArray &bytes) const
{
    QString result;
    result.reserve(bytes.size());
    iconv_t cd = handle(m_decoder);
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr); // initial state
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char out[4096];
    // iconv moves `in` and `inLeft` forward itself. When the buffer fills up, after 1024 code
    // points, it reports E2BIG and the next pass carries on from there.
    while (inLeft > 0) {
        char *outPtr = out;
        size_t outLeft = sizeof out;
        const size_t r = ::iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        // Saved at once, because the string work below may change errno.
        const int error = r == size_t(-1) ? errno : 0;
        // Output produced before an error is kept, and must be appended before the replacement to
        // stay in order.
        for (const char *p = out; p + 4 <= outPtr; p += 4) {
            const char32_t cp = qFromLittleEndian<quint32>(p);
            result += QStringView(QChar::fromUcs4(cp));
        }
        if (error == EILSEQ || error == EINVAL) {
            // An undefined or cut-off sequence: one replacement, then go on
            // after its first byte.
            result += QChar(QChar::ReplacementCharacter);
            ++in;
            --inLeft;
            ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        } else if (error != 0 && error != E2BIG) {
            // With an unexpected error there may be no progress, and going on could loop forever;
            // the text decoded so far is returned.
            break;
        }
    }
    return result;
}
