#pragma once
#include "core/framework/RootDialog.h"
#include "core/windows/WindowRegistry.h"

#include <QDateTime>
#include <QStringList>

class DataGrid;
class DataSet;
class QCheckBox;
class QPushButton;
class QStackedWidget;

// The sales-order material balance, a three-page wizard: the open sales-order
// lines to take part (page 0), the production suggestions of their goods'
// balances (page 1), the confirmation (page 2). "下一步" rebuilds the goods'
// provisional balance (BuildMrpBalance over P_MrpCalSCPlan) in one
// transaction; the lines not ticked are left out line by line. Runs take
// turns on one advisory lock. "确  认" turns every suggestion into a master
// production plan, marks the ticked lines planned and makes the provisional
// balance the committed one, all in one transaction, and is refused when
// another run rebuilt these goods meanwhile.
class TfrmSCSOmrpBala : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmSCSOmrpBala(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QStackedWidget *PageCntrol1;
    DataSet *dtsAutoPlan, *dtsSCSuggest;
    DataGrid *dbgAutoPlan, *dbgSCSuggest;
    QCheckBox *chkSafe;
    QPushButton *btnSelectAll, *btnClearAll, *btnNext0, *btnCancel0;
    QPushButton *btnRequery, *btnNext1, *btnPrior1, *btnCancel1;
    QPushButton *btnOK, *btnPrior2, *btnCancel2;

    void IniForm() override;
    void SelectAll(bool on);
    // "下一步" on page 0: true when the balance was built (page 1 shown).
    bool BuildBalanceClick();
    // "整合查询": the projection of the current suggestion's goods.
    void RequeryClick();
    // "确  认": true when committed (the dialog then closes).
    bool ConfirmClick();

private:
    QStringList m_goods;  // the run's goods
    QDateTime m_runStamp; // the opening rows' time of this run
    QList<QPair<QString, int>> m_ticked; // the ticked lines
};

QStringList RegisterMrpBalance();
