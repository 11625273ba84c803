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
    iconv_t cd = m_codePage.isEmpty() ? iconv_t(-1) : ::iconv_open(name.constData(), "UTF-32LE");
    if (cd == iconv_t(-1))
        throw SheetError(QStringLiteral("The code page \"%1\" is not known to this system.").arg(codePage));
    m_cd = cd;
    m_replacement = encodeCodePoint(U'?');
    if (m_replacement.isEmpty())
        m_replacement = QByteArrayLiteral("?");
    // Most code pages keep ASCII as it is; their ASCII text needs no iconv call.
    m_asciiKept = true;
    for (char32_t cp = 0; cp < 0x80 && m_asciiKept; ++cp)
        m_asciiKept = encodeCodePoint(cp) == QByteArray(1, char(cp));
}

LegacyCodec::~LegacyCodec()
{
    ::iconv_close(handle(m_cd));
}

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
        if (maxBytes >= 0 && result.size() + bytes.size() > maxBytes)
            break;
        result += bytes;
    }
    return result;
}
