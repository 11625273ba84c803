#pragma once
// Member cards, discount bands and top-ups of saving cards.
#include "core/framework/RootBaseInfo.h"
#include "core/framework/RootSet.h"
#include "core/windows/WindowRegistry.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

// The card list. A pending drill-down condition (LoginContext.DrillQueryStr,
// program text written by the window that opens the list) narrows the list
// once and is cleared.
class TfrmCardsInfo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmCardsInfo(QWidget *parent = nullptr);
    static WindowClass windowClass();

protected:
    TfrmRootSet *CreateRootSetForm() override;
    void FormShow() override;
};

// The card dialog. The password is never loaded: its box starts empty, a
// typed password is stored as its hash, an empty box keeps the stored one,
// and "No password" removes it. The balance and the totals are shown only;
// top-ups and the tills change them.
class TfrmCardsInfoEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    explicit TfrmCardsInfoEdit(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QLineEdit *suidbCardNo, *suidbHoldName, *suidbPassword, *suidbTelePhone, *suidbPostNo, *suidbAddress,
        *suidbDiscount, *suidbAmount, *suidbSendOperator, *suidbTotalCount, *suidbSaleTaotalAmount, *suiDBIDCardNo;
    QComboBox *suidbCardType, *suidbtDiscountType, *suidbSex, *suiDBIDCardType;
    QDateEdit *siudbSendDate, *suidbBeginDate, *suidbBirthDate;
    QPlainTextEdit *suiDBMemo;
    QCheckBox *suichkStop, *chkNoPassword;
    QLabel *lblDiscount, *lblAmount;

    void IniForm() override;
    bool ValidateData() override;
    bool SaveData() override;
    void AddData() override;

protected:
    void SaveRefused() override;
    void FormShow() override;

private:
    void fixedStates();
    void showDiscount();
    void showAmount();
    void newRowDefaults();
};

// The discount bands.
class TfrmCardDiscount : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmCardDiscount(QWidget *parent = nullptr);
    static WindowClass windowClass();

protected:
    TfrmRootSet *CreateRootSetForm() override;
};

class TfrmCardDiscountEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    explicit TfrmCardDiscountEdit(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QLineEdit *suidbDownAmount, *suidbUpAmount, *suidbDiscount;

    void IniForm() override;
    bool ValidateData() override;
    void AddData() override;

protected:
    void SaveRefused() override;
};

// The top-ups. Deleting one takes its amount off the card again, in the
// transaction that deletes it.
class TfrmAddCardAmount : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmAddCardAmount(QWidget *parent = nullptr);
    static WindowClass windowClass();

    void DeleteClick() override;

protected:
    TfrmRootSet *CreateRootSetForm() override;
};

// The top-up dialog. Saving writes the top-up row and credits the card in
// one transaction: the amount credited is the row's amount minus what the
// stored row held (read under a row lock, 0 for a new top-up); the card of
// a stored top-up is fixed.
class TfrmAddCardAmountEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    explicit TfrmAddCardAmountEdit(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QLineEdit *suidbCardNo, *suidbAddAmount, *suidbOperator, *suidbAddDate, *suidbEndAmount;
    QToolButton *btSelectCard;
    QLabel *lblEndAmount;

    void IniForm() override;
    bool ValidateData() override;
    bool SaveData() override;
    void AddData() override;
    bool FormKeyDown(QWidget *control, QKeyEvent *event) override;
    // The card choice: the typed code, or the pick dialog of saving cards in
    // use; puts the card's code and balance into the row (both empty when
    // none was found or picked). Nothing in view mode or for a stored top-up.
    void SelectCard();

protected:
    void SaveRefused() override;
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fixedStates();
    // Moves `difference` onto the card `cardsCode`; false when it has said why not.
    bool AddCardAmountToCard(const QString &cardsCode, double difference, double *balanceBefore);
    double fltOldAmount = 0;
    bool m_selecting = false; // the pick dialog takes the focus from the card field
};
