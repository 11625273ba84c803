#pragma once
#include "core/framework/RootBaseInfo.h"
#include "core/framework/RootSet.h"
#include "core/windows/WindowRegistry.h"

#include <QList>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

// The employee list: employees beside the department tree (filled by parent
// key); a department shows its employees and those of its sub-departments.
class TfrmEmployeeInfo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmEmployeeInfo(QWidget *parent = nullptr);
    static WindowClass windowClass();

protected:
    TfrmRootSet *CreateRootSetForm() override;
};

// The warehouse list.
class TfrmStoreInfo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmStoreInfo(QWidget *parent = nullptr);
    static WindowClass windowClass();

protected:
    TfrmRootSet *CreateRootSetForm() override;
};

// The employee edit dialog. A shopping guide needs a shop and a shelf; the
// shelf list follows the chosen shop; unticking "Shopping guide" clears both.
class TfrmEmployeeEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    explicit TfrmEmployeeEdit(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QLineEdit *suidbCode, *suidbName, *edtDepartment;
    QToolButton *btnDepartment;
    QComboBox *cmbSex, *cmbDiploma, *cmbShop, *cmbShopTem;
    QLineEdit *suidbAge, *suidbIdCard, *suidbDuty, *suidbWage, *suidbTel, *suidbFax, *suidbEmail, *suidbMobile,
        *suidbTSRate;
    QDateEdit *dtpBirthDay, *dtpJoinDate;
    QPlainTextEdit *suidbMemo;
    QCheckBox *chkCounterman, *chkStop, *chkGuide;
    QLabel *lblShop, *lblShopTem;

    void IniForm() override;
    bool ValidateData() override;
    void AddData() override;
    // "......." of the department: the department tree as a picker.
    void DepartmentClick();
    // Reopens the shop list (every shop) and the shelf list (the shelves of
    // `shopNo`, every shelf when it is empty).
    void OpenShops();
    void OpenShelves(const QString &shopNo);

protected:
    void SaveRefused() override;

private:
    void showGuide(bool on);
};

// The warehouse edit dialog; the keeper is picked by the employee lookup.
class TfrmStoreEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    explicit TfrmStoreEdit(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QLineEdit *suidbCode, *suidbName, *suidbPlace, *suidbLAndHeight, *edtKeeper;
    QPlainTextEdit *suidbMemo;
    QToolButton *btnKeeper;
    QCheckBox *chkStop, *chkMrp;

    void IniForm() override;
    bool ValidateData() override;
    void AddData() override;
    // "......." of the keeper (and Enter in its edit).
    void KeeperClick();
    bool FormKeyDown(QWidget *control, QKeyEvent *event) override;

protected:
    void SaveRefused() override;
};

// Registers this folder's window classes in the window registry; returns the
// class names it added.
QStringList RegisterRecordWindows();
