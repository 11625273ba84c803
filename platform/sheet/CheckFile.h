#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// Check files are written by handheld scanners: one entry per line, a code
// (main bar code, goods code or extra bar code), a comma, and a quantity as a
// decimal number ("6901234567890,3"). Entries are handed on one by one, in
// file order; equal codes are not added up here, because several codes (bar
// code, goods code, extra bar codes of other units) can name one goods item:
// the line that already holds the goods grows when an entry is placed.

struct CheckEntry {
    QString code;
    double quantity = 0;
    int lineNumber = 0; // from 1
};

// One line of a check file, read.
struct CheckLine {
    enum Kind {
        Skip,  // nothing after the first comma (an empty line included)
        Entry, // code and quantity
        Error, // no comma, no code, or a quantity that is not a number
    };
    Kind kind = Skip;
    CheckEntry entry;
    QString error; // for Error: the reason, meant for the user
};

// Reads one line (without its line break; a trailing carriage return and
// blanks around code and quantity are ignored).
CheckLine ParseCheckLine(const QString &line, int lineNumber = 0);

// A whole check file: the entries up to the first unreadable line, and that
// line's reason (empty when every line was read). Entries before the error
// are kept, as reading stops there.
struct CheckFileContent {
    QList<CheckEntry> entries;
    QString error;
};

// The file's bytes as text: UTF-8 (a byte order mark is dropped) when they
// are valid UTF-8, else the legacy code page `legacyCodePage` (a name iconv
// knows, "GBK"). Throws SheetError for an unknown code page.
QString DecodeCheckText(const QByteArray &bytes, const QString &legacyCodePage);

CheckFileContent ParseCheckText(const QString &text);

// Reads and parses a check file. A file that cannot be read, or is larger
// than MaxCheckFileBytes, gives no entries and the reason; an unknown code
// page throws SheetError.
constexpr qint64 MaxCheckFileBytes = 16 * 1024 * 1024;
CheckFileContent ReadCheckFile(const QString &path, const QString &legacyCodePage);
