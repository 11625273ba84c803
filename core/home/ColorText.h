#pragma once
#include <QColor>
#include <QString>

// Colour texts of the settings file: a colour name ("clWhite", "clNavy", ...)
// for the named colours, otherwise a hexadecimal number "$00BBGGRR" (blue,
// green, red from the high byte down), so files written by earlier versions
// of the program keep working.

// The text stored for a colour.
QString ColorToText(const QColor &color);
// The colour of a text: a known name (letter case ignored), "$" + hex, "0x" +
// hex, or a decimal number, all as BGR. An empty or unreadable text gives
// `fallback` (and *ok false when asked).
QColor ColorFromText(const QString &text, const QColor &fallback = QColor(), bool *ok = nullptr);
