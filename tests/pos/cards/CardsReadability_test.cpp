// The card windows at the default font and at 1.25 times its size: texts
// whole, controls apart. Set VELTO_SCREENSHOTS to a folder to get a picture
// of each there.
#include "CardsFixture.h"
#include "ReadabilityCheck.h"

#include "pos/cards/AddCards.h"
#include "pos/cards/QryCards.h"
#include "pos/sale/SelectCards.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>

#include <functional>
#include <vector>

using namespace till;

namespace
{

class CardsReadability : public CardStores
{
};

} // namespace

TEST_F(CardsReadability, TheCardWindowsShowTheirTextsWhole)
{
    for (const double scale : {1.0, 1.25}) {
        FontScale font(scale);
        // The list holds factories, not windows, so each window is built after this pass's
        // FontScale exists. The name also labels failures and screenshots.
        for (const auto &[name, make] : std::vector<std::pair<QString, std::function<QWidget *()>>>{
                 {QStringLiteral("QryCards"), [] { return static_cast<QWidget *>(new TfrmQryCards); }},
                 {QStringLiteral("QTAddCards"),
                  [] {
                      auto *w = new TfrmQTAddCards;
                      // Every field shown: a saving card with its own discount.
                      w->cboCardType->setCurrentText(QStringLiteral("Saving card"));
                      w->cboSalesType->setCurrentText(QStringLiteral("User-define discount"));
                      return static_cast<QWidget *>(w);
                  }},
                 {QStringLiteral("SelectCardsWithCard"),
                  [] {
                      auto *w = new TfrmSelectCards;
                      // Answers the password question in code, since a real prompt would block the
                      // run. The answer matches the hash the fixture stored for P150, and it has
                      // to be in place before ReadCard is called.
                      w->AskPassword = [] { return std::optional<QString>(QStringLiteral("4711")); };
                      w->edtCardCode->setText(QStringLiteral("P150"));
                      w->ReadCard();
                      return static_cast<QWidget *>(w);
                  }},
                 {QStringLiteral("ChangeCardPSW"),
                  [] {
                      auto *w = new TfrmChangeCardPSW;
                      w->CarCode = QStringLiteral("P150");
                      return static_cast<QWidget *>(w);
                  }},
             }) {
            // The pointer destroys the window at the end of each round, so no window lives on into
            // the next one or into the next font scale.
            std::unique_ptr<QWidget> w(make());
            // The layout is final once the window is shown and its events have run, so the check
            // and the picture come after both.
            w->show();
            settle();
            const QStringList faults = faultsOf(w.get());
            // A non-fatal check: the picture below is still taken for a faulty window, and the
            // remaining windows are checked in the same run.
            EXPECT_TRUE(faults.isEmpty()) << name.toStdString() << " at " << scale << "x:\n"
                                          << faults.join('\n').toStdString();
            saveScreenshot(w.get(), name, scale);
        }
    }
}
