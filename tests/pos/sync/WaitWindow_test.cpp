// The wait window of the download and the up-sending reads whole with the
// longest of its texts, at the default font and at 1.25 times its size. Set
// VELTO_SCREENSHOTS to a folder to get a picture of it there.
#include "ReadabilityCheck.h"

#include "pos/sync/Download.h"
#include "pos/sync/Upload.h"
#include "pos/sync/WaitWindow.h"

#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

using namespace till;

TEST(WaitWindow, ReadsWholeWithEveryText)
{
    const QString shots = qEnvironmentVariable("VELTO_SCREENSHOTS");
    if (!shots.isEmpty())
        QDir().mkpath(shots);
    QStringList texts{DownloadStartText(), UploadWaitText(1234, 12)};
    for (const DownloadStep &step : DownloadSteps())
        if (!texts.contains(step.WaitText))
            texts << step.WaitText;
    for (const double scale : {1.0, 1.25}) {
        FontScale font(scale);
        for (const QString &text : texts) {
            TfrmWaitMsg wait;
            wait.ShowText(text);
            settle();
            EXPECT_TRUE(wait.isVisible());
            EXPECT_EQ(wait.lblMsg->text(), text);
            const QStringList faults = faultsOf(&wait);
            EXPECT_TRUE(faults.isEmpty()) << text.toStdString() << " at " << scale << "x font:\n"
                                          << faults.join('\n').toStdString();
        }
        for (int shot = 0; shot < 2 && !shots.isEmpty(); ++shot) {
            TfrmWaitMsg wait;
            wait.ShowText(texts[shot == 0 ? 1 : 2]);
            settle();
            wait.grab().save(QStringLiteral("%1/WaitMsg%2_%3.png").arg(shots).arg(shot).arg(int(scale * 100)));
        }
    }
}
