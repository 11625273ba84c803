#pragma once
// Shops, their shelves and the cashiers with their rights: the list windows,
// their edit dialogs and the two pickers that the shop and cashier lookups
// open. Every saved row gets a new DownLogNo, so the tills copy it.
#include "core/framework/RootBaseInfo.h"
#include "core/framework/RootSet.h"
#include "core/windows/WindowRegistry.h"

#include <QList>
#include <QVariant>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

// The shop list.
class TfrmShopInfo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmShopInfo(QWidget *parent = nullptr);
    static WindowClass windowClass();

protected:
    TfrmRootSet *CreateRootSetForm() override;
};

// The shelf list.
class TfrmShopTemInfo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmShopTemInfo(QWidget *parent = nullptr);
    static WindowClass windowClass();

protected:
    TfrmRootSet *CreateRootSetForm() override;
};

// The cashier list. Deleting a cashier deletes its rights with it, in one
// transaction: a cashier the database keeps keeps its rights too.
class TfrmCashierInfo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmCashierInfo(QWidget *parent = nullptr);
    static WindowClass windowClass();

    void DeleteClick() override;

protected:
    TfrmRootSet *CreateRootSetForm() override;
};

// The shop dialog: code (1 to 7 characters, unique), name, warehouse, memo
// and "In use" (a till has bound itself to the shop; clearing it frees the
// shop for another till). "New" adds a warehouse and puts it into the shop.
class TfrmShopInfoEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    explicit TfrmShopInfoEdit(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QLineEdit *suidbShopCode, *suidbShopNAme;
    QComboBox *suidbStore;
    QPlainTextEdit *suidbMemo;
    QCheckBox *suidbIsRegist;
    QPushButton *btnNewStore;

    void IniForm() override;
    bool ValidateData() override;
    void AddData() override;
    // Reopens the warehouse list.
    void OpenStores();
    // "New": the warehouse dialog adds a warehouse; the one it saved (the
    // last, when it saved several) becomes the shop's. Nothing while viewing.
    void NewStoreClick();

protected:
    void SaveRefused() override;
};

// The shelf dialog: code, name and the shop the shelf belongs to.
class TfrmShopTemEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    explicit TfrmShopTemEdit(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QLineEdit *suidbShopTemCode, *suidbShopTemNAme;
    QComboBox *suidbShop;

    void IniForm() override;
    bool ValidateData() override;
    void AddData() override;
    void OpenShops();

protected:
    void SaveRefused() override;
};

// The cashier dialog: code, name, shop, password and the "Authorization"
// group of the eighteen rights (one check box per row of CashierRights()).
//
// The password box starts empty and the stored password is never read: a
// new cashier needs one, and an empty box on a change keeps the stored one.
// What is typed is stored only as its hash (HashPassword), written by its
// own statement inside the save's transaction, together with the row and
// its rights (SaveRights), or nothing at all.
class TfrmCashierEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    explicit TfrmCashierEdit(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QLineEdit *suidbCashierCode, *suidbCashierNAme, *suidbPassword, *suidbPremiumRate;
    QComboBox *suidbShop, *suiDBRadioGroup1;
    QGroupBox *suiGroupBox1;
    QList<QCheckBox *> RightBoxes; // in the order of CashierRights()
    QToolButton *btnChooseAll, *btnClearAll;
    QPushButton *btnNewShop;

    void IniForm() override;
    bool ValidateData() override;
    bool SaveData() override;
    void AddData() override;
    void OpenShops();
    // Ticks (true) or clears every right box.
    void CheckAllRights(bool checked);
    // "Choose all" / "Clear all": nothing while viewing.
    void ChooseAllClick();
    void ClearAllClick();
    // "New": the shop dialog adds a shop; the one it saved becomes the
    // cashier's. Nothing while viewing.
    void NewShopClick();

protected:
    void SaveRefused() override;

private:
    // Rewrites the QTCashierRight rows of `cashierNo` from the ticked boxes,
    // inside the caller's transaction.
    void SaveRights(const QVariant &cashierNo);
    // Ticks the boxes of the rights `cashierNo` holds, clears the others.
    void LoadRights(const QString &cashierNo);
};

// Opens the edit dialog class `dialogClass` (owned by `owner`) to add rows to
// `table` (key column `key`, the dialog's text the dictionary key `sqlKey`)
// and returns the key of the last row it saved; null when it saved none.
QVariant AddRowThroughDialog(QWidget *owner, const QString &dialogClass, const QString &table, const QString &key,
                             const QString &sqlKey);
