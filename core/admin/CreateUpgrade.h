#pragma once
#include "core/framework/RootDialog.h"
#include "core/windows/WindowRegistry.h"

#include <QDate>

class DataBinding;
class DataGrid;
class DataSet;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// "版本号输入": the number of a new schema version, greater than the last
// one and with at most two decimals. An empty version list proposes 1.00.
class TfrmVesionInput : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmVesionInput(QWidget *parent = nullptr);
    static WindowClass windowClass();

    bool blnSave = false;
    double fltVersion = 0;
    QDate dtDate;

    QLineEdit *edtLastVersion, *edtNewVersion;
    QDateEdit *DateTimePicker1;
    QPushButton *btnOK, *btnCancel;

    void IniForm() override;
    // "确定"; true when accepted.
    bool OkClick();
};

// "制作升级文件", the upgrade package maker on a reference set: keeps the
// version list and makes the release: the package, the template backup and
// the "Pack" folder. It never stops the database server and copies no
// database files; any failed step stops the making. System administrators
// only.
class TfrmCreateUpgrade : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmCreateUpgrade(QWidget *parent = nullptr);
    static WindowClass windowClass();

    // Where the work files (Table.txt, ProcedureView.txt, Description.txt)
    // are read, and where the release goes; beside the program unless set.
    QString WorkFolder, PackageFile, TemplateFile, PackFolder, ProgramFile, DefaultsFile;

    DataSet *dtsUpgrade;
    DataBinding *dsUpgrade;
    DataGrid *suiDBGrid1;
    QPlainTextEdit *dbrchTable, *dbrchProcView, *dbDescition;
    QPushButton *btnNew, *btnEdit, *btnDelete, *btnSave, *btnMake, *btnQuit;
    QLabel *lblMsg;
    QProgressBar *pgbCreate;

    void IniForm() override;
    // "新升级" with the version dialog's answer; false when nothing was added.
    bool AddVersion(double version, const QDate &date);
    void NewClick();
    void EditClick();
    void DeleteClick();
    // "保存"; true when written.
    bool SaveClick();
    // "开始制作升级程序"; true when the release was made.
    bool MakeClick();

private:
    bool writeBatch();
    void setEditable(bool editable);
};
