#pragma once
#include "core/framework/RootDialog.h"
#include "core/windows/WindowRegistry.h"

class DataGrid;
class DataSet;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;

// The projected stock of one goods from a stored balance generation
// (SCMrpPlanBala, intIsZhenghe 1 committed, 0 provisional): the opening
// stock, then "已经超期", the plan date and each day, week or month for about
// three months with the four figures of P_GetTSStoreQty and the running stock
// (in memory only); a second page lists the balance rows themselves. A goods
// without an opening row of that generation gets a hint instead.
class TfrmQrySCRequery : public TfrmRootDialog
{
    Q_OBJECT
    Q_PROPERTY(int intIsZhenghe MEMBER intIsZhenghe)
    Q_PROPERTY(int blnClick MEMBER blnClick)
    Q_PROPERTY(QString GoodsCode READ goodsCode WRITE setGoodsCode)
public:
    explicit TfrmQrySCRequery(QWidget *parent = nullptr);
    static WindowClass windowClass();

    int intIsZhenghe = 1;
    int blnClick = 0;

    QLineEdit *suiGoodsName, *suiEdtGoodsCode;
    QToolButton *btSelectGoods;
    QComboBox *suiComboBox1;
    QLabel *lblModel, *lblUnit, *lblOpening, *lblSafe, *lblPlanDate;
    QCheckBox *chkSafe;
    QTabWidget *pgcData;
    DataSet *dtsTSSTQty, *dtsDetailData;
    DataGrid *dbgTSSTQty, *dbgDetailData;

    QString goodsCode() const;
    void setGoodsCode(const QString &code);

    void IniForm() override;
    void SelectGoodsClick();
    // "查 询" (also every change of the period box).
    void QueryClick();
};

QStringList RegisterProjectedStock();
