// The till's on-screen keys and the entries of its input dialogs: a text
// pasted or typed into an entry, then keys pressed on it (the panel's own
// keys and texts no panel has), and OK's check of the result for each kind
// of entry. Properties: a refused key leaves text and mode as they were;
// "Del" drops the last character; a digit, "." or amount key appends its
// caption, a letter key its letter (a capital only while Caps Lock is on)
// in a text entry only; Caps Lock switches the capitals of a text entry
// only. A text OK takes is a whole 32-bit number for an integer entry and a
// finite plain decimal for a number entry; nothing is taken empty.
//
// Input: a byte for the entry's kind, a byte for the initial text's length,
// that many bytes of text (UTF-8), then one byte a key: below 200 one of the
// panel's keys, else the next byte's worth of text as a key of its own.
#include "FuzzSupport.h"

#include "pos/keypads/PressKey.h"

#include <QStringList>

#include <cmath>

FUZZ_QT_INIT(Core)

namespace
{
const QStringList &panelKeys()
{
    static const QStringList keys = [] {
        QStringList k{till::kDelKey,        till::kCapsLockKey,   QStringLiteral("."),  QStringLiteral("10"),
                      QStringLiteral("20"), QStringLiteral("50"), QStringLiteral("100")};
        for (char c = '0'; c <= '9'; ++c)
            k << QString(QLatin1Char(c));
        for (char c = 'A'; c <= 'Z'; ++c)
            k << QString(QLatin1Char(c));
        return k;
    }();
    return keys;
}

void checkRefusal(const QString &text, till::InputType type)
{
    const QString refusal = till::InputRefusal(text, type);
    if (!refusal.isEmpty())
        return;
    const QString value = text.trimmed();
    FUZZ_CHECK(!value.isEmpty(), QStringLiteral("an empty entry is taken"));
    bool ok = false;
    if (type == till::InputType::Integer) {
        value.toInt(&ok);
        FUZZ_CHECK(ok, value.left(80));
    } else if (type == till::InputType::Number) {
        const double d = value.toDouble(&ok);
        FUZZ_CHECK(ok && std::isfinite(d), value.left(80));
        for (QChar c : value)
            FUZZ_CHECK(c.isDigit() || c == u'.' || c == u'+' || c == u'-', value.left(80));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    till::KeyMode mode;
    mode.type = till::InputType(1 + in.byte() % 3);
    const int length = in.byte();
    QByteArray initial;
    for (int i = 0; i < length && !in.empty(); ++i)
        initial += char(in.byte());
    QString text = QString::fromUtf8(initial);
    checkRefusal(text, mode.type);
    for (int step = 0; step < 2000 && !in.empty(); ++step) {
        const quint8 pick = in.byte();
        QString key;
        if (pick < 200) {
            key = panelKeys().at(pick % panelKeys().size());
        } else {
            const int n = in.byte() % 8;
            QByteArray bytes;
            for (int i = 0; i < n && !in.empty(); ++i)
                bytes += char(in.byte());
            key = QString::fromUtf8(bytes);
        }
        const till::KeyResult r = till::PressKey(text, key, mode);
        const bool textEntry = mode.type == till::InputType::Text;
        const bool letter = key.size() == 1 && key.at(0) >= u'A' && key.at(0) <= u'Z';
        if (key == till::kDelKey) {
            FUZZ_CHECK(!r.refused && r.text == text.chopped(qMin<qsizetype>(1, text.size())), key);
        } else if (panelKeys().contains(key) && !letter && key != till::kCapsLockKey) {
            FUZZ_CHECK(!r.refused && r.text == text + key, key);
        } else if (textEntry && key == till::kCapsLockKey) {
            FUZZ_CHECK(!r.refused && r.text == text && r.mode.capitals != mode.capitals, key);
        } else if (textEntry && letter) {
            FUZZ_CHECK(!r.refused && r.text == text + (mode.capitals ? key : key.toLower()), key);
        } else {
            FUZZ_CHECK(r.refused, key);
        }
        if (r.refused)
            FUZZ_CHECK(r.text == text && r.mode.capitals == mode.capitals && r.mode.type == mode.type, key);
        FUZZ_CHECK(r.mode.type == mode.type, key);
        text = r.text;
        mode = r.mode;
        checkRefusal(text, mode.type);
    }
    return 0;
}
