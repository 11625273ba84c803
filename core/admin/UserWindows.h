#pragma once
#include "core/framework/RootBaseInfo.h"
#include "core/framework/RootDialog.h"
#include "core/framework/RootSet.h"
#include "core/windows/WindowRegistry.h"

#include <QList>

class DataGrid;
class DataSet;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// One right kind as the rights editor shows it: granted or not, and whether
// it is the module's view right.
struct RightKindTick {
    bool granted = false;
    bool view = false;
};

// A click in the "Choose" column of right kind `index`: granting a right
// grants the view right too; taking the view right away takes every right
// away. False (nothing changed) when the current module is not ticked.
bool ClickRightKind(QList<RightKindTick> &kinds, int index, bool moduleTicked);

// The operator list ("Operator and Authorization"): the operators of the
// dictionary text "SQLUser" (which never selects the password hash), added
// and changed through TfrmUserEdit, rights granted through "Authorization".
// Deleting refuses system administrators and removes the operator's rights
// with it; the log line is written inside the delete's transaction, so a
// refused delete leaves none.
class TfrmUserInfo : public TfrmRootBaseInfo
{
    Q_OBJECT
public:
    explicit TfrmUserInfo(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QAction *bbtAA; // "Authorization"

    void DeleteClick() override;
    // "Authorization": the rights editor for the current operator, made and
    // prepared (not shown); nullptr without a current operator.
    class TfrmUserRightEdit *CreateRightEditor();
    void AuthorizationClick();

protected:
    TfrmRootSet *CreateRootSetForm() override;
};

// The operator dialog: code, name, password and its confirmation (masked,
// never bound to the stored hash), "Not used". Empty password boxes keep the
// stored password; a typed one is stored as an Argon2id hash. An operator
// who is no system administrator cannot change a system administrator's row.
class TfrmUserEdit : public TfrmRootSet
{
    Q_OBJECT
public:
    explicit TfrmUserEdit(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QLineEdit *suidbCode, *suidbName, *suidbPassword, *suidbPswConfir;
    QCheckBox *suidbchkStop;

    void IniForm() override;
    bool ValidateData() override;
    bool SaveData() override;
    void AddData() override;

protected:
    void SaveRefused() override;
};

// The rights editor of one operator ("Authorization"): the module-group
// tree, the modules of the chosen branch (P_IniModuleName) and the right
// kinds of its area (P_GroupRight). In authorize mode the right kinds shown
// are written as one pattern into every ticked module. System administrators
// only.
class TfrmUserRightEdit : public TfrmRootDialog
{
    Q_OBJECT
public:
    explicit TfrmUserRightEdit(QWidget *parent = nullptr);
    static WindowClass windowClass();

    QString strOPN0, strOPCode, strOPName;
    int intViewFlag = 1; // 1 browse, 2 authorize
    bool blnChange = false;

    QLabel *lblUserName, *lblStatus;
    QTreeWidget *suiTreeGroup;
    DataSet *dtsModule, *dtsGroupRight;
    DataGrid *dbgModule, *dbgGroupRight;
    QLineEdit *suiEdtModlueName;
    QPushButton *suiButton1, *spbtView, *spbtSelectAll, *spbtClear, *spbtSave, *spbtQuit;

    // The show handler: refuses anyone but a system administrator (the
    // dialog closes itself), else browse mode and the group tree.
    void IniForm() override;
    // The gate alone: false (having said so) for anyone but an administrator.
    bool MayUse();
    void LoadGroupTree();
    void GroupClick(QTreeWidgetItem *item);
    void ModuleScroll();
    void ViewClick();
    void SelectAllClick(bool tick);
    // A click in the "Choose" column of the module at `row`.
    void ModuleChooseClick(int row);
    // A click in the "Choose" column of the right kind at `row`.
    void RightChooseClick(int row);
    // "Save"; true when written (or nothing to write).
    bool SaveClick();
    void SearchClick();
    void QuitClick();

private:
    // The pending-change question; true when the caller may go on.
    void askPendingChange();
    void setTick(DataSet *ds, int row, bool tick);
    void setMode(int flag);
    bool m_scrollSuspended = false;
    bool m_refused = false;
};
