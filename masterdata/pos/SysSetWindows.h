#pragma once
#include "core/framework/RootDialog.h"
#include "core/windows/WindowRegistry.h"

#include <QSqlDatabase>
#include <QStringList>

class DataBinding;
class DataSet;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// Writes the one settings row of `table` held in `ds` (opened on the table's
// first row by key, or empty) inside the caller's transaction: on an empty
// table a row with SysSetNo 1 is inserted, otherwise the first row is changed
// by its key. Switch fields in `zeroFields` still NULL are written as their
// clear value 0. Database errors are thrown; the row then stays in edit state
// with what was typed.
void SaveSettingsRow(DataSet &ds, const QSqlDatabase &db, const QString &table, const QStringList &zeroFields);

// The receipt and points options of all tills ("Front-Gathering setting").
class TfrmSHOPSysSet : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmSHOPSysSet(QWidget *parent = nullptr);
    static WindowClass windowClass();

    DataSet *dtsSysSet;
    DataBinding *dsSysSet;
    QLineEdit *suidbHeader, *suidbHeaderExplain, *suidbFooter, *suidbFooterExplain;
    QComboBox *suidbPrintContent;
    QCheckBox *suidbPrintDiscount, *suidbPrintVIPCards, *suidbPrintOrderNo, *suidbPrintDiscAmount,
        *suidbPrintPosEmployee, *suidbSPNotDiscount, *suidbVIPNotDiscount, *suiDBChkVoucher;
    QLineEdit *suidbAmountPonit, *suidbPerAmount;
    QPushButton *btnSave, *btnCancel;

    // "Save": refuses an empty content; otherwise writes the row in one
    // transaction and closes. A database error is thrown to the application's
    // error handler, the row staying as typed.
    bool SaveClick();

    void IniForm() override;
};

// The default report and chart options of the mobile client ("Mobile Paramters").
class TfrmMobileSet : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmMobileSet(QWidget *parent = nullptr);
    static WindowClass windowClass();

    DataSet *dtsMobileSet;
    DataBinding *dsMobileSet;
    QLineEdit *suidbAddGoodsCount, *suidbRptLines;
    QCheckBox *suiDBChart3D;
    QGroupBox *suiDBChartMonth, *suiDBChartQuantityTotal, *suiDBChartBar;

    // "OK": writes the row in one transaction and closes; a failure is rolled
    // back and shown as "Save Error!", the dialog staying open.
    bool OkClick();

    void IniForm() override;

private:
    QGroupBox *radioGroup(const char *name, const QString &caption, const QString &first, const QString &second,
                          const QString &field);
    QList<QPair<QButtonGroup *, QString>> m_radioFields;
    void showRadioGroups();
};
