// The handheld print service's templates as the build writes them: each
// totals its amounts and quantities, never a price.
#include "platform/report/ReportTemplate.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

TEST(PdaTemplates, TotalOnlyAmountsAndQuantities)
{
    const QString build = qEnvironmentVariable("VELTO_BUILD_DIR");
    const QString folder = (build.isEmpty() ? QCoreApplication::applicationDirPath() + "/../../.." : build) +
                           "/backoffice/PDAPrint/";
    struct Case {
        const char *file;
        QSet<QString> summed;
    };
    const Case cases[] = {
        {"CKXSCheck.frf", {"Quantity", "Amount"}},
        {"CKMove.frf", {"Quantity"}},
        {"CKCheck.frf", {"AccountQuantity", "RealQuantity", "Quantity"}},
    };
    // The optional first group swallows a prefix up to the first dot, so SUM([Amount]) and a
    // dotted SUM([x.Amount]) both capture Amount, the bare field name the cases list.
    static const QRegularExpression sum(QStringLiteral("SUM\\(\\[(?:[^\\].]*\\.)?([^\\]]*)\\]\\)"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        QString error;
        const auto t = ReportTemplate::fromFile(QDir(folder).filePath(c.file), &error);
        // A template that does not load ends the whole test here, since t is dereferenced below;
        // the remaining templates are then not examined.
        ASSERT_TRUE(t) << error.toStdString();
        QSet<QString> summed;
        for (const ReportBand &band : t->bands)
            for (const ReportObject &o : band.objects)
                for (auto m = sum.globalMatch(o.text); m.hasNext();)
                    summed << m.next().captured(1);
        // Set equality works both ways: a listed field without a SUM fails, and so does a SUM over
        // a further field such as a price. A field summed in several bands counts once.
        EXPECT_EQ(summed, c.summed) << QStringList(summed.values()).join(',').toStdString();
    }
}
