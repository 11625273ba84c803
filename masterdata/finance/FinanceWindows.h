#pragma once
#include "core/framework/RootBaseInfo.h"
#include "core/framework/RootSet.h"
#include "core/framework/RootTypeBase.h"
#include "core/framework/RootTypeEdit.h"
#include "core/windows/WindowRegistry.h"

#include <QStringList>
#include <QVariant>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QToolButton;

// The node dialog of the accounting subjects: code, name and memo.
class TfrmAccountObjEdit : public TfrmTypeEdit
{
    Q_OBJECT
public:
    explicit TfrmAccountObjEdit(QWidget *parent = nullptr);
    QLineEdit *suidbMemo;
};

// The accounting subjects ("会计科目") as a category tree. The subjects the
// account set is delivered with (SysFlag 1) are neither changed nor deleted
// here, and no subject is added at the top level.
class TfrmAccountObj : public TfrmTypeBase
{
    Q_OBJECT
public:
    explicit TfrmAccountObj(QWidget *owner = nullptr);
    static WindowClass windowClass();

    // The actions of the buttons: the guards, then the tree base's action.
    void GuardedAdd();
    void GuardedModify();
    void GuardedDelete();

private:
    // True when the selected node is a system subject.
    bool selectedIsSystem() const;
};

// The payment accounts ("Payment Account").
class TfrmRePayTypeInfo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmRePayTypeInfo(QWidget *parent = nullptr);
    static WindowClass windowClass();

protected:
    TfrmRootSet *CreateRootSetForm() override;
};

// The payment account edit dialog. The type is a subject directly below
// "货币资金". A changed opening balance moves the balance by the same amount
// in one statement, so postings made meanwhile by others are kept.
class TfrmRePayEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    explicit TfrmRePayEdit(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QLineEdit *suidbCode, *suidbName, *suidbBankNo, *suidbBeginAmount;
    QComboBox *cmbType;

    void IniForm() override;
    bool ValidateData() override;
    bool SaveData() override;
    void AddData() override;
    // Fills the type drop-down with the children of "货币资金".
    void OpenTypes();

protected:
    void SaveRefused() override;
};

// The payment methods ("Payment method"): the settlement accounts, listed and
// deleted here; they are added and changed as payment accounts.
class TfrmBalanceType : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmBalanceType(QWidget *parent = nullptr);
    static WindowClass windowClass();

protected:
    void FormShow() override;
};

// The expense and income items beside the expense-type tree.
class TfrmExpenseInfo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmExpenseInfo(QWidget *parent = nullptr);
    static WindowClass windowClass();
    void IniForm() override;

protected:
    TfrmRootSet *CreateRootSetForm() override;
};

// The expense item edit dialog; the type is picked in the expense-type tree.
class TfrmExepenseEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    explicit TfrmExepenseEdit(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QLineEdit *suidbCode, *suidbName, *edtType;
    QToolButton *btnType;
    QPlainTextEdit *suidbMemo;

    void IniForm() override;
    bool ValidateData() override;
    void AddData() override;
    // "......." of the type (and Enter in its edit).
    void TypeClick();
    bool FormKeyDown(QWidget *control, QKeyEvent *event) override;

protected:
    void SaveRefused() override;
};

// The kinds of other warehouse in and out.
class TfrmInOutTypeInFo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmInOutTypeInFo(QWidget *parent = nullptr);
    static WindowClass windowClass();

protected:
    TfrmRootSet *CreateRootSetForm() override;
};

// The in/out kind edit dialog. A new kind takes the table's largest key plus
// one under the table's maximum lock; after a save the dialog stays open on
// the row saved.
class TfrmInOutTypeEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    explicit TfrmInOutTypeEdit(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QLineEdit *suidbName;
    QGroupBox *rgInOutFlag;
    QRadioButton *rbIn, *rbOut;
    QButtonGroup *grpInOut;

    void IniForm() override;
    bool ValidateData() override;
    bool SaveData() override;

protected:
    void SaveSucceeded() override;
    void SaveRefused() override;

private:
    void showFlag();
};

// Registers this folder's window classes in the window registry; returns the
// class names it added.
QStringList RegisterFinanceWindows();
