#pragma once
#include "core/framework/RootDialog.h"
#include "core/windows/WindowRegistry.h"

class DataGrid;
class DataSet;
class QLineEdit;
class QPushButton;

// Master production plans from sales orders: the open lines of audited sales
// orders delivered in a period (P_AutoCreatePlan), ticked and given the
// quantity to make and the finish date; "转成主生产计划单" turns each ticked
// line into one unaudited plan and marks the line planned, each line in a
// transaction of its own. A line another workstation planned meanwhile, or
// lacking a quantity above 0 or a finish date, is not converted; the closing
// hint names those lines.
class TfrmAutoCreatePlan : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmAutoCreatePlan(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QLineEdit *bgtBeginDate, *dbtEndDate, *suiEdtOrder, *suiEdtGoodsCode;
    QPushButton *suiButton1, *suiButton2, *suiButton3;
    DataGrid *dbgAutoPlan;
    DataSet *dtsAutoPlan;

    void IniForm() override;
    // "查询": refused with "请选择送货日期！" when a date does not read.
    void suiButton1Click();
    // "转成主生产计划单".
    void suiButton2Click();
    // One list row into a plan; false when it was not converted.
    bool CreatePlanFromSaleLine(int row);

private:
    void openList(const QDate &begin, const QDate &end);
};

QStringList RegisterAutoCreatePlan();
