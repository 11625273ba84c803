/*
 * Scrambles and unscrambles text by swapping each character for the one at the same position in
 * the other alphabet. EncodeText and DecodeText share one routine and differ only in the order of
 * the alphabets they pass.
 */
#include "common/Scrambler.h"

namespace {
// Never change these: scrambled passwords already stored in settings files
// must keep unscrambling to the same text.
const char16_t kPlain[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-@";
const char16_t kScrambled[] = u"oLqib.Q94dt37lD@MzFGIE-1NVJHpUPcfrBOw0Xjunkm5as2_Axye6SRvY8WZCTghK";
static_assert(sizeof(kPlain) / sizeof(char16_t) == 67 && sizeof(kScrambled) / sizeof(char16_t) == 67,
              "both alphabets have 66 characters");

QString substitute(const QString &text, const QString &from, const QString &to)
{
    QString out = text;
    // Each character is looked up once in the source alphabet, so a replaced one is not replaced
    // again: "abc" encodes to "oLq". One that is not found (index -1) stays.
    for (QChar &c : out) {
        const qsizetype k = from.indexOf(c);
        if (k >= 0)
            c = to.at(k);
    }
    return out;
}
} // namespace

const QString &Scrambler::plainAlphabet()
{
    static const QString s = QString::fromUtf16(kPlain);
    return s;
}

const QString &Scrambler::scrambledAlphabet()
{
    static const QString s = QString::fromUtf16(kScrambled);
    return s;
}

QString EncodeText(const QString &text)
{
    return substitute(text, Scrambler::plainAlphabet(), Scrambler::scrambledAlphabet());
}

QString DecodeText(const QString &text)
{
    return substitute(text, Scrambler::scrambledAlphabet(), Scrambler::plainAlphabet());
}
