#pragma once
#include <QDialog>

class QComboBox;
class QPushButton;

namespace till {

// "Choose Shop" (online only): the shops of the server that no till has
// claimed yet, the first one preselected. "Ok" (or Enter) asks to confirm
// the shop and its warehouse and claims it (ClaimShop); a shop another till
// claimed meanwhile is refused with a message and the list is read again.
// "Cancel" or Esc closes without a shop; blnSelect says whether one was
// claimed.
class TfrmSelectShop : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSelectShop(QWidget *parent = nullptr);

    bool blnSelect = false; // out: a shop was claimed

    QComboBox *cbShop; // ShopName shown, ShopNo the item's data
    QPushButton *btnOK;
    QPushButton *btnCancel;

    // Lists the shops not yet claimed and selects the first.
    void LoadShops();
    // "Ok": true when a shop was claimed and the dialog closed.
    bool Confirm();

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace till
