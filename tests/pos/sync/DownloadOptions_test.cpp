// "Dowload Options": the keys and clicks start the download of their mode,
// and the dialog stays open while it runs.
#include "MessageRecorder.h"
#include "ReadabilityCheck.h"

#include "pos/sync/DownloadOptions.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace till;

TEST(DownloadOptions, KeysAndClicksStartTheirMode)
{
    // A way of starting the download, and the mode that it must ask for.
    struct Case {
        const char *what;
        std::function<void(TfrmDownloadOptions &)> act;
        int mode;
    };
    // sendEvent returns after the dialog has handled the key, so the checks can follow at once
    // without an event loop.
    const auto press = [](TfrmDownloadOptions &d, int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&d, &event);
    };
    const Case cases[] = {
        {"F4", [&](TfrmDownloadOptions &d) { press(d, Qt::Key_F4); }, 1},
        {"F5", [&](TfrmDownloadOptions &d) { press(d, Qt::Key_F5); }, 2},
        {"click increase", [](TfrmDownloadOptions &d) { d.rbIncrease->click(); }, 1},
        {"click entire", [](TfrmDownloadOptions &d) { d.rbEntire->click(); }, 2},
        {"Enter on entire",
         [&](TfrmDownloadOptions &d) {
             // The key goes to the dialog and not to the button, so the focus is what ties Return
             // to the entire download. Focus needs a window that is shown and active.
             d.show();
             d.activateWindow();
             d.rbEntire->setFocus();
             settle();
             press(d, Qt::Key_Return);
         },
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TfrmDownloadOptions dialog;
        QList<int> modes;
        // Runs inside act(), so the refusal to close is tested in the middle of a download.
        dialog.Download = [&](int mode) {
            modes << mode;
            EXPECT_TRUE(dialog.Downloading());
            // Closing is refused while the download runs.
            dialog.show();
            EXPECT_FALSE(dialog.close());
            dialog.reject();
            EXPECT_TRUE(dialog.isVisible());
        };
        c.act(dialog);
        // Compares the whole list, so a click or key that started the download twice would fail
        // too.
        EXPECT_EQ(modes, QList<int>{c.mode});
        EXPECT_FALSE(dialog.Downloading());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(DownloadOptions, ReadsWhole)
{
    for (const double scale : {1.0, 1.25}) {
        // Set before the dialog is built and released after the dialog is destroyed, so the dialog
        // has the scaled font for its whole life.
        FontScale font(scale);
        TfrmDownloadOptions dialog;
        dialog.show();
        settle();
        const QStringList faults = faultsOf(&dialog);
        EXPECT_TRUE(faults.isEmpty()) << faults.join('\n').toStdString();
    }
}
