#pragma once
#include "core/framework/RootDialog.h"

class DataGrid;
class DataSet;
class QPushButton;

// Chooses the template a new one starts from ("选择模板"): lists the
// templates of ModuleModel with "报表名称" and "是否系统默认" ("否"/"是").
// "确  定" or a double-click on a row sets RReptNo to that row's ReportNo
// and closes; "取  消" closes with an empty RReptNo (no model).
class TfrmReptModel : public TfrmRootDialog
{
    Q_OBJECT
    Q_PROPERTY(QString ModuleModel READ ModuleModel WRITE setModuleModel)
    Q_PROPERTY(QString RReptNo READ RReptNo)

public:
    explicit TfrmReptModel(QWidget *parent = nullptr);
    ~TfrmReptModel() override;

    DataSet *dtsModel;
    DataGrid *dbgModel;
    QPushButton *btnOK;
    QPushButton *btnCancel;

    QString ModuleModel() const { return m_module; }
    void setModuleModel(const QString &module) { m_module = module; }
    QString RReptNo() const { return m_reptNo; }

    // Reads the templates of ModuleModel (done when the dialog is shown).
    // Throws DbError.
    void LoadModels();

public slots:
    void btnOKClick();
    void btnCancelClick();
    // Chooses the grid's row `row` (a double-click).
    void ChooseRow(int row);

protected:
    void IniForm() override;

private:
    QString m_module;
    QString m_reptNo;
};
