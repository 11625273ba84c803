/*
 * Turns presses of on-screen keys into new entry text and judges whether a finished entry can be
 * taken. PressKey computes a KeyResult without touching a widget; PressKeyOn applies that result
 * to a QLineEdit. Keys are limited only loosely by entry type, so the real type check is
 * InputRefusal on the finished text.
 */
#include "pos/keypads/PressKey.h"

#include <QLineEdit>
#include <QRegularExpression>

#include <cmath>

namespace till {

namespace {

bool isLetterKey(const QString &key)
{
    return key.size() == 1 && key.at(0) >= QLatin1Char('A') && key.at(0) <= QLatin1Char('Z');
}

bool isAppendKey(const QString &key)
{
    // Whole captions are compared, so "100" appends three characters at once while "00" is
    // refused.
    static const QStringList keys{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                  QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
                                  QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("."), QStringLiteral("10"),
                                  QStringLiteral("20"), QStringLiteral("50"), QStringLiteral("100")};
    return keys.contains(key);
}

} // namespace

KeyResult PressKey(const QString &text, const QString &key, KeyMode mode)
{
    KeyResult r{text, mode, false};
    if (key == kDelKey) {
        r.text.chop(1);
    } else if (isAppendKey(key)) {
        // Done for every entry type, so an integer entry can come to hold "1.5"; InputRefusal
        // turns that down.
        r.text += key;
    } else if (mode.type == InputType::Text && key == kCapsLockKey) {
        r.mode.capitals = !mode.capitals;
    } else if (mode.type == InputType::Text && isLetterKey(key)) {
        r.text += mode.capitals ? key : key.toLower();
    } else {
        r.refused = true;
    }
    return r;
}

QString InputRefusal(const QString &text, InputType type)
{
    const QString value = text.trimmed();
    if (value.isEmpty())
        return QStringLiteral("Input can not be empty!");
    if (type == InputType::Integer) {
        // Whole numbers within the 32-bit range the callers convert to.
        static const QRegularExpression integer(QStringLiteral("^[+-]?[0-9]+$"));
        bool ok = false;
        // Pattern and conversion are both needed: "3000000000" matches the pattern but overflows
        // int, so ok is false.
        value.toInt(&ok);
        if (!integer.match(value).hasMatch() || !ok)
            return QStringLiteral("you did not input integer !");
    } else if (type == InputType::Number) {
        // Plain decimals as the keys make them ("05", "5.", ".5", "-2.5").
        static const QRegularExpression number(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
        bool ok = false;
        const double d = value.toDouble(&ok);
        if (!number.match(value).hasMatch() || !ok || !std::isfinite(d))
            return QStringLiteral("You did not import figure!");
    }
    return {};
}

bool PressKeyOn(QLineEdit *edit, const QString &key, KeyMode &mode)
{
    const KeyResult r = PressKey(edit->text(), key, mode);
    if (r.refused)
        return false;
    // Stored before setText, because setText emits textChanged at once and a handler may look at
    // the mode.
    mode = r.mode;
    edit->setText(r.text);
    edit->setCursorPosition(int(r.text.size()));
    return true;
}

} // namespace till
