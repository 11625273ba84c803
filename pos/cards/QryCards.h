#pragma once
#include "pos/sale/TillLists.h"

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

namespace till
{

// "member cards data": the member cards (right 14), read on the server
// linked-net and in the local store off-net, filtered by card ID, holder,
// telephone (each: contains) and card type; the common cards at first. A
// line under the filters says which card type is listed.
// "Add member cards" issues a card (linked-net only) and reads the list again.
class TfrmQryCards : public TillList
{
    Q_OBJECT
public:
    explicit TfrmQryCards(QWidget *parent = nullptr);
    static QString windowClass() { return QStringLiteral("TfrmQryCards"); }
    void Search() override;
    // "Add member cards".
    void AddCards();
    // Runs the issue form. Default: TfrmQTAddCards modally.
    std::function<void()> RunAddCards;

    QComboBox *cboCardType;
    // Says which card type the list holds: only one type is listed at a time.
    QLabel *lblFilter;
    QPushButton *btnExport, *btnAddCards;
};

// Adds the card list to the till's window registry ("Look member data(F11)");
// returns the names added.
QStringList RegisterCardWindows();

} // namespace till
