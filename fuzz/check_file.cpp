// A handheld scanner's check file: decoded (UTF-8, else GBK) and parsed into
// entries up to the first unreadable line. Every entry has a trimmed code
// without a comma and a finite quantity, lines in increasing order; a stop
// always comes with its reason.
//
// Input: the file's bytes.
#include "FuzzSupport.h"

#include "platform/sheet/CheckFile.h"

#include <cmath>

FUZZ_QT_INIT(Core)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = DecodeCheckText(bytes, QStringLiteral("GBK"));
    const CheckFileContent content = ParseCheckText(text);
    int previous = 0;
    for (const CheckEntry &e : content.entries) {
        FUZZ_CHECK(!e.code.isEmpty() && e.code == e.code.trimmed() && !e.code.contains(u','), e.code);
        FUZZ_CHECK(std::isfinite(e.quantity), e.code);
        FUZZ_CHECK(e.lineNumber > previous, QString::number(e.lineNumber));
        previous = e.lineNumber;
    }
    const QStringList lines = text.split(u'\n');
    FUZZ_CHECK(content.entries.size() <= lines.size(), QString::number(content.entries.size()));
    // Reading the text again line by line gives the same stop.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const CheckLine line = ParseCheckLine(lines.at(i), int(i + 1));
        if (line.kind == CheckLine::Error) {
            FUZZ_CHECK(!line.error.isEmpty() && line.error == content.error, line.error);
            return 0;
        }
    }
    FUZZ_CHECK(content.error.isEmpty(), content.error);
    return 0;
}
