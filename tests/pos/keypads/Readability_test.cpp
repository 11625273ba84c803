// The keypad dialogs at the default font and at 1.25 times its size: every
// key and label shows its text whole, inside the window and clear of the
// others, on both key pages. Set VELTO_SCREENSHOTS to a folder to get a
// picture of each dialog there for a person to look at.
#include "ReadabilityCheck.h"
#include "pos/keypads/KeyPanel.h"
#include "pos/keypads/RootInput.h"
#include "pos/keypads/ScreenEdit.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace till;

namespace {

struct Opening {
    const char *name;
    std::function<std::unique_ptr<KeyInputDialog>()> make;
};

} // namespace

TEST(KeypadReadability, EveryKeyAndLabelShowsWholeAtBothFontSizes)
{
    const QString shots = qEnvironmentVariable("VELTO_SCREENSHOTS");
    if (!shots.isEmpty())
        QDir().mkpath(shots);
    const Opening openings[] = {
        {"RootInput_text",
         [] {
             auto d = std::make_unique<TfrmRootInput>();
             d->setWindowTitle(QStringLiteral("Memo"));
             d->lblMsg->setText(QStringLiteral("Memo"));
             return std::unique_ptr<KeyInputDialog>(std::move(d));
         }},
        {"GetBoxMoney",
         [] {
             auto d = std::make_unique<TfrmGetBoxMoney>();
             d->strBoxAmount = QStringLiteral("80");
             return std::unique_ptr<KeyInputDialog>(std::move(d));
         }},
        {"ScreenEdit", [] { return std::unique_ptr<KeyInputDialog>(std::make_unique<TfrmScreenEdit>()); }},
    };
    for (const double scale : {1.0, 1.25}) {
        FontScale font(scale);
        for (const Opening &o : openings) {
            std::unique_ptr<KeyInputDialog> dlg = o.make();
            dlg->show();
            settle();
            for (QWidget *page : {dlg->pgKeys->tsAlphabet, dlg->pgKeys->tsNumbers}) {
                if (page == dlg->pgKeys->tsAlphabet && !dlg->pgKeys->alphabetVisible())
                    continue;
                dlg->pgKeys->setCurrentWidget(page);
                settle();
                const QString where = QStringLiteral("%1/%2 at %3x font").arg(QString::fromLatin1(o.name), page->objectName()).arg(scale);
                const QStringList faults = faultsOf(dlg.get(), ButtonMeasure::Text);
                EXPECT_TRUE(faults.isEmpty()) << where.toStdString() << ":\n" << faults.join('\n').toStdString();
                if (!shots.isEmpty())
                    dlg->grab().save(QStringLiteral("%1/%2_%3_%4.png").arg(shots, QString::fromLatin1(o.name), page->objectName()).arg(int(scale * 100)));
            }
        }
    }
}

// The check itself: a cramped key, a stray button and a label under a key
// are caught, each by name.
TEST(KeypadReadability, TheCheckFindsCutTextsStrayControlsAndOverlaps)
{
    QWidget window;
    window.resize(200, 100);
    auto *cut = new QPushButton(QStringLiteral("Caps  Lock"), &window);
    cut->setObjectName(QStringLiteral("btnCut"));
    cut->setGeometry(0, 0, 30, 30);
    auto *stray = new QPushButton(QStringLiteral("OK"), &window);
    stray->setObjectName(QStringLiteral("btnStray"));
    stray->setGeometry(180, 80, 80, 30);
    auto *under = new QLabel(QStringLiteral("x"), &window);
    under->setObjectName(QStringLiteral("lblUnder"));
    under->setGeometry(10, 5, 20, 20);
    window.show();
    settle();

    const QString all = faultsOf(&window, ButtonMeasure::Text).join(QLatin1Char('\n'));
    EXPECT_TRUE(all.contains(QStringLiteral("btnCut \"Caps  Lock\": text cut off"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("btnStray \"OK\": outside the window"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("lblUnder \"x\" lies under btnCut"))) << all.toStdString();
}
