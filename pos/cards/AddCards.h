#pragma once
#include "pos/cards/CardIssue.h"
#include "pos/home/TillForm.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

namespace till
{

// "Add member cards": a new card on the server (linked-net only; the card
// list checks the mode before it opens this). A new card starts delivered
// today by the cashier, with no password and a balance of 0. "Discount(%)"
// shows only for "User-define discount" (another method empties it), the
// balance only for a saving card; an opening balance needs right 16.
class TfrmQTAddCards : public TillDialog
{
    Q_OBJECT
public:
    explicit TfrmQTAddCards(QWidget *parent = nullptr);
    static QString windowClass() { return QStringLiteral("TfrmQTAddCards"); }

    // The card the form holds.
    NewCard Card() const;
    // OK[F5]: checks, issues the card, "Saving the data has succeeded!" and
    // closes; a refused card keeps the form open. True when issued.
    bool Save();
    // Shows the discount and balance of the chosen method and type.
    void MethodChanged();
    void TypeChanged();

    QLineEdit *edtCardsCode, *edtHolderName, *edtPassword, *edtTelephone, *edtPostNo, *edtAddress,
        *edtDiscount, *edtAmount, *edtSendOperator, *edtIDCardNo;
    QComboBox *cboCardType, *cboSalesType, *cboSex, *cboIDCardType;
    QDateEdit *dtpSendDate, *dtpBeginDate, *dtpBirthDate;
    QLabel *lblDiscount, *lblAmount;
    QPushButton *btnOK, *btnCancel;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace till
