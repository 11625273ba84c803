/*
 * Shows the report templates of one module in a grid and hands back the ReportNo of the chosen
 * one. ModuleModel has to be set before the dialog is shown, because IniForm runs the query with
 * it. OK, Cancel and a double-click each set m_reptNo first and then call done, so the caller
 * reads RReptNo after the dialog has ended.
 */
#include "core/reporting/ReptModel.h"

#include "core/routines/DmQel.h"
#include "platform/db/DataSet.h"
#include "platform/db/Sql.h"
#include "platform/ui/DataGrid.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmReptModel::TfrmReptModel(QWidget *parent) : TfrmRootDialog(QStringLiteral("frmReptModel"), parent)
{
    setWindowTitle(QStringLiteral("选择模板"));
    auto *layout = new QVBoxLayout(this);
    dtsModel = new DataSet(this);
    dtsModel->setObjectName(QStringLiteral("dtsModel"));
    dbgModel = new DataGrid(this, QStringLiteral("dbgModel"));
    dbgModel->setDataSet(dtsModel);
    GridColumn name;
    name.fieldName = QStringLiteral("ReportName");
    name.caption = QStringLiteral("报表名称");
    name.width = 220;
    GridColumn sysDefault;
    sysDefault.fieldName = QStringLiteral("SysDefault");
    sysDefault.caption = QStringLiteral("是否系统默认");
    sysDefault.width = 100;
    dbgModel->setColumns({name, sysDefault});
    dbgModel->setChoiceList();
    layout->addWidget(dbgModel, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("确  定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取  消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    resize(400, 300);

    connect(btnOK, &QPushButton::clicked, this, &TfrmReptModel::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmReptModel::btnCancelClick);
    connect(dbgModel, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &index) { ChooseRow(index.row()); });
}

TfrmReptModel::~TfrmReptModel() = default;

void TfrmReptModel::IniForm()
{
    LoadModels();
}

void TfrmReptModel::LoadModels()
{
    // A NULL IsDefault counts as 0 and so reads "否"; a value other than 0 reads "是".
    dtsModel->open(
        DMFM.PADOConnetion1(),
        QStringLiteral("select ReportNo, ReportName,"
                       " case when coalesce(IsDefault, 0) = 0 then '否' else '是' end as SysDefault"
                       " from XTReport where ModuleNo = :ModuleNo order by ReportNo"),
        {{QStringLiteral("ModuleNo"), m_module}});
    dtsModel->first();
}

void TfrmReptModel::ChooseRow(int row)
{
    // A row of -1 (an invalid index) or one past the data leaves the dialog open and m_reptNo as
    // it was.
    if (row < 0 || row >= dtsModel->recordCount())
        return;
    // text() reads the current row, so the data set has to stand on the chosen row first.
    dtsModel->moveTo(row);
    m_reptNo = dtsModel->text(QStringLiteral("ReportNo"));
    done(mrOk);
}

void TfrmReptModel::btnOKClick()
{
    // With no rows the dialog still ends with mrOk but with an empty number, so the result code
    // alone does not tell that a template was chosen.
    m_reptNo =
        dtsModel->isActive() && !dtsModel->isEmpty() ? dtsModel->text(QStringLiteral("ReportNo")) : QString();
    done(mrOk);
}

void TfrmReptModel::btnCancelClick()
{
    m_reptNo.clear();
    done(mrCancel);
}
