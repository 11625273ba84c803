#pragma once
#include <QByteArray>
#include <QString>

// Converts text to and from a legacy code page ("GBK", "CP1252", "BIG5", …:
// any name glibc's iconv knows) for file formats that predate Unicode. Meant
// for code pages without shift states, which is what such formats use.
//
// A character the code page cannot hold (and a lone UTF-16 surrogate)
// becomes one "?", so the converted text never fails and keeps one
// replacement per missing character. Decoding likewise never fails: a byte
// sequence the code page does not define becomes U+FFFD.
class LegacyCodec
{
public:
    // Throws SheetError when iconv does not know the code page.
    explicit LegacyCodec(const QString &codePage);
    ~LegacyCodec();
    LegacyCodec(const LegacyCodec &) = delete;
    LegacyCodec &operator=(const LegacyCodec &) = delete;

    const QString &codePage() const { return m_codePage; }

    // The text in the code page. With maxBytes >= 0 the result is cut after
    // the last whole character that fits into maxBytes bytes: a double-byte
    // character is never split.
    QByteArray encode(const QString &text, int maxBytes = -1) const;
    // The bytes read in the code page.
    QString decode(const QByteArray &bytes) const;

private:
    QByteArray encodeCodePoint(char32_t cp) const; // empty when the code page lacks it

    QString m_codePage;
    void *m_cd;      // iconv_t, to the code page
    void *m_decoder; // iconv_t, from the code page
    QByteArray m_replacement;
    bool m_asciiKept = false; // ASCII maps to itself
};
