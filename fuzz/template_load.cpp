// Report templates read from outside (files, template rows of a database):
// ReportTemplate::fromXml must refuse bad input with a message, never crash,
// and a template it accepts must survive saving and reading again exactly:
// fromXml(toXml(t)) == t, and saving that gives the same bytes.
#include "FuzzSupport.h"

#include "platform/report/ReportTemplate.h"

namespace
{

// The type name stands beside the text because two values of different types can print alike: the
// number 5 and the string "5" both read 5.
QString variableText(const ReportVariable &v)
{
    // One arg() call with all three texts fills the places at once, so a "%1" inside a name or a
    // value is printed as it is.
    return QStringLiteral("%1 = %2 (%3)").arg(v.name, v.value.toString(), QString::fromLatin1(v.value.typeName()));
}

// Where two templates first differ, for a readable finding.
QString firstDifference(const ReportTemplate &a, const ReportTemplate &b)
{
    if (a.title != b.title)
        return QStringLiteral("title: \"%1\" / \"%2\"").arg(a.title, b.title);
    if (!(a.page == b.page))
        return QStringLiteral("page");
    // The counts are compared before the loop because it runs over a's indexes and reads b at the
    // same ones; the bands and their objects below follow the same order.
    if (a.variables.size() != b.variables.size())
        return QStringLiteral("variable count");
    for (qsizetype i = 0; i < a.variables.size(); ++i)
        if (!(a.variables[i] == b.variables[i]))
            return QStringLiteral("variable %1 / %2").arg(variableText(a.variables[i]), variableText(b.variables[i]));
    if (a.bands.size() != b.bands.size())
        return QStringLiteral("band count");
    for (qsizetype i = 0; i < a.bands.size(); ++i) {
        const ReportBand &x = a.bands[i];
        const ReportBand &y = b.bands[i];
        if (x.objects.size() != y.objects.size())
            return QStringLiteral("object count of band %1").arg(x.name);
        for (qsizetype j = 0; j < x.objects.size(); ++j) {
            const ReportObject &o = x.objects[j];
            const ReportObject &p = y.objects[j];
            if (o == p)
                continue;
            // The first unequal object ends the search, with all its differing parts listed. If
            // none of the parts below differs, the text stops at the colon: the difference is in a
            // member not compared here.
            QString what = QStringLiteral("object %1:").arg(o.name);
            // HexArgb keeps the alpha: #80ff0000 and #ffff0000 would both read #ff0000 without it.
            // The colours are printed for any font difference, so they may be equal.
            if (!(o.font == p.font))
                what += QStringLiteral(" font (colour %1 / %2)").arg(o.font.color.name(QColor::HexArgb),
                                                                      p.font.color.name(QColor::HexArgb));
            if (!(o.frame == p.frame))
                what += QStringLiteral(" frame");
            if (o.background != p.background)
                what += QStringLiteral(" background");
            if (o.lineColor != p.lineColor)
                what += QStringLiteral(" lineColor");
            if (o.text != p.text)
                what += QStringLiteral(" text");
            if (o.imageData != p.imageData)
                what += QStringLiteral(" imageData");
            if (!(o.format == p.format))
                what += QStringLiteral(" format");
            return what;
        }
        // Reached only when all objects match, so the difference lies in the band's own members.
        if (!(x == y))
            return QStringLiteral("band %1").arg(x.name);
    }
    return a == b ? QString() : QStringLiteral("elsewhere");
}

} // namespace

FUZZ_QT_INIT(Gui)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray xml(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    const std::optional<ReportTemplate> t = ReportTemplate::fromXml(xml, &error);
    if (!t) {
        FUZZ_CHECK(!error.isEmpty(), QStringLiteral("refused without a message"));
        // load() keeps the template in hand when it refuses.
        ReportTemplate kept;
        // A title of its own sets this template apart from a freshly made one, so a load() that
        // cleared it before refusing would be noticed.
        kept.title = QStringLiteral("kept");
        const ReportTemplate before = kept;
        FUZZ_CHECK(!kept.load(xml, &error), QStringLiteral("load() accepts what fromXml() refuses"));
        FUZZ_CHECK(kept == before, QStringLiteral("a refused load() changed the template"));
        return 0;
    }

    // The round trip starts from the saved form and not from the input, whose spacing or order of
    // attributes toXml() need not repeat.
    const QByteArray saved = t->toXml();
    QString againError;
    const std::optional<ReportTemplate> again = ReportTemplate::fromXml(saved, &againError);
    // Must come before *again is read below, as an empty optional has no value. The message shows
    // at most the first 4000 bytes of the saved text.
    FUZZ_CHECK(again.has_value(),
               QStringLiteral("a saved template cannot be read again: %1\n--- saved:\n%2")
                   .arg(againError, QString::fromUtf8(saved.left(4000))));
    FUZZ_CHECK(*again == *t, QStringLiteral("fromXml(toXml(t)) != t at %1").arg(firstDifference(*t, *again)));
    // Comparing bytes also finds what toXml() writes but == does not look at.
    FUZZ_CHECK(again->toXml() == saved, QStringLiteral("saving a loaded template gives other bytes"));
    return 0;
}
