#pragma once
#include "core/framework/RootDialog.h"

class DataGrid;
class DataSet;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlDatabase;
class QTreeWidget;
class QTreeWidgetItem;
struct WindowClass;

// Fills, for one data source, the user settings of its columns that are
// absent: an empty caption (CClientName) takes the designed one, a NULL width
// (ClientWidth) the designed width, a NULL visibility (ClientVisibleFlag) the
// designed visibility. Values a user set, a width of 0 included, stay.
// Throws DbError.
void FillAbsentClientColumns(const QSqlDatabase &db, const QString &DataNo);

// The column settings dialog: a system administrator renames, resizes and
// hides the columns of the data sources that allow it (XTSqlData
// ClientUseFlag), column by column (XTSqlField rows whose FixFlag is not set).
//
// Callers set strIniDataNo to their data source and, when blnSave is true
// afterwards, tell the operator that the new columns show the next time the
// window is opened. Opened without a data source (the main window's "Set
// Columns") it shows the tree only and stays open after a save.
//
// The tree below "Module" holds the data sources whose DataType is "0" (the
// groups), and below each node, recursively, those whose DataType is that
// node's Name. A node without children loads its data source's columns; the
// settings changed there (or a user cell merely clicked) are offered for
// saving before another one is loaded. Only a logged-in system administrator
// is admitted (AdministratorMayUse); anyone else sees the dialog close at once.
class TfrmSetColumns : public TfrmRootDialog
{
    Q_OBJECT
    Q_PROPERTY(QString strIniDataNo MEMBER strIniDataNo)
    Q_PROPERTY(bool blnSave MEMBER blnSave)

public:
    explicit TfrmSetColumns(QWidget *parent = nullptr);
    ~TfrmSetColumns() override;

    static WindowClass windowClass();

    // What a node of the tree stands for.
    struct TNodeData {
        QString ParentName; // the data source's DataType
        QString SonName;    // its DataNo
        QString Soncaption; // its Name
    };
    static TNodeData NodeData(const QTreeWidgetItem *item);

    QString strIniDataNo; // in: the caller's data source (cleared by "Save")
    bool blnSave = false; // out: settings were saved

    // ---- Components.
    QTreeWidget *suiTreeModule; // root "Module"
    QLabel *lblModuleName;      // "Module Name："
    QLineEdit *edtModuleName;
    QLineEdit *edtDataNo;     // hidden: the data source to find
    QPushButton *suibtSearch; // "Search"
    DataGrid *dbgColumns;
    DataSet *dtsColumns;
    QPushButton *suibtSave;    // "Save"
    QPushButton *suibtCancel;  // "Cancel"
    QPushButton *suibtRestore; // "Restore Default"

    bool Admitted() const { return m_admitted; }
    // True when the settings count as changed (a user cell was clicked or edited).
    bool SettingsChanged() const { return m_changed; }
    // The data source whose columns are shown; empty when none.
    QString LoadedDataNo() const { return m_loadedDataNo; }

    // Fills the tree below its root.
    void LoadTree();
    // "Search" and Enter in either edit: the first node whose Name contains
    // the module name typed (letter case counts); without one, the node of
    // the data source in the hidden edit (its exact DataNo first, letter case
    // ignored as keys are, else the first DataNo containing it). The node is
    // selected and loaded as by a click. False when none was found.
    bool SearchClick();
    // A click on a node: for a node without children, the pending-change
    // question, then its columns.
    void NodeClick(QTreeWidgetItem *item);
    // "Save"; true when the settings were saved.
    bool SaveClick();
    // "Restore Default" for the selected node without children, after its
    // question; true when restored.
    bool RestoreDefaultClick();

protected:
    void IniForm() override;
    bool FormKeyDown(QWidget *control, QKeyEvent *event) override;

private:
    bool saveSettings();
    void loadColumns(const QString &DataNo);
    QList<QTreeWidgetItem *> nodesInOrder() const;

    QTreeWidgetItem *m_root = nullptr;
    bool m_admitted = false;
    bool m_changed = false;
    bool m_loading = false;
    QString m_loadedDataNo;
};
