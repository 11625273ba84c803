// SQL scripts split into batches at lines that are exactly "GO"
// (splitSqlBatches): every batch ends with CR LF, none is blank, no line of a
// batch is a GO line, and nothing but GO lines, line ends and blank batches
// is lost.
#include "FuzzSupport.h"

#include "platform/db/SqlScript.h"

namespace
{

QString withoutBlanks(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s)
        if (!c.isSpace())
            out += c;
    return out;
}

bool isGoLine(QString line)
{
    if (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    return line.toUpper() == QLatin1String("GO");
}

} // namespace

FUZZ_QT_INIT(Core)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString script = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList batches = splitSqlBatches(script);

    QString kept;
    for (const QString &batch : batches) {
        FUZZ_CHECK(batch.endsWith(QLatin1String("\r\n")), QStringLiteral("a batch without CR LF at its end"));
        FUZZ_CHECK(!batch.trimmed().isEmpty(), QStringLiteral("a blank batch"));
        const QStringList lines = batch.chopped(2).split(QLatin1String("\r\n"));
        for (const QString &line : lines)
            FUZZ_CHECK(line.toUpper() != QLatin1String("GO"), QStringLiteral("a GO line inside a batch"));
        kept += batch;
    }

    QString expected;
    for (const QString &line : script.split(QLatin1Char('\n')))
        if (!isGoLine(line))
            expected += line;
    FUZZ_CHECK(withoutBlanks(kept) == withoutBlanks(expected),
               QStringLiteral("the batches lost or added text"));
    return 0;
}
