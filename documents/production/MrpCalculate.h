#pragma once
#include "core/framework/RootDialog.h"
#include "core/windows/WindowRegistry.h"

class DataGrid;
class DataSet;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The material requirement run: the requirements of the open master
// production plans through every level of their bills of materials
// (P_MrpPlanORder; "考虑损耗率" adds each level's loss rate), ticked by the
// operator; "运  算" records a numbered run (SCMrp) with one line per ticked
// requirement (SCMrpDetail), all in one transaction.
class TfrmMRPCalculate : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmMRPCalculate(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QLineEdit *edtMrpOrder;
    QCheckBox *chkSafeStore, *chkLoseRate;
    DataGrid *dbgMrpCalculate;
    DataSet *dtsMrpCalculate;
    QPushButton *btnSelectAll, *btnClearAll, *btnCalculate, *btnCancel;

    void IniForm() override;
    // Opens the requirement list (again, when the loss-rate box changes).
    void OpenList();
    void SelectAll(bool on);
    // "运  算": the run's number, or empty when nothing was recorded.
    QString CalculateClick();
};

QStringList RegisterMrpCalculate();
